// Touches as the window delivers them: the window point (pixels, y down) of a world point, and
// one-finger gestures on a widget through the headless view's event queue, a frame per step.
#pragma once

#include "framework/ui/widget.h"
#include "framework/window/glview_headless.h"
#include "support/headless_director.h"

namespace fwtest {

inline fw::Vec2 windowPointOf(const fw::GLView* view, const fw::Vec2& world)
{
    const fw::Rect& viewport = view->getViewPortRect();
    return fw::Vec2(world.x * view->getScaleX() + viewport.origin.x,
                    (view->getDesignResolutionSize().height - world.y) * view->getScaleY() +
                        viewport.origin.y);
}

// The window point at (share of width, share of height) of node.
inline fw::Vec2 windowPointOn(const fw::GLView* view, const fw::Node* node, float share = 0.5f)
{
    const fw::Size size = node->getContentSize();
    return windowPointOf(view, node->convertToWorldSpace(fw::Vec2(size.width * share, size.height * share)));
}

// One finger held on a point, moved and lifted, each step delivered with one frame.
class Finger
{
public:
    Finger(HeadlessDirector& headless, fw::Vec2 point) : _headless(headless), _point(point) {}

    void down()
    {
        _headless.view()->queueTouchBegin(1, _point.x, _point.y);
        _headless.frame();
    }
    void moveBy(float dx, float dy)
    {
        _point += fw::Vec2(dx, dy);
        _headless.view()->queueTouchMove(1, _point.x, _point.y);
        _headless.frame();
    }
    void up()
    {
        _headless.view()->queueTouchEnd(1, _point.x, _point.y);
        _headless.frame();
    }
    void tap()
    {
        down();
        up();
    }

private:
    HeadlessDirector& _headless;
    fw::Vec2 _point;
};

} // namespace fwtest
