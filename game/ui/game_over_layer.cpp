// The level's game-over layer and picture.
#include "game/ui/game_over_layer.h"

#include "engine/core/app/engine_log.h"
#include "engine/core/scene/vyk_scene.h"
#include "framework/base/ref_ptr.h"
#include "framework/scene/layer_color.h"
#include "framework/scene/sprite.h"

namespace {

// Prepares a level's end screen in advance: a fully transparent curtain with the picture as its
// child, both invisible, each kept in a function-local static reference that the getters read.
// Building starts by dropping the previous pair, so when it stops early the getters give null
// instead of an earlier level's nodes.
constexpr const char* GameOverPictureFile = "ui/game_over.png";
constexpr int GameOverLayerOrder = 8;
constexpr int GameOverPictureOrder = 1;

// Held, so that a scene torn down before the next reset leaves nothing dangling here.
fw::RefPtr<fw::LayerColor>& gameOverLayer()
{
    static fw::RefPtr<fw::LayerColor> layer;
    return layer;
}

fw::RefPtr<fw::Sprite>& gameOverPicture()
{
    static fw::RefPtr<fw::Sprite> picture;
    return picture;
}

} // namespace

void CreateGameOverLayer(vyk_Scene* scene)
{
    ForgetGameOverLayer();
    if (scene == nullptr) return;
    fw::LayerColor* layer = scene->CreateCurtain(fw::Color4B(255, 255, 255, 0), GameOverLayerOrder);
    if (layer == nullptr) return;
    layer->setVisible(false);
    gameOverLayer() = layer;
    fw::Sprite* picture = fw::Sprite::create(GameOverPictureFile);
    // The layer is already held at this point, so a failed picture leaves the layer without one.
    // Code that uses the two getters has to check each result separately.
    if (picture == nullptr) {
        vykutils_Log("Can't load gameover picture %s", GameOverPictureFile);
        return;
    }
    picture->setAnchorPoint(fw::Vec2(0.5f, 0.5f));
    picture->setVisible(false);
    layer->addChild(picture, GameOverPictureOrder);
    gameOverPicture() = picture;
}

void ForgetGameOverLayer()
{
    gameOverPicture() = nullptr;
    gameOverLayer() = nullptr;
}

fw::LayerColor* GetGameOverLayer()
{
    return gameOverLayer().get();
}

fw::Sprite* GetGameOverPicture()
{
    return gameOverPicture().get();
}
