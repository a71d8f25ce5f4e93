// EventListenerController: game pad callbacks. A button change fires onKeyDown when the key
// went from released to pressed, onKeyUp from pressed to released, and onKeyRepeat when a
// pressed key is reported pressed again; axis changes always fire onAxisEvent.
#pragma once

#include "framework/runtime/event_listener.h"

#include <functional>

namespace fw {

class Controller;

class EventListenerController : public EventListener
{
public:
    static const ListenerID LISTENER_ID;

    static EventListenerController* create();

    std::function<void(Controller*, Event*)> onConnected;
    std::function<void(Controller*, Event*)> onDisconnected;
    std::function<void(Controller*, int, Event*)> onKeyDown;
    std::function<void(Controller*, int, Event*)> onKeyUp;
    std::function<void(Controller*, int, Event*)> onKeyRepeat;
    std::function<void(Controller*, int, Event*)> onAxisEvent;

    bool checkAvailable() override { return true; }

protected:
    EventListenerController() : EventListener(Type::GAME_CONTROLLER, LISTENER_ID) {}
    void onEvent(Event* event) override;
};

} // namespace fw
