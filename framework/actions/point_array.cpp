// Control point lists.
#include "framework/actions/point_array.h"

#include "framework/actions/action_create.h"

#include <algorithm>

namespace fw {

PointArray* PointArray::create(std::size_t capacity)
{
    auto* points = new PointArray();
    return autoreleaseIfInitialised(points, points->initWithCapacity(capacity));
}

bool PointArray::initWithCapacity(std::size_t capacity)
{
    // Reserves storage only: count() is still 0 afterwards, and adding more points than this just
    // grows the vector.
    _controlPoints.reserve(capacity);
    return true;
}

void PointArray::addControlPoint(const Vec2& point)
{
    _controlPoints.push_back(point);
}

Vec2 PointArray::getControlPointAtIndex(std::ptrdiff_t index) const
{
    // Has to come before the clamp: with no points last would be -1, and std::clamp needs a lower
    // bound no greater than the upper one.
    if (_controlPoints.empty()) return Vec2();
    auto last = static_cast<std::ptrdiff_t>(_controlPoints.size()) - 1;
    // With 4 points, index -1 gives the first and index 4 gives the last, so callers may ask for
    // neighbours beyond either end.
    return _controlPoints[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(index, 0, last))];
}

PointArray* PointArray::reverse() const
{
    PointArray* reversed = PointArray::create(_controlPoints.size());
    reversed->_controlPoints.assign(_controlPoints.rbegin(), _controlPoints.rend());
    return reversed;
}

PointArray* PointArray::clone() const
{
    PointArray* copy = PointArray::create(_controlPoints.size());
    copy->_controlPoints = _controlPoints;
    return copy;
}

} // namespace fw
