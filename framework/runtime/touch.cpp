// Touch location bookkeeping.
#include "framework/runtime/touch.h"

namespace fw {

void Touch::setTouchInfo(int id, float x, float y)
{
    _id = id;
    // Copied before _point is overwritten; the first call resets it below, so getDelta() then
    // gives zero.
    _prevPoint = _point;
    _point = Vec2(x, y);
    if (!_startPointCaptured) {
        _startPoint = _point;
        _prevPoint = _point;
        _startPointCaptured = true;
    }
}

} // namespace fw
