// Routes a mouse event to the callback of its kind.
#include "framework/runtime/event_listener_mouse.h"

#include "framework/runtime/event_mouse.h"

namespace fw {

// Creates autoreleased mouse listeners and switches on the event's kind to pick one of four
// optional callbacks. Each receives the EventMouse itself, so position, button and scroll data are
// read from there.
const EventListener::ListenerID EventListenerMouse::LISTENER_ID = "fw_mouse";

EventListenerMouse* EventListenerMouse::create()
{
    auto* listener = new EventListenerMouse();
    listener->autorelease();
    return listener;
}

void EventListenerMouse::onEvent(Event* event)
{
    // The cast is unchecked, so the event has to be an EventMouse.
    auto* mouseEvent = static_cast<EventMouse*>(event);
    switch (mouseEvent->getMouseEventType()) {
    case EventMouse::MouseEventType::MOUSE_DOWN:
        if (onMouseDown) onMouseDown(mouseEvent);
        break;
    case EventMouse::MouseEventType::MOUSE_UP:
        if (onMouseUp) onMouseUp(mouseEvent);
        break;
    case EventMouse::MouseEventType::MOUSE_MOVE:
        if (onMouseMove) onMouseMove(mouseEvent);
        break;
    case EventMouse::MouseEventType::MOUSE_SCROLL:
        if (onMouseScroll) onMouseScroll(mouseEvent);
        break;
    // An event without a kind reaches no callback.
    case EventMouse::MouseEventType::MOUSE_NONE:
        break;
    }
}

} // namespace fw
