// PhysicsContact data, the pre- and post-solve views of a Chipmunk arbiter, and the contact
// listener's routing of each contact event to its callback.
#include "framework/physics/physics_contact.h"

#include "framework/physics/chipmunk_convert.h"
#include "framework/physics/physics_shape.h"

#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <new>

namespace fw {

using physics_detail::toVec2;

// Snapshots a Chipmunk collision into an event object and hands that event to the user callback
// matching its event code. The constructor copies points and normal out of the arbiter once, while
// the solve views read and write the arbiter directly. Verdicts travel back through the contact's
// _result flag, which onEvent can only clear.
const char* const PHYSICSCONTACT_EVENT_NAME = "PhysicsContactEvent";

PhysicsContact::PhysicsContact(PhysicsWorld* world, PhysicsShape* a, PhysicsShape* b, cpArbiter* arbiter)
    : EventCustom(PHYSICSCONTACT_EVENT_NAME), _world(world), _shapeA(a), _shapeB(b), _arbiter(arbiter)
{
    // Holds both shapes until the destructor's matching releases, so getShapeA and getShapeB stay
    // valid for as long as the contact lives.
    a->retain();
    b->retain();
    const cpContactPointSet set = cpArbiterGetContactPointSet(arbiter);
    // Clamped to the size of the points array; with 2 contact points, points[0] and points[1] are
    // filled and the rest keep their defaults.
    _data.count = std::min(set.count, PhysicsContactData::POINT_MAX);
    for (int i = 0; i < _data.count; ++i)
        _data.points[i] = toVec2(set.points[i].pointA);
    _data.normal = toVec2(set.normal);
}

PhysicsContact::~PhysicsContact()
{
    _shapeA->release();
    _shapeB->release();
}

float PhysicsContactPreSolve::getRestitution() const
{
    return static_cast<float>(cpArbiterGetRestitution(_arbiter));
}
float PhysicsContactPreSolve::getFriction() const
{
    return static_cast<float>(cpArbiterGetFriction(_arbiter));
}
void PhysicsContactPreSolve::setRestitution(float restitution)
{
    cpArbiterSetRestitution(_arbiter, restitution);
}
void PhysicsContactPreSolve::setFriction(float friction)
{
    cpArbiterSetFriction(_arbiter, friction);
}
void PhysicsContactPreSolve::ignore()
{
    // Chipmunk checks this mark after the pre-solve callback too, so it works even if the callback
    // returns true.
    cpArbiterIgnore(_arbiter);
}

float PhysicsContactPostSolve::getRestitution() const
{
    return static_cast<float>(cpArbiterGetRestitution(_arbiter));
}
float PhysicsContactPostSolve::getFriction() const
{
    return static_cast<float>(cpArbiterGetFriction(_arbiter));
}

// The base gets an empty function because onEvent is overridden here to use the four typed
// callbacks instead.
EventListenerPhysicsContact::EventListenerPhysicsContact()
    : EventListenerCustom(PHYSICSCONTACT_EVENT_NAME, std::function<void(EventCustom*)>())
{
}

EventListenerPhysicsContact* EventListenerPhysicsContact::create()
{
    auto* listener = new (std::nothrow) EventListenerPhysicsContact();
    if (listener) listener->autorelease();
    return listener;
}

bool EventListenerPhysicsContact::checkAvailable()
{
    return onContactBegin || onContactPreSolve || onContactPostSolve || onContactSeparate;
}

void EventListenerPhysicsContact::onEvent(Event* event)
{
    auto* contact = static_cast<PhysicsContact*>(event);
    switch (contact->_eventCode) {
    case PhysicsContact::EventCode::BEGIN:
        // A refusal is sticky: no branch sets _result back to true, so a later listener cannot
        // undo it.
        if (onContactBegin && !onContactBegin(*contact)) contact->_result = false;
        break;
    case PhysicsContact::EventCode::PRESOLVE:
        if (onContactPreSolve) {
            // This view lives on the stack, so a callback must not keep its address after
            // returning.
            PhysicsContactPreSolve solve(contact->_arbiter);
            if (!onContactPreSolve(*contact, solve)) contact->_result = false;
        }
        break;
    case PhysicsContact::EventCode::POSTSOLVE:
        if (onContactPostSolve) onContactPostSolve(*contact, PhysicsContactPostSolve(contact->_arbiter));
        break;
    case PhysicsContact::EventCode::SEPARATE:
        if (onContactSeparate) onContactSeparate(*contact);
        break;
    case PhysicsContact::EventCode::NONE:
        break;
    }
}

} // namespace fw
