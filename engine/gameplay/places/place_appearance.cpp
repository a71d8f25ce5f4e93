// The look and placement of an active place: colour and tint, anchor, clipping of its slots,
// and moving its content to another place or to its stored node place.
#include <string>

#include "engine/core/nodes/vyk_node.h"
#include "engine/gameplay/effects/vyk_armature.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/procs/proc_text.h"

namespace {

constexpr int clipperModeBaseStencil = 2;

// Alpha is dropped here, because the node colours set below have three channels; a half
// transparent red therefore tints just like an opaque one.
fw::Color3B toColor3B(const fw::Color4F& colour)
{
    return fw::Color3B(colour);
}

} // namespace

// With skipBase the base node keeps its colour and the content alone changes. Content that is not
// set is passed over.
void vyk_ActivePlace::SetColor(const fw::Color4F& colour, bool skipBase)
{
    const fw::Color3B rgb = toColor3B(colour);
    if (!skipBase && baseNode != nullptr) baseNode->setColor(rgb);
    for (fw::Node* content : {armature, armatureAnim, sprite, texture})
        if (content != nullptr) content->setColor(rgb);
}

// The base node is the one source of the place's colour, and alpha is reported as 1 because
// SetColor never stored one. Without a base node the answer is 0, 0, 0, 0.
fw::Color4F vyk_ActivePlace::GetColor() const
{
    if (baseNode == nullptr) return fw::Color4F(0, 0, 0, 0);
    fw::Color4F colour(baseNode->getColor());
    colour.a = 1.0f;
    return colour;
}

// Reads the base node's colour and spreads it over the content, so content added later matches
// again. Without a base node GetColor answers zeros, which turns the content black.
void vyk_ActivePlace::SetTint()
{
    SetColor(GetColor(), false);
}

void vyk_ActivePlace::SetAnchorPoint(float x, float y, bool armatureOwnAnchor)
{
    const fw::Vec2 anchor(x, y);
    if (baseNode != nullptr) baseNode->setAnchorPoint(anchor);
    // GetArmature is null when the armature node is not a vyk_Armature; such a node takes the
    // plain node anchor below, whatever armatureOwnAnchor says.
    vyk_Armature* own = GetArmature();
    if (own != nullptr && armatureOwnAnchor)
        own->ApplyAnchorPoint(anchor);
    else if (armature != nullptr)
        armature->setAnchorPoint(anchor);
}

void vyk_ActivePlace::SetClipper(int mode)
{
    // The cast also yields null for a missing base node, so no separate test is needed. Mode 2 is
    // given the base slot, the other modes the clipper slot.
    if (auto* engineNode = dynamic_cast<vyk_Node*>(baseNode))
        engineNode->setCliper(mode,
                              mode == clipperModeBaseStencil ? vyk_Node::SlotBase : vyk_Node::SlotClipper);
}

bool vyk_ActivePlace::PlaceAt(const vyk_ActivePlace* other)
{
    if (other == nullptr || baseNode == nullptr || other->baseNode == nullptr) return false;
    // Positions are relative to the parent, so copying one is right only between siblings. On
    // false nothing has moved.
    if (baseNode->getParent() != other->baseNode->getParent()) return false;
    if (auto* engineNode = dynamic_cast<vyk_Node*>(baseNode))
        engineNode->SetPositionDeferred(other->baseNode->getPosition());
    else
        baseNode->setPosition(other->baseNode->getPosition());
    return true;
}

void vyk_ActivePlace::ApplyPlace(bool deferred)
{
    if (baseNode == nullptr) return;
    auto* engineNode = dynamic_cast<vyk_Node*>(baseNode);
    // Deferring needs a vyk_Node; another kind of base node takes the stored place at once, even
    // when deferred is asked for.
    if (deferred && engineNode != nullptr)
        engineNode->SetPositionDeferred(nodePlace);
    else
        baseNode->setPosition(nodePlace);
}

fw::Node* vyk_ActivePlace::ResolveTargetNode(fw::Node* defaultNode, const fw::ValueMap* map,
                                             const char* key) const
{
    if (map != nullptr && key != nullptr) {
        const auto found = map->find(key);
        const std::string name = found != map->end() ? found->second.asString() : std::string();
        // A value that counts as true falls through to the opposer; other text is taken as a place
        // name. An unknown name, or one whose first match is a free slot, ends in defaultNode.
        if (!vykcom_IsTrue(name)) {
            const vyk_ActivePlace* named = vykcom_GetActivePlace(vykcom_FindActivePlaceByName(name.c_str()));
            return named != nullptr ? named->baseNode : defaultNode;
        }
    }
    // Characters and their targets come with the characters; until then the opposer.
    return opposer;
}
