// Node operations through the node's active place.
#include "engine/core/nodes/node_places.h"

#include "engine/core/app/option_string_settings.h"
#include "engine/core/nodes/node_types.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/scene/node.h"

namespace {

// Every kind of node that leads to a place.
constexpr uint32_t anyPlaceKind =
    vyk_NodeType::ActivePlace | vyk_NodeType::Character | vyk_NodeType::Weapon | vyk_NodeType::Bullet;

} // namespace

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

int vykcom_GetPlayerCount()
{
    const vykcom_EngineSettings& settings = vykcom_Settings();
    return settings.localPlayers + settings.firstPlayerOffset;
}
