// ActionInterval: the base of actions that run over a duration. Each step advances the elapsed
// time and calls update(elapsed / duration) clamped to [0, 1]; the very first step only starts
// the clock (its dt is ignored), so a freshly started action shows its starting state.
#pragma once

#include "framework/actions/action.h"

namespace fw {

class ActionInterval : public FiniteTimeAction {
public:
    // Sets the duration; a duration whose magnitude is 1e-6 or less is taken as 1e-6 so that
    // update() never divides by zero.
    bool initWithDuration(float duration);

    float getElapsed() const { return _elapsed; }

    bool isDone() const override;
    void step(float dt) override;
    void startWithTarget(Node* target) override;

    ActionInterval* clone() const override;
    ActionInterval* reverse() const override;

protected:
    ActionInterval() = default;

    float _elapsed = 0.0f;
    bool _firstTick = true;
    bool _done = false;
};

} // namespace fw
