// PointArray: an ordered list of control points for the spline actions.
#pragma once

#include "framework/base/geometry.h"
#include "framework/base/ref.h"

#include <cstddef>
#include <vector>

namespace fw {

class PointArray : public Ref {
public:
    // capacity is only a hint.
    static PointArray* create(std::size_t capacity);
    bool initWithCapacity(std::size_t capacity);

    void addControlPoint(const Vec2& point);
    // Index clamped to the points there are; (0, 0) when the array is empty.
    Vec2 getControlPointAtIndex(std::ptrdiff_t index) const;
    std::size_t count() const { return _controlPoints.size(); }
    const std::vector<Vec2>& getControlPoints() const { return _controlPoints; }

    // A new array (autoreleased) with the points in reverse order.
    PointArray* reverse() const;
    // A new array (autoreleased) with the same points.
    PointArray* clone() const;

protected:
    PointArray() = default;

    std::vector<Vec2> _controlPoints;
};

} // namespace fw
