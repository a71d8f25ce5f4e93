// The flight and explosion actions of a bullet.
#include "engine/gameplay/actions/bullet_actions.h"

#include "engine/core/scene/content_creation_armature.h"
#include "engine/gameplay/effects/vyk_armature.h"
#include "engine/gameplay/weapons/vyk_bullet.h"
#include "framework/physics/physics_body.h"

namespace {

// Carries a bullet from launch to removal with two actions that share its state through _bullet.
// The flight may start with the body's masks at zero; its step counts the time and contact pause
// down and puts the masks back, and its stop hands over to Explode or removes the bullet. The
// explosion waits for its animation or time limit and then removes the bullet. Both ask for the
// kind again on each step, since it can become null during the action.
constexpr float smallValue = 0.00001f;
// Compared exactly: only -1 means no limit, while a limit of -2 would already be in the past and
// end the action at once.
constexpr float noLimit = -1.0f;

void setContactMasks(vyk_Bullet& bullet, uint32_t contactTest, uint32_t collision)
{
    fw::PhysicsBody* body = bullet.getPhysicsBody();
    if (body == nullptr) return;
    body->setContactTestBitmask(contactTest);
    body->setCollisionBitmask(collision);
}

} // namespace

// ---- Flight ----------------------------------------------------------------------------------

vyk_ActionBulletMove* vyk_ActionBulletMove::create(vyk_Bullet* bullet)
{
    auto* action = new vyk_ActionBulletMove();
    action->_bullet = bullet;
    action->autorelease();
    return action;
}

vyk_ActionBulletMove* vyk_ActionBulletMove::clone() const
{
    return create(_bullet);
}

void vyk_ActionBulletMove::startWithTarget(fw::Node* target)
{
    fw::Action::startWithTarget(target);
    setTag(vyk_Bullet::FlightTag);
    if (_bullet == nullptr || _bullet->GetKind() == nullptr) return;
    _timeLeft = _bullet->GetKind()->movingMaxTime;
    _armature = _bullet->GetArmature();
    // The masks stay at zero until step has used up the pause, which is stored in the bullet and
    // not in this action.
    if (_bullet->GetContactPauseLeft() > smallValue) {
        setContactMasks(*_bullet, 0, 0);
        _bullet->SetContactsSuspended(true);
    }
}

void vyk_ActionBulletMove::step(float dt)
{
    if (_bullet == nullptr) return;
    const vyk_BulletKind* kind = _bullet->GetKind();
    if (kind == nullptr) return;
    // Without a time limit the flight never counts down, but the contact pause still ends
    // and a paused flight animation still resumes.
    if (kind->movingMaxTime != noLimit) _timeLeft -= dt;
    if (_bullet->IsMovingAnimPlaying() && _armature && _armature->IsPaused()) _armature->Resume();
    if (_bullet->AreContactsSuspended()) {
        float left = _bullet->GetContactPauseLeft();
        if (left > smallValue) left -= dt;
        _bullet->SetContactPauseLeft(left);
        // A pause of 0.05 with a dt of 0.02 goes 0.03, 0.01, -0.01, so the third step restores the
        // kind's masks.
        if (left <= smallValue) {
            setContactMasks(*_bullet, static_cast<uint32_t>(kind->contactBitmask),
                            static_cast<uint32_t>(kind->collisionBitmask));
            _bullet->SetContactsSuspended(false);
        }
    }
}

bool vyk_ActionBulletMove::isDone() const
{
    if (_bullet == nullptr) return true;
    const vyk_BulletKind* kind = _bullet->GetKind();
    // A bullet whose weapon went ends its flight.
    if (kind == nullptr) return true;
    if (kind->movingMaxTime != noLimit && _timeLeft < 0.0f) return true;
    // The end of the animation ends the flight only for kinds that ask for it; otherwise only the
    // time limit or a lost kind does.
    if (!kind->movingAnimEndsFlight || !_bullet->IsMovingAnimPlaying()) return false;
    return _armature != nullptr && !_armature->IsPlaying();
}

void vyk_ActionBulletMove::stop()
{
    if (_bullet != nullptr) {
        vyk_Bullet* bullet = _bullet;
        // Cleared before the bullet is exploded or removed, so a further stop or step of this
        // action finds no bullet and does nothing.
        _bullet = nullptr;
        fw::Node* slot = bullet;
        if (bullet->GetKind() == nullptr) {
            vyk_Bullet::RemoveBullet(slot);
        } else {
            vykcom_PlayArmatureAnimation(bullet->GetArmature(), "", 0, 1.0f, false, false, 0);
            // Explode returning false means no explosion will remove the bullet later, so it is
            // removed here.
            if (!bullet->Explode()) vyk_Bullet::RemoveBullet(slot);
        }
    }
    fw::Action::stop();
}

// ---- Explosion -------------------------------------------------------------------------------

vyk_ActionBulletExplosion* vyk_ActionBulletExplosion::create(vyk_Bullet* bullet)
{
    auto* action = new vyk_ActionBulletExplosion();
    action->_bullet = bullet;
    action->autorelease();
    return action;
}

vyk_ActionBulletExplosion* vyk_ActionBulletExplosion::clone() const
{
    return create(_bullet);
}

void vyk_ActionBulletExplosion::startWithTarget(fw::Node* target)
{
    fw::Action::startWithTarget(target);
    setTag(vyk_Bullet::ExplosionTag);
    const vyk_BulletKind* kind = _bullet ? _bullet->GetKind() : nullptr;
    _timeLeft = kind ? kind->explosionMaxTime : 0.0f;
}

void vyk_ActionBulletExplosion::step(float dt)
{
    const vyk_BulletKind* kind = _bullet ? _bullet->GetKind() : nullptr;
    if (kind && kind->explosionMaxTime != noLimit) _timeLeft -= dt;
}

bool vyk_ActionBulletExplosion::isDone() const
{
    if (_bullet == nullptr) return true;
    const vyk_BulletKind* kind = _bullet->GetKind();
    if (kind == nullptr) return true;
    if (kind->explosionMaxTime != noLimit && _timeLeft < 0.0f) return true;
    // Without a playing explosion animation or an armature there is nothing to wait for, so the
    // action ends even with time left; explosionMaxTime is only an upper limit.
    if (!_bullet->IsExplosionAnimPlaying() || _bullet->GetArmature() == nullptr) return true;
    return !_bullet->GetArmature()->IsPlaying();
}

void vyk_ActionBulletExplosion::stop()
{
    if (_bullet != nullptr) {
        fw::Node* slot = _bullet;
        // Cleared first for the same reason as in the flight's stop.
        _bullet = nullptr;
        vyk_Bullet::RemoveBullet(slot);
    }
    fw::Action::stop();
}
