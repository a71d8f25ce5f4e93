// Layer: a node that covers the window. It ignores its anchor for positioning and takes the
// Director's window size as its content size; touch handlers are overridable hooks.
#pragma once

#include "framework/scene/node.h"

namespace fw {

class Event;
class Touch;

class Layer : public Node
{
public:
    static Layer* create();
    bool init() override;

    // Hooks for subclasses that register touch listeners; the defaults accept nothing.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

protected:
    Layer();
};

} // namespace fw
