// PhysicsBody: creation, shapes, mass, motion settings, the per-body velocity function and
// the transfer of place, rotation and scale between the body and its node.
#include "framework/physics/physics_body.h"

#include "framework/base/log.h"
#include "framework/physics/chipmunk_convert.h"
#include "framework/physics/physics_joint.h"
#include "framework/physics/physics_world.h"
#include "framework/scene/node.h"
#include "framework/scene/scene.h"

#include <chipmunk/chipmunk.h>

#include <cmath>
#include <new>

namespace fw {

using physics_detail::Affine;
using physics_detail::toCp;
using physics_detail::toVec2;
using physics_detail::transformToRoot;

// Keeps a Chipmunk body and a node in step. Creation makes the Chipmunk body first; shapes then
// attach to it and add their mass and moment to stored totals. Those totals live here as well as
// in Chipmunk, because Chipmunk holds them only while the body is dynamic. Transfers run both ways
// through one snapshot: syncFromNode pushes the node's transform when it differs from the
// snapshot, and moveNodeToBody writes the body's place back and renews the snapshot, so its own
// writes do not look like a move. Changes that touch a space go through the world, which may be
// locked in a step.
const char* const PhysicsBody::COMPONENT_NAME = "PhysicsBody";

// Multiplies parent transforms on the left while walking up, and stops before the root, so the
// scene's own transform never enters world coordinates. A node at (5, 0) in a parent at (10, 0)
// under the scene gives tx = 15. The root itself gives the identity. The node must not be null.
Affine physics_detail::transformToRoot(const Node* node)
{
    if (!node->getParent()) return Affine{};
    Affine t = Affine::fromMat4(node->getNodeToParentTransform());
    for (const Node* p = node->getParent(); p && p->getParent(); p = p->getParent())
        t = Affine::fromMat4(p->getNodeToParentTransform()) * t;
    return t;
}

namespace {

constexpr float MASS_DEFAULT = 1.0f;
constexpr float MOMENT_DEFAULT = 200.0f;
// Shapes are never scaled below this, so a node scaled to 0 keeps valid geometry.
constexpr float MIN_SCALE = 0.0001f;

bool finite(const Vec2& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Keeps the sign, so a mirrored node stays mirrored: -0.00001 becomes -0.0001, while 0 becomes
// +0.0001.
float keepAwayFromZero(float scale)
{
    if (std::fabs(scale) >= MIN_SCALE) return scale;
    return scale < 0.0f ? -MIN_SCALE : MIN_SCALE;
}

// Holds a velocity to the length limit and an angular velocity to the angular limit.
void clampToLimits(cpFloat limit, cpFloat angularLimit, cpVect& velocity, cpFloat& angularVelocity)
{
    // Comparing squares saves the square root for bodies within the limit. With limit 25, (30, 40)
    // has 2500 > 625 and is cut to (15, 20), keeping its direction.
    if (cpvlengthsq(velocity) > limit * limit) velocity = cpvmult(cpvnormalize(velocity), limit);
    if (angularVelocity > angularLimit) angularVelocity = angularLimit;
    if (angularVelocity < -angularLimit) angularVelocity = -angularLimit;
}

} // namespace

// Chipmunk calls this for bodies that need more than its default velocity update.
struct PhysicsBodyCallbacks
{
    // Chipmunk's own update runs first, then damping, then the limits. The limits come last so
    // that the speed gained from gravity and forces in this step is held too.
    static void updateVelocity(cpBody* handle, cpVect gravity, cpFloat damping, cpFloat dt)
    {
        auto* body = static_cast<PhysicsBody*>(cpBodyGetUserData(handle));
        // Only this call's copy of gravity is cleared, so other bodies in the space still fall.
        if (!body->_gravityEnabled) gravity = cpvzero;
        cpBodyUpdateVelocity(handle, gravity, damping, dt);

        const cpVect integrated = cpBodyGetVelocity(handle);
        const cpFloat integratedAngular = cpBodyGetAngularVelocity(handle);
        cpVect v = integrated;
        cpFloat w = integratedAngular;
        if (body->_linearDamping != 0.0f || body->_angularDamping != 0.0f) {
            // Dividing by 1 + dt * damping cannot reverse the motion for a damping of 0 or more,
            // however long the step: dt 0.1 with damping 10 halves the speed.
            v = cpvmult(v, 1.0 / (1.0 + dt * body->_linearDamping));
            w *= 1.0 / (1.0 + dt * body->_angularDamping);
        }
        clampToLimits(body->_velocityLimit, body->_angularVelocityLimit, v, w);
        // Chipmunk's setters wake the body and walk every contact it has; the body being
        // integrated is awake already, so only a velocity that changed is set.
        if (!cpveql(v, integrated)) cpBodySetVelocity(handle, v);
        if (w != integratedAngular) cpBodySetAngularVelocity(handle, w);
    }
};

PhysicsBody::PhysicsBody() = default;

PhysicsBody::~PhysicsBody()
{
    // A joint in a locked space keeps its constraint there until the space unlocks, so the
    // Chipmunk body it points at must live until then.
    PhysicsWorld* lockedWorld = nullptr;
    // The loop runs over a copy, because removeJointRecord erases from _joints and would
    // invalidate the iteration.
    const std::vector<PhysicsJoint*> joints = _joints;
    for (PhysicsJoint* joint : joints) {
        // The joint's world is read before destroy, after which the joint must not be touched.
        if (joint->_spaceWorld && joint->_spaceWorld->isLocked()) lockedWorld = joint->_spaceWorld;
        PhysicsJoint::destroy(joint);
    }
    // A shape retained elsewhere can outlive this object, so it is detached before the Chipmunk
    // body goes away.
    for (PhysicsShape* shape : _shapes)
        shape->detach();
    _shapes.clear();
    if (!_cpBody) return;
    if (lockedWorld) {
        // The Chipmunk body outlives this object here. Its user data and velocity function both
        // lead back to the object, so both are reset before the handle passes to the world's
        // orphan list instead of being freed.
        cpBodySetUserData(_cpBody, nullptr);
        cpBodySetVelocityUpdateFunc(_cpBody, &cpBodyUpdateVelocity);
        lockedWorld->_orphanBodies.push_back(_cpBody);
    } else {
        cpBodyFree(_cpBody);
    }
}

bool PhysicsBody::initBody()
{
    setName(COMPONENT_NAME);
    _cpBody = cpBodyNew(_mass, _moment);
    if (!_cpBody) return false;
    cpBodySetUserData(_cpBody, this);
    return true;
}

// On failure the half-made object is deleted directly; the destructor copes with a null _cpBody.
// On success the body is autoreleased, so the caller owns no reference.
PhysicsBody* PhysicsBody::create()
{
    auto* body = new (std::nothrow) PhysicsBody();
    if (body && body->initBody()) {
        body->autorelease();
        return body;
    }
    delete body;
    return nullptr;
}

namespace {

// Makes a body holding one shape; a null shape gives a null body.
PhysicsBody* bodyWithShape(PhysicsShape* shape, bool dynamic)
{
    // The shape is added before the switch to static. Its mass and moment stay in the stored
    // totals, and applyType hands them to Chipmunk if the body is later made dynamic.
    if (!shape) return nullptr;
    PhysicsBody* body = PhysicsBody::create();
    if (!body) return nullptr;
    body->addShape(shape);
    if (!dynamic) body->setDynamic(false);
    return body;
}

} // namespace

PhysicsBody* PhysicsBody::createCircle(float radius, const PhysicsMaterial& material, const Vec2& offset)
{
    return bodyWithShape(PhysicsShapeCircle::create(radius, material, offset), true);
}

PhysicsBody* PhysicsBody::createBox(const Size& size, const PhysicsMaterial& material, const Vec2& offset)
{
    return bodyWithShape(PhysicsShapeBox::create(size, material, offset), true);
}

PhysicsBody* PhysicsBody::createPolygon(const Vec2* points, int count, const PhysicsMaterial& material,
                                        const Vec2& offset)
{
    return bodyWithShape(PhysicsShapePolygon::create(points, count, material, offset), true);
}

PhysicsBody* PhysicsBody::createEdgeSegment(const Vec2& a, const Vec2& b, const PhysicsMaterial& material,
                                            float border)
{
    return bodyWithShape(PhysicsShapeEdgeSegment::create(a, b, material, border), false);
}

PhysicsBody* PhysicsBody::createEdgeBox(const Size& size, const PhysicsMaterial& material, float border,
                                        const Vec2& offset)
{
    return bodyWithShape(PhysicsShapeEdgeBox::create(size, material, border, offset), false);
}

PhysicsBody* PhysicsBody::createEdgeChain(const Vec2* points, int count, const PhysicsMaterial& material,
                                          float border)
{
    return bodyWithShape(PhysicsShapeEdgeChain::create(points, count, material, border), false);
}

// ---- Shapes -------------------------------------------------------------------------------------

PhysicsShape* PhysicsBody::addShape(PhysicsShape* shape, bool addMassAndMoment)
{
    if (!shape) return nullptr;
    // A shape belongs to one body at a time; it must be removed from its old body before it can be
    // added here.
    if (shape->getBody()) {
        log("PhysicsBody::addShape: the shape already belongs to a body");
        return nullptr;
    }
    _shapes.pushBack(shape);
    shape->attachTo(this, _cpBody);
    if (addMassAndMoment) {
        addMass(shape->getMass());
        addMoment(shape->getMoment());
    }
    // A body outside the space only records the shape; one already inside must pass it on at once,
    // or the shape would not collide.
    if (_world && _inSpace) _world->addShape(shape);
    return shape;
}

void PhysicsBody::removeShape(PhysicsShape* shape, bool reduceMassAndMoment)
{
    if (!shape || !_shapes.contains(shape)) return;
    // Erasing from the list may drop the last reference, yet the shape is still needed below, so
    // it is held until the end.
    shape->retain();
    if (reduceMassAndMoment) {
        addMass(-shape->getMass());
        addMoment(-shape->getMoment());
    }
    _shapes.eraseObject(shape);
    // A shape in the space is left to the world to take out, since the space may be locked; any
    // other is detached at once.
    if (_world && shape->_inSpace)
        _world->removeShape(shape);
    else
        shape->detach();
    shape->release();
}

void PhysicsBody::removeAllShapes(bool reduceMassAndMoment)
{
    while (!_shapes.empty())
        removeShape(_shapes.back(), reduceMassAndMoment);
}

// Rebuilds both totals from the listed shapes, which replaces values given through setMass or
// setMoment. A total that is not positive falls back to the default and sets the flag, so the next
// added mass replaces the default instead of joining it.
void PhysicsBody::shapeMassChanged()
{
    float mass = 0.0f, moment = 0.0f;
    for (PhysicsShape* shape : _shapes) {
        mass += shape->getMass();
        moment += shape->getMoment();
    }
    _massDefault = !(mass > 0.0f);
    _mass = _massDefault ? MASS_DEFAULT : mass;
    _momentDefault = !(moment > 0.0f);
    _moment = _momentDefault ? MOMENT_DEFAULT : moment;
    updateMass();
    updateMoment();
}

// ---- Mass ---------------------------------------------------------------------------------------

void PhysicsBody::setMass(float mass)
{
    // The negated test also catches NaN, which fails any comparison.
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        log("PhysicsBody::setMass: mass %f is not positive", static_cast<double>(mass));
        return;
    }
    _mass = mass;
    _massDefault = false;
    updateMass();
}

void PhysicsBody::addMass(float mass)
{
    if (mass == 0.0f || !std::isfinite(mass)) return;
    // The default mass is a placeholder, not a share of the sum. Adding 5 to a new body gives 5,
    // not 6; taking the 5 away again leaves 0, which is turned back into the default 1.
    if (_massDefault) {
        _mass = mass;
        _massDefault = false;
    } else {
        _mass += mass;
    }
    if (!(_mass > 0.0f)) {
        _mass = MASS_DEFAULT;
        _massDefault = true;
    }
    updateMass();
}

void PhysicsBody::setMoment(float moment)
{
    // Unlike mass, an infinite moment is accepted: it makes a body that does not turn.
    if (!(moment > 0.0f) || std::isnan(moment)) {
        log("PhysicsBody::setMoment: moment %f is not positive", static_cast<double>(moment));
        return;
    }
    _moment = moment;
    _momentDefault = false;
    updateMoment();
}

void PhysicsBody::addMoment(float moment)
{
    if (moment == 0.0f || std::isnan(moment)) return;
    if (_momentDefault) {
        _moment = moment;
        _momentDefault = false;
    } else {
        _moment += moment;
    }
    // Taking an infinite moment from an infinite total gives NaN; the negated test sends that to
    // the default as well.
    if (!(_moment > 0.0f)) {
        _moment = MOMENT_DEFAULT;
        _momentDefault = true;
    }
    updateMoment();
}

void PhysicsBody::updateMass()
{
    // Chipmunk takes a mass only for dynamic bodies. For a static one the value waits in _mass
    // until applyType sends it.
    if (cpBodyGetType(_cpBody) == CP_BODY_TYPE_DYNAMIC) cpBodySetMass(_cpBody, _mass);
}

void PhysicsBody::updateMoment()
{
    // Infinity stops contacts and joints from turning the body, while _moment keeps the real value
    // for when rotation is turned on again.
    if (cpBodyGetType(_cpBody) == CP_BODY_TYPE_DYNAMIC)
        cpBodySetMoment(_cpBody, _rotationEnabled ? static_cast<cpFloat>(_moment) : INFINITY);
}

// ---- Motion settings ----------------------------------------------------------------------------

void PhysicsBody::setDynamic(bool dynamic)
{
    if (dynamic == _dynamic) return;
    _dynamic = dynamic;
    // Chipmunk refuses a type change while its space is locked, so a body in the space goes
    // through the world.
    if (_world && _inSpace)
        _world->updateBody(this);
    else
        applyType();
}

void PhysicsBody::applyType()
{
    const cpBodyType wanted = _dynamic ? CP_BODY_TYPE_DYNAMIC : CP_BODY_TYPE_STATIC;
    if (cpBodyGetType(_cpBody) == wanted) return;
    cpBodySetType(_cpBody, wanted);
    // Chipmunk does not bring back the old mass and moment when a body turns dynamic, so they must
    // be set after the type change.
    if (_dynamic) {
        updateMass();
        updateMoment();
    }
}

void PhysicsBody::setEnabled(bool enabled)
{
    if (enabled == _enabled) return;
    _enabled = enabled;
    if (_world) _world->updateBody(this);
}

void PhysicsBody::setRotationEnable(bool enable)
{
    _rotationEnabled = enable;
    updateMoment();
}

void PhysicsBody::setGravityEnable(bool enable)
{
    _gravityEnabled = enable;
    updateVelocityFunction();
}

void PhysicsBody::setVelocity(const Vec2& velocity)
{
    if (!_dynamic) {
        log("PhysicsBody::setVelocity: a static body does not move");
        return;
    }
    if (!finite(velocity)) {
        log("PhysicsBody::setVelocity: (%f, %f) is not a velocity", static_cast<double>(velocity.x),
            static_cast<double>(velocity.y));
        return;
    }
    cpBodySetVelocity(_cpBody, toCp(velocity));
}

Vec2 PhysicsBody::getVelocity() const
{
    return toVec2(cpBodyGetVelocity(_cpBody));
}

void PhysicsBody::setAngularVelocity(float velocity)
{
    if (!_dynamic) {
        log("PhysicsBody::setAngularVelocity: a static body does not turn");
        return;
    }
    if (!std::isfinite(velocity)) {
        log("PhysicsBody::setAngularVelocity: %f is not a velocity", static_cast<double>(velocity));
        return;
    }
    cpBodySetAngularVelocity(_cpBody, velocity);
}

float PhysicsBody::getAngularVelocity() const
{
    return static_cast<float>(cpBodyGetAngularVelocity(_cpBody));
}

void PhysicsBody::setVelocityLimit(float limit)
{
    _velocityLimit = limit;
    updateVelocityFunction();
}

void PhysicsBody::setAngularVelocityLimit(float limit)
{
    _angularVelocityLimit = limit;
    updateVelocityFunction();
}

void PhysicsBody::setLinearDamping(float damping)
{
    _linearDamping = damping;
    updateVelocityFunction();
}

void PhysicsBody::setAngularDamping(float damping)
{
    _angularDamping = damping;
    updateVelocityFunction();
}

void PhysicsBody::holdVelocityToLimits()
{
    if (!_dynamic || (_velocityLimit >= PHYSICS_INFINITY && _angularVelocityLimit >= PHYSICS_INFINITY)) return;
    const cpVect velocity = cpBodyGetVelocity(_cpBody);
    const cpFloat angularVelocity = cpBodyGetAngularVelocity(_cpBody);
    cpVect v = velocity;
    cpFloat w = angularVelocity;
    clampToLimits(_velocityLimit, _angularVelocityLimit, v, w);
    // Setting wakes a body: one within its limits is left alone.
    if (!cpveql(v, velocity)) cpBodySetVelocity(_cpBody, v);
    if (w != angularVelocity) cpBodySetAngularVelocity(_cpBody, w);
}

// Installs the custom function only when a setting needs it, so plain bodies keep Chipmunk's
// default. Setters of values that updateVelocity reads must call this, or their change may have no
// effect.
void PhysicsBody::updateVelocityFunction()
{
    const bool damping = _linearDamping != 0.0f || _angularDamping != 0.0f;
    const bool needed = !_gravityEnabled || damping || _velocityLimit < PHYSICS_INFINITY ||
                        _angularVelocityLimit < PHYSICS_INFINITY;
    cpBodySetVelocityUpdateFunc(_cpBody,
                                needed ? &PhysicsBodyCallbacks::updateVelocity : &cpBodyUpdateVelocity);
}

// ---- Place and rotation -------------------------------------------------------------------------

Vec2 PhysicsBody::getPosition() const
{
    return toVec2(cpBodyGetPosition(_cpBody));
}

void PhysicsBody::setPosition(const Vec2& position)
{
    if (!finite(position)) {
        log("PhysicsBody::setPosition: (%f, %f) is not a place", static_cast<double>(position.x),
            static_cast<double>(position.y));
        return;
    }
    // The body is moved first because moveNodeToBody reads the place back from it.
    cpBodySetPosition(_cpBody, toCp(position));
    moveNodeToBody();
    // Stepping does not refresh the collision index for static shapes, so the world is told to
    // reindex them; otherwise they would still collide at the old place.
    if (!_dynamic && _world && _inSpace) {
        _needsReindex = true;
        _world->updateBody(this);
    }
}

// An angle of pi/2 reads as -90. The rotation offset is not included; it applies only between body
// and node.
float PhysicsBody::getRotation() const
{
    return -radiansToDegrees(static_cast<float>(cpBodyGetAngle(_cpBody)));
}

void PhysicsBody::setRotation(float degrees)
{
    if (!std::isfinite(degrees)) {
        log("PhysicsBody::setRotation: %f is not an angle", static_cast<double>(degrees));
        return;
    }
    cpBodySetAngle(_cpBody, -degreesToRadians(degrees));
    moveNodeToBody();
    if (!_dynamic && _world && _inSpace) {
        _needsReindex = true;
        _world->updateBody(this);
    }
}

void PhysicsBody::applyScale(float scaleX, float scaleY)
{
    scaleX = keepAwayFromZero(scaleX);
    scaleY = keepAwayFromZero(scaleY);
    // The scale is a total, not a change, and it is compared after the lower bound is applied. A
    // node resting at scale 0 therefore does not rescale its shapes again at each transfer.
    if (scaleX == _scaleX && scaleY == _scaleY) return;
    _scaleX = scaleX;
    _scaleY = scaleY;
    for (PhysicsShape* shape : _shapes)
        shape->applyScale(scaleX, scaleY);
}

namespace {

// The header only declares Affine, so the snapshot stores the parent transform as plain floats.
void parentValues(const Affine& t, float out[6])
{
    out[0] = t.a;
    out[1] = t.b;
    out[2] = t.c;
    out[3] = t.d;
    out[4] = t.tx;
    out[5] = t.ty;
}

} // namespace

void PhysicsBody::takeNodeSnapshot(const float parent[6])
{
    NodeSnapshot& s = _nodeSnapshot;
    s.position = _node->getPosition();
    s.anchorInPoints = _node->getAnchorPointInPoints();
    s.rotation = _node->getRotation();
    s.scaleX = _node->getScaleX();
    s.scaleY = _node->getScaleY();
    s.skewX = _node->getSkewX();
    s.skewY = _node->getSkewY();
    s.ignoreAnchor = _node->isIgnoreAnchorPointForPosition();
    for (int i = 0; i < 6; ++i)
        s.parent[i] = parent[i];
    s.valid = true;
}

// Exact comparison is right here, since the snapshot holds copies of the node's values rather than
// recomputed ones.
bool PhysicsBody::nodeMatchesSnapshot(const float parent[6]) const
{
    const NodeSnapshot& s = _nodeSnapshot;
    if (!s.valid || s.position != _node->getPosition() || s.rotation != _node->getRotation() ||
        s.scaleX != _node->getScaleX() || s.scaleY != _node->getScaleY() || s.skewX != _node->getSkewX() ||
        s.skewY != _node->getSkewY() || s.anchorInPoints != _node->getAnchorPointInPoints() ||
        s.ignoreAnchor != _node->isIgnoreAnchorPointForPosition())
        return false;
    for (int i = 0; i < 6; ++i)
        if (s.parent[i] != parent[i]) return false;
    return true;
}

void PhysicsBody::syncFromNode()
{
    if (!_node) return;
    const Node* parentNode = _node->getParent();
    syncFromNode(parentNode ? transformToRoot(parentNode) : Affine{});
}

void PhysicsBody::syncFromNode(const Affine& parent)
{
    if (!_node) return;
    const Node* parentNode = _node->getParent();
    float parentArray[6];
    parentValues(parent, parentArray);
    // An unchanged node leaves the body alone, so the simulated position keeps its full precision.
    if (nodeMatchesSnapshot(parentArray)) return;
    takeNodeSnapshot(parentArray);

    const Affine t = parentNode ? parent * Affine::fromMat4(_node->getNodeToParentTransform()) : Affine{};
    // Decompose as rotation * scale(sx, sy) with sx >= 0; a mirror shows as a negative sy.
    const float sx = std::sqrt(t.a * t.a + t.b * t.b);
    // Scale (-2, 3) without rotation gives sx = 2, determinant -6, sy = -3 and an angle of pi: the
    // same transform, with the mirror moved to y.
    const float sy = sx > 0.0f ? t.determinant() / sx : 0.0f;
    const float angle = std::atan2(t.b, t.a);
    // The body sits at the node's anchor point, not at its corner.
    const Vec2 place = t.apply(_node->getAnchorPointInPoints());
    // Chipmunk stops the program on a non-finite body; such a node keeps its body where it was.
    if (!finite(place) || !std::isfinite(angle) || !std::isfinite(sy)) {
        log("PhysicsBody: the node's transform is not finite; the body stays where it was");
        return;
    }
    applyScale(sx, sy);
    cpBodySetPosition(_cpBody, toCp(place));
    // The offset taken off here is added back in moveNodeToBody; the two must stay opposite.
    cpBodySetAngle(_cpBody, angle - degreesToRadians(_rotationOffset));
    if (!_dynamic && _world && _inSpace) {
        _needsReindex = true;
        _world->updateBody(this);
    }
}

void PhysicsBody::syncToNode(const Affine& parentToRoot)
{
    if (_dynamic) moveNodeToBody(parentToRoot);
}

void PhysicsBody::moveNodeToBody()
{
    if (!_node) return;
    const Node* parentNode = _node->getParent();
    moveNodeToBody(parentNode ? transformToRoot(parentNode) : Affine{});
}

void PhysicsBody::moveNodeToBody(const Affine& parent)
{
    if (!_node) return;
    const Affine toParent = parent.inverse();
    const float angle = static_cast<float>(cpBodyGetAngle(_cpBody)) + degreesToRadians(_rotationOffset);

    // The node's own x axis must point along the body's angle once the parents are applied.
    const bool plainParent = parent.a == 1.0f && parent.b == 0.0f && parent.c == 0.0f && parent.d == 1.0f;
    const bool mirrored = _node->getScaleX() < 0.0f;
    // For a node with negative x scale, syncFromNode's angle already contains a half turn. Another
    // half turn cancels it, so the node's rotation comes back unchanged.
    float localAngle = angle + (mirrored ? static_cast<float>(M_PI) : 0.0f);
    if (!plainParent) {
        // Under a parent with uneven scale, angles cannot simply be subtracted, so the axis
        // direction itself is carried into the parent's space.
        Vec2 axis = toParent.applyVector(Vec2(std::cos(angle), std::sin(angle)));
        if (mirrored) axis = -axis;
        localAngle = std::atan2(axis.y, axis.x);
    }
    float turn = -radiansToDegrees(localAngle) - _node->getRotation();
    // Takes the shortest turn and keeps whole turns the node has made: at 720 with a target of 10,
    // the turn of -710 becomes 10 and the node goes to 730.
    turn -= 360.0f * std::round(turn / 360.0f);
    if (std::fabs(turn) > 1e-4f) _node->setRotation(_node->getRotation() + turn);

    Vec2 position = toParent.apply(getPosition());
    // Such a node's position names its corner, so the scaled and turned anchor is taken off. With
    // anchor (10, 20), scale 1 and no rotation, a body at (100, 100) puts the node at (90, 80).
    if (_node->isIgnoreAnchorPointForPosition()) {
        const Vec2 anchor = _node->getAnchorPointInPoints();
        const Vec2 offset(anchor.x * _node->getScaleX(), anchor.y * _node->getScaleY());
        position -= offset.rotateByAngle(Vec2::ZERO, localAngle);
    }
    if (position != _node->getPosition()) _node->setPosition(position);

    float parentArray[6];
    parentValues(parent, parentArray);
    // Must come last, so the snapshot holds what the node now reports and the next syncFromNode
    // does not write rounded values back to the body.
    takeNodeSnapshot(parentArray);
}

// ---- Bitmasks -----------------------------------------------------------------------------------

void PhysicsBody::setCategoryBitmask(uint32_t bitmask)
{
    // Reaches only the shapes present now; one added later keeps its own mask.
    for (PhysicsShape* shape : _shapes)
        shape->setCategoryBitmask(bitmask);
}

uint32_t PhysicsBody::getCategoryBitmask() const
{
    return _shapes.empty() ? 0xFFFFFFFFu : _shapes.front()->getCategoryBitmask();
}

void PhysicsBody::setContactTestBitmask(uint32_t bitmask)
{
    for (PhysicsShape* shape : _shapes)
        shape->setContactTestBitmask(bitmask);
}

uint32_t PhysicsBody::getContactTestBitmask() const
{
    return _shapes.empty() ? 0u : _shapes.front()->getContactTestBitmask();
}

void PhysicsBody::setCollisionBitmask(uint32_t bitmask)
{
    for (PhysicsShape* shape : _shapes)
        shape->setCollisionBitmask(bitmask);
}

uint32_t PhysicsBody::getCollisionBitmask() const
{
    return _shapes.empty() ? 0xFFFFFFFFu : _shapes.front()->getCollisionBitmask();
}

void PhysicsBody::setGroup(int group)
{
    for (PhysicsShape* shape : _shapes)
        shape->setGroup(group);
}

int PhysicsBody::getGroup() const
{
    return _shapes.empty() ? 0 : _shapes.front()->getGroup();
}

// ---- World and node -----------------------------------------------------------------------------

void PhysicsBody::removeFromWorld()
{
    if (_world) _world->removeBody(this);
}

void PhysicsBody::joinSceneWorld()
{
    if (!_node) return;
    Scene* scene = _node->getScene();
    PhysicsWorld* world = scene ? scene->getPhysicsWorld() : nullptr;
    if (!world) return;
    if (_world && _world != world) {
        log("PhysicsBody: the body is still in another scene's world");
        return;
    }
    // Also reached when the body already has this world.
    world->addBody(this);
}

void PhysicsBody::addJointRecord(PhysicsJoint* joint)
{
    _joints.push_back(joint);
}

void PhysicsBody::removeJointRecord(PhysicsJoint* joint)
{
    for (auto it = _joints.begin(); it != _joints.end(); ++it) {
        if (*it == joint) {
            _joints.erase(it);
            return;
        }
    }
}

void PhysicsBody::onAdd()
{
    _node = getOwner();
    _nodeLeaving = false;
    // Without this, a new node with the same values as the last one would match the old snapshot
    // and be skipped. The sync runs before joining, so the body enters the world in the right
    // place.
    _nodeSnapshot.valid = false;
    syncFromNode();
    if (_node && _node->isRunning()) joinSceneWorld();
}

void PhysicsBody::onRemove()
{
    Node* owner = getOwner();
    // Must run before _leavingWorld is tested, since the removal decides whether the body has to
    // wait.
    if (_world) _world->removeBody(this);
    // While the body waits for its locked space to let it go, it keeps reporting its node.
    if (_leavingWorld)
        _nodeLeaving = true;
    else
        _node = nullptr;
    // Clears the node's pointer when the component was removed directly. When setPhysicsBody
    // started the removal, that pointer is already null and this does nothing.
    if (owner && owner->getPhysicsBody() == this) owner->setPhysicsBody(nullptr);
}

void PhysicsBody::onEnter()
{
    // The node may have moved or changed parents while outside the scene, so the next sync makes a
    // full transfer.
    _nodeSnapshot.valid = false;
    joinSceneWorld();
}

void PhysicsBody::onExit()
{
    if (_world) _world->removeBody(this);
}

} // namespace fw
