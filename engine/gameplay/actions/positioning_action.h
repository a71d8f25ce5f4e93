// vykAction_Positioning: steers a node toward a goal by a fraction of the remaining distance
// each frame (the camera follow). The node's position times the sign is what approaches the
// goal, so a sign of -1 moves a world layer opposite to the point it should show.
#pragma once

#include "framework/actions/action.h"
#include "framework/base/geometry.h"

class vykAction_Positioning : public fw::Action
{
public:
    // period: seconds after which the action ends even short of the goal; 0 or less never.
    static vykAction_Positioning* create(const fw::Vec2& goal, float lag, int sign, float period);

    // A new goal; a lag above 0.00001 replaces the lag (cut to 1.0). Restarts the period.
    void SetGoal(const fw::Vec2& goal, float lag);
    const fw::Vec2& GetGoal() const { return _goal; }
    float GetLag() const { return _lag; }

    // A fresh action with no goal; the running state is not copied.
    vykAction_Positioning* clone() const override;
    bool isDone() const override;
    void stop() override;
    void step(float dt) override;

protected:
    vykAction_Positioning() = default;

private:
    fw::Vec2 _goal;
    fw::Vec2 _remaining;
    // Seconds to close the distance at the current rate; a step never covers more than all
    // of it, so the node never passes the goal.
    float _lag = 1.0f;
    int _sign = 1;
    bool _done = false;
    float _period = 0.0f;
    float _timeLeft = 0.0f;
};
