// Routes a key event to the pressed or released callback.
#include "framework/runtime/event_listener_keyboard.h"

namespace fw {

// Creates autoreleased keyboard listeners and hands each key event to one of two optional
// callbacks, chosen by its pressed state. An event whose callback is unset is dropped.
const EventListener::ListenerID EventListenerKeyboard::LISTENER_ID = "fw_keyboard";

EventListenerKeyboard* EventListenerKeyboard::create()
{
    auto* listener = new EventListenerKeyboard();
    listener->autorelease();
    return listener;
}

bool EventListenerKeyboard::checkAvailable()
{
    return onKeyPressed || onKeyReleased;
}

void EventListenerKeyboard::onEvent(Event* event)
{
    // Unchecked cast: the event has to be an EventKeyboard.
    auto* keyEvent = static_cast<EventKeyboard*>(event);
    if (keyEvent->isPressed()) {
        if (onKeyPressed) onKeyPressed(keyEvent->getKeyCode(), event);
    } else {
        if (onKeyReleased) onKeyReleased(keyEvent->getKeyCode(), event);
    }
}

} // namespace fw
