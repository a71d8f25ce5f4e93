// Image loading shared by the widgets.
#include "framework/ui/widget_texture.h"

#include "framework/base/log.h"
#include "framework/render/texture_cache.h"
#include "framework/scene/sprite.h"
#include "framework/scene/sprite_frame.h"
#include "framework/scene/sprite_frame_cache.h"

namespace fw::ui {

namespace {

// Resolves an image name to a frame from the shared sprite frame cache or a texture from the
// shared texture cache, and puts it on the caller's sprite. A successful lookup returns at once; a
// failed one falls through to the log line and the clearing at the end.
void clearSprite(Sprite* sprite)
{
    // The typed null makes overload resolution pick the Texture2D* form.
    sprite->setTexture(static_cast<Texture2D*>(nullptr));
    sprite->setTextureRect(Rect::ZERO);
}

} // namespace

bool loadWidgetTexture(Sprite* sprite, const std::string& name, TextureResType type, const char* owner)
{
    if (name.empty()) {
        clearSprite(sprite);
        return false;
    }
    if (type == TextureResType::PLIST) {
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        if (frame) {
            sprite->setSpriteFrame(frame);
            return true;
        }
    } else {
        Texture2D* texture = TextureCache::getInstance()->addImage(name);
        if (texture) {
            sprite->setTexture(texture);
            // Spans the whole texture, so a rectangle left by an earlier image does not crop this
            // one.
            sprite->setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
            return true;
        }
    }
    fw::log("%s: cannot load %s %s", owner, type == TextureResType::PLIST ? "sprite frame" : "image",
            name.c_str());
    clearSprite(sprite);
    return false;
}

} // namespace fw::ui
