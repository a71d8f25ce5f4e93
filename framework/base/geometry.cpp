// Constants and the larger helpers of the 2-D geometry types.
#include "framework/base/geometry.h"

#include <algorithm>

namespace fw {

// Defines the shared geometry constants and the two larger Rect operations. The constants come
// from constexpr constructors with literal arguments, so they are ready before dynamic
// initialisers in other sources run. Anchors are fractions of width and height with y pointing up.
const Vec2 Vec2::ZERO(0.0f, 0.0f);
const Vec2 Vec2::ONE(1.0f, 1.0f);
const Vec2 Vec2::UNIT_X(1.0f, 0.0f);
const Vec2 Vec2::UNIT_Y(0.0f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE(0.5f, 0.5f);
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT(0.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_LEFT(0.0f, 1.0f);
const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT(1.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_RIGHT(1.0f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT(1.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT(0.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_TOP(0.5f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM(0.5f, 0.0f);

const Size Size::ZERO(0.0f, 0.0f);
const Rect Rect::ZERO(0.0f, 0.0f, 0.0f, 0.0f);

bool Rect::intersectsCircle(const Vec2& center, float radius) const
{
    // Clamping the centre gives the nearest point of the rectangle, which needs a non-negative
    // width and height. For a 10 by 10 rectangle at the origin, centre (13, 14) and radius 5, that
    // point is (10, 10) and 9 + 16 <= 25 holds: touching counts.
    const float nearestX = std::clamp(center.x, getMinX(), getMaxX());
    const float nearestY = std::clamp(center.y, getMinY(), getMaxY());
    const float dx = center.x - nearestX, dy = center.y - nearestY;
    return dx * dx + dy * dy <= radius * radius;
}

Rect Rect::unionWithRect(const Rect& r) const
{
    // An empty rectangle still counts as a point, so a union with Rect::ZERO stretches to (0, 0).
    const float minX = std::min(getMinX(), r.getMinX());
    const float minY = std::min(getMinY(), r.getMinY());
    const float maxX = std::max(getMaxX(), r.getMaxX());
    const float maxY = std::max(getMaxY(), r.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

} // namespace fw
