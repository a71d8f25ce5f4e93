// The single step of an instant action.
#include "framework/actions/action_instant.h"

#include "framework/base/log.h"

#include <cassert>

namespace fw {

// Finishes in a single step: step ignores dt and passes update the end progress 1, while isDone is
// true from the start, so a subclass's update holds its whole effect.
bool ActionInstant::isDone() const
{
    return true;
}

void ActionInstant::step(float /*dt*/)
{
    update(1.0f);
}

ActionInstant* ActionInstant::clone() const
{
    assert(false && "ActionInstant::clone: the concrete action must override clone()");
    return nullptr;
}

ActionInstant* ActionInstant::reverse() const
{
    log("ActionInstant::reverse: this action has no reverse");
    return nullptr;
}

} // namespace fw
