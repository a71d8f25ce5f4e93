// EventListenerKeyboard: callbacks for key presses and releases.
#pragma once

#include "framework/runtime/event_keyboard.h"
#include "framework/runtime/event_listener.h"

#include <functional>

namespace fw {

class EventListenerKeyboard : public EventListener
{
public:
    static const ListenerID LISTENER_ID;

    static EventListenerKeyboard* create();

    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

    // Needs at least one of the two callbacks.
    bool checkAvailable() override;

protected:
    EventListenerKeyboard() : EventListener(Type::KEYBOARD, LISTENER_ID) {}
    void onEvent(Event* event) override;
};

} // namespace fw
