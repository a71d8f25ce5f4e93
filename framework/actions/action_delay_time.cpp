// The waiting action.
#include "framework/actions/action_delay_time.h"

#include "framework/actions/action_create.h"

namespace fw {

// Lets time pass without touching the node. The inherited step keeps the clock, update is empty,
// and both clone and reverse return a fresh wait of equal length.
DelayTime* DelayTime::create(float duration)
{
    auto* action = new DelayTime();
    return autoreleaseIfInitialised(action, action->initWithDuration(duration));
}

DelayTime* DelayTime::clone() const
{
    return DelayTime::create(_duration);
}

DelayTime* DelayTime::reverse() const
{
    return DelayTime::create(_duration);
}

void DelayTime::update(float /*time*/)
{
}

} // namespace fw
