// PhysicsJoint and its kinds: constraints between two bodies on Chipmunk constraints.
// A joint is made with construct(), which records it on both bodies, and takes effect once it
// is added to the bodies' world (PhysicsWorld::addJoint). The world owns added joints; when
// either body leaves its world or is destroyed, the joint is destroyed too. Code that keeps a
// joint pointer registers a destroy listener and is told before the joint goes away.
// Anchors are in the bodies' own coordinates unless a kind says otherwise.
#pragma once

#include "framework/base/geometry.h"

#include <functional>
#include <vector>

struct cpConstraint;

namespace fw {

class PhysicsBody;
class PhysicsWorld;

class PhysicsJoint
{
public:
    using DestroyListener = std::function<void(PhysicsJoint* joint)>;

    PhysicsJoint(const PhysicsJoint&) = delete;
    PhysicsJoint& operator=(const PhysicsJoint&) = delete;

    PhysicsBody* getBodyA() const { return _bodyA; }
    PhysicsBody* getBodyB() const { return _bodyB; }
    PhysicsWorld* getWorld() const { return _world; }

    // With collision off (the default is on) the two bodies pass through each other.
    bool isCollisionEnabled() const { return _collisionEnabled; }
    void setCollisionEnable(bool enable);

    // Called once, before the joint is destroyed; key identifies the listener for removal.
    void addDestroyListener(const void* key, DestroyListener listener);
    void removeDestroyListener(const void* key);

    const std::vector<cpConstraint*>& getChipmunkConstraints() const { return _constraints; }

protected:
    PhysicsJoint() = default;
    virtual ~PhysicsJoint();

    // Records the bodies; false (with a log line) when one is missing or both are the same.
    bool initJoint(PhysicsBody* a, PhysicsBody* b);
    // Takes ownership of a Chipmunk constraint made by a kind.
    void addConstraint(cpConstraint* constraint);
    // Builds a kind: null (and nothing recorded) when the bodies are unfit.
    template <typename Kind, typename Build>
    static Kind* make(PhysicsBody* a, PhysicsBody* b, const Build& build);

    // Tells the holders, cuts the joint from its bodies and deletes it (after its world unlocks).
    static void destroy(PhysicsJoint* joint);

private:
    friend class PhysicsWorld;
    friend class PhysicsBody;

    // Tells the listeners and cuts the joint from its bodies.
    void notifyAndDetach();

    PhysicsBody* _bodyA = nullptr;
    PhysicsBody* _bodyB = nullptr;
    PhysicsWorld* _world = nullptr;
    std::vector<cpConstraint*> _constraints;
    struct Listener
    {
        const void* key;
        DestroyListener fn;
    };
    std::vector<Listener> _destroyListeners;
    // The world whose space holds the constraints now (it may lag behind _world while locked).
    PhysicsWorld* _spaceWorld = nullptr;
    bool _queued = false;
    bool _destroyed = false;
    bool _collisionEnabled = true;
};

// Pivot: the bodies turn about one shared point, given in world coordinates.
class PhysicsJointPin : public PhysicsJoint
{
public:
    static PhysicsJointPin* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& pivot);
};

// Holds the bodies together at a world point and keeps their relative angle.
class PhysicsJointFixed : public PhysicsJoint
{
public:
    static PhysicsJointFixed* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchor);
};

// Keeps the anchors (in their bodies' coordinates) between min and max apart.
class PhysicsJointLimit : public PhysicsJoint
{
public:
    static PhysicsJointLimit* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchorA,
                                        const Vec2& anchorB, float min, float max);
};

// A damped spring whose rest length is the anchors' distance when it is made.
class PhysicsJointSpring : public PhysicsJoint
{
public:
    static PhysicsJointSpring* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchorA,
                                         const Vec2& anchorB, float stiffness, float damping);
    float getRestLength() const;
};

// Body B's anchor slides along the groove from grooveA to grooveB, in body A's coordinates.
class PhysicsJointGroove : public PhysicsJoint
{
public:
    static PhysicsJointGroove* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& grooveA,
                                         const Vec2& grooveB, const Vec2& anchorB);
};

// Keeps the bodies' relative angle between min and max radians.
class PhysicsJointRotaryLimit : public PhysicsJoint
{
public:
    static PhysicsJointRotaryLimit* construct(PhysicsBody* a, PhysicsBody* b, float min, float max);
};

// Lets body B turn only one way relative to body A, in steps of ratchet radians.
class PhysicsJointRatchet : public PhysicsJoint
{
public:
    static PhysicsJointRatchet* construct(PhysicsBody* a, PhysicsBody* b, float phase, float ratchet);
};

// Keeps the angular velocities at a fixed ratio.
class PhysicsJointGear : public PhysicsJoint
{
public:
    static PhysicsJointGear* construct(PhysicsBody* a, PhysicsBody* b, float phase, float ratio);
};

// Keeps body A turning rate radians per second faster (counter-clockwise) than body B.
class PhysicsJointMotor : public PhysicsJoint
{
public:
    static PhysicsJointMotor* construct(PhysicsBody* a, PhysicsBody* b, float rate);
};

} // namespace fw
