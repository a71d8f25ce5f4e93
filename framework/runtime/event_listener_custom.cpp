// Custom listener creation and delivery.
#include "framework/runtime/event_listener_custom.h"

#include "framework/runtime/event_custom.h"

namespace fw {

// Builds custom listeners and forwards each delivered event to the stored callback. create()
// autoreleases the listener, so a caller that keeps it must retain it.
EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const std::function<void(EventCustom*)>& callback)
{
    auto* listener = new EventListenerCustom(eventName, callback);
    listener->autorelease();
    return listener;
}

bool EventListenerCustom::checkAvailable()
{
    return static_cast<bool>(_onCustomEvent);
}

void EventListenerCustom::onEvent(Event* event)
{
    // The cast is unchecked; what arrives must be an EventCustom.
    if (_onCustomEvent) _onCustomEvent(static_cast<EventCustom*>(event));
}

} // namespace fw
