// DelayTime: an interval action that does nothing for its duration; a pause inside a Sequence.
#pragma once

#include "framework/actions/action_interval.h"

namespace fw {

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);

    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(float time) override;

protected:
    DelayTime() = default;
};

} // namespace fw
