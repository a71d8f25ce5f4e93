// Turns controller events into the listener's connection, key and axis callbacks.
#include "framework/runtime/event_listener_controller.h"

#include "framework/runtime/controller.h"
#include "framework/runtime/event_controller.h"

namespace fw {

// The dispatcher files these listeners under this key. Custom event names share the same map, so
// no custom event may use this text as its name.
const EventListener::ListenerID EventListenerController::LISTENER_ID = "fw_controller";

EventListenerController* EventListenerController::create()
{
    auto* listener = new EventListenerController();
    // The caller has to retain or register the listener before the autorelease pool is drained.
    listener->autorelease();
    return listener;
}

void EventListenerController::onEvent(Event* event)
{
    // The unchecked cast relies on the dispatcher choosing this listener id for GAME_CONTROLLER
    // events.
    auto* controllerEvent = static_cast<EventController*>(event);
    Controller* controller = controllerEvent->getController();
    switch (controllerEvent->getControllerEventType()) {
    case EventController::ControllerEventType::CONNECTION:
        if (controllerEvent->isConnected()) {
            if (onConnected) onConnected(controller, event);
        } else {
            if (onDisconnected) onDisconnected(controller, event);
        }
        break;
    case EventController::ControllerEventType::BUTTON_STATUS_CHANGED: {
        const int keyCode = controllerEvent->getKeyCode();
        // The callback follows from the previous and the current state: up then down gives
        // onKeyDown, down then up onKeyUp, down twice onKeyRepeat, and up twice calls nothing. The
        // controller must therefore have updated both states before the event is dispatched.
        const bool wasPressed = controller->getPreviousKeyStatus(keyCode).isPressed;
        const bool isPressed = controller->getKeyStatus(keyCode).isPressed;
        if (isPressed && !wasPressed) {
            if (onKeyDown) onKeyDown(controller, keyCode, event);
        } else if (!isPressed && wasPressed) {
            if (onKeyUp) onKeyUp(controller, keyCode, event);
        } else if (isPressed && wasPressed) {
            if (onKeyRepeat) onKeyRepeat(controller, keyCode, event);
        }
        break;
    }
    case EventController::ControllerEventType::AXIS_STATUS_CHANGED:
        if (onAxisEvent) onAxisEvent(controller, controllerEvent->getKeyCode(), event);
        break;
    }
}

} // namespace fw
