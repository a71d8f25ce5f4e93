// EventListenerCustom: listens to custom events of one name.
#pragma once

#include "framework/runtime/event_listener.h"

#include <functional>
#include <string>

namespace fw {

// Declares a listener whose callback is fixed at construction, so checkAvailable() gives the same
// answer for the listener's whole life.
class EventCustom;

class EventListenerCustom : public EventListener
{
public:
    static EventListenerCustom* create(const std::string& eventName,
                                       const std::function<void(EventCustom*)>& callback);

    // Needs a callback.
    bool checkAvailable() override;

protected:
    // The event name itself becomes the listener ID, so all listeners of one name share an ID.
    EventListenerCustom(const std::string& eventName, const std::function<void(EventCustom*)>& callback)
        : EventListener(Type::CUSTOM, eventName), _onCustomEvent(callback)
    {
    }
    void onEvent(Event* event) override;

private:
    std::function<void(EventCustom*)> _onCustomEvent;
};

} // namespace fw
