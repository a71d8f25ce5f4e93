// Mouse buttons, moves and wheel to EventMouse, with the left button doubling as touch 0.
#include "framework/runtime/mouse_input.h"

#include "framework/runtime/director.h"
#include "framework/runtime/event_dispatcher.h"
#include "framework/window/glview.h"

namespace fw {

namespace {

using MouseButton = EventMouse::MouseButton;

// Button and move calls store the cursor first, then send a touch phase if the left button is
// involved, and dispatch the mouse event last. The wheel call brings no position and reuses the
// stored cursor. Buttons without a slot in _held, such as BUTTON_UNSET, map to -1 and are dropped
// before any state changes.
int buttonIndex(MouseButton button)
{
    const int index = static_cast<int>(button);
    return index >= 0 && index < 8 ? index : -1;
}

} // namespace

bool MouseInput::isButtonHeld(MouseButton button) const
{
    const int index = buttonIndex(button);
    return index >= 0 && _held[index];
}

void MouseInput::setCursor(float windowX, float windowY)
{
    // A zoom of zero or less counts as 1, which keeps the division valid. At zoom 1.5, window x
    // 300 becomes frame x 200.
    const float zoom = _view->getFrameZoomFactor() > 0.0f ? _view->getFrameZoomFactor() : 1.0f;
    _frameX = windowX / zoom;
    _frameY = windowY / zoom;
}

void MouseInput::dispatchMouse(EventMouse& event)
{
    const Vec2 point = _view->convertFramePointToDesign(_frameX, _frameY);
    event.setCursorPosition(point.x, point.y);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

void MouseInput::touchPhase(void (GLView::*handler)(int, intptr_t*, float*, float*))
{
    // The id is the same in every phase, so move and end find the touch that begin stored. The
    // handlers convert to design points themselves and therefore get frame pixels.
    intptr_t id = 0;
    float x = _frameX;
    float y = _frameY;
    (_view->*handler)(1, &id, &x, &y);
}

void MouseInput::onButtonDown(MouseButton button, float windowX, float windowY)
{
    const int index = buttonIndex(button);
    if (index < 0) return;
    setCursor(windowX, windowY);
    // A repeated press without a release still sends MOUSE_DOWN but begins no second touch.
    const bool wasHeld = _held[index];
    _held[index] = true;
    if (button == MouseButton::BUTTON_LEFT && !wasHeld) touchPhase(&GLView::handleTouchesBegin);
    EventMouse event(EventMouse::MouseEventType::MOUSE_DOWN);
    event.setMouseButton(button);
    dispatchMouse(event);
}

void MouseInput::onButtonUp(MouseButton button, float windowX, float windowY)
{
    const int index = buttonIndex(button);
    if (index < 0) return;
    setCursor(windowX, windowY);
    // A release with no recorded press sends MOUSE_UP but ends no touch.
    const bool wasHeld = _held[index];
    _held[index] = false;
    if (button == MouseButton::BUTTON_LEFT && wasHeld) touchPhase(&GLView::handleTouchesEnd);
    EventMouse event(EventMouse::MouseEventType::MOUSE_UP);
    event.setMouseButton(button);
    dispatchMouse(event);
}

void MouseInput::onMove(float windowX, float windowY)
{
    setCursor(windowX, windowY);
    if (isButtonHeld(MouseButton::BUTTON_LEFT)) touchPhase(&GLView::handleTouchesMove);
    EventMouse event(EventMouse::MouseEventType::MOUSE_MOVE);
    if (isButtonHeld(MouseButton::BUTTON_LEFT)) {
        event.setMouseButton(MouseButton::BUTTON_LEFT);
    } else if (isButtonHeld(MouseButton::BUTTON_RIGHT)) {
        event.setMouseButton(MouseButton::BUTTON_RIGHT);
    } else if (isButtonHeld(MouseButton::BUTTON_MIDDLE)) {
        event.setMouseButton(MouseButton::BUTTON_MIDDLE);
    }
    dispatchMouse(event);
}

void MouseInput::onWheel(float wheelX, float wheelY)
{
    EventMouse event(EventMouse::MouseEventType::MOUSE_SCROLL);
    event.setScrollData(wheelX, -wheelY);
    dispatchMouse(event);
}

MouseButton mouseButtonFromSdl(int sdlButton)
{
    switch (sdlButton) {
    case 1:
        return MouseButton::BUTTON_LEFT;
    case 2:
        return MouseButton::BUTTON_MIDDLE;
    case 3:
        return MouseButton::BUTTON_RIGHT;
    default:
        break;
    }
    // The enum counts from 0, so 4 becomes BUTTON_4 (value 3) and 8 becomes BUTTON_8 (value 7).
    if (sdlButton >= 4 && sdlButton <= 8) return static_cast<MouseButton>(sdlButton - 1);
    return MouseButton::BUTTON_UNSET;
}

} // namespace fw
