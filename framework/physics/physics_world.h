// PhysicsWorld: the Chipmunk space of a scene. It holds the bodies of the scene's running
// nodes and the joints between them, steps the space (automatically each frame from
// Scene::stepPhysics, or by hand with step()), keeps nodes and bodies in step around each
// step, turns Chipmunk collision callbacks into PhysicsContact events for the contact
// listeners, and answers ray and rectangle queries.
//
// Shape pairs: they collide when (A.category & B.collision) and (B.category & A.collision)
// are both non-zero; a shared non-zero group overrides that (positive: always, negative:
// never). Listeners hear of a pair when (A.category & B.contactTest) and
// (B.category & A.contactTest) are both non-zero, also when the pair does not collide.
//
// Changes made while the space is locked (inside contact callbacks, queries or a step) are
// queued and applied when it unlocks, so callbacks may remove bodies, shapes and joints.
#pragma once

#include "framework/base/geometry.h"
#include "framework/base/vector.h"

#include <cfloat>
#include <functional>
#include <unordered_set>
#include <vector>

struct cpBody;
struct cpSpace;

namespace fw {

class DrawNode;
class Node;
class PhysicsBody;
class PhysicsContact;
class PhysicsJoint;
class PhysicsShape;
class PhysicsWorld;
class Scene;

struct PhysicsRayCastInfo
{
    PhysicsShape* shape = nullptr;
    Vec2 start;
    Vec2 end;
    Vec2 contact;
    Vec2 normal;
    float fraction = 0.0f;
    void* data = nullptr;
};

// Return false to stop the query.
using PhysicsRayCastCallbackFunc =
    std::function<bool(PhysicsWorld& world, const PhysicsRayCastInfo& info, void* data)>;
using PhysicsQueryRectCallbackFunc =
    std::function<bool(PhysicsWorld& world, PhysicsShape& shape, void* data)>;
using PhysicsQueryPointCallbackFunc = PhysicsQueryRectCallbackFunc;

class PhysicsWorld
{
public:
    static constexpr int DEBUGDRAW_NONE = 0x00;
    static constexpr int DEBUGDRAW_SHAPE = 0x01;
    static constexpr int DEBUGDRAW_JOINT = 0x02;
    static constexpr int DEBUGDRAW_CONTACT = 0x04;
    static constexpr int DEBUGDRAW_ALL = DEBUGDRAW_SHAPE | DEBUGDRAW_JOINT | DEBUGDRAW_CONTACT;

    // Made by Scene::initWithPhysics; the scene owns and deletes it.
    explicit PhysicsWorld(Scene* scene);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world owns added joints. A joint whose body is in another world is refused.
    void addJoint(PhysicsJoint* joint);
    // Takes the joint out; with destroy its holders are told and it is deleted.
    void removeJoint(PhysicsJoint* joint, bool destroy = true);
    void removeAllJoints(bool destroy = true);
    const std::vector<PhysicsJoint*>& getAllJoints() const { return _joints; }

    // Takes the body out of the world (its joints are destroyed); it stays on its node.
    void removeBody(PhysicsBody* body);
    const Vector<PhysicsBody*>& getAllBodies() const { return _bodies; }

    // Every shape the segment crosses (in no set order); the nearest has the smallest fraction.
    void rayCast(const PhysicsRayCastCallbackFunc& func, const Vec2& start, const Vec2& end, void* data);
    // Every shape overlapping the rectangle, once each.
    void queryRect(const PhysicsQueryRectCallbackFunc& func, const Rect& rect, void* data);
    // Every shape holding the point, once each.
    void queryPoint(const PhysicsQueryPointCallbackFunc& func, const Vec2& point, void* data);

    Scene& getScene() const { return *_scene; }

    Vec2 getGravity() const { return _gravity; }
    void setGravity(const Vec2& gravity);
    // Multiplies the time of every step; 0 stops the world.
    void setSpeed(float speed) { _speed = speed > 0.0f && speed <= FLT_MAX ? speed : 0.0f; }
    float getSpeed() const { return _speed; }
    // Automatic stepping runs once every `rate` frames with the time gathered meanwhile.
    void setUpdateRate(int rate) { _updateRate = rate > 0 ? rate : 1; }
    int getUpdateRate() const { return _updateRate; }
    // Each step is cut into this many equal sub-steps; more than 1 resets the update rate to 1.
    void setSubsteps(int steps);
    int getSubsteps() const { return _substeps; }
    // A rate above 0 makes automatic steps fixed slices of 1/rate seconds.
    void setFixedUpdateRate(int rate) { _fixedUpdateRate = rate > 0 ? rate : 0; }
    int getFixedUpdateRate() const { return _fixedUpdateRate; }
    // Bounds the automatic steps: each sub-step lasts at most maxSubstepSeconds (more sub-steps
    // are taken than asked for when needed), and one frame takes at most
    // max(substeps, maxSubstepsPerFrame) of them; the frame's time beyond that is dropped. A
    // stalled frame then moves the world on by a short time in short steps instead of carrying
    // bodies through walls in one long step. 0 seconds (the default) leaves steps unbounded.
    void setStepBound(float maxSubstepSeconds, int maxSubstepsPerFrame);
    float getMaxSubstepSeconds() const { return _maxSubstepSeconds; }
    int getMaxSubstepsPerFrame() const { return _maxSubstepsPerFrame; }
    void setDebugDrawMask(int mask);
    int getDebugDrawMask() const { return _debugDrawMask; }
    // With auto step off Scene::stepPhysics leaves the world alone; step() moves it.
    void setAutoStep(bool autoStep) { _autoStep = autoStep; }
    bool isAutoStep() const { return _autoStep; }
    // One manual step of delta * speed seconds, cut into the sub-steps.
    void step(float delta);

    // Called by the scene each frame: gathers time and steps when automatic stepping is on.
    void update(float delta);

    // True while Chipmunk steps or a query runs; changes made meanwhile wait for the unlock.
    bool isLocked() const;

private:
    friend class PhysicsBody;
    friend class PhysicsJoint;
    friend struct PhysicsWorldCallbacks;

    // Called by bodies: joining, and a change to what should be in the space.
    void addBody(PhysicsBody* body);
    void updateBody(PhysicsBody* body);
    void addShape(PhysicsShape* shape);
    void removeShape(PhysicsShape* shape);
    void updateJoint(PhysicsJoint* joint);

    void reconcileBody(PhysicsBody* body);
    void reconcileJoint(PhysicsJoint* joint);
    void putShapeIntoSpace(PhysicsShape* shape);
    void takeShapeOutOfSpace(PhysicsShape* shape);
    // Applies changes queued while the space was locked.
    void flushPending();

    // count equal steps that together last total seconds.
    void stepInPieces(float total, int count);
    // An automatic step of total seconds under the step bound.
    void stepBounded(float total);
    // The longest time one frame's automatic steps may cover; infinity without a bound.
    float frameTimeBound() const;
    void runStep(float dt);
    void syncBodiesFromNodes();
    void syncNodesFromBodies();
    // Bodies take their nodes' transforms, or with nodesFollow nodes take their dynamic bodies'.
    void syncWithNodes(bool nodesFollow);
    void drawDebug();
    void dispatchContact(PhysicsContact& contact);

    struct PendingBody
    {
        PhysicsBody* body;
        Node* node;
    };
    struct PendingShape
    {
        PhysicsShape* shape;
        PhysicsBody* body;
    };

    Scene* _scene;
    cpSpace* _space = nullptr;
    Vec2 _gravity{0.0f, -98.0f};
    float _speed = 1.0f;
    int _updateRate = 1;
    int _updateRateCount = 0;
    int _substeps = 1;
    int _fixedUpdateRate = 0;
    float _accumulated = 0.0f;
    float _maxSubstepSeconds = 0.0f;
    int _maxSubstepsPerFrame = 1;
    bool _autoStep = true;
    bool _destroying = false;
    bool _flushing = false;
    int _debugDrawMask = DEBUGDRAW_NONE;
    Vector<PhysicsBody*> _bodies;
    std::vector<PhysicsJoint*> _joints;
    std::vector<PendingBody> _pendingBodies;
    std::vector<PendingShape> _pendingShapes;
    std::vector<PhysicsJoint*> _pendingJoints;
    std::vector<PhysicsBody*> _snapshot;
    // Chipmunk bodies of destroyed PhysicsBodies, freed once the constraints on them are gone.
    std::vector<cpBody*> _orphanBodies;
    std::unordered_set<PhysicsContact*> _contacts;
    DrawNode* _debugDrawNode = nullptr;
};

} // namespace fw
