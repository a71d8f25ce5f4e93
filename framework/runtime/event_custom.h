// EventCustom: an event known by its name, carrying an untyped user-data pointer.
#pragma once

#include "framework/runtime/event.h"

#include <string>

namespace fw {

class EventCustom : public Event
{
public:
    explicit EventCustom(std::string eventName) : Event(Type::CUSTOM), _eventName(std::move(eventName)) {}

    const std::string& getEventName() const { return _eventName; }
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }

private:
    std::string _eventName;
    void* _userData = nullptr;
};

} // namespace fw
