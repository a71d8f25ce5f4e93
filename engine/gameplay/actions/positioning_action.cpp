// vykAction_Positioning: the smooth approach to a goal.
#include "engine/gameplay/actions/positioning_action.h"

#include <algorithm>
#include <cmath>

#include "framework/scene/node.h"

namespace {

// Lags at or below this keep the lag in force.
constexpr float MinimumLag = 0.00001f;
// The goal counts as reached within this distance on both axes.
constexpr float ArrivalDistance = 1.0f;

} // namespace

// The action starts from a lag of 1.0, which stays in force when the given lag is 0.00001 or less.
// The period must be set before SetGoal, because SetGoal copies it into the time left.
vykAction_Positioning* vykAction_Positioning::create(const fw::Vec2& goal, float lag, int sign, float period)
{
    auto* action = new vykAction_Positioning();
    action->_sign = sign;
    action->_period = period;
    action->SetGoal(goal, lag);
    action->autorelease();
    return action;
}

void vykAction_Positioning::SetGoal(const fw::Vec2& goal, float lag)
{
    if (lag > MinimumLag) _lag = std::min(lag, 1.0f);
    _goal = goal;
    _timeLeft = _period;
}

vykAction_Positioning* vykAction_Positioning::clone() const
{
    auto* copy = new vykAction_Positioning();
    copy->autorelease();
    return copy;
}

bool vykAction_Positioning::isDone() const
{
    return _done;
}

void vykAction_Positioning::stop()
{
    _remaining = fw::Vec2();
    _done = true;
    fw::Action::stop();
}

void vykAction_Positioning::step(float dt)
{
    if (_target != nullptr) {
        const float sign = static_cast<float>(_sign);
        // The sign is applied on the way in and again on the way out; with 1 or -1 the second
        // multiplication undoes the first.
        fw::Vec2 position = _target->getPosition() * sign;
        if (!(position == _goal)) {
            _remaining = _goal - position;
            if (std::fabs(_remaining.x) < ArrivalDistance && std::fabs(_remaining.y) < ArrivalDistance) {
                _done = true;
            } else {
                // With a lag of 0.5 and a frame of 0.1 the share is 0.2, so 10 units of distance
                // shrink to 8. A frame as long as the lag or longer lands on the goal.
                const float share = std::clamp(dt / _lag, 0.0f, 1.0f);
                position += _remaining * share;
                _target->setPosition(position * sign);
            }
        }
    }
    // The period runs down even without a target.
    if (_period > 0.0f) {
        _timeLeft -= dt;
        if (_timeLeft < 0.0f) _done = true;
    }
}
