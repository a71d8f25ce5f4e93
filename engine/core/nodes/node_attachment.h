// Hanging a node on a holder: the node moves into a receiving parent and is placed by the
// holder's transform (a head armature hung on a bone of a body armature, for example).
#pragma once

#include "framework/base/geometry.h"

namespace fw {
class Node;
}

// What one hanging is made of. The holder and its reference must both be set; the hanging
// fills in the last two fields.
struct vykcom_NodeAttachment
{
    bool keepPosition = false;          // keep the node where it stands in the scene
    fw::Node* holder = nullptr;         // the node whose transform the attached node follows
    const void* reference = nullptr;    // what the holder stands for (the bone it follows)
    fw::Node* parent = nullptr;         // receives the attached node
    fw::Node* previousParent = nullptr; // out: the node's parent before
    fw::Node* attached = nullptr;       // out: the node hung on the holder
};

// point (z 0) through the holder's node-to-world transform; point unchanged without holder.
fw::Vec2 vykcom_NodeTransformPoint(const vykcom_NodeAttachment& attachment, const fw::Vec2& point);
// The same plus the scene position of the receiving parent's anchor (no parent adds nothing).
fw::Vec2 vykcom_NodeTransformPointAR(const vykcom_NodeAttachment& attachment, const fw::Vec2& point);

// Moves node out of its parent (kept alive, its actions stopped) into the attachment's parent
// at the holder's z order, anchored at its centre, at (0, 0) or, with keepPosition, at its scene
// position less the holder's transformed origin; records the previous parent and the node.
// False, with nothing moved, unless node, holder, reference and parent are set.
bool vykcom_AttachNodeToHolder(fw::Node* node, vykcom_NodeAttachment& attachment);
