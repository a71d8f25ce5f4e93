// Speed: runs an interval action with its time scaled (2 = twice as fast, 0.5 = half as fast).
#pragma once

#include "framework/actions/action.h"

namespace fw {

class ActionInterval;

class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);
    bool initWithAction(ActionInterval* action, float speed);
    ~Speed() override;

    float getSpeed() const { return _speed; }
    // May be changed while the action runs; it applies from the next step.
    void setSpeed(float speed) { _speed = speed; }
    ActionInterval* getInnerAction() const { return _innerAction; }

    Speed* clone() const override;
    Speed* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;

protected:
    Speed() = default;

    float _speed = 1.0f;
    ActionInterval* _innerAction = nullptr;
};

} // namespace fw
