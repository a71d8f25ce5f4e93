// Spline moves through a list of control points: CardinalSplineTo with a tension (0 gives the
// loosest curve, 1 straight lines between the points) and CatmullRomTo, the cardinal spline of
// tension 0.5. The node passes through every point, in order, over the duration. Moves of the
// node made by anything else while the spline runs are kept and added.
#pragma once

#include "framework/actions/action_interval.h"
#include "framework/base/geometry.h"

namespace fw {

class PointArray;

// The point at progress t (0..1) between p1 and p2 of the cardinal spline through p0..p3.
Vec2 cardinalSplineAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float tension, float t);

class CardinalSplineTo : public ActionInterval {
public:
    // Null, with a log line, when points is null or holds fewer than 2 points.
    static CardinalSplineTo* create(float duration, PointArray* points, float tension);
    bool initWithDuration(float duration, PointArray* points, float tension);
    ~CardinalSplineTo() override;

    PointArray* getPoints() const { return _points; }

    CardinalSplineTo* clone() const override;
    // The same spline run through the points backwards.
    CardinalSplineTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    CardinalSplineTo() = default;

    PointArray* _points = nullptr;
    // Share of the progress between two neighbouring points.
    float _deltaT = 0.0f;
    float _tension = 0.0f;
    // Where this action last put the node, and the sum of the moves made by others since.
    Vec2 _previousPosition;
    Vec2 _accumulatedDiff;
};

class CatmullRomTo : public CardinalSplineTo {
public:
    static CatmullRomTo* create(float duration, PointArray* points);

    CatmullRomTo* clone() const override;
    CatmullRomTo* reverse() const override;

protected:
    CatmullRomTo() = default;
};

} // namespace fw
