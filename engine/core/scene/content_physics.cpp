// Bodies, joints, area pushes and turning toward a target for scene content.
#include "engine/core/scene/content_physics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/data/text_parsers.h"
#include "engine/core/nodes/node_places.h"
#include "engine/core/nodes/scene_coordinates.h"
#include "engine/core/scene/content_creation.h"
#include "engine/core/scene/vyk_scene.h"
#include "framework/actions/action_motion.h"
#include "framework/base/log.h"
#include "framework/physics/physics_body.h"
#include "framework/physics/physics_joint.h"
#include "framework/physics/physics_world.h"

namespace {

// Builds physics bodies and joints for scene nodes and steers nodes and bodies at run time. A body
// request goes first to the sized shapes and, when they give nothing, to the point shapes; the
// finished body then replaces the node's old one and receives the record's settings. Joints come
// after bodies, since they connect the bodies that two nodes already have, and they live in the
// current scene's physics world. Area pushes are passed to that scene, while turning toward a
// target runs as a tagged action on the node.
constexpr float smallestSize = 0.00001f;
// Given to dynamic bodies only, and not adjustable through the record, unlike the linear velocity
// limit.
constexpr float angularVelocityLimit = 300.0f;
constexpr float degreesPerRadian = 57.29578f;
// Marks the turning action, so that a new turn can replace the previous one without stopping the
// node's other actions.
constexpr int rotateActionTag = 10002;

enum JointType { jointPin = 1, jointFixed = 2, jointLimit = 3, jointSpring = 4, jointGroove = 5 };

// Shifts a shape from the anchor point to the middle of the size. For a 100 x 40 size, anchor (0,
// 0) gives (50, 20) and anchor (0.5, 0.5) gives (0, 0), each before anchorOffset is added.
fw::Vec2 offsetFromNode(const fw::Node* node, const fw::Size& size, const fw::Vec2& anchorOffset)
{
    const fw::Vec2 anchor = node->getAnchorPoint();
    return fw::Vec2(size.width * (0.5f - anchor.x), size.height * (0.5f - anchor.y)) + anchorOffset;
}

// Both sides must exceed the limit, so a box of 50 x 0 counts as having no size.
bool hasSize(const fw::Size& size)
{
    return size.width > smallestSize && size.height > smallestSize;
}

fw::PhysicsBody* makeSizedBody(const fw::Node* node, vyk_PhysicsBodyDesc& record,
                               const fw::Vec2& anchorOffset)
{
    // The smaller side is written back to the record, so a circle of 40 x 60 becomes 40 x 40 there
    // and gets radius 20. This must precede the offset calculation, which uses the reduced size.
    if (record.shape == vykShape_Circle) {
        const float diameter = std::min(record.size.width, record.size.height);
        record.size = fw::Size(diameter, diameter);
    }
    const fw::Size size = record.size;
    if (!hasSize(size)) return nullptr;
    if (record.fromNode) record.offset = offsetFromNode(node, size, anchorOffset);
    switch (record.shape) {
    case vykShape_Box:
    case vykShape_ABox:
        return fw::PhysicsBody::createBox(size, record.material, record.offset);
    case vykShape_EdgeBox:
        return fw::PhysicsBody::createEdgeBox(size, record.material, record.border, record.offset);
    case vykShape_Circle:
        return fw::PhysicsBody::createCircle(size.width * 0.5f, record.material, record.offset);
    default:
        return nullptr;
    }
}

fw::PhysicsBody* makePointBody(const fw::Node* node, vyk_PhysicsBodyDesc& record,
                               const fw::Vec2& anchorOffset)
{
    // The size may well be zero for point shapes; the offset is then just anchorOffset.
    if (record.fromNode) record.offset = offsetFromNode(node, record.size, anchorOffset);
    std::vector<fw::Vec2> points;
    // The count decides whether the shape can be built, and it must be checked before points[0]
    // and points[1] are read for a segment.
    const int count = static_cast<int>(vykcom_ParsePointList(record.points, points));
    switch (record.shape) {
    case vykShape_Polygon:
        return count > 2
                   ? fw::PhysicsBody::createPolygon(points.data(), count, record.material, record.offset)
                   : nullptr;
    case vykShape_Chain:
        return count > 2 ? fw::PhysicsBody::createEdgeChain(points.data(), count, record.material, 1.0f)
                         : nullptr;
    case vykShape_Segment:
        return count >= 2 ? fw::PhysicsBody::createEdgeSegment(points[0], points[1], record.material, 1.0f)
                          : nullptr;
    default:
        return nullptr;
    }
}

fw::PhysicsWorld* currentWorld()
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    return scene != nullptr ? scene->getPhysicsWorld() : nullptr;
}

} // namespace

bool vykcom_CreatePhysicsBody(fw::Node* node, vyk_PhysicsBodyDesc& record, const fw::Vec2& anchorOffset)
{
    if (node == nullptr || vykcom_GetCurrentScene() == nullptr) return false;
    const fw::PhysicsBody* previous = node->getPhysicsBody();
    // Read before setPhysicsBody replaces the old body. A node without a body counts as enabled,
    // so its first body starts active.
    const bool wasEnabled = previous == nullptr || previous->isEnabled();

    fw::PhysicsBody* body = makeSizedBody(node, record, anchorOffset);
    if (body == nullptr) body = makePointBody(node, record, anchorOffset);
    // Up to here the node is unchanged, so a failed build leaves its old body and running actions
    // in place, although the record's size or offset may have been updated.
    if (body == nullptr) return false;

    // This ends every action on the node, including a turn started by vykcom_RotateToTarget.
    node->stopAllActions();
    node->setPhysicsBody(body);
    body->setRotationOffset(0.0f);
    body->setDynamic(record.dynamic);
    if (record.dynamic) {
        body->setRotationEnable(record.rotation);
        body->setGravityEnable(record.gravity);
        body->setLinearDamping(record.linearDamping);
        body->setAngularDamping(record.angularDamping);
        body->setVelocityLimit(record.velocityLimit);
        body->setAngularVelocityLimit(angularVelocityLimit);
    }
    body->setCategoryBitmask(record.category);
    body->setContactTestBitmask(record.contactTest);
    body->setCollisionBitmask(record.collision);
    // The old body took its joints with it: the place forgets them.
    vykcom_ResetPlaceMotion(node);
    body->setEnabled(wasEnabled);
    return true;
}

fw::PhysicsJoint* vykcom_CreateJoint(fw::Node* a, fw::Node* b, int type, const vykcom_JointParams& params)
{
    fw::PhysicsWorld* world = currentWorld();
    if (a == nullptr || b == nullptr || world == nullptr) return nullptr;
    fw::PhysicsBody* bodyA = a->getPhysicsBody();
    fw::PhysicsBody* bodyB = b->getPhysicsBody();
    if (bodyA == nullptr || bodyB == nullptr) return nullptr;
    // Only a must be dynamic for most types, so a moving body can be tied to a static one when it
    // is passed first.
    if (!bodyA->isDynamic()) {
        fw::log("Not created joint - Node %s is not dynamic", a->getName().c_str());
        return nullptr;
    }
    // The world position of a's anchor point plus anchorA. Pin and fixed joints use this one world
    // point, while the other types receive the two anchors unconverted.
    const fw::Vec2 anchor = a->convertToWorldSpaceAR(fw::Vec2()) + params.anchorA;
    fw::PhysicsJoint* joint = nullptr;
    switch (type) {
    case jointPin:
        joint = fw::PhysicsJointPin::construct(bodyA, bodyB, anchor);
        break;
    case jointFixed:
        joint = fw::PhysicsJointFixed::construct(bodyA, bodyB, anchor + params.anchorB);
        break;
    case jointLimit:
        joint = fw::PhysicsJointLimit::construct(bodyA, bodyB, params.anchorA, params.anchorB, params.first,
                                                 params.second);
        break;
    case jointSpring:
        if (!bodyB->isDynamic()) {
            fw::log("Cant't make spring joint - both must be dynamic: %s and %s", b->getName().c_str(),
                    a->getName().c_str());
            return nullptr;
        }
        joint = fw::PhysicsJointSpring::construct(bodyA, bodyB, params.anchorA, params.anchorB, params.first,
                                                  params.second);
        break;
    case jointGroove:
        joint = fw::PhysicsJointGroove::construct(bodyA, bodyB, params.anchorA, params.anchorB, params.third);
        break;
    default:
        return nullptr;
    }
    // A joint has no effect until the world holds it, so construction alone is not enough.
    if (joint != nullptr) world->addJoint(joint);
    return joint;
}

void vykcom_RemoveJoint(fw::PhysicsJoint*& holder)
{
    fw::PhysicsWorld* world = currentWorld();
    if (world == nullptr || holder == nullptr) return;
    // The holder is cleared right after the removal because the joint is destroyed by it and the
    // pointer would dangle.
    world->removeJoint(holder, true);
    holder = nullptr;
}

void vykcom_PushBodiesAround(fw::Node* node, const fw::Vec2& point, const fw::Size& size,
                             const std::function<bool(fw::PhysicsWorld&, fw::PhysicsShape&, void*)>& push,
                             void* pushParams)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    // Only a size with both sides zero is refused; 100 x 0 still reaches the scene.
    if (scene == nullptr || node == nullptr || (size.width == 0.0f && size.height == 0.0f)) return;
    scene->PushBodiesInRect(push, point, size, pushParams);
}

void vykcom_RotateToTarget(fw::Node* node, fw::Node* target, float speedTime, float lead)
{
    if (node == nullptr || target == nullptr) return;
    const fw::Vec2 from = vykcom_NodeToScenePositionAR(node, false, fw::Vec2());
    fw::Vec2 to = vykcom_NodeToScenePositionAR(target, false, fw::Vec2());
    if (lead != 0.0f) {
        // A target without a body is aimed at where it stands. With velocity (100, 0) and lead 0.5
        // the aim point moves 50 to the right.
        if (const fw::PhysicsBody* body = target->getPhysicsBody()) to = to + body->getVelocity() * lead;
    }
    const float angle = (to - from).getAngle() * degreesPerRadian;
    // Without this, an earlier turn would keep running and compete with the new one for the
    // rotation.
    vykcom_StopActionsByTag(node, rotateActionTag);
    // The time follows from the size of the target angle: 90 degrees with speedTime 2 takes 90 /
    // 180 * 2 = 1 second, and angle 0 is set at once.
    const float duration = std::fabs(angle) / 180.0f * speedTime;
    if (duration > smallestSize) {
        fw::Action* rotate = fw::RotateTo::create(duration, angle);
        rotate->setTag(rotateActionTag);
        node->runAction(rotate);
    } else {
        node->setRotation(angle);
    }
}
