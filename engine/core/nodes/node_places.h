// Node operations that go through the active place a node belongs to: removing a node or its
// body (its place released or its motion forgotten), enabling the parts of a node's place,
// and testing a node against a kind filter by its type and its place's team or family.
#pragma once

#include <cstdint>

#include "framework/base/geometry.h"

namespace fw {
class Node;
}
class vyk_Armature;
struct vykcom_KindFilter;

// A motion record: the joint that hangs a place's body on another body, as it was made (the
// two nodes, the joint type, three points and two numbers). Type -1: no joint.
struct vyk_PhysicsJointDesc
{
    fw::Node* bodyNode = nullptr;
    fw::Node* otherNode = nullptr;
    int type = -1;
    fw::Vec2 point1;
    fw::Vec2 point2;
    fw::Vec2 point3;
    float number1 = 0.0f;
    float number2 = 0.0f;
};

// Back to no joint: nodes null, type -1, points (0, 0), numbers 0.
void vykcom_ResetMotionRecord(vyk_PhysicsJointDesc& record);
// The place of node (any kind of engine node) forgets its motion: both joint counters 0 and
// both motion records reset. Nothing for a node without a place.
void vykcom_ResetPlaceMotion(fw::Node* node);
// An engine node loses its physics body and its place forgets its motion (0). Any other node
// removes its body as a component and answers that removal's result, 1 when it has no body.
// A null node gives 0.
int vykcom_RemoveBodyOfNode(fw::Node* node);

// Whether node passes filter: a mask of 0 passes everything; otherwise the node's type flags
// must share a bit with the mask, and a "Team" or "Family" filter also needs the team
// (checked alone when both are set) or family of a place to be one of its names, the place
// being the one at placeIndex, or with -1 the node's own place. A null node or filter fails.
bool vykcom_MatchKindFilter(const fw::Node* node, const vykcom_KindFilter* filter, int placeIndex);

// True while the armature plays an animation (a completed loop still plays); false for null.
bool vykcom_IsNodeActive(vyk_Armature* armature);

// When node is an active place's node or a character's node, that place is released (its
// child places, particles and node go with it); any other node is removed from its parent
// with cleanup. False only for a null node.
bool vykcom_RemoveNodeOrTag(fw::Node* node);

// Enables or disables the parts named by mask of the place that node carries, whatever kind
// of engine node it is (place, character, weapon, bullet); the mask is remembered. Nothing
// for a node without a place.
void vykcom_SetPlaceEnabled(fw::Node* node, uint32_t mask, bool enable);

// The number of local players plus the index of the first one.
int vykcom_GetPlayerCount();
