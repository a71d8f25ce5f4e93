// Contacts between physics shapes and the listener that hears of them.
// PhysicsContact is the custom event a PhysicsWorld dispatches through the Director's
// EventDispatcher (event name PHYSICSCONTACT_EVENT_NAME), once per callback: begin, pre-solve,
// post-solve and separate. EventListenerPhysicsContact receives it like any other listener
// (scene-graph or fixed priority; paused nodes hear nothing) and calls the matching callback.
// A begin or pre-solve is accepted only when every listener that heard it returned true.
#pragma once

#include "framework/base/geometry.h"
#include "framework/runtime/event_custom.h"
#include "framework/runtime/event_listener_custom.h"

#include <functional>

struct cpArbiter;

namespace fw {

class PhysicsShape;
class PhysicsWorld;

extern const char* const PHYSICSCONTACT_EVENT_NAME;

struct PhysicsContactData
{
    static constexpr int POINT_MAX = 4;
    Vec2 points[POINT_MAX];
    int count = 0;
    // Points from shape A to shape B.
    Vec2 normal;
};

// One touching pair of shapes, alive from its begin to its separate; the world dispatches the
// same object for each of the pair's callbacks.
class PhysicsContact : public EventCustom
{
public:
    enum class EventCode { NONE, BEGIN, PRESOLVE, POSTSOLVE, SEPARATE };

    PhysicsShape* getShapeA() const { return _shapeA; }
    PhysicsShape* getShapeB() const { return _shapeB; }
    // Filled when the contact begins and kept until it separates.
    const PhysicsContactData* getContactData() const { return &_data; }
    EventCode getEventCode() const { return _eventCode; }
    PhysicsWorld* getWorld() const { return _world; }

    ~PhysicsContact() override;

private:
    friend class PhysicsWorld;
    friend class EventListenerPhysicsContact;
    friend struct PhysicsWorldCallbacks;
    PhysicsContact(PhysicsWorld* world, PhysicsShape* a, PhysicsShape* b, cpArbiter* arbiter);

    PhysicsWorld* _world;
    PhysicsShape* _shapeA;
    PhysicsShape* _shapeB;
    cpArbiter* _arbiter;
    PhysicsContactData _data;
    EventCode _eventCode = EventCode::NONE;
    // Whether every listener accepted the begin or pre-solve being dispatched.
    bool _result = true;
};

// Changes to the collision of this step, offered to onContactPreSolve.
class PhysicsContactPreSolve
{
public:
    float getRestitution() const;
    float getFriction() const;
    void setRestitution(float restitution);
    void setFriction(float friction);
    // Ignores the pair until it separates.
    void ignore();

private:
    friend class EventListenerPhysicsContact;
    explicit PhysicsContactPreSolve(cpArbiter* arbiter) : _arbiter(arbiter) {}
    cpArbiter* _arbiter;
};

// Results of the step just solved, offered to onContactPostSolve.
class PhysicsContactPostSolve
{
public:
    float getRestitution() const;
    float getFriction() const;

private:
    friend class EventListenerPhysicsContact;
    explicit PhysicsContactPostSolve(cpArbiter* arbiter) : _arbiter(arbiter) {}
    cpArbiter* _arbiter;
};

class EventListenerPhysicsContact : public EventListenerCustom
{
public:
    static EventListenerPhysicsContact* create();

    // Return false to let the shapes pass through each other until they separate.
    std::function<bool(PhysicsContact& contact)> onContactBegin;
    // Return false to ignore the collision in this step only.
    std::function<bool(PhysicsContact& contact, PhysicsContactPreSolve& solve)> onContactPreSolve;
    std::function<void(PhysicsContact& contact, const PhysicsContactPostSolve& solve)> onContactPostSolve;
    // Arrives for every begun contact, also one whose begin returned false.
    std::function<void(PhysicsContact& contact)> onContactSeparate;

    // Needs at least one callback.
    bool checkAvailable() override;

protected:
    EventListenerPhysicsContact();
    void onEvent(Event* event) override;
};

} // namespace fw
