// EventListenerMouse: callbacks for mouse buttons, moves and the wheel.
#pragma once

#include "framework/runtime/event_listener.h"

#include <functional>

namespace fw {

// Declares a mouse listener with a shared LISTENER_ID and public callbacks that can be set or
// replaced at any time after create().
class EventMouse;

class EventListenerMouse : public EventListener
{
public:
    static const ListenerID LISTENER_ID;

    static EventListenerMouse* create();

    std::function<void(EventMouse*)> onMouseDown;
    std::function<void(EventMouse*)> onMouseUp;
    std::function<void(EventMouse*)> onMouseMove;
    std::function<void(EventMouse*)> onMouseScroll;

    // True even with no callback set, because onEvent() tests each one before calling it.
    bool checkAvailable() override { return true; }

protected:
    EventListenerMouse() : EventListener(Type::MOUSE, LISTENER_ID) {}
    void onEvent(Event* event) override;
};

} // namespace fw
