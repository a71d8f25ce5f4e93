// Moves, rotations, scales and skews.
#include "framework/actions/action_motion.h"

#include "framework/actions/action_create.h"
#include "framework/base/log.h"
#include "framework/scene/node.h"

#include <cmath>

namespace fw {

namespace {

// Folds a change of angle into [-180, 180] so that it takes the short way round.
float foldIntoHalfTurn(float delta)
{
    // fmod leaves a value strictly between -360 and 360 with the sign of delta, so a single
    // correction by one turn is enough. A change from 350 to 10 is -340 and becomes 20. Exactly
    // 180 or -180 stays as it is, so a half turn keeps the direction it came with.
    delta = std::fmod(delta, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    if (delta < -180.0f) delta += 360.0f;
    return delta;
}

} // namespace

// ---- MoveBy -----------------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& deltaPosition)
{
    auto* action = new MoveBy();
    return autoreleaseIfInitialised(action, action->initWithDuration(duration, deltaPosition));
}

bool MoveBy::initWithDuration(float duration, const Vec2& deltaPosition)
{
    if (!ActionInterval::initWithDuration(duration)) return false;
    _positionDelta = deltaPosition;
    return true;
}

MoveBy* MoveBy::clone() const
{
    // Only the parameters are carried over; the copy records its own start position when it is
    // started.
    return MoveBy::create(_duration, _positionDelta);
}

MoveBy* MoveBy::reverse() const
{
    return MoveBy::create(_duration, -_positionDelta);
}

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Both positions begin equal, so the first update sees no outside move unless something shifts
    // the node after this point.
    _startPosition = target->getPosition();
    _previousPosition = _startPosition;
}

void MoveBy::update(float time)
{
    if (!_target) return;
    // Whatever moved the node since our last update is carried along.
    Vec2 current = _target->getPosition();
    // The difference between where the node is and where we last put it is the outside move, and
    // shifting the start by it keeps that move for all later updates. With a start of 0 and a
    // delta of 100, the update at 0.5 sets 50. If something then pushes the node to 60, the update
    // at 0.6 shifts the start to 10 and sets 70.
    _startPosition += current - _previousPosition;
    Vec2 position = _startPosition + _positionDelta * time;
    _target->setPosition(position);
    // Must be exactly what was handed to setPosition; any difference from what getPosition returns
    // next time counts as an outside move.
    _previousPosition = position;
}

// ---- MoveTo -----------------------------------------------------------------------------------

MoveTo* MoveTo::create(float duration, const Vec2& position)
{
    auto* action = new MoveTo();
    return autoreleaseIfInitialised(action, action->initWithDuration(duration, position));
}

bool MoveTo::initWithDuration(float duration, const Vec2& position)
{
    // Goes past MoveBy's initialiser because the delta is unknown until the node's position is
    // read at the start.
    if (!ActionInterval::initWithDuration(duration)) return false;
    _endPosition = position;
    return true;
}

MoveTo* MoveTo::clone() const
{
    // Built from the end point, not from _positionDelta, which depends on the node this action was
    // started on.
    return MoveTo::create(_duration, _endPosition);
}

MoveTo* MoveTo::reverse() const
{
    log("MoveTo::reverse: a move to a fixed point has no reverse");
    return nullptr;
}

void MoveTo::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    // With the delta filled in, the inherited MoveBy::update does the rest. It is worked out again
    // at each start, so one action can be started from different positions. Outside moves during
    // the run are added, so the node then ends that far from _endPosition.
    _positionDelta = _endPosition - target->getPosition();
}

// ---- RotateTo ---------------------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float dstAngle)
{
    auto* action = new RotateTo();
    return autoreleaseIfInitialised(action, action->initWithDuration(duration, dstAngle));
}

bool RotateTo::initWithDuration(float duration, float dstAngle)
{
    if (!ActionInterval::initWithDuration(duration)) return false;
    _dstAngle = dstAngle;
    return true;
}

RotateTo* RotateTo::clone() const
{
    return RotateTo::create(_duration, _dstAngle);
}

RotateTo* RotateTo::reverse() const
{
    log("RotateTo::reverse: a rotation to a fixed angle has no reverse");
    return nullptr;
}

void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // fmod keeps the sign: -370 becomes -10, 370 becomes 10.
    _startAngle = std::fmod(target->getRotation(), 360.0f);
    // The node may end a full turn away from _dstAngle in number, though it faces the same way:
    // from 0 to 350 the change folds to -10 and the final rotation is -10, not 350.
    _diffAngle = foldIntoHalfTurn(_dstAngle - _startAngle);
}

void RotateTo::update(float time)
{
    // Computed from the stored start angle each time, so rounding does not build up, but a
    // rotation set by anything else during the run is overwritten, unlike in MoveBy.
    if (_target) _target->setRotation(_startAngle + _diffAngle * time);
}

// ---- RotateBy ---------------------------------------------------------------------------------

RotateBy* RotateBy::create(float duration, float deltaAngle)
{
    auto* action = new RotateBy();
    return autoreleaseIfInitialised(action, action->initWithDuration(duration, deltaAngle));
}

bool RotateBy::initWithDuration(float duration, float deltaAngle)
{
    if (!ActionInterval::initWithDuration(duration)) return false;
    _deltaAngle = deltaAngle;
    return true;
}

RotateBy* RotateBy::clone() const
{
    return RotateBy::create(_duration, _deltaAngle);
}

RotateBy* RotateBy::reverse() const
{
    return RotateBy::create(_duration, -_deltaAngle);
}

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Neither the start angle nor the delta is reduced, so a delta of 720 makes two full turns.
    _startAngle = target->getRotation();
}

void RotateBy::update(float time)
{
    if (_target) _target->setRotation(_startAngle + _deltaAngle * time);
}

// ---- ScaleTo ----------------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale)
{
    return ScaleTo::create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY)
{
    auto* action = new ScaleTo();
    return autoreleaseIfInitialised(action, action->initWithDuration(duration, scaleX, scaleY));
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY)
{
    if (!ActionInterval::initWithDuration(duration)) return false;
    _endScaleX = scaleX;
    _endScaleY = scaleY;
    return true;
}

ScaleTo* ScaleTo::clone() const
{
    return ScaleTo::create(_duration, _endScaleX, _endScaleY);
}

ScaleTo* ScaleTo::reverse() const
{
    log("ScaleTo::reverse: a scale to fixed factors has no reverse");
    return nullptr;
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startScaleX = target->getScaleX();
    _startScaleY = target->getScaleY();
    // update works from the start values and these deltas alone and never reads the end values,
    // which lets ScaleBy reuse it by replacing only the deltas.
    _deltaX = _endScaleX - _startScaleX;
    _deltaY = _endScaleY - _startScaleY;
}

void ScaleTo::update(float time)
{
    if (!_target) return;
    _target->setScaleX(_startScaleX + _deltaX * time);
    _target->setScaleY(_startScaleY + _deltaY * time);
}

// ---- ScaleBy ----------------------------------------------------------------------------------

ScaleBy* ScaleBy::create(float duration, float scale)
{
    return ScaleBy::create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY)
{
    auto* action = new ScaleBy();
    return autoreleaseIfInitialised(action, action->initWithDuration(duration, scaleX, scaleY));
}

ScaleBy* ScaleBy::clone() const
{
    // ScaleBy uses the inherited initialiser, so the _endScale fields hold its factors and can be
    // passed on unchanged.
    return ScaleBy::create(_duration, _endScaleX, _endScaleY);
}

ScaleBy* ScaleBy::reverse() const
{
    // Undoing a multiplication takes the inverse, not the negative: a factor of 2 is reversed by
    // 0.5.
    return ScaleBy::create(_duration, 1.0f / _endScaleX, 1.0f / _endScaleY);
}

void ScaleBy::startWithTarget(Node* target)
{
    // Has to run first, since it records the start scales used below; the deltas it sets are then
    // replaced. For a start scale of 3 and a factor of 2, it leaves a delta of -1, which becomes
    // 3, so the node ends at 6.
    ScaleTo::startWithTarget(target);
    // Here the "end" values are factors: the change is start * factor - start.
    _deltaX = _startScaleX * _endScaleX - _startScaleX;
    _deltaY = _startScaleY * _endScaleY - _startScaleY;
}

// ---- SkewTo -----------------------------------------------------------------------------------

SkewTo* SkewTo::create(float duration, float skewX, float skewY)
{
    auto* action = new SkewTo();
    return autoreleaseIfInitialised(action, action->initWithDuration(duration, skewX, skewY));
}

bool SkewTo::initWithDuration(float duration, float skewX, float skewY)
{
    if (!ActionInterval::initWithDuration(duration)) return false;
    _skewX = skewX;
    _skewY = skewY;
    return true;
}

SkewTo* SkewTo::clone() const
{
    return SkewTo::create(_duration, _skewX, _skewY);
}

SkewTo* SkewTo::reverse() const
{
    log("SkewTo::reverse: a skew to fixed angles has no reverse");
    return nullptr;
}

void SkewTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startSkewX = std::fmod(target->getSkewX(), 180.0f);
    _startSkewY = std::fmod(target->getSkewY(), 180.0f);
    // _skewX and _skewY keep the requested values untouched, so clone and a later start still see
    // them.
    _endSkewX = _skewX;
    _endSkewY = _skewY;
    // The fold works in steps of 360: a change of 170 is kept, while going from -100 to 100 gives
    // 200, which becomes -160.
    _deltaX = foldIntoHalfTurn(_endSkewX - _startSkewX);
    _deltaY = foldIntoHalfTurn(_endSkewY - _startSkewY);
}

void SkewTo::update(float time)
{
    if (!_target) return;
    _target->setSkewX(_startSkewX + _deltaX * time);
    _target->setSkewY(_startSkewY + _deltaY * time);
}

// ---- SkewBy -----------------------------------------------------------------------------------

SkewBy* SkewBy::create(float duration, float deltaSkewX, float deltaSkewY)
{
    auto* action = new SkewBy();
    return autoreleaseIfInitialised(action, action->initWithDuration(duration, deltaSkewX, deltaSkewY));
}

SkewBy* SkewBy::clone() const
{
    return SkewBy::create(_duration, _skewX, _skewY);
}

SkewBy* SkewBy::reverse() const
{
    // In SkewBy the inherited _skewX and _skewY hold changes rather than final angles, so negating
    // them gives the opposite skew.
    return SkewBy::create(_duration, -_skewX, -_skewY);
}

void SkewBy::startWithTarget(Node* target)
{
    // Supplies the start angles, reduced modulo 180. Its folded deltas are replaced below with the
    // requested ones, so a skew by 200 runs the full 200. A node at 190 skewed by 30 runs from 10
    // to 40.
    SkewTo::startWithTarget(target);
    _deltaX = _skewX;
    _deltaY = _skewY;
    _endSkewX = _startSkewX + _deltaX;
    _endSkewY = _startSkewY + _deltaY;
}

} // namespace fw
