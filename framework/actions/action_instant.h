// ActionInstant: the base of actions that take no time. Their one step applies update(1),
// and they are done right after it.
#pragma once

#include "framework/actions/action.h"

namespace fw {

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override;
    void step(float dt) override;

    ActionInstant* clone() const override;
    ActionInstant* reverse() const override;

protected:
    ActionInstant() = default;
};

} // namespace fw
