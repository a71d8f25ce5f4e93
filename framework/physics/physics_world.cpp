// PhysicsWorld: the Chipmunk space, its stepping and node sync, the queue of changes made
// while the space is locked, the contact callbacks and the queries.
#include "framework/physics/physics_world.h"

#include "framework/base/log.h"
#include "framework/physics/chipmunk_convert.h"
#include "framework/physics/physics_body.h"
#include "framework/physics/physics_contact.h"
#include "framework/physics/physics_joint.h"
#include "framework/physics/physics_shape.h"
#include "framework/runtime/event_dispatcher.h"
#include "framework/scene/draw_node.h"
#include "framework/scene/scene.h"

#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>

namespace fw {

using physics_detail::toCp;
using physics_detail::toVec2;

// Chipmunk's collision callbacks, turned into contact events.
struct PhysicsWorldCallbacks
{
    // The user data carries the framework shape behind a Chipmunk shape; callers must expect null,
    // for a Chipmunk shape that has none set.
    static PhysicsShape* shapeOf(const cpShape* shape)
    {
        return static_cast<PhysicsShape*>(cpShapeGetUserData(shape));
    }

    // Runs when two shapes start to touch. Returning false makes Chipmunk ignore the pair until
    // they separate, so preSolve and postSolve stay silent, yet separate still comes and releases
    // the contact.
    static cpBool begin(cpArbiter* arbiter, cpSpace*, cpDataPointer data)
    {
        auto* world = static_cast<PhysicsWorld*>(data);
        cpShape *a, *b;
        cpArbiterGetShapes(arbiter, &a, &b);
        PhysicsShape* shapeA = shapeOf(a);
        PhysicsShape* shapeB = shapeOf(b);
        if (!shapeA || !shapeB) return cpTrue;
        const bool collide = PhysicsShape::shouldCollide(*shapeA, *shapeB);
        // A pair nobody listens to gets no contact object. Its arbiter's user data stays null,
        // which is what makes the three later callbacks return early.
        if (!PhysicsShape::shouldNotify(*shapeA, *shapeB)) return collide;

        auto* contact = new PhysicsContact(world, shapeA, shapeB, arbiter);
        world->_contacts.insert(contact);
        cpArbiterSetUserData(arbiter, contact);
        contact->_eventCode = PhysicsContact::EventCode::BEGIN;
        world->dispatchContact(*contact);
        // Notifying and colliding are separate decisions: a pair whose masks rule out a collision
        // can still send its event, but no listener can turn that pair into a colliding one.
        return collide && contact->_result;
    }

    static cpBool preSolve(cpArbiter* arbiter, cpSpace*, cpDataPointer data)
    {
        auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arbiter));
        if (!contact) return cpTrue;
        contact->_eventCode = PhysicsContact::EventCode::PRESOLVE;
        static_cast<PhysicsWorld*>(data)->dispatchContact(*contact);
        // False drops the collision for this step only, because dispatchContact sets the result
        // back to true before the next event; a listener must refuse again on each step.
        return contact->_result;
    }

    static void postSolve(cpArbiter* arbiter, cpSpace*, cpDataPointer data)
    {
        auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arbiter));
        if (!contact) return;
        contact->_eventCode = PhysicsContact::EventCode::POSTSOLVE;
        static_cast<PhysicsWorld*>(data)->dispatchContact(*contact);
    }

    // Also runs when a touching shape is taken out of the space, not just when shapes move apart,
    // so it can fire from reconcileBody or removeShape outside a step.
    static void separate(cpArbiter* arbiter, cpSpace*, cpDataPointer data)
    {
        auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arbiter));
        if (!contact) return;
        auto* world = static_cast<PhysicsWorld*>(data);
        contact->_eventCode = PhysicsContact::EventCode::SEPARATE;
        world->dispatchContact(*contact);
        // Chipmunk keeps arbiters for a while and reuses them if the pair touches again; a pointer
        // left here would then lead to a released contact.
        cpArbiterSetUserData(arbiter, nullptr);
        world->_contacts.erase(contact);
        contact->release();
    }
};

PhysicsWorld::PhysicsWorld(Scene* scene) : _scene(scene)
{
    // A debug build of Chipmunk prints a banner on standard output at its first space; the
    // log written so far goes out first and the banner right after it, so that the two streams
    // read in order where they share a file.
    flushLog();
    _space = cpSpaceNew();
    std::fflush(stdout);
    cpSpaceSetUserData(_space, this);
    cpSpaceSetGravity(_space, toCp(_gravity));
    // The default handler serves each pair without a handler of its own, so filtering and
    // notification for the world's shapes pass through these four functions.
    cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(_space);
    handler->beginFunc = &PhysicsWorldCallbacks::begin;
    handler->preSolveFunc = &PhysicsWorldCallbacks::preSolve;
    handler->postSolveFunc = &PhysicsWorldCallbacks::postSolve;
    handler->separateFunc = &PhysicsWorldCallbacks::separate;
    // This pointer comes back as the data argument of the callbacks, which cast it to
    // PhysicsWorld.
    handler->userData = this;
}

PhysicsWorld::~PhysicsWorld()
{
    // Set before anything is removed: the removals below deliver separate callbacks, and
    // dispatchContact must not send them on to a scene that is going away.
    _destroying = true;
    // The scene being destroyed takes its children, the drawing node among them.
    safeRelease(_debugDrawNode);
    removeAllJoints(true);
    while (!_bodies.empty()) {
        PhysicsBody* body = _bodies.back();
        // Leaving the world erases the body from _bodies, which may drop its last reference, and
        // the lines below still read it.
        body->retain();
        removeBody(body);
        // A body still queued (the world is torn down from inside a callback) goes now.
        if (body->_world == this) {
            body->_world = nullptr;
            _bodies.eraseObject(body);
        }
        body->release();
    }
    // Carries out what was queued before the contacts and the space go, since queued removals need
    // both.
    flushPending();
    for (PhysicsContact* contact : _contacts)
        contact->release();
    // Contacts still in the set had no separate callback, which would have erased and released
    // them.
    _contacts.clear();
    // Freeing a space does not free the bodies, shapes and constraints in it; those belong to
    // their framework objects.
    cpSpaceFree(_space);
}

// True while Chipmunk steps, queries or delivers separate callbacks. Adding or removing objects is
// forbidden then, so the update functions queue the work instead.
bool PhysicsWorld::isLocked() const
{
    return cpSpaceIsLocked(_space) != 0;
}

void PhysicsWorld::setGravity(const Vec2& gravity)
{
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y)) {
        log("PhysicsWorld::setGravity: (%f, %f) is not a gravity", static_cast<double>(gravity.x),
            static_cast<double>(gravity.y));
        return;
    }
    _gravity = gravity;
    cpSpaceSetGravity(_space, toCp(gravity));
}

void PhysicsWorld::setSubsteps(int steps)
{
    // A count below 1 is ignored, which keeps the division by the count in stepInPieces valid.
    if (steps < 1) return;
    _substeps = steps;
    // Sub-steps and stepping only every few frames exclude each other; asking for several
    // sub-steps returns the world to stepping each frame.
    if (steps > 1) _updateRate = 1;
}

void PhysicsWorld::setStepBound(float maxSubstepSeconds, int maxSubstepsPerFrame)
{
    // Zero, negative, NaN and infinite limits all mean "no bound", stored as 0, the value that
    // frameTimeBound and stepBounded test for.
    const bool bounded = maxSubstepSeconds > 0.0f && std::isfinite(maxSubstepSeconds);
    _maxSubstepSeconds = bounded ? maxSubstepSeconds : 0.0f;
    _maxSubstepsPerFrame = std::max(maxSubstepsPerFrame, 1);
}

float PhysicsWorld::frameTimeBound() const
{
    if (_maxSubstepSeconds <= 0.0f) return std::numeric_limits<float>::infinity();
    // The most simulated time one frame may take. With _substeps 2, a limit of 4 sub-steps and
    // 0.01 s each, that is 4 * 0.01 = 0.04 s; a larger _substeps raises it.
    return static_cast<float>(std::max(_substeps, _maxSubstepsPerFrame)) * _maxSubstepSeconds;
}

// ---- Bodies and shapes --------------------------------------------------------------------------

void PhysicsWorld::addBody(PhysicsBody* body)
{
    if (body->_world == this) {
        // The body was removed while the space was locked and has not left yet. Clearing the flag
        // cancels that departure, and the queued reconcile then finds the body wanted.
        if (body->_leavingWorld) {
            body->_leavingWorld = false;
            updateBody(body);
        }
        return;
    }
    body->_world = this;
    body->_leavingWorld = false;
    _bodies.pushBack(body);
    body->_nodeSnapshot.valid = false;
    // The body takes its node's place before it enters the space, so its shapes are not inserted
    // at an outdated position.
    body->syncFromNode();
    updateBody(body);
}

void PhysicsWorld::removeBody(PhysicsBody* body)
{
    if (!body || body->_world != this || body->_leavingWorld) return;
    // Works on a copy, because destroying a joint may change the body's own list during the loop.
    const std::vector<PhysicsJoint*> joints = body->_joints;
    for (PhysicsJoint* joint : joints)
        PhysicsJoint::destroy(joint);
    // Only marks the departure. _world stays set until reconcileBody has taken the shapes out, so
    // separate listeners can still reach the body's world and node.
    body->_leavingWorld = true;
    updateBody(body);
}

// Brings the space in line with the body's flags, at once or through the queue. Callers change the
// flags first and then call this.
void PhysicsWorld::updateBody(PhysicsBody* body)
{
    if (isLocked() || _flushing) {
        // One entry per body is enough, since reconcileBody reads the flags as they stand at the
        // flush: removing and re-adding a body in one callback ends with it in place.
        if (!body->_queued) {
            body->_queued = true;
            body->retain();
            safeRetain(body->_node);
            _pendingBodies.push_back(PendingBody{body, body->_node});
        }
        return;
    }
    // reconcileBody may erase the body from _bodies; this reference keeps it alive until the call
    // returns.
    body->retain();
    reconcileBody(body);
    body->release();
    // Taking shapes out runs separate listeners while the space is locked, and the changes they
    // asked for are waiting in the queues.
    flushPending();
}

// Compares what the flags ask for with what the space holds and makes up the difference, so
// calling it again without a change adds or removes nothing.
void PhysicsWorld::reconcileBody(PhysicsBody* body)
{
    const bool wanted = body->_world == this && !body->_leavingWorld && body->_enabled;
    if (!wanted && body->_inSpace) {
        // Removing the shapes delivers separate while the body still names its world and node.
        for (PhysicsShape* shape : body->_shapes)
            takeShapeOutOfSpace(shape);
        cpSpaceRemoveBody(_space, body->_cpBody);
        body->_inSpace = false;
    }
    if (wanted) {
        body->applyType();
        if (!body->_inSpace) {
            cpSpaceAddBody(_space, body->_cpBody);
            body->_inSpace = true;
        }
        // Visits all shapes, not just those of a newly added body; this is how a shape added while
        // the space was locked gets in.
        for (PhysicsShape* shape : body->_shapes)
            putShapeIntoSpace(shape);
        if (body->_needsReindex) {
            body->_needsReindex = false;
            // A step refreshes the collision index for moving bodies but not for static ones, so a
            // static body that was moved would still be hit at its old place.
            if (!body->_dynamic) cpSpaceReindexShapesForBody(_space, body->_cpBody);
        }
    }
    // The departure ends here, after the separate callbacks. Erasing comes last as it can release
    // the body, so callers must hold a reference.
    if (body->_world == this && body->_leavingWorld) {
        body->_leavingWorld = false;
        body->_world = nullptr;
        if (body->_nodeLeaving) {
            body->_nodeLeaving = false;
            body->_node = nullptr;
        }
        _bodies.eraseObject(body);
    }
}

void PhysicsWorld::putShapeIntoSpace(PhysicsShape* shape)
{
    if (shape->_inSpace) return;
    for (cpShape* handle : shape->_cpShapes)
        cpSpaceAddShape(_space, handle);
    shape->_inSpace = true;
}

void PhysicsWorld::takeShapeOutOfSpace(PhysicsShape* shape)
{
    if (!shape->_inSpace) return;
    // Cleared before the removals, so that listeners run by them already see the shape as out and
    // a later flush does not remove it twice.
    shape->_inSpace = false;
    for (cpShape* handle : shape->_cpShapes)
        cpSpaceRemoveShape(_space, handle);
}

void PhysicsWorld::addShape(PhysicsShape* shape)
{
    PhysicsBody* body = shape->getBody();
    if (isLocked() || _flushing) {
        // Queues the body rather than the shape: its reconcile puts in whichever shapes it owns by
        // then.
        updateBody(body);
        return;
    }
    putShapeIntoSpace(shape);
}

void PhysicsWorld::removeShape(PhysicsShape* shape)
{
    PhysicsBody* body = shape->getBody();
    if (isLocked() || _flushing) {
        // Both references are held until flushPending, as the shape may already be off its body's
        // list by then.
        shape->retain();
        body->retain();
        _pendingShapes.push_back(PendingShape{shape, body});
        return;
    }
    shape->retain();
    takeShapeOutOfSpace(shape);
    // Detaching removes the Chipmunk shapes, so it has to wait until the space no longer holds
    // them.
    shape->detach();
    shape->release();
    flushPending();
}

// Applies the queued changes in the order shapes, bodies, joints. Does nothing while the space is
// locked or a flush is running; the running flush picks up new entries itself.
void PhysicsWorld::flushPending()
{
    if (_flushing || isLocked()) return;
    _flushing = true;
    // Loops because separate listeners run during a pass can queue more work.
    while (!_pendingBodies.empty() || !_pendingShapes.empty() || !_pendingJoints.empty()) {
        std::vector<PendingShape> shapes;
        // Swapped into a local list, since a listener may append to the member and invalidate an
        // iteration over it.
        shapes.swap(_pendingShapes);
        for (const PendingShape& pending : shapes) {
            takeShapeOutOfSpace(pending.shape);
            // A shape put back on the same body before the flush is on its list again. It then
            // keeps its Chipmunk shapes, and the body's reconcile below returns them to the space.
            if (pending.shape->getBody() == pending.body && !pending.body->_shapes.contains(pending.shape))
                pending.shape->detach();
            pending.shape->release();
            pending.body->release();
        }
        std::vector<PendingBody> bodies;
        bodies.swap(_pendingBodies);
        for (PendingBody& pending : bodies) {
            // Cleared before reconciling, so a change made by a listener meanwhile gets a new
            // entry instead of being lost.
            pending.body->_queued = false;
            reconcileBody(pending.body);
            safeRelease(pending.node);
            pending.body->release();
        }
        // Joints come last so that bodies queued along with them are in the space before their
        // constraints are added.
        std::vector<PhysicsJoint*> joints;
        joints.swap(_pendingJoints);
        for (PhysicsJoint* joint : joints) {
            joint->_queued = false;
            reconcileJoint(joint);
        }
    }
    // Freed only once the queues are empty and the removals in them have been carried out.
    for (cpBody* orphan : _orphanBodies)
        cpBodyFree(orphan);
    _orphanBodies.clear();
    _flushing = false;
}

// ---- Joints -------------------------------------------------------------------------------------

void PhysicsWorld::addJoint(PhysicsJoint* joint)
{
    if (!joint || joint->_destroyed || joint->_world == this) return;
    if (joint->_world) {
        log("PhysicsWorld::addJoint: the joint is already in another world");
        return;
    }
    // A body without a world is accepted; only one that already belongs to a different world stops
    // the joint.
    for (PhysicsBody* body : {joint->_bodyA, joint->_bodyB}) {
        if (body->_world && body->_world != this) {
            log("PhysicsWorld::addJoint: a body of the joint is in another world");
            return;
        }
    }
    joint->_world = this;
    _joints.push_back(joint);
    updateJoint(joint);
}

// With destroy set, the joint may be deleted before this returns, or at the next flush if the
// space is locked; callers must not use the pointer afterwards.
void PhysicsWorld::removeJoint(PhysicsJoint* joint, bool destroy)
{
    if (!joint || joint->_world != this) return;
    _joints.erase(std::find(_joints.begin(), _joints.end(), joint));
    joint->_world = nullptr;
    if (destroy) {
        joint->_destroyed = true;
        joint->notifyAndDetach();
    }
    updateJoint(joint);
}

void PhysicsWorld::removeAllJoints(bool destroy)
{
    while (!_joints.empty())
        removeJoint(_joints.back(), destroy);
}

void PhysicsWorld::updateJoint(PhysicsJoint* joint)
{
    if (isLocked() || _flushing) {
        if (!joint->_queued) {
            joint->_queued = true;
            _pendingJoints.push_back(joint);
        }
        return;
    }
    reconcileJoint(joint);
}

// _world says where the joint should be and _spaceWorld where its constraints really are; the two
// can differ while a change is queued.
void PhysicsWorld::reconcileJoint(PhysicsJoint* joint)
{
    const bool wanted = joint->_world == this && !joint->_destroyed;
    if (wanted && !joint->_spaceWorld) {
        for (cpConstraint* constraint : joint->_constraints)
            cpSpaceAddConstraint(_space, constraint);
        joint->_spaceWorld = this;
    } else if (!wanted && joint->_spaceWorld == this) {
        for (cpConstraint* constraint : joint->_constraints)
            cpSpaceRemoveConstraint(_space, constraint);
        joint->_spaceWorld = nullptr;
    }
    // Deletion waits until the constraints are out of the space, so a joint destroyed inside a
    // callback lives on until the flush.
    if (joint->_destroyed && !joint->_spaceWorld) delete joint;
}

// ---- Stepping -----------------------------------------------------------------------------------

void PhysicsWorld::update(float delta)
{
    if (isLocked()) {
        log("PhysicsWorld: a step was asked for while the space is locked; it is skipped");
        return;
    }
    if (!_autoStep) return;
    flushPending();
    // Written as a negation so that NaN is caught too. No time passes in such a frame, but bodies
    // still follow nodes that were moved.
    if (!(delta >= FLT_EPSILON) || !std::isfinite(delta)) {
        syncBodiesFromNodes();
        return;
    }
    if (_fixedUpdateRate > 0) {
        const float slice = 1.0f / static_cast<float>(_fixedUpdateRate);
        // The backlog is capped so a long frame cannot cause an endless catch-up, but never below
        // one slice, or no step would ever run. Without a step bound the cap is infinite.
        _accumulated = std::min(_accumulated + delta * _speed, std::max(frameTimeBound(), slice));
        // At rate 60 and speed 1, a 0.04 s frame runs two slices of about 0.0167 s and carries
        // about 0.0067 s over to the next frame.
        while (_accumulated >= slice) {
            stepBounded(slice);
            _accumulated -= slice;
        }
        return;
    }
    _accumulated += delta;
    // With an _updateRate of 3 and frames of 1/60 s, two frames only gather time and the third
    // steps the whole 0.05 s.
    if (++_updateRateCount < _updateRate) return;
    const float total = _accumulated * _speed;
    _accumulated = 0.0f;
    _updateRateCount = 0;
    stepBounded(total);
}

void PhysicsWorld::step(float delta)
{
    if (isLocked()) {
        log("PhysicsWorld::step: the space is locked; the step is skipped");
        return;
    }
    flushPending();
    // A manual step ignores the step bound. An unusable delta becomes 0, which still syncs bodies
    // and nodes but does not advance the space.
    stepInPieces(delta > 0.0f && std::isfinite(delta) ? delta * _speed : 0.0f, _substeps);
}

void PhysicsWorld::stepInPieces(float total, int count)
{
    const float dt = total / static_cast<float>(count);
    for (int i = 0; i < count; ++i)
        runStep(dt);
    // Drawn once after the last piece, not per sub-step.
    drawDebug();
}

void PhysicsWorld::stepBounded(float total)
{
    if (_maxSubstepSeconds <= 0.0f) {
        stepInPieces(total, _substeps);
        return;
    }
    const float frameBound = frameTimeBound();
    // Time past the bound is dropped, not saved: the simulation slows down in a long frame instead
    // of taking larger steps.
    if (total > frameBound) total = frameBound;
    // A frame that already fits its sub-steps is stepped as asked; the small allowance keeps
    // rounding from adding a sub-step to such a frame.
    const float needed = std::ceil(total / _maxSubstepSeconds - 1e-3f);
    // With a 0.01 s limit and _substeps 1, a total of 0.035 s gives ceil(3.499) = 4 steps of
    // 0.00875 s; an exact 0.03 s stays at 3.
    stepInPieces(total, std::max(_substeps, static_cast<int>(needed)));
}

void PhysicsWorld::runStep(float dt)
{
    // Nodes are read before the step and written after it, so a node moved by game code moves its
    // body instead of being overwritten.
    syncBodiesFromNodes();
    if (dt > 0.0f) {
        for (PhysicsBody* body : _bodies)
            if (body->_inSpace) body->holdVelocityToLimits();
        cpSpaceStep(_space, dt);
    }
    // Changes queued by contact listeners are applied before the nodes are written, so a body
    // removed during the step no longer moves its node.
    flushPending();
    syncNodesFromBodies();
}

void PhysicsWorld::syncBodiesFromNodes()
{
    syncWithNodes(false);
}

void PhysicsWorld::syncNodesFromBodies()
{
    syncWithNodes(true);
}

void PhysicsWorld::syncWithNodes(bool nodesFollow)
{
    // _snapshot only lends its storage, to avoid an allocation per sync. Swapping it into a local
    // gives a nested call its own list, and the references keep bodies alive if syncing removes
    // them.
    _snapshot.assign(_bodies.begin(), _bodies.end());
    std::vector<PhysicsBody*> bodies;
    bodies.swap(_snapshot);
    for (PhysicsBody* body : bodies)
        body->retain();
    // Bodies of one parent mostly follow each other, and neither taking a node's transform nor
    // moving a node (which moves its own subtree only) changes the parent's: the parent's
    // transform into the scene is worked out once for a run of them.
    const Node* lastParent = nullptr;
    physics_detail::Affine lastParentToRoot;
    for (PhysicsBody* body : bodies) {
        // _world is checked again for each body because syncing an earlier one may have removed
        // it. Bodies outside the space have no simulated movement to pass on.
        if (body->_world != this || !body->_node || (nodesFollow && !body->_inSpace)) continue;
        const Node* parent = body->_node->getParent();
        if (parent && parent != lastParent) {
            lastParentToRoot = physics_detail::transformToRoot(parent);
            lastParent = parent;
        }
        const physics_detail::Affine& parentToRoot = parent ? lastParentToRoot : physics_detail::Affine{};
        if (nodesFollow)
            body->syncToNode(parentToRoot);
        else
            body->syncFromNode(parentToRoot);
    }
    for (PhysicsBody* body : bodies)
        body->release();
    // Returns the storage for the next sync. The pointers in it are no longer retained and must
    // not be read before assign replaces them.
    bodies.swap(_snapshot);
}

// ---- Contacts -----------------------------------------------------------------------------------

void PhysicsWorld::dispatchContact(PhysicsContact& contact)
{
    // Reset for each event, so a refusal from an earlier phase does not carry over; it also leaves
    // contacts accepted when nobody answers.
    contact._result = true;
    if (_destroying) return;
    EventDispatcher* dispatcher = _scene->getEventDispatcher();
    if (dispatcher) dispatcher->dispatchEvent(&contact);
}

// ---- Queries ------------------------------------------------------------------------------------

namespace {

// Carries the query's state through Chipmunk's void pointer, since a lambda passed as a C callback
// cannot capture.
struct RayCastContext
{
    PhysicsWorld* world;
    const PhysicsRayCastCallbackFunc* func;
    Vec2 start;
    Vec2 end;
    void* data;
    bool stopped;
};

struct ShapeQueryContext
{
    PhysicsWorld* world;
    const PhysicsQueryRectCallbackFunc* func;
    void* data;
    bool stopped;
    std::vector<PhysicsShape*> reported;

    void report(const cpShape* handle)
    {
        if (stopped) return;
        auto* shape = static_cast<PhysicsShape*>(cpShapeGetUserData(handle));
        // An edge box or chain consists of several Chipmunk shapes; the list makes sure it is
        // reported once however many of them are hit.
        if (!shape || std::find(reported.begin(), reported.end(), shape) != reported.end()) return;
        reported.push_back(shape);
        // Chipmunk cannot end a query early, so a false answer only silences the remaining hits.
        if (!(*func)(*world, *shape, data)) stopped = true;
    }
};

} // namespace

void PhysicsWorld::rayCast(const PhysicsRayCastCallbackFunc& func, const Vec2& start, const Vec2& end,
                           void* data)
{
    if (!func) return;
    RayCastContext context{this, &func, start, end, data, false};
    // Hits arrive in no promised order, so a caller wanting the nearest must compare fractions. A
    // chain is reported once for each of its segments the ray crosses.
    cpSpaceSegmentQuery(
        _space, toCp(start), toCp(end), 0.0, CP_SHAPE_FILTER_ALL,
        [](cpShape* handle, cpVect point, cpVect normal, cpFloat alpha, void* raw) {
            auto* ctx = static_cast<RayCastContext*>(raw);
            auto* shape = static_cast<PhysicsShape*>(cpShapeGetUserData(handle));
            if (ctx->stopped || !shape) return;
            PhysicsRayCastInfo info;
            info.shape = shape;
            info.start = ctx->start;
            info.end = ctx->end;
            info.contact = toVec2(point);
            info.normal = toVec2(normal);
            // Position along the ray from 0 at start to 1 at end: a ray from (0,0) to (100,0) that
            // hits at x = 25 gives 0.25.
            info.fraction = static_cast<float>(alpha);
            info.data = ctx->data;
            if (!(*ctx->func)(*ctx->world, info, ctx->data)) ctx->stopped = true;
        },
        &context);
    // The callbacks ran with the space locked; whatever they added or removed takes effect here.
    flushPending();
}

void PhysicsWorld::queryRect(const PhysicsQueryRectCallbackFunc& func, const Rect& rect, void* data)
{
    if (!func) return;
    ShapeQueryContext context{this, &func, data, false, {}};
    const cpBB box = cpBBNew(rect.getMinX(), rect.getMinY(), rect.getMaxX(), rect.getMaxY());
    // A temporary box that is tested against the space but not added to it. The test uses the real
    // shapes, so a circle whose bounding box alone overlaps the rectangle is not reported.
    cpShape* probe = cpBoxShapeNew2(cpSpaceGetStaticBody(_space), box, 0.0);
    cpShapeUpdate(probe, cpTransformIdentity);
    cpSpaceShapeQuery(
        _space, probe,
        [](cpShape* handle, cpContactPointSet*, void* raw) {
            static_cast<ShapeQueryContext*>(raw)->report(handle);
        },
        &context);
    cpShapeFree(probe);
    flushPending();
}

void PhysicsWorld::queryPoint(const PhysicsQueryPointCallbackFunc& func, const Vec2& point, void* data)
{
    if (!func) return;
    ShapeQueryContext context{this, &func, data, false, {}};
    // A maximum distance of 0 limits the hits to shapes that contain the point.
    cpSpacePointQuery(
        _space, toCp(point), 0.0, CP_SHAPE_FILTER_ALL,
        [](cpShape* handle, cpVect, cpFloat, cpVect, void* raw) {
            static_cast<ShapeQueryContext*>(raw)->report(handle);
        },
        &context);
    flushPending();
}

// ---- Debug drawing ------------------------------------------------------------------------------

void PhysicsWorld::setDebugDrawMask(int mask)
{
    _debugDrawMask = mask & DEBUGDRAW_ALL;
    // The node is created when drawing is first switched on. Going from one non-empty mask to
    // another only stores the mask, and the next drawDebug shows it.
    if (_debugDrawMask != DEBUGDRAW_NONE && !_debugDrawNode && !_destroying) {
        _debugDrawNode = DrawNode::create();
        _debugDrawNode->retain();
        // The highest z-order keeps the drawing above the scene's other children.
        _scene->addChild(_debugDrawNode, std::numeric_limits<int>::max());
        drawDebug();
    } else if (_debugDrawMask == DEBUGDRAW_NONE && _debugDrawNode) {
        if (!_destroying) _debugDrawNode->removeFromParent();
        safeRelease(_debugDrawNode);
    }
}

void PhysicsWorld::drawDebug()
{
    if (!_debugDrawNode) return;
    DrawNode* draw = _debugDrawNode;
    draw->clear();
    const Color4F outline(1.0f, 0.0f, 0.0f, 1.0f);
    const Color4F fill(1.0f, 0.0f, 0.0f, 0.3f);
    if (_debugDrawMask & DEBUGDRAW_SHAPE) {
        for (PhysicsBody* body : _bodies) {
            if (!body->_inSpace) continue;
            cpBody* handle = body->_cpBody;
            for (PhysicsShape* shape : body->_shapes) {
                for (cpShape* part : shape->_cpShapes) {
                    switch (shape->getType()) {
                    case PhysicsShape::Type::CIRCLE:
                        draw->drawCircle(toVec2(cpBodyLocalToWorld(handle, cpCircleShapeGetOffset(part))),
                                         static_cast<float>(cpCircleShapeGetRadius(part)),
                                         static_cast<float>(cpBodyGetAngle(handle)), 16, true, outline);
                        break;
                    case PhysicsShape::Type::BOX:
                    case PhysicsShape::Type::POLYGON: {
                        std::vector<Vec2> points;
                        // Chipmunk stores corners in body coordinates, so each one is turned into
                        // world coordinates before drawing.
                        for (int i = 0; i < cpPolyShapeGetCount(part); ++i)
                            points.push_back(toVec2(cpBodyLocalToWorld(handle, cpPolyShapeGetVert(part, i))));
                        draw->drawPolygon(points.data(), static_cast<int>(points.size()), fill, 1.0f,
                                          outline);
                        break;
                    }
                    default:
                        draw->drawSegment(toVec2(cpBodyLocalToWorld(handle, cpSegmentShapeGetA(part))),
                                          toVec2(cpBodyLocalToWorld(handle, cpSegmentShapeGetB(part))),
                                          std::max(0.5f, static_cast<float>(cpSegmentShapeGetRadius(part))),
                                          outline);
                        break;
                    }
                }
            }
        }
    }
    if (_debugDrawMask & DEBUGDRAW_JOINT) {
        const Color4F jointColor(0.0f, 0.0f, 1.0f, 1.0f);
        for (PhysicsJoint* joint : _joints) {
            // The line joins the positions of the two bodies, not the joint's anchor points.
            const Vec2 a = toVec2(cpBodyGetPosition(joint->_bodyA->_cpBody));
            const Vec2 b = toVec2(cpBodyGetPosition(joint->_bodyB->_cpBody));
            draw->drawSegment(a, b, 1.0f, jointColor);
        }
    }
    if (_debugDrawMask & DEBUGDRAW_CONTACT) {
        for (PhysicsBody* body : _bodies) {
            if (!body->_inSpace) continue;
            // Goes through the contacts of one body at a time, so a contact between two bodies can
            // be drawn from both sides.
            cpBodyEachArbiter(
                body->_cpBody,
                [](cpBody*, cpArbiter* arbiter, void* raw) {
                    const cpContactPointSet set = cpArbiterGetContactPointSet(arbiter);
                    for (int i = 0; i < set.count; ++i)
                        static_cast<DrawNode*>(raw)->drawPoint(toVec2(set.points[i].pointA), 4.0f,
                                                               Color4F(0.0f, 1.0f, 0.0f, 1.0f));
                },
                draw);
        }
    }
}

} // namespace fw
