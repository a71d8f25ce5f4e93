// Time-scaled running of an interval action.
#include "framework/actions/action_speed.h"

#include "framework/actions/action_create.h"
#include "framework/actions/action_interval.h"

#include <cassert>

namespace fw {

Speed* Speed::create(ActionInterval* action, float speed)
{
    auto* wrapper = new Speed();
    return autoreleaseIfInitialised(wrapper, wrapper->initWithAction(action, speed));
}

bool Speed::initWithAction(ActionInterval* action, float speed)
{
    assert(action && "Speed: the action to run must be given");
    if (!action) return false;
    // Taken only after the null check and given back in the destructor, so the inner action lives
    // as long as the wrapper.
    action->retain();
    _innerAction = action;
    _speed = speed;
    return true;
}

Speed::~Speed()
{
    safeRelease(_innerAction);
}

Speed* Speed::clone() const
{
    return Speed::create(_innerAction->clone(), _speed);
}

Speed* Speed::reverse() const
{
    ActionInterval* reversed = _innerAction->reverse();
    // Some interval actions, such as MoveTo, return null from reverse; passing that on to create
    // would trip the assert in initWithAction.
    return reversed ? Speed::create(reversed, _speed) : nullptr;
}

void Speed::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    // The inner action is driven only through this wrapper, so it has to be started here before
    // step reaches it.
    _innerAction->startWithTarget(target);
}

void Speed::stop()
{
    _innerAction->stop();
    Action::stop();
}

void Speed::step(float dt)
{
    _innerAction->step(dt * _speed);
}

bool Speed::isDone() const
{
    return _innerAction->isDone();
}

} // namespace fw
