// Layer: window-sized node positioned by its bottom-left corner.
#include "framework/scene/layer.h"

#include "framework/runtime/director.h"

#include <new>

namespace fw {

Layer::Layer()
{
    // With this flag the transform adds the anchor offset back to the position, so an unrotated,
    // unscaled layer of 960 x 640 at (0, 0) keeps its corner there, yet still turns and scales
    // about its centre (480, 320).
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Layer* Layer::create()
{
    auto* layer = new (std::nothrow) Layer();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool Layer::init()
{
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

bool Layer::onTouchBegan(Touch*, Event*)
{
    return false;
}
void Layer::onTouchMoved(Touch*, Event*) {}
void Layer::onTouchEnded(Touch*, Event*) {}
void Layer::onTouchCancelled(Touch*, Event*) {}

} // namespace fw
