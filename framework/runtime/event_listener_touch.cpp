// One-by-one touch listener creation and validation.
#include "framework/runtime/event_listener_touch.h"

namespace fw {

// Creates autoreleased touch listeners and decides whether one is usable.
const EventListener::ListenerID EventListenerTouchOneByOne::LISTENER_ID = "fw_touch_one_by_one";

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create()
{
    auto* listener = new EventListenerTouchOneByOne();
    listener->autorelease();
    return listener;
}

bool EventListenerTouchOneByOne::checkAvailable()
{
    // Its return value claims a touch, so the other callbacks depend on it.
    return static_cast<bool>(onTouchBegan);
}

} // namespace fw
