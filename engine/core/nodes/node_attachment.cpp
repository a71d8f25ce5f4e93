// Hanging a node on a holder.
#include "engine/core/nodes/node_attachment.h"

#include "engine/core/nodes/scene_coordinates.h"
#include "framework/base/mat4.h"
#include "framework/scene/node.h"

// Moves a node under a new parent and places it with the help of a holder's world transform. The
// attachment carries the inputs and takes back the old parent and the attached node. Point
// conversion is layered: the AR form adds the receiving parent's scene position to the plain form,
// and the hanging uses it to work out the offset.
fw::Vec2 vykcom_NodeTransformPoint(const vykcom_NodeAttachment& attachment, const fw::Vec2& point)
{
    if (attachment.holder == nullptr) return point;
    fw::Vec3 transformed(point.x, point.y, 0.0f);
    attachment.holder->getNodeToWorldTransform().transformPoint(&transformed);
    return fw::Vec2(transformed.x, transformed.y);
}

fw::Vec2 vykcom_NodeTransformPointAR(const vykcom_NodeAttachment& attachment, const fw::Vec2& point)
{
    fw::Vec2 result = vykcom_NodeTransformPoint(attachment, point);
    if (attachment.parent != nullptr)
        result += vykcom_NodeToScenePositionAR(attachment.parent, false, fw::Vec2());
    return result;
}

bool vykcom_AttachNodeToHolder(fw::Node* node, vykcom_NodeAttachment& attachment)
{
    if (node == nullptr || attachment.holder == nullptr || attachment.reference == nullptr ||
        attachment.parent == nullptr)
        return false;
    fw::Vec2 offset;
    // Measured before the node leaves its old parent, since its scene position depends on that
    // parent. Without keepPosition the offset stays (0, 0).
    if (attachment.keepPosition)
        offset = vykcom_NodeToScenePositionAR(node, false, fw::Vec2()) -
                 vykcom_NodeTransformPointAR(attachment, fw::Vec2());

    // Held by this function while it has no parent.
    node->retain();
    attachment.previousParent = node->getParent();
    if (attachment.previousParent != nullptr) node->removeFromParentAndCleanup(true);
    attachment.parent->addChild(node);
    node->setLocalZOrder(attachment.holder->getLocalZOrder());
    node->setPosition(offset);
    node->setAnchorPoint(fw::Vec2(0.5f, 0.5f));
    attachment.attached = node;
    // Balances the retain above, now that the new parent has the node.
    node->release();
    return true;
}
