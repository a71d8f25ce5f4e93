// Default behaviour of the action bases.
#include "framework/actions/action.h"

#include "framework/base/log.h"

#include <cassert>

namespace fw {

// Supplies the fallbacks that a concrete action replaces. Copying asserts in debug builds and
// gives null otherwise, reversing logs and gives null, and starting records the target twice so
// that stopping can clear one and keep the other.
Action* Action::clone() const
{
    assert(false && "Action::clone: the concrete action must override clone()");
    return nullptr;
}

Action* Action::reverse() const
{
    log("Action::reverse: this action has no reverse");
    return nullptr;
}

bool Action::isDone() const
{
    // Counts as finished from the start, so an action spread over several frames has to override
    // this.
    return true;
}

void Action::startWithTarget(Node* target)
{
    _originalTarget = target;
    _target = target;
}

void Action::stop()
{
    _target = nullptr;
}

void Action::step(float /*dt*/)
{
    log("Action::step: the concrete action must override step()");
}

void Action::update(float /*time*/)
{
}

FiniteTimeAction* FiniteTimeAction::clone() const
{
    assert(false && "FiniteTimeAction::clone: the concrete action must override clone()");
    return nullptr;
}

FiniteTimeAction* FiniteTimeAction::reverse() const
{
    log("FiniteTimeAction::reverse: this action has no reverse");
    return nullptr;
}

} // namespace fw
