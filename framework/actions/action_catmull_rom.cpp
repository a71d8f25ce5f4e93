// Cardinal and Catmull-Rom spline moves.
#include "framework/actions/action_catmull_rom.h"

#include "framework/actions/action_create.h"
#include "framework/actions/point_array.h"
#include "framework/base/log.h"
#include "framework/scene/node.h"

#include <cstddef>

namespace fw {

// Moves a node along a cardinal spline through a list of points. Starting records where the node
// stands and how much progress one segment takes; each update picks the segment, weighs the four
// points around it and sets the position. The action retains its point list for its whole life,
// and the Catmull-Rom variant only fixes the tension at 0.5.
Vec2 cardinalSplineAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float tension, float t)
{
    // Hermite curve from p1 to p2 whose tangents are (p2 - p0) and (p3 - p1) scaled by s.
    float s = (1.0f - tension) / 2.0f;
    float t2 = t * t;
    float t3 = t2 * t;
    // The weights add up to 1 for any t. At t = 0 only w1 is non-zero and at t = 1 only w2, which
    // makes the curve pass through p1 and p2.
    float w0 = s * (-t3 + 2.0f * t2 - t);
    float w1 = s * (-t3 + t2) + (2.0f * t3 - 3.0f * t2 + 1.0f);
    float w2 = s * (t3 - 2.0f * t2 + t) + (-2.0f * t3 + 3.0f * t2);
    float w3 = s * (t3 - t2);
    return Vec2(p0.x * w0 + p1.x * w1 + p2.x * w2 + p3.x * w3, p0.y * w0 + p1.y * w1 + p2.y * w2 + p3.y * w3);
}

// ---- CardinalSplineTo -------------------------------------------------------------------------

CardinalSplineTo* CardinalSplineTo::create(float duration, PointArray* points, float tension)
{
    auto* action = new CardinalSplineTo();
    return autoreleaseIfInitialised(action, action->initWithDuration(duration, points, tension));
}

bool CardinalSplineTo::initWithDuration(float duration, PointArray* points, float tension)
{
    if (!points || points->count() < 2) {
        log("CardinalSplineTo: a spline needs at least 2 points (got %zu)", points ? points->count() : std::size_t{0});
        return false;
    }
    if (!ActionInterval::initWithDuration(duration)) return false;
    // Retain comes before release so that passing the array already held does not destroy it.
    points->retain();
    safeRelease(_points);
    _points = points;
    _tension = tension;
    return true;
}

CardinalSplineTo::~CardinalSplineTo()
{
    safeRelease(_points);
}

CardinalSplineTo* CardinalSplineTo::clone() const
{
    return CardinalSplineTo::create(_duration, _points->clone(), _tension);
}

CardinalSplineTo* CardinalSplineTo::reverse() const
{
    return CardinalSplineTo::create(_duration, _points->reverse(), _tension);
}

void CardinalSplineTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Five points give 0.25. The minimum of 2 points checked at init keeps the divisor above zero.
    _deltaT = 1.0f / static_cast<float>(_points->count() - 1);
    _previousPosition = target->getPosition();
    _accumulatedDiff = Vec2();
}

void CardinalSplineTo::update(float time)
{
    if (!_target) return;
    std::ptrdiff_t segment;
    float local;
    if (time >= 1.0f) {
        // The end result is the point at segment + 1, one past the last index, so it depends on
        // how getControlPointAtIndex answers indices outside the list.
        segment = static_cast<std::ptrdiff_t>(_points->count()) - 1;
        local = 1.0f;
    } else {
        // With five points, time 0.6 gives segment 2 and local (0.6 - 0.5) / 0.25 = 0.4.
        segment = static_cast<std::ptrdiff_t>(time / _deltaT);
        local = (time - _deltaT * static_cast<float>(segment)) / _deltaT;
    }
    Vec2 position = cardinalSplineAt(_points->getControlPointAtIndex(segment - 1), _points->getControlPointAtIndex(segment),
                                     _points->getControlPointAtIndex(segment + 1),
                                     _points->getControlPointAtIndex(segment + 2), _tension, local);

    // Moves made by others since the last update are kept, this frame and every later one.
    _accumulatedDiff += _target->getPosition() - _previousPosition;
    position += _accumulatedDiff;
    _target->setPosition(position);
    // Stored with the foreign moves included, so the next update counts only new ones.
    _previousPosition = position;
}

// ---- CatmullRomTo -----------------------------------------------------------------------------

CatmullRomTo* CatmullRomTo::create(float duration, PointArray* points)
{
    auto* action = new CatmullRomTo();
    return autoreleaseIfInitialised(action, action->initWithDuration(duration, points, 0.5f));
}

// The inherited version would build a plain CardinalSplineTo.
CatmullRomTo* CatmullRomTo::clone() const
{
    return CatmullRomTo::create(_duration, _points->clone());
}

CatmullRomTo* CatmullRomTo::reverse() const
{
    return CatmullRomTo::create(_duration, _points->reverse());
}

} // namespace fw
