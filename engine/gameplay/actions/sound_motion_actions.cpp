// vyk_MotionSound, vyk_ActionMoveTo and vyk_RotateBy.
#include "engine/gameplay/actions/sound_motion_actions.h"

#include <utility>

#include "engine/gameplay/places/active_place.h"
#include "framework/physics/physics_body.h"
#include "framework/scene/node.h"

namespace {

// Ties a sound, and for moves the inner stream of a place, to the running time of an action. Both
// actions leave the sound to a vyk_MotionSound: startWithTarget starts it, and both stop and the
// destructor finish it, whichever comes first. Finish forgets the node it started on, so the
// second call changes nothing. The place is held by a plain pointer and must outlive a started
// action.
constexpr float DefaultVelocityFactor = 2.0f;

} // namespace

vyk_MotionSound::vyk_MotionSound(vyk_ActivePlace* place, std::string name, float volume, bool pauseAtStop)
    : _place(place), _name(std::move(name)), _volume(volume), _pauseAtStop(pauseAtStop)
{
}

bool vyk_MotionSound::Start()
{
    if (_place == nullptr) return false;
    _runningOn = _place->baseNode;
    // An empty name plays nothing but still counts as started, so a silent move sets its stream
    // too.
    if (!_name.empty()) {
        _place->UpdateSoundVolume(1.0f);
        _place->PlaySound(_name, false, _volume);
    }
    return true;
}

vyk_ActivePlace* vyk_MotionSound::Finish()
{
    fw::Node* startedOn = _runningOn;
    // Cleared before the checks, so a later call returns null whatever this one finds.
    _runningOn = nullptr;
    // An action that never started ends here without reading the place.
    if (_place == nullptr || startedOn == nullptr || _place->baseNode != startedOn) return nullptr;
    if (!_name.empty()) {
        if (_pauseAtStop)
            _place->PlaySound("", false, 1.0f);
        else
            _place->StopSound();
    }
    return _place;
}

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
    action->_sound = vyk_MotionSound(place, soundName, soundVolume, pauseSoundAtStop);
    action->_stream = stream;
    action->_savedStream = place ? place->innerStream : fw::Vec2();
    action->_physics = physics;
    action->_velocityFactor = velocityFactor > 0.0f ? velocityFactor : DefaultVelocityFactor;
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
    if (_sound.Start()) _sound.GetPlace()->innerStream = _stream;
}

void vyk_ActionMoveTo::update(float time)
{
    // The body is looked up at each step: a row may take it away or replace it while the move runs.
    fw::PhysicsBody* body = _physics && _target != nullptr ? _target->getPhysicsBody() : nullptr;
    if (body == nullptr) {
        fw::MoveTo::update(time);
        return;
    }
    const fw::Vec2 current = _target->getPosition();
    // The start is shifted by what the node really covered since the last step, so the velocity
    // follows the way still left. With start 0, end 100 and a node that went from 0 to 10, the
    // start becomes 10; at time 0.5 and factor 2.0 the velocity is 90 * 0.5 * 2.0 = 90.
    _startPosition += current - _previousPosition;
    const fw::Vec2 velocity = (_endPosition - _startPosition) * time * _velocityFactor;
    body->setVelocity(velocity);
    _previousPosition = current;
}

void vyk_ActionMoveTo::stop()
{
    finish();
    fw::MoveTo::stop();
}

void vyk_ActionMoveTo::finish()
{
    // A null from Finish leaves the stream alone, since the place then belongs to another node or
    // was already given its stream back.
    if (vyk_ActivePlace* place = _sound.Finish()) place->innerStream = _savedStream;
}

vyk_RotateBy* vyk_RotateBy::create(float duration, float angle, vyk_ActivePlace* place,
                                   const std::string& soundName, float soundVolume, bool pauseSoundAtStop)
{
    auto* action = new vyk_RotateBy();
    if (!action->initWithDuration(duration, angle)) {
        action->release();
        return nullptr;
    }
    action->_sound = vyk_MotionSound(place, soundName, soundVolume, pauseSoundAtStop);
    action->autorelease();
    return action;
}

// Covers a removal without stop; after a stop it does nothing.
vyk_RotateBy::~vyk_RotateBy()
{
    _sound.Finish();
}

void vyk_RotateBy::startWithTarget(fw::Node* target)
{
    fw::RotateBy::startWithTarget(target);
    _sound.Start();
}

void vyk_RotateBy::stop()
{
    _sound.Finish();
    fw::RotateBy::stop();
}
