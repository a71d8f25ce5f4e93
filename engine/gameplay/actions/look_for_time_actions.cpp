// vyk_MaterialForTime and vyk_TintForTime.
#include "engine/gameplay/actions/look_for_time_actions.h"

#include <vector>

#include "engine/core/nodes/node_types.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/base/log.h"
#include "framework/scene/node.h"

namespace {

// A node's own place or its character's place.
constexpr uint32_t PlaceOrCharacterTypes = vyk_NodeType::ActivePlace | vyk_NodeType::Character;

// Accepts a node without a place: it logs the miss and returns null, so callers have to test the
// result.
vyk_ActivePlace* placeOfNode(fw::Node* node)
{
    vyk_ActivePlace* place =
        vykcom_GetActivePlace(vykcom_GetActivePlaceIndex(node, PlaceOrCharacterTypes, nullptr));
    if (place == nullptr) fw::log("Can't find Active place of node %s", node ? node->getName().c_str() : "");
    return place;
}

// node and every node below it, parents before their children.
std::vector<fw::Node*> nodeTree(fw::Node* node)
{
    std::vector<fw::Node*> nodes{node};
    // Walked by index because the vector grows inside the loop, and push_back may move its storage
    // and break iterators.
    for (std::size_t next = 0; next < nodes.size(); ++next)
        for (fw::Node* child : nodes[next]->getChildren())
            nodes.push_back(child);
    return nodes;
}

} // namespace

// ---- vyk_MaterialForTime ---------------------------------------------------------------------

vyk_MaterialForTime* vyk_MaterialForTime::create(float duration, const std::string& materialName)
{
    auto* action = new vyk_MaterialForTime();
    if (!action->init(duration, materialName)) {
        action->release();
        return nullptr;
    }
    action->autorelease();
    return action;
}

vyk_MaterialForTime::~vyk_MaterialForTime()
{
    // Covers an action destroyed without stop, which would otherwise leave the material on.
    restore();
}

bool vyk_MaterialForTime::init(float duration, const std::string& materialName)
{
    _materialName = materialName;
    return fw::ActionInterval::initWithDuration(duration);
}

vyk_MaterialForTime* vyk_MaterialForTime::clone() const
{
    return create(_duration, _materialName);
}

void vyk_MaterialForTime::startWithTarget(fw::Node* target)
{
    fw::ActionInterval::startWithTarget(target);
    if (target == nullptr) return;
    if (_node != nullptr) _node->release();
    _node = target;
    // Held until restore, so the node is still there to be looked up even if it left the scene
    // meanwhile.
    _node->retain();
    _stopped = false;
    if (vyk_ActivePlace* place = placeOfNode(target)) {
        place->SetMaterial(_materialName, true, 0xFFFFFFFFu);
        place->SetColor(fw::Color4F(1.0f, 1.0f, 1.0f, 1.0f), true);
    }
}

// The look is set once at the start; the interval only measures how long it stays.
void vyk_MaterialForTime::update(float) {}

void vyk_MaterialForTime::stop()
{
    restore();
}

// Reached from both stop and the destructor; the check makes the second call do nothing, so the
// node is released once.
void vyk_MaterialForTime::restore()
{
    if (_node == nullptr || _stopped) return;
    _stopped = true;
    // Looked up again instead of being kept from the start, as the place may be gone by now.
    if (vyk_ActivePlace* place = placeOfNode(_node)) {
        place->SetMaterialByName("", false, 0xFFFFFFFFu);
        place->SetTint();
    }
    _node->release();
    _node = nullptr;
}

// ---- vyk_TintForTime -------------------------------------------------------------------------

vyk_TintForTime* vyk_TintForTime::create(float duration, uint8_t red, uint8_t green, uint8_t blue)
{
    auto* action = new vyk_TintForTime();
    if (!action->init(duration, red, green, blue)) {
        action->release();
        return nullptr;
    }
    action->autorelease();
    return action;
}

vyk_TintForTime::~vyk_TintForTime()
{
    restore();
}

bool vyk_TintForTime::init(float duration, uint8_t red, uint8_t green, uint8_t blue)
{
    _color = fw::Color3B(red, green, blue);
    return fw::ActionInterval::initWithDuration(duration);
}

vyk_TintForTime* vyk_TintForTime::clone() const
{
    return create(_duration, _color.r, _color.g, _color.b);
}

void vyk_TintForTime::startWithTarget(fw::Node* target)
{
    fw::ActionInterval::startWithTarget(target);
    // Puts back the colours of an earlier run first; otherwise a restart would save the tint
    // itself as the original colour.
    restore();
    if (target == nullptr) return;
    for (fw::Node* node : nodeTree(target)) {
        // A node is retained only when its entry is new, so each saved colour matches exactly one
        // release in restore.
        if (_savedColors.emplace(node, node->getColor()).second) node->retain();
        node->setColor(_color);
    }
}

void vyk_TintForTime::update(float) {}

void vyk_TintForTime::stop()
{
    restore();
}

// Gives each saved node its own colour back, even one taken out of the tree meanwhile. Nodes added
// during the tint were not saved and are left alone.
void vyk_TintForTime::restore()
{
    for (auto& [node, color] : _savedColors) {
        node->setColor(color);
        // Released after its colour is set, since this may be the last reference.
        node->release();
    }
    // Leaves nothing for the destructor to restore a second time after stop.
    _savedColors.clear();
}
