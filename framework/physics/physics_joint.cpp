// PhysicsJoint kinds on Chipmunk constraints, their records on the bodies and their
// destruction with notice to whoever holds them.
#include "framework/physics/physics_joint.h"

#include "framework/base/log.h"
#include "framework/physics/chipmunk_convert.h"
#include "framework/physics/physics_body.h"
#include "framework/physics/physics_world.h"

#include <chipmunk/chipmunk.h>

#include <algorithm>

namespace fw {

using physics_detail::toCp;

// Builds joints from Chipmunk constraints and takes them down in a fixed order. A kind's construct
// passes a lambda to make, which checks and syncs the bodies, records the joint on both and lets
// the lambda add one or more constraints. Teardown goes through destroy, which tells the
// listeners, cuts the body records and then either deletes the joint or leaves that to a world.
// The destructor only frees the constraints, so they must be out of their space by then.
PhysicsJoint::~PhysicsJoint()
{
    for (cpConstraint* constraint : _constraints)
        cpConstraintFree(constraint);
}

bool PhysicsJoint::initJoint(PhysicsBody* a, PhysicsBody* b)
{
    // Both pointers are used unchecked, since make has already refused null or equal bodies.
    _bodyA = a;
    _bodyB = b;
    a->addJointRecord(this);
    b->addJointRecord(this);
    return true;
}

void PhysicsJoint::addConstraint(cpConstraint* constraint)
{
    // The user data leads from a Chipmunk constraint back to its joint.
    cpConstraintSetUserData(constraint, this);
    // Copies the current flag, so a constraint added after setCollisionEnable(false) also starts
    // with collision off.
    cpConstraintSetCollideBodies(constraint, _collisionEnabled);
    _constraints.push_back(constraint);
}

template <typename Kind, typename Build>
Kind* PhysicsJoint::make(PhysicsBody* a, PhysicsBody* b, const Build& build)
{
    if (!a || !b || a == b) {
        log("PhysicsJoint: a joint needs two different bodies");
        return nullptr;
    }
    // Anchors given in world coordinates are read against the bodies' present places.
    a->syncFromNode();
    b->syncFromNode();
    auto* joint = new Kind();
    // Records come before the build step, so the lambda sees a joint that already knows its
    // bodies.
    joint->initJoint(a, b);
    build(joint, a->getChipmunkBody(), b->getChipmunkBody());
    return joint;
}

void PhysicsJoint::setCollisionEnable(bool enable)
{
    _collisionEnabled = enable;
    for (cpConstraint* constraint : _constraints)
        cpConstraintSetCollideBodies(constraint, enable);
}

void PhysicsJoint::addDestroyListener(const void* key, DestroyListener listener)
{
    // Dropping an earlier entry keeps at most one listener per key; registering again replaces the
    // old function.
    removeDestroyListener(key);
    _destroyListeners.push_back(Listener{key, std::move(listener)});
}

void PhysicsJoint::removeDestroyListener(const void* key)
{
    _destroyListeners.erase(std::remove_if(_destroyListeners.begin(), _destroyListeners.end(),
                                           [key](const Listener& l) { return l.key == key; }),
                            _destroyListeners.end());
}

void PhysicsJoint::notifyAndDetach()
{
    std::vector<Listener> listeners;
    // Emptying the member first lets a listener add or remove entries without disturbing the list
    // being walked here.
    listeners.swap(_destroyListeners);
    for (const Listener& listener : listeners)
        if (listener.fn) listener.fn(this);
    // The bodies are cut after the notices, so getBodyA and getBodyB still answer inside a
    // listener.
    if (_bodyA) _bodyA->removeJointRecord(this);
    if (_bodyB) _bodyB->removeJointRecord(this);
    _bodyA = nullptr;
    _bodyB = nullptr;
}

void PhysicsJoint::destroy(PhysicsJoint* joint)
{
    // Makes a repeated call harmless while the joint is still waiting for its world to delete it.
    if (!joint || joint->_destroyed) return;
    // A joint that belongs to a world is handed to that world, which must also take the
    // constraints out of its space.
    if (joint->_world) {
        joint->_world->removeJoint(joint, true);
        return;
    }
    // Set before the notices so that a listener calling destroy on the same joint returns at once.
    // A joint never added to a world has no _spaceWorld and is not queued, so it is deleted right
    // below.
    joint->_destroyed = true;
    joint->notifyAndDetach();
    // A joint still in a space, or queued for one, is deleted by that world once it unlocks.
    if (joint->_spaceWorld)
        joint->_spaceWorld->updateJoint(joint);
    else if (!joint->_queued)
        delete joint;
}

// ---- Kinds --------------------------------------------------------------------------------------

PhysicsJointPin* PhysicsJointPin::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& pivot)
{
    return make<PhysicsJointPin>(a, b, [&](auto* joint, cpBody* ca, cpBody* cb) {
        // Chipmunk turns the one world point into an anchor on each body from their present
        // positions, which is why make syncs them first.
        joint->addConstraint(cpPivotJointNew(ca, cb, toCp(pivot)));
    });
}

PhysicsJointFixed* PhysicsJointFixed::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchor)
{
    return make<PhysicsJointFixed>(a, b, [&](auto* joint, cpBody* ca, cpBody* cb) {
        joint->addConstraint(cpPivotJointNew(ca, cb, toCp(anchor)));
        // The pivot alone would let the bodies turn; the gear at ratio 1 holds angle B minus angle
        // A at its present value. With A at 0.5 and B at 2.0 radians the phase is 1.5.
        joint->addConstraint(cpGearJointNew(ca, cb, cpBodyGetAngle(cb) - cpBodyGetAngle(ca), 1.0));
    });
}

PhysicsJointLimit* PhysicsJointLimit::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchorA,
                                                const Vec2& anchorB, float min, float max)
{
    return make<PhysicsJointLimit>(a, b, [&](auto* joint, cpBody* ca, cpBody* cb) {
        joint->addConstraint(cpSlideJointNew(ca, cb, toCp(anchorA), toCp(anchorB), min, max));
    });
}

PhysicsJointSpring* PhysicsJointSpring::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchorA,
                                                  const Vec2& anchorB, float stiffness, float damping)
{
    return make<PhysicsJointSpring>(a, b, [&](auto* joint, cpBody* ca, cpBody* cb) {
        // Measured in world space, so the spring starts without tension: zero anchors on bodies at
        // (0, 0) and (30, 40) give a rest length of 50.
        const cpFloat rest =
            cpvdist(cpBodyLocalToWorld(ca, toCp(anchorA)), cpBodyLocalToWorld(cb, toCp(anchorB)));
        joint->addConstraint(
            cpDampedSpringNew(ca, cb, toCp(anchorA), toCp(anchorB), rest, stiffness, damping));
    });
}

float PhysicsJointSpring::getRestLength() const
{
    // Index 0 exists because construct adds exactly one constraint.
    return static_cast<float>(cpDampedSpringGetRestLength(getChipmunkConstraints()[0]));
}

PhysicsJointGroove* PhysicsJointGroove::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& grooveA,
                                                  const Vec2& grooveB, const Vec2& anchorB)
{
    return make<PhysicsJointGroove>(a, b, [&](auto* joint, cpBody* ca, cpBody* cb) {
        joint->addConstraint(cpGrooveJointNew(ca, cb, toCp(grooveA), toCp(grooveB), toCp(anchorB)));
    });
}

PhysicsJointRotaryLimit* PhysicsJointRotaryLimit::construct(PhysicsBody* a, PhysicsBody* b, float min,
                                                            float max)
{
    return make<PhysicsJointRotaryLimit>(a, b, [&](auto* joint, cpBody* ca, cpBody* cb) {
        // The limits apply to angle B minus angle A, not to the change since construction.
        // Chipmunk does not wrap angles, so the range may exceed a full turn.
        joint->addConstraint(cpRotaryLimitJointNew(ca, cb, min, max));
    });
}

PhysicsJointRatchet* PhysicsJointRatchet::construct(PhysicsBody* a, PhysicsBody* b, float phase,
                                                    float ratchet)
{
    return make<PhysicsJointRatchet>(a, b, [&](auto* joint, cpBody* ca, cpBody* cb) {
        // The catches lie at phase plus multiples of ratchet: with phase 0 and ratchet 1.5, a
        // relative angle of 3.2 is held from falling back below 3.0. The sign of ratchet picks the
        // direction.
        joint->addConstraint(cpRatchetJointNew(ca, cb, phase, ratchet));
    });
}

PhysicsJointGear* PhysicsJointGear::construct(PhysicsBody* a, PhysicsBody* b, float phase, float ratio)
{
    return make<PhysicsJointGear>(a, b, [&](auto* joint, cpBody* ca, cpBody* cb) {
        // Holds angle B times ratio minus angle A equal to phase, so at ratio 2 body A turns 2
        // radians for each radian of B.
        joint->addConstraint(cpGearJointNew(ca, cb, phase, ratio));
    });
}

PhysicsJointMotor* PhysicsJointMotor::construct(PhysicsBody* a, PhysicsBody* b, float rate)
{
    return make<PhysicsJointMotor>(a, b, [&](auto* joint, cpBody* ca, cpBody* cb) {
        // Drives relative speed and not angle: with rate 2 and body B at rest, A is driven towards
        // 2 radians per second.
        joint->addConstraint(cpSimpleMotorNew(ca, cb, rate));
    });
}

} // namespace fw
