// The node list: parsing the "Nodes" text into records, building the scene tree from them,
// the parallax nodes and layers, and the rules of which node may hang under which.
#include "engine/core/scene/node_list.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/data/number_readers.h"
#include "engine/core/data/string_utils.h"
#include "engine/core/nodes/node_search.h"
#include "engine/core/nodes/node_types.h"
#include "engine/core/nodes/scene_coordinates.h"
#include "engine/core/nodes/vyk_node.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/base/log.h"
#include "framework/base/value.h"
#include "framework/scene/parallax_node.h"
#include "platform/message_box.h"

namespace {

// Copies text into a record's name field, cut to its size.
void copyName(char (&field)[vyk_NodeRecord::NameSize], const std::string& text)
{
    const std::size_t length = std::min(text.size(), vyk_NodeRecord::NameSize - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

// Fills one record from one entry "name:f0,f1,...".
void parseEntry(const std::string& entry, vyk_NodeRecord& record)
{
    std::deque<std::string> pieces;
    vykutils_SplitString(entry, ":", pieces, false);
    if (pieces.size() < 2) {
        fw::log("Nodes list initialization error - param %s not correct", entry.c_str());
        return;
    }
    std::deque<std::string> fields;
    vykutils_SplitString(pieces[1], ",", fields, false);
    if (fields.empty()) return;
    copyName(record.name, pieces[0]);
    const std::size_t count = fields.size();
    vykcom_ReadInt(fields[0], record.placeId, "node list place id");
    if (count > 1) vykcom_ReadInt(fields[1], record.tag, "node list tag");
    if (count > 2) vykcom_ReadInt(fields[2], record.z, "node list z");
    if (count > 3) vykcom_ReadInt(fields[3], record.parentTag, "node list parent tag");
    if (count > 4) copyName(record.parentName, fields[4]);
    if (count > 5) vykcom_ReadInt(fields[5], record.kind, "node list kind");
    if (count > 6) record.back = fields[6] == "back" ? 1 : 0;
    if (count > 8) {
        vykcom_ReadFloat(fields[7], record.ratioX, "node list ratio");
        vykcom_ReadFloat(fields[8], record.ratioY, "node list ratio");
    }
}

// Finds the nodes below a top node by tag while the node list hangs its nodes under their
// parents. A tag that one node holds is answered from an index made once (moving nodes keeps
// their tags); a tag held by several nodes is searched in the tree each time, since which of
// them comes first depends on the tree as it is then.
class TagLookup
{
public:
    explicit TagLookup(fw::Node* top) : _top(top)
    {
        vykcom_WalkNodeTree(top, indexTag, 0, nullptr, this, 0, 0);
    }

    fw::Node* find(int tag) const
    {
        auto found = _byTag.find(tag);
        if (found == _byTag.end()) return nullptr;
        return found->second ? found->second : vykcom_FindChildByTag(_top, tag);
    }

private:
    static int indexTag(fw::Node* node, void*, void* out, intptr_t, intptr_t)
    {
        auto inserted = static_cast<TagLookup*>(out)->_byTag.emplace(node->getTag(), node);
        if (!inserted.second) inserted.first->second = nullptr;
        return vykcom_WalkContinue;
    }

    fw::Node* _top;
    std::unordered_map<int, fw::Node*> _byTag; // null: several nodes hold the tag
};

// Levels of nodes below node (0 for a node without children); a stack instead of recursion.
int heightOf(const fw::Node* node)
{
    int height = 0;
    std::vector<std::pair<const fw::Node*, int>> pending{{node, 0}};
    while (!pending.empty()) {
        const auto [at, level] = pending.back();
        pending.pop_back();
        height = std::max(height, level);
        for (const fw::Node* child : at->getChildren())
            pending.emplace_back(child, level + 1);
    }
    return height;
}

} // namespace

// While a batch of moves runs (the node list hanging its nodes, the places hung into the
// slots of their parent places), the depth, the top of the tree and the node-to-world
// transform of every node met are kept, so a long chain costs a step a node instead of a walk
// to the top of the tree for each. An entry holds while nothing above its node moves: each
// move forgets the moved subtree. Beside them an upper bound of the depth of every node of the
// scene's tree is kept, which spares the walk through a moved subtree for its height while the
// bound already keeps the move within the deepest level.
class vyk_SceneMoveMemo
{
public:
    explicit vyk_SceneMoveMemo(const fw::Node* scene) : _scene(scene), _handDowns(scene)
    {
        const Known& top = known(scene);
        _deepest = top.depth + heightOf(scene);
    }

    int depth(const fw::Node* node) { return known(node).depth; }

    // Whether sought hangs above node: the one node as many levels up as their depths differ.
    bool isAbove(const fw::Node* sought, const fw::Node* node)
    {
        int steps = depth(node) - depth(sought);
        if (steps <= 0) return false;
        const fw::Node* up = node;
        while (steps-- > 0)
            up = up->getParent();
        return up == sought;
    }

    // The levels below node, or a number at least as large that still keeps it within room
    // levels.
    int heightWithin(const fw::Node* node, int room)
    {
        if (node->getChildrenCount() == 0) return 0;
        if (inSceneTree(node)) {
            const int bound = _deepest - depth(node);
            if (bound <= room) return bound;
        }
        return heightOf(node);
    }

    // A parent a node is about to hang under may be new (a slot made for the move): the bound
    // takes it in before it is used.
    void meet(const fw::Node* parent)
    {
        if (inSceneTree(parent)) _deepest = std::max(_deepest, depth(parent));
    }

    // After node, of at most height levels below it, was hung under parent.
    void moved(const fw::Node* node, const fw::Node* parent, int height)
    {
        if (inSceneTree(parent)) _deepest = std::max(_deepest, depth(parent) + 1 + height);
        forgetBelow(node);
        // A framework node carrying an engine tag hands nothing down to what it takes in.
        if (vykutils_IsEngineNode(parent) && dynamic_cast<const vyk_Node*>(parent) == nullptr) _handDowns.End();
    }

    bool inSceneTree(const fw::Node* node) { return known(node).top == known(_scene).top; }

    // The place's layer as vyk_ActivePlace::UpdateLayer without all finds it: the first of the
    // layers that is its base node or above it. The layers cannot move in a batch.
    void updateLayer(vyk_ActivePlace& place)
    {
        if (_places.tree == nullptr || place.baseNode == nullptr) return;
        const unsigned layers = known(place.baseNode).layers;
        place.layer = nullptr;
        for (unsigned k = 0; k < 3; ++k)
            if (layers & (1u << k)) {
                place.layer = const_cast<fw::Node*>(_layers[k]);
                break;
            }
    }

    // The node's position in scene coordinates, as vykcom_NodeToScenePositionAR finds it.
    fw::Vec2 scenePosition(const fw::Node* node, const vykcom_SceneLayers& layers)
    {
        if (!layers.inputLayer || !layers.worldLayer) return fw::Vec2();
        fw::Vec2 screen = node->getPosition();
        if (const fw::Node* parent = node->getParent()) {
            const fw::Vec2 local = screen + parent->getAnchorPointInPoints();
            fw::Vec3 point(local.x, local.y, 0.0f);
            known(parent).toWorld.transformPoint(&point);
            screen = fw::Vec2(point.x, point.y);
        }
        return vykcom_WorldToScene(screen, layers.worldLayer);
    }

private:
    struct Known
    {
        int depth;
        const fw::Node* top;
        unsigned layers; // which of _layers are this node or above it, a bit each
        fw::Mat4 toWorld;
    };

    void forgetBelow(const fw::Node* node)
    {
        std::vector<const fw::Node*> pending{node};
        while (!pending.empty()) {
            const fw::Node* at = pending.back();
            pending.pop_back();
            if (_known.erase(at) == 0 && at != node) continue; // nothing below it was met either
            pending.insert(pending.end(), at->getChildren().begin(), at->getChildren().end());
        }
    }

    const Known& known(const fw::Node* node)
    {
        std::vector<const fw::Node*> path;
        const fw::Node* at = node;
        auto found = _known.end();
        for (; at; at = at->getParent()) {
            found = _known.find(at);
            if (found != _known.end()) break;
            path.push_back(at);
        }
        const Known* above = at ? &found->second : nullptr;
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            const fw::Mat4& local = (*it)->getNodeToParentTransform();
            unsigned layers = above ? above->layers : 0;
            for (unsigned k = 0; k < 3; ++k)
                if (_layers[k] != nullptr && *it == _layers[k]) layers |= 1u << k;
            Known entry{above ? above->depth + 1 : 0, above ? above->top : *it, layers,
                        above ? above->toWorld * local : local};
            above = &_known.insert_or_assign(*it, entry).first->second;
        }
        return *above;
    }

    const fw::Node* _scene;
    // The layers a place's layer is looked for in, in that order (vyk_ActivePlace::UpdateLayer),
    // as they stand when the batch begins; null without a place scene.
    const vykcom_PlaceScene _places = vykcom_GetPlaceScene();
    const fw::Node* const _layers[3] = {_places.rootLayer, _places.backParallax, _places.frontParallax};
    vyk_Node::HandDownShortcut _handDowns;
    int _deepest = 0;
    std::unordered_map<const fw::Node*, Known> _known;
};

namespace {

// The memo of the batch of moves running now; null outside of one.
vyk_SceneMoveMemo* moveMemo = nullptr;

// What lies above a node: how many parents (counted up to a limit) and whether a sought node
// is one of them.
struct Above
{
    int depth = 0;
    bool holdsSought = false;
};

// One walk up from node answers both questions; within a batch of moves the depths are known
// and the walk goes only as far up as the sought node's depth.
Above climb(const fw::Node* node, const fw::Node* sought, int limit)
{
    Above above;
    if (moveMemo) {
        above.depth = std::min(moveMemo->depth(node), limit);
        above.holdsSought = sought && moveMemo->isAbove(sought, node);
        return above;
    }
    for (const fw::Node* up = node->getParent(); up; up = up->getParent()) {
        if (up == sought) {
            above.holdsSought = true;
            break;
        }
        if (above.depth < limit) ++above.depth;
        else if (sought == nullptr) break;
    }
    return above;
}

} // namespace

bool vykcom_ParseNodesList(const std::string& text, std::unique_ptr<vyk_NodeRecord[]>& records, int32_t& count)
{
    records.reset();
    count = 0;
    if (text.empty()) return true;
    std::deque<std::string> entries;
    vykutils_SplitString(text, ";", entries, false);
    if (entries.empty()) return true;
    std::unique_ptr<vyk_NodeRecord[]> block(new (std::nothrow) vyk_NodeRecord[entries.size()]);
    if (!block) {
        fw::log("Can't create Nodes list - no memory enough! need %d bytes.",
                static_cast<int>(entries.size() * sizeof(vyk_NodeRecord)));
        return false;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) parseEntry(entries[i], block[i]);
    records = std::move(block);
    count = static_cast<int32_t>(entries.size());
    return true;
}

vyk_ParallaxSlot* vyk_ParallaxSlot::create(float ratioX, float ratioY)
{
    auto* slot = new (std::nothrow) vyk_ParallaxSlot(ratioX, ratioY);
    if (slot && slot->init()) {
        slot->autorelease();
        return slot;
    }
    delete slot;
    return nullptr;
}

// ---- The scene's node list -------------------------------------------------------------------

void vyk_Scene::InitNodesList(const std::string& text)
{
    if (text.empty()) return;
    vykcom_ParseNodesList(text, _nodeRecords, _nodeRecordCount);
}

void vyk_Scene::FreeNodesList()
{
    _nodeRecords.reset();
    _nodeRecordCount = 0;
}

void vyk_Scene::HandleNodeList()
{
    if (_rootLayer) _rootLayer->removeAllChildrenWithCleanup(true);
    const vyk_NodeRecord* records = _nodeRecords.get();

    for (int32_t i = 0; i < _nodeRecordCount; ++i) {
        const vyk_NodeRecord& record = records[i];
        if (record.kind != vykNodeKind_Parallax) continue;
        if (!CreateParallax(record.back != 0, record.tag))
            platform::showMessageBox(std::string("HandleNodeList cannot create Parallax:") + record.name, "Error");
    }

    for (int32_t i = 0; i < _nodeRecordCount; ++i) {
        const vyk_NodeRecord& record = records[i];
        if (record.kind != vykNodeKind_ParallaxLayer) continue;
        if (!AddParallaxLayer(record.back != 0, record.name, record.z, record.ratioX, record.ratioY, record.tag))
            platform::showMessageBox(std::string("HandleNodeList cannot create parallax layer:") + record.name,
                                     "Error");
    }

    for (int32_t i = 0; i < _nodeRecordCount; ++i) {
        const vyk_NodeRecord& record = records[i];
        if (record.kind != vykNodeKind_Plain || record.tag == -1) continue;
        if (_rootLayer == nullptr) {
            fw::log("Scene %s: no root layer for node %s", _sceneName.c_str(), record.name);
            continue;
        }
        vyk_Node* node = vyk_Node::create();
        if (node == nullptr) continue;
        ApplyNodeRecord(node, record, record.z, record.tag);
        _rootLayer->addChild(node);
        if (record.placeId != -1) vykcom_AttachActivePlace(node, nullptr, record.placeId, vyk_NodeType::ActivePlace, false);
    }

    const TagLookup tagged(_worldLayer);
    const MoveBatch batch(*this);
    for (int32_t i = 0; i < _nodeRecordCount; ++i) {
        const vyk_NodeRecord& record = records[i];
        if (record.kind != vykNodeKind_Plain || record.parentTag == -1) continue;
        // A record without a tag made no node; any untagged node of the tree would match it.
        fw::Node* node = record.tag == -1 ? nullptr : tagged.find(record.tag);
        if (node == nullptr) {
            fw::log("Can't found node tag %d name %s when set parent", record.tag, record.name);
            continue;
        }
        fw::Node* parent = tagged.find(record.parentTag);
        if (parent == nullptr) continue;
        if (!MoveNodeToLayer(node, parent, true)) continue;
        vyk_ActivePlace* place = vykcom_GetActivePlaceOfNode(node);
        if (place == nullptr) {
            fw::log("Can't found AP for node %s after set parent %s", node->getName().c_str(),
                    parent->getName().c_str());
            continue;
        }
        const vyk_ActivePlace* parentPlace = vykcom_GetActivePlaceOfNode(parent);
        place->parentIndex = parentPlace ? parentPlace->index : -1;
        moveMemo->updateLayer(*place);
    }
}

bool vyk_Scene::CreateParallax(bool back, int tag)
{
    fw::ParallaxNode*& parallax = back ? _backParallax : _frontParallax;
    if (parallax) return true;
    if (_worldLayer == nullptr) {
        // Kept nowhere in the tree, the node would not outlive the frame.
        fw::log("Scene %s error Prallax creation - layer=0", _sceneName.c_str());
        return false;
    }
    if (tag == -1) tag = vykcom_NextChildTag(_worldLayer);
    fw::ParallaxNode* node = fw::ParallaxNode::create();
    if (node == nullptr) return false;
    node->setName(back ? "BACK PARALLAX" : "FRONT PARALLAX");
    node->setTag(tag);
    _worldLayer->addChild(node, back ? -1 : 1);
    parallax = node;
    return true;
}

bool vyk_Scene::AddParallaxLayer(bool back, const std::string& name, int z, float ratioX, float ratioY, int tag)
{
    if (tag == -1) tag = vykcom_NextChildTag(_worldLayer);
    fw::ParallaxNode* parallax = GetParallax(back);
    if (parallax == nullptr) {
        fw::log("Parallax not created.");
        return false;
    }
    vyk_ParallaxSlot* layer = vyk_ParallaxSlot::create(ratioX, ratioY);
    if (layer == nullptr) return false;
    layer->setTag(tag);
    layer->setName(name);
    parallax->addChild(layer, z, fw::Vec2(ratioX, ratioY), fw::Vec2(0.0f, 0.0f));
    return true;
}

int32_t vyk_Scene::GetNodeLayerKind(const fw::Node* node) const
{
    if (node == nullptr) return vykLayerKind_None;
    if ((_backParallax && node == _backParallax) || (_frontParallax && node == _frontParallax))
        return vykLayerKind_Parallax;
    if (_rootLayer && node == _rootLayer) return vykLayerKind_Root;
    const fw::Node* parent = node->getParent();
    if (parent && (parent == _backParallax || parent == _frontParallax)) return vykLayerKind_ParallaxLayer;
    return vykLayerKind_Node;
}

namespace {

// The layer check of vyk_Scene::CheckLayerParent; height is set to the levels below node (or a
// bound of them that keeps the move within the deepest level) when the move is allowed.
bool checkLayerParent(const vyk_Scene& scene, fw::Node* node, fw::Node* parent, int& height)
{
    if (node == nullptr || parent == nullptr || node == parent) return false;
    const int32_t parentKind = scene.GetNodeLayerKind(parent);
    if (scene.GetNodeLayerKind(node) == vykLayerKind_Node &&
        (parentKind == vykLayerKind_Node || parentKind == vykLayerKind_Root ||
         parentKind == vykLayerKind_ParallaxLayer)) {
        if (moveMemo) moveMemo->meet(parent);
        // Hanging a node under its own descendant would make the tree a loop; a node without
        // children has no descendants.
        const Above above = climb(parent, node->getChildrenCount() != 0 ? node : nullptr, vykcom_MaxNodeDepth);
        if (above.holdsSought) {
            fw::log("Node %s cannot be a child of its own descendant %s", node->getName().c_str(),
                    parent->getName().c_str());
            return false;
        }
        const int room = vykcom_MaxNodeDepth - above.depth - 1;
        height = moveMemo ? moveMemo->heightWithin(node, room) : heightOf(node);
        if (height > room) {
            fw::log("Node %s would hang deeper than %d levels under %s: it stays where it is",
                    node->getName().c_str(), vykcom_MaxNodeDepth, parent->getName().c_str());
            return false;
        }
        return true;
    }
    fw::log("Node %s can be child of Root or Parallax layers only", node->getName().c_str());
    return false;
}

} // namespace

bool vyk_Scene::CheckLayerParent(fw::Node* node, fw::Node* parent)
{
    int height = 0;
    return checkLayerParent(*this, node, parent, height);
}

bool vyk_Scene::MoveNodeToLayer(fw::Node* node, fw::Node* newParent, bool keepPosition)
{
    int height = 0;
    if (!checkLayerParent(*this, node, newParent, height) || node->getParent() == nullptr) return false;
    fw::Vec2 offset;
    if (keepPosition) {
        const vykcom_SceneLayers layers = vykcom_CurrentSceneLayers(this);
        offset = moveMemo ? moveMemo->scenePosition(node, layers) - moveMemo->scenePosition(newParent, layers)
                          : vykcom_NodeToScenePositionAR(node, false, fw::Vec2(), layers) -
                                vykcom_NodeToScenePositionAR(newParent, false, fw::Vec2(), layers);
    }
    node->retain();
    node->removeFromParentAndCleanup(false);
    newParent->addChild(node);
    node->release();
    if (keepPosition) node->setPosition(offset);
    if (moveMemo) moveMemo->moved(node, newParent, height);
    return true;
}

vyk_Scene::MoveBatch::MoveBatch(vyk_Scene& scene)
{
    if (moveMemo) return;
    _memo = std::make_unique<vyk_SceneMoveMemo>(&scene);
    moveMemo = _memo.get();
}

vyk_Scene::MoveBatch::~MoveBatch()
{
    if (_memo) moveMemo = nullptr;
}

void vyk_Scene::CreateNode(const std::string& name, int z, fw::Node* parent, vyk_Node** outNode)
{
    if (parent == nullptr) {
        fw::log("Cannot create node - aParent = 0");
        return;
    }
    vyk_Node* node = vyk_Node::create();
    if (outNode) *outNode = node;
    if (node == nullptr) return;
    node->setName(name);
    node->setTag(vykcom_NextChildTag(this));
    // A refused node is only in the autorelease pool: the caller must not keep it.
    if (!AddNodeToLayer(node, parent, z) && outNode) *outNode = nullptr;
}

void vyk_Scene::ApplyNodeRecord(fw::Node* node, const vyk_NodeRecord& record, int z, int tag)
{
    if (node == nullptr) return;
    node->setName(record.name);
    node->setLocalZOrder(z);
    node->setTag(tag);
}
