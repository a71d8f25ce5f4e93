// Physics content made from parameter text: a node's body from a shape record, joints
// between two bodies, the push of the dynamic bodies in an area, and turning a node toward a
// target. Every function needs a current scene; without one it does nothing and answers
// false or null.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "framework/base/geometry.h"
#include "framework/physics/physics_shape.h"

namespace fw {
class Node;
class PhysicsJoint;
class PhysicsShape;
class PhysicsWorld;
} // namespace fw

// The body description of a place: the shape and settings that the place parameters fill in
// and from which its body is built again whenever one of them asks for a new body.
struct vyk_PhysicsBodyDesc
{
    int32_t shape = 0;     // 0 none, 1 Box, 2 ABox, 3 EdgeBox, 4 Circle, 5 Polygon, 6 Chain, 7 Segment
    bool fromNode = false; // centred on the node's content: the offset is recomputed
    std::string points;    // "x,y;x,y;..." for polygon, chain and segment
    float border = 1.0f;   // edge width of an edge box
    fw::Size size;         // box and circle size
    fw::Vec2 offset;
    fw::PhysicsMaterial material{0.1f, 0.5f, 0.5f};
    bool dynamic = false;
    bool gravity = true;
    bool rotation = true;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    float velocityLimit = 3000.0f;
    uint32_t category = 1;
    uint32_t contactTest = 1;
    uint32_t collision = 1;
    // One-way direction of a static body (a unit vector, or (0, 0) for both ways).
    fw::Vec2 collisionDir;
};

// The shape ids of the record.
enum : int32_t {
    vykShape_None = 0,
    vykShape_Box = 1,
    vykShape_ABox = 2,
    vykShape_EdgeBox = 3,
    vykShape_Circle = 4,
    vykShape_Polygon = 5,
    vykShape_Chain = 6,
    vykShape_Segment = 7,
};

// Gives node a body made from record (a circle takes the smaller of width and height; a
// shape without size falls through to the point shapes; a polygon and a chain need more
// than two points, a segment two), with the record's settings and bit masks; the body keeps
// the enabled state of the node's previous body. With fromNode the offset is recomputed as
// size * ((0.5, 0.5) - anchor) + anchorOffset and stored back. False when no body was made.
bool vykcom_CreatePhysicsBody(fw::Node* node, vyk_PhysicsBodyDesc& record,
                              const fw::Vec2& anchorOffset);

// Joint parameters: two anchors, a third point and two numbers.
struct vykcom_JointParams
{
    fw::Vec2 anchorA;
    fw::Vec2 anchorB;
    fw::Vec2 third;
    float first = 0.0f;
    float second = 0.0f;
};

// A joint of type 1 pin, 2 fixed, 3 limit, 4 spring, 5 groove between the bodies of a and b,
// added to the scene's world. Null (logged) when a's body is not dynamic, or for a spring
// unless both are; null for other types or missing bodies.
fw::PhysicsJoint* vykcom_CreateJoint(fw::Node* a, fw::Node* b, int type, const vykcom_JointParams& params);
// Removes the held joint from the scene's world (destroying it) and clears the holder.
void vykcom_RemoveJoint(fw::PhysicsJoint*& holder);

// Lets the scene run push for every shape in a rectangle of size around point (nothing for a
// zero size).
void vykcom_PushBodiesAround(fw::Node* node, const fw::Vec2& point, const fw::Size& size,
                             const std::function<bool(fw::PhysicsWorld&, fw::PhysicsShape&, void*)>& push,
                             void* pushParams);

// Turns node toward target (its position led by lead times its body's velocity): a RotateTo
// of |angle| / 180 * speedTime seconds (action tag 10002), or at once when that is no time.
void vykcom_RotateToTarget(fw::Node* node, fw::Node* target, float speedTime, float lead);
