// Touch: one finger (or the left mouse button) from its begin to its end. Locations are in
// design points with y up, as the GLView converts them from window pixels.
#pragma once

#include "framework/base/geometry.h"
#include "framework/base/ref.h"

namespace fw {

class Touch : public Ref
{
public:
    Touch() = default;

    // Location now, where it was at the previous update, and where the touch began.
    Vec2 getLocation() const { return _point; }
    Vec2 getPreviousLocation() const { return _prevPoint; }
    Vec2 getStartLocation() const { return _startPoint; }
    // Movement since the previous update.
    Vec2 getDelta() const { return _point - _prevPoint; }
    int getID() const { return _id; }

    // The first call after construction also sets the start and previous locations.
    void setTouchInfo(int id, float x, float y);

private:
    int _id = 0;
    bool _startPointCaptured = false;
    Vec2 _startPoint;
    Vec2 _point;
    Vec2 _prevPoint;
};

} // namespace fw
