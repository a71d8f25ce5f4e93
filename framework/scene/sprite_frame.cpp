// SpriteFrame: construction and copying.
#include "framework/scene/sprite_frame.h"

#include "framework/base/log.h"
#include "framework/render/texture2d.h"
#include "framework/render/texture_cache.h"

namespace fw {

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect)
{
    // Untrimmed and unrotated: the offset is zero and the original size equals the rectangle's
    // size.
    return create(filename, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize)
{
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        log("SpriteFrame: no texture for %s", filename.c_str());
        return nullptr;
    }
    return createWithTexture(texture, rect, rotated, offset, originalSize);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect)
{
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

// The other factories and clone come through here. On failure the new frame is released and null
// returned; on success the frame is autoreleased, so a holder such as the SpriteFrameCache must
// retain it.
SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize)
{
    auto* frame = new SpriteFrame();
    if (!frame->initWithTexture(texture, rect, rotated, offset, originalSize)) {
        frame->release();
        return nullptr;
    }
    frame->autorelease();
    return frame;
}

SpriteFrame::~SpriteFrame()
{
    safeRelease(_texture);
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                  const Size& originalSize)
{
    // The check comes before any member is set, so a frame made by the factories has a texture.
    if (!texture) {
        log("SpriteFrame: a frame needs a texture");
        return false;
    }
    setTexture(texture);
    _rect = rect;
    _rotated = rotated;
    _offset = offset;
    _originalSize = originalSize;
    return true;
}

void SpriteFrame::setTexture(Texture2D* texture)
{
    // Retaining first matters when the same texture is set again: releasing first could destroy it
    // if this frame held the last reference.
    safeRetain(texture);
    safeRelease(_texture);
    _texture = texture;
}

SpriteFrame* SpriteFrame::clone() const
{
    // The copy shares the texture and takes its own reference to it; the rectangle and packing
    // facts are copied by value.
    return createWithTexture(_texture, _rect, _rotated, _offset, _originalSize);
}

} // namespace fw
