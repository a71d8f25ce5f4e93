// Node operations through the node's active place.
#include "engine/core/nodes/node_places.h"

#include "engine/core/app/option_string_settings.h"
#include "engine/core/data/kind_filter.h"
#include "engine/core/nodes/node_types.h"
#include "engine/core/nodes/vyk_node.h"
#include "engine/gameplay/effects/vyk_armature.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/physics/physics_body.h"
#include "framework/scene/node.h"

namespace {

// Every kind of node that leads to a place.
constexpr uint32_t anyPlaceKind =
    vyk_NodeType::ActivePlace | vyk_NodeType::Character | vyk_NodeType::Weapon | vyk_NodeType::Bullet;

} // namespace

// Only place and character nodes release a place. A weapon or bullet node is just taken out of the
// tree, although the wider anyPlaceKind would lead to a place for it too.
bool vykcom_RemoveNodeOrTag(fw::Node* node)
{
    if (!node) return false;
    const int index = vykcom_GetActivePlaceIndex(node, vyk_NodeType::ActivePlace | vyk_NodeType::Character);
    if (index >= 0)
        vykcom_ReleaseActivePlace(index);
    else
        node->removeFromParentAndCleanup(true);
    return true;
}

void vykcom_SetPlaceEnabled(fw::Node* node, uint32_t mask, bool enable)
{
    if (vyk_ActivePlace* place = vykcom_GetActivePlace(vykcom_GetActivePlaceIndex(node, anyPlaceKind)))
        place->SetEnabled(enable, mask, 0, false);
}

void vykcom_ResetMotionRecord(vyk_PhysicsJointDesc& record)
{
    // Assigning a fresh record takes the defaults from the struct, so a field added there is reset
    // as well.
    record = vyk_PhysicsJointDesc();
}

void vykcom_ResetPlaceMotion(fw::Node* node)
{
    vyk_ActivePlace* place = vykcom_GetActivePlace(vykcom_GetActivePlaceIndex(node, anyPlaceKind));
    // Reached with null for a node that leads to no place, which makes the call harmless for such
    // nodes.
    if (!place) return;
    place->jointsWord = 0;
    place->rotationJointsWord = 0;
    vykcom_ResetMotionRecord(place->jointDesc);
    vykcom_ResetMotionRecord(place->rotationJointDesc);
}

int vykcom_RemoveBodyOfNode(fw::Node* node)
{
    if (!node) return 0;
    if (vykutils_IsEngineNode(node)) {
        // An engine node that is not a vyk_Node loses its body as a plain component instead. In
        // both cases the joint records are reset afterwards, because they describe a joint of the
        // body just removed.
        if (auto* engineNode = dynamic_cast<vyk_Node*>(node))
            engineNode->RemovePhysicsBody();
        else if (fw::PhysicsBody* body = node->getPhysicsBody())
            node->removeComponent(body);
        vykcom_ResetPlaceMotion(node);
        return 0;
    }
    fw::PhysicsBody* body = node->getPhysicsBody();
    // 1 marks a missing body, while an engine node answers 0 with or without one.
    return body ? node->removeComponent(body) : 1;
}

bool vykcom_MatchKindFilter(const fw::Node* node, const vykcom_KindFilter* filter, int placeIndex)
{
    if (!node || !filter) return false;
    // Any index other than -1 is used as given, so the node can be tested against a place that is
    // not its own.
    const vyk_ActivePlace* place =
        vykcom_GetActivePlace(placeIndex == -1 ? vykcom_GetActivePlaceIndex(node, anyPlaceKind) : placeIndex);
    // Team and family go in as null pointers when there is no place; the type test still gets the
    // node's own type.
    return vykcom_KindFilterAccepts(*filter, vykutils_GetNodeType(node), place ? &place->team : nullptr,
                                    place ? &place->family : nullptr);
}

bool vykcom_IsNodeActive(vyk_Armature* armature)
{
    return armature != nullptr && armature->IsPlaying();
}

int vykcom_GetPlayerCount()
{
    const vykcom_EngineSettings& settings = vykcom_Settings();
    // With 2 local players starting at index 1 this gives 3, one past the last local player's
    // index.
    return settings.localPlayers + settings.firstPlayerOffset;
}
