// Hanging a place under another place: the base node moves into the "Base" slot of the other
// place's content node, or back into the scene's main layer, and the layers of the moved
// places follow. Scene preparation re-parents every place that names a parent place, as one
// batch of moves.
#include <unordered_map>
#include <unordered_set>
#include <vector>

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

// Moves the base node of place into the "Base" slot of other (into the scene's root layer for
// null); the layers are left to the caller.
bool hangUnder(vyk_ActivePlace& place, vyk_ActivePlace* other, bool keep)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene == nullptr || place.baseNode == nullptr) return false;
    fw::Node* newParent = scene->GetRootLayer();
    if (other != nullptr) {
        newParent = baseSlotOf(other);
        if (newParent == nullptr) {
            fw::log("ParentTo:Can't get Base Content of %s in %s", other->name, place.name);
            return false;
        }
    }
    if (newParent == nullptr || place.baseNode->getParent() == newParent) return false;
    return scene->MoveNodeToLayer(place.baseNode, newParent, keep);
}

// The layers of the places of a batch of moves (each moved place's base node after its move,
// in the order of the moves), as a layer update with all after each move leaves them. Such an
// update gives every place below the moved node the moved place's layer, and a later update
// that reaches a node overrides an earlier one; the node a later update reaches is still below
// that place at the end, and nothing above a place moves after the last update that reaches
// it. So the moves are taken from the last, each reaching only the nodes no later one
// reached, with the layers as they stand at the end: every node is met once.
void updateLayersAfterMoves(const std::vector<vyk_ActivePlace*>& moved)
{
    const vykcom_PlaceScene scene = vykcom_GetPlaceScene();
    if (scene.tree == nullptr) return;
    const fw::Node* const layers[] = {scene.rootLayer, scene.backParallax, scene.frontParallax};
    // For every node met: which of the layers (a bit each) are the node or above it.
    std::unordered_map<const fw::Node*, unsigned> layersAbove;
    const auto layerOf = [&](const fw::Node* node) -> fw::Node* {
        std::vector<const fw::Node*> path;
        unsigned bits = 0;
        for (const fw::Node* at = node; at; at = at->getParent()) {
            const auto found = layersAbove.find(at);
            if (found != layersAbove.end()) {
                bits = found->second;
                break;
            }
            path.push_back(at);
        }
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            for (unsigned k = 0; k < 3; ++k)
                if (layers[k] && *it == layers[k]) bits |= 1u << k;
            layersAbove.emplace(*it, bits);
        }
        for (unsigned k = 0; k < 3; ++k)
            if (bits & (1u << k)) return const_cast<fw::Node*>(layers[k]);
        return nullptr;
    };
    std::unordered_set<const fw::Node*> reached;
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
        vyk_ActivePlace* place = *it;
        if (!reached.insert(place->baseNode).second) continue;
        fw::Node* layer = layerOf(place->baseNode);
        place->layer = layer;
        std::vector<fw::Node*> pending(place->baseNode->getChildren().begin(), place->baseNode->getChildren().end());
        while (!pending.empty()) {
            fw::Node* below = pending.back();
            pending.pop_back();
            if (!reached.insert(below).second) continue;
            if (vyk_ActivePlace* carried = vykcom_GetActivePlaceOfNode(below)) carried->layer = layer;
            pending.insert(pending.end(), below->getChildren().begin(), below->getChildren().end());
        }
    }
}

} // namespace

bool vyk_ActivePlace::ParentTo(vyk_ActivePlace* other, bool setParentIndex, bool keep)
{
    if (!hangUnder(*this, other, keep)) return false;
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
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene == nullptr) return;
    const vyk_Scene::MoveBatch batch(*scene);
    std::vector<vyk_ActivePlace*> moved;
    for (int index = 0; index < vykcom_ActivePlaceSlotBound(); ++index) {
        vyk_ActivePlace* place = vykcom_GetActivePlace(index);
        if (place == nullptr || place->parentIndex < 0) continue;
        vyk_ActivePlace* parent = vykcom_GetActivePlace(place->parentIndex);
        if (parent == nullptr || !hangUnder(*place, parent, false)) continue;
        moved.push_back(place);
        // A place whose base node does not carry it is not reached by the updates of the places
        // above it: its own layer is the one it has right after its move.
        if (vykcom_GetActivePlaceOfNode(place->baseNode) != place) place->UpdateLayer(false);
    }
    updateLayersAfterMoves(moved);
}
