// Time keeping shared by every interval action.
#include "framework/actions/action_interval.h"

#include "framework/base/geometry.h"
#include "framework/base/log.h"

#include <cassert>
#include <cmath>

namespace fw {

// Turns frame times into progress from 0 to 1. initWithDuration sets the length and
// startWithTarget resets the clock, so the same action can run again. step adds dt, hands the
// clamped ratio to the subclass's update and then sets the flag that isDone returns.
bool ActionInterval::initWithDuration(float duration)
{
    _duration = std::fabs(duration) <= MATH_EPSILON ? MATH_EPSILON : duration;
    _elapsed = 0.0f;
    _firstTick = true;
    _done = false;
    return true;
}

bool ActionInterval::isDone() const
{
    return _done;
}

void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0f;
    _firstTick = true;
    _done = false;
}

void ActionInterval::step(float dt)
{
    if (_firstTick) {
        _firstTick = false;
        // Not zero, so an action whose duration is MATH_EPSILON reaches progress 1 and ends on
        // this first step.
        _elapsed = MATH_EPSILON;
    } else {
        _elapsed += dt;
    }
    update(clampf(_elapsed / _duration, 0.0f, 1.0f));
    _done = _elapsed >= _duration;
}

ActionInterval* ActionInterval::clone() const
{
    assert(false && "ActionInterval::clone: the concrete action must override clone()");
    return nullptr;
}

ActionInterval* ActionInterval::reverse() const
{
    log("ActionInterval::reverse: this action has no reverse");
    return nullptr;
}

} // namespace fw
