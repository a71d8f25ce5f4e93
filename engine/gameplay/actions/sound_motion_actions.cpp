// vyk_ActionMoveTo and vyk_RotateBy.
#include "engine/gameplay/actions/sound_motion_actions.h"

#include "engine/gameplay/places/active_place.h"
#include "framework/physics/physics_body.h"
#include "framework/scene/node.h"

namespace {

constexpr float DefaultVelocityFactor = 2.0f;

void startPlaceSound(vyk_ActivePlace* place, const std::string& name, float volume)
{
    if (place == nullptr || name.empty()) return;
    place->UpdateSoundVolume(1.0f);
    place->PlaySound(name, false, volume);
}

// A sound that loops with a repeated action pauses, so the next round resumes it.
void endPlaceSound(vyk_ActivePlace* place, const std::string& name, bool pause)
{
    if (place == nullptr || name.empty()) return;
    if (pause)
        place->PlaySound("", false, 1.0f);
    else
        place->StopSound();
}

// The place of a running action that is ending, when it still has the node it had at the
// start; clears runningOn, so an action ends once.
vyk_ActivePlace* placeToFinish(vyk_ActivePlace* place, fw::Node*& runningOn)
{
    fw::Node* startedOn = runningOn;
    runningOn = nullptr;
    if (place == nullptr || startedOn == nullptr || place->baseNode != startedOn) return nullptr;
    return place;
}

} // namespace

vyk_ActionMoveTo* vyk_ActionMoveTo::create(float duration, const fw::Vec2& position, vyk_ActivePlace* place,
                                           const std::string& soundName, float soundVolume,
                                           const fw::Vec2& stream, bool physics, float velocityFactor,
                                           bool pauseSoundAtStop)
{
    auto* action = new vyk_ActionMoveTo();
    if (!action->initWithDuration(duration, position)) {
        action->release();
        return nullptr;
    }
    action->_place = place;
    action->_soundName = soundName;
    action->_soundVolume = soundVolume;
    action->_stream = stream;
    action->_savedStream = place ? place->innerStream : fw::Vec2();
    action->_physics = physics;
    action->_velocityFactor = velocityFactor > 0.0f ? velocityFactor : DefaultVelocityFactor;
    action->_pauseSoundAtStop = pauseSoundAtStop;
    action->autorelease();
    return action;
}

vyk_ActionMoveTo::~vyk_ActionMoveTo()
{
    finish();
}

void vyk_ActionMoveTo::startWithTarget(fw::Node* target)
{
    fw::MoveTo::startWithTarget(target);
    _body = target ? target->getPhysicsBody() : nullptr;
    if (_place == nullptr) return;
    _runningOn = _place->baseNode;
    startPlaceSound(_place, _soundName, _soundVolume);
    _place->innerStream = _stream;
}

void vyk_ActionMoveTo::update(float time)
{
    if (!_physics || _body == nullptr || _target == nullptr) {
        fw::MoveTo::update(time);
        return;
    }
    const fw::Vec2 current = _target->getPosition();
    _startPosition += current - _previousPosition;
    const fw::Vec2 velocity = (_endPosition - _startPosition) * time * _velocityFactor;
    _body->setVelocity(velocity);
    _previousPosition = current;
}

void vyk_ActionMoveTo::stop()
{
    finish();
    fw::MoveTo::stop();
}

void vyk_ActionMoveTo::finish()
{
    vyk_ActivePlace* place = placeToFinish(_place, _runningOn);
    if (place == nullptr) return;
    endPlaceSound(place, _soundName, _pauseSoundAtStop);
    place->innerStream = _savedStream;
}

vyk_RotateBy* vyk_RotateBy::create(float duration, float angle, vyk_ActivePlace* place,
                                   const std::string& soundName, float soundVolume, bool pauseSoundAtStop)
{
    auto* action = new vyk_RotateBy();
    if (!action->initWithDuration(duration, angle)) {
        action->release();
        return nullptr;
    }
    action->_place = place;
    action->_soundName = soundName;
    action->_soundVolume = soundVolume;
    action->_pauseSoundAtStop = pauseSoundAtStop;
    action->autorelease();
    return action;
}

vyk_RotateBy::~vyk_RotateBy()
{
    finish();
}

void vyk_RotateBy::startWithTarget(fw::Node* target)
{
    fw::RotateBy::startWithTarget(target);
    if (_place != nullptr) _runningOn = _place->baseNode;
    startPlaceSound(_place, _soundName, _soundVolume);
}

void vyk_RotateBy::stop()
{
    finish();
    fw::RotateBy::stop();
}

void vyk_RotateBy::finish()
{
    endPlaceSound(placeToFinish(_place, _runningOn), _soundName, _pauseSoundAtStop);
}
