// Hanging a place under another place: the base node moves into the "Base" slot of the other
// place's content node, or back into the scene's main layer, and the layers of the moved
// places follow. Scene preparation re-parents every place that names a parent place.
#include "engine/core/nodes/vyk_node.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/base/log.h"

namespace {

// The node that carries a place's content and holds its child places: its character, else
// its base node.
fw::Node* contentNode(const vyk_ActivePlace* place)
{
    if (place->character) return place->character;
    return place->baseNode;
}

// The "Base" slot of a place's content node, made on first use; null when the content node
// is not an engine node or missing.
fw::Node* baseSlotOf(const vyk_ActivePlace* place)
{
    auto* node = dynamic_cast<vyk_Node*>(contentNode(place));
    return node ? node->GetSlot(vyk_Node::SlotBase) : nullptr;
}

} // namespace

bool vyk_ActivePlace::ParentTo(vyk_ActivePlace* other, bool setParentIndex, bool keep)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene == nullptr || baseNode == nullptr) return false;
    fw::Node* newParent = scene->GetRootLayer();
    if (other != nullptr) {
        newParent = baseSlotOf(other);
        if (newParent == nullptr) {
            fw::log("ParentTo:Can't get Base Content of %s in %s", other->name, name);
            return false;
        }
    }
    if (newParent == nullptr || baseNode->getParent() == newParent) return false;
    if (!scene->MoveNodeToLayer(baseNode, newParent, keep)) return false;
    UpdateLayer(true);
    if (setParentIndex) parentIndex = other ? other->index : -1;
    return true;
}

void vyk_ActivePlace::ResetParent(uint32_t mask)
{
    if (mask & 3u) ParentTo(nullptr, true, true);
    if (!(mask & 8u)) return;
    auto* node = dynamic_cast<vyk_Node*>(contentNode(this));
    if (node == nullptr) return;
    // Moving a child out of the slot changes its list: walk a copy.
    const fw::Vector<fw::Node*> children = node->GetSlot(vyk_Node::SlotBase)->getChildren();
    for (fw::Node* child : children)
        if (vyk_ActivePlace* place = vykcom_GetActivePlaceOfNode(child)) place->ParentTo(nullptr, true, true);
}

void vykcom_ReparentActivePlaces()
{
    for (int index = 0; index < vykcom_ActivePlaceSlotCount; ++index) {
        vyk_ActivePlace* place = vykcom_GetActivePlace(index);
        if (place == nullptr || place->parentIndex < 0) continue;
        if (vyk_ActivePlace* parent = vykcom_GetActivePlace(place->parentIndex))
            place->ParentTo(parent, false, false);
    }
}
