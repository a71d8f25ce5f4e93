// Interval actions that move, turn, scale and skew a node.
// The "By" forms are relative to the node's state when the action starts; the "To" forms end at
// a fixed value. MoveBy and MoveTo stack: a move made to the node by anything else while they
// run is kept and added to theirs.
#pragma once

#include "framework/actions/action_interval.h"
#include "framework/base/geometry.h"

namespace fw {

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& deltaPosition);
    bool initWithDuration(float duration, const Vec2& deltaPosition);

    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    MoveBy() = default;

    Vec2 _positionDelta;
    Vec2 _startPosition;
    Vec2 _previousPosition;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool initWithDuration(float duration, const Vec2& position);

    MoveTo* clone() const override;
    // A move to a fixed point has no reverse: logs and returns null.
    MoveTo* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    MoveTo() = default;

    Vec2 _endPosition;
};

// Turns to an angle the short way: the start angle is taken modulo 360 (keeping its sign) and
// the turn is folded into [-180, 180] degrees.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float dstAngle);
    bool initWithDuration(float duration, float dstAngle);

    RotateTo* clone() const override;
    // No reverse: logs and returns null.
    RotateTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    RotateTo() = default;

    float _dstAngle = 0.0f;
    float _startAngle = 0.0f;
    float _diffAngle = 0.0f;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);
    bool initWithDuration(float duration, float deltaAngle);

    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    RotateBy() = default;

    float _deltaAngle = 0.0f;
    float _startAngle = 0.0f;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool initWithDuration(float duration, float scaleX, float scaleY);

    ScaleTo* clone() const override;
    // No reverse: logs and returns null.
    ScaleTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    ScaleTo() = default;

    float _startScaleX = 1.0f;
    float _startScaleY = 1.0f;
    float _endScaleX = 1.0f;
    float _endScaleY = 1.0f;
    float _deltaX = 0.0f;
    float _deltaY = 0.0f;
};

// Multiplies the node's scale by the factors over the duration.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);

    ScaleBy* clone() const override;
    // Scales by the inverse factors.
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    ScaleBy() = default;
};

// Skews to fixed angles. Skew angles repeat every 180 degrees, so the start is taken modulo 180
// and the change folded into [-180, 180].
class SkewTo : public ActionInterval {
public:
    static SkewTo* create(float duration, float skewX, float skewY);
    bool initWithDuration(float duration, float skewX, float skewY);

    SkewTo* clone() const override;
    // No reverse: logs and returns null.
    SkewTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    SkewTo() = default;

    float _skewX = 0.0f;
    float _skewY = 0.0f;
    float _startSkewX = 0.0f;
    float _startSkewY = 0.0f;
    float _endSkewX = 0.0f;
    float _endSkewY = 0.0f;
    float _deltaX = 0.0f;
    float _deltaY = 0.0f;
};

class SkewBy : public SkewTo {
public:
    static SkewBy* create(float duration, float deltaSkewX, float deltaSkewY);

    SkewBy* clone() const override;
    SkewBy* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    SkewBy() = default;
};

} // namespace fw
