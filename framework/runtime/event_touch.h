// EventTouch: a phase (began, moved, ended, cancelled) of one or more touches.
#pragma once

#include "framework/runtime/event.h"

#include <vector>

namespace fw {

class Touch;

class EventTouch : public Event
{
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };

    EventTouch() : Event(Type::TOUCH) {}

    EventCode getEventCode() const { return _eventCode; }
    void setEventCode(EventCode code) { _eventCode = code; }
    // The touches of this phase; the event does not own them.
    const std::vector<Touch*>& getTouches() const { return _touches; }
    void setTouches(const std::vector<Touch*>& touches) { _touches = touches; }

private:
    EventCode _eventCode = EventCode::BEGAN;
    std::vector<Touch*> _touches;
};

} // namespace fw
