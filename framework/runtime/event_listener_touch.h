// EventListenerTouchOneByOne: receives touches one at a time. A listener whose onTouchBegan
// returns true claims that touch and alone receives its moves, end or cancel; with swallowing
// on, listeners below it never see a touch it claimed.
#pragma once

#include "framework/base/vector.h"
#include "framework/runtime/event_listener.h"
#include "framework/runtime/touch.h"

#include <functional>

namespace fw {

class EventListenerTouchOneByOne : public EventListener
{
public:
    static const ListenerID LISTENER_ID;

    static EventListenerTouchOneByOne* create();

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    // Off by default.
    void setSwallowTouches(bool needSwallow) { _needSwallow = needSwallow; }
    bool isSwallowTouches() const { return _needSwallow; }

    // Needs at least onTouchBegan.
    bool checkAvailable() override;

protected:
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE, LISTENER_ID) {}
    // Touches are delivered one by one by the dispatcher, never through this entry.
    void onEvent(Event*) override {}

private:
    friend class EventDispatcher;
    bool _needSwallow = false;
    // The touches this listener claimed and that have not ended yet.
    Vector<Touch*> _claimedTouches;
};

} // namespace fw
