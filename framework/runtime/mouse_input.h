// MouseInput: turns a view's raw mouse input into framework events. The left button is also
// touch 0: pressing it begins the touch, moving while it is held moves it, releasing ends it.
// Every move is sent as an EventMouse with the held button (left, else right, else middle,
// else unset); the wheel's y is sent inverted. Positions come in window pixels (y down) and are
// divided by the view's frame zoom before they are converted to design points.
// A view that reads a mouse keeps one MouseInput and feeds it from its event loop.
#pragma once

#include "framework/runtime/event_mouse.h"

#include <cstdint>

namespace fw {

class GLView;

class MouseInput
{
public:
    // The view is not retained; it owns this object.
    explicit MouseInput(GLView* view) : _view(view) {}

    void onButtonDown(EventMouse::MouseButton button, float windowX, float windowY);
    void onButtonUp(EventMouse::MouseButton button, float windowX, float windowY);
    void onMove(float windowX, float windowY);
    // Wheel steps as the window system reports them (y > 0 away from the user).
    void onWheel(float wheelX, float wheelY);

    bool isButtonHeld(EventMouse::MouseButton button) const;

private:
    void setCursor(float windowX, float windowY);
    void dispatchMouse(EventMouse& event);
    void touchPhase(void (GLView::*handler)(int, intptr_t*, float*, float*));

    GLView* _view;
    // The last cursor position in frame pixels.
    float _frameX = 0.0f;
    float _frameY = 0.0f;
    bool _held[8] = {};
};

// SDL numbers its buttons 1 left, 2 middle, 3 right, 4 and up extras; anything else is UNSET.
EventMouse::MouseButton mouseButtonFromSdl(int sdlButton);

} // namespace fw
