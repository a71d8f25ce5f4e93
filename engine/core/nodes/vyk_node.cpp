// vyk_Node: slots, clipping, deferred settings, the view-check mode and the body's joints.
#include "engine/core/nodes/vyk_node.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>
#include <strings.h>

#include "engine/core/nodes/node_types.h"
#include "engine/core/nodes/scene_coordinates.h"
#include "engine/core/nodes/vyk_slot.h"
#include "engine/core/scene/content_physics.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/base/log.h"
#include "framework/physics/physics_body.h"
#include "framework/scene/clipping_node.h"

namespace {

constexpr uint64_t kPausedFlag = 1;
// A deferred setting is applied on the third visit from when it was made.
constexpr int kDeferredVisits = 2;

const char* const kSlotNames[] = {"None", "Base", "Extra", "Clipper"};

// The vyk_Nodes at which hand-downs may stop, while a shortcut lives; null outside one.
std::unordered_set<const fw::Node*>* shortcutNodes = nullptr;

// Takes node out of the tree while keeping it alive to the end of the frame.
void takeOut(fw::Node* node)
{
    node->retain();
    node->removeFromParent();
    node->autorelease();
}

} // namespace

vyk_Node* vyk_Node::create()
{
    auto* node = new (std::nothrow) vyk_Node();
    if (node && node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

vyk_Node::vyk_Node() : _checkedViewSizeChanges(vykcom_ViewSizeChanges())
{
    setUserData(vyk_NodeUserData::SharedTag());
}

vyk_Node::~vyk_Node() = default;

int vyk_Node::SlotKindByName(const char* text)
{
    if (!text) return SlotNone;
    for (int kind = SlotNone; kind <= SlotClipper; ++kind)
        if (strcasecmp(text, kSlotNames[kind + 1]) == 0) return kind;
    return SlotNone;
}

const char* vyk_Node::SlotKindName(int kind)
{
    if (kind < SlotNone || kind > SlotClipper) return kSlotNames[0];
    return kSlotNames[kind + 1];
}

// ---- Children and slots -------------------------------------------------------------------

void vyk_Node::addChild(fw::Node* child)
{
    addChild(child, 0);
}

void vyk_Node::addChild(fw::Node* child, int localZOrder)
{
    fw::Node::addChild(child, localZOrder);
    PassEnclosingSlot(child, _enclosingSlot);
}

void vyk_Node::PassEnclosingSlot(fw::Node* node, vyk_Slot* slot)
{
    // Down through the engine nodes of the subtree with a stack instead of recursion, so a
    // subtree of any depth is passed; a framework node stops the way down below it.
    std::vector<fw::Node*> pending{node};
    while (!pending.empty()) {
        fw::Node* at = pending.back();
        pending.pop_back();
        if (!vykutils_IsEngineNode(at)) continue;
        // A node carrying an active place may be a plain framework node: only a real vyk_Node
        // has the field.
        if (auto* engineNode = dynamic_cast<vyk_Node*>(at)) {
            // Below a node that holds the slot, every node this walk would reach holds it too.
            if (shortcutNodes && engineNode->_enclosingSlot == slot && shortcutNodes->count(at) != 0) continue;
            engineNode->_enclosingSlot = slot;
        }
        pending.insert(pending.end(), at->getChildren().begin(), at->getChildren().end());
    }
}

namespace {

// Collects the vyk_Nodes of the tree below top into nodes; false when a vyk_Node holds another
// slot than the nearest vyk_Node above it that a hand-down from there reaches (through engine
// nodes only).
bool collectUniformHandDowns(const fw::Node* top, std::unordered_set<const fw::Node*>& nodes)
{
    struct Pending
    {
        const fw::Node* node;
        bool held;            // a vyk_Node above reaches this node
        const vyk_Slot* slot; // the slot that one holds
    };
    std::vector<Pending> pending{{top, false, nullptr}};
    while (!pending.empty()) {
        Pending at = pending.back();
        pending.pop_back();
        const bool engine = vykutils_IsEngineNode(at.node);
        if (!engine) at.held = false;
        if (const auto* node = dynamic_cast<const vyk_Node*>(at.node); node && engine) {
            if (at.held && node->GetEnclosingSlot() != at.slot) return false;
            nodes.insert(node);
            at.held = true;
            at.slot = node->GetEnclosingSlot();
        }
        for (const fw::Node* child : at.node->getChildren())
            pending.push_back({child, at.held, at.slot});
    }
    return true;
}

} // namespace

vyk_Node::HandDownShortcut::HandDownShortcut(const fw::Node* top)
{
    if (shortcutNodes != nullptr || top == nullptr) return;
    auto nodes = std::make_unique<std::unordered_set<const fw::Node*>>();
    if (!collectUniformHandDowns(top, *nodes)) return;
    _nodes = std::move(nodes);
    shortcutNodes = _nodes.get();
}

vyk_Node::HandDownShortcut::~HandDownShortcut()
{
    End();
}

void vyk_Node::HandDownShortcut::End()
{
    if (_nodes && shortcutNodes == _nodes.get()) shortcutNodes = nullptr;
    _nodes.reset();
}

vyk_Node*& vyk_Node::slotPointer(int kind)
{
    switch (kind) {
    case SlotBase:
        return _baseSlot;
    case SlotExtra:
        return _extraSlot;
    default:
        return _clipperSlot;
    }
}

vyk_Node* vyk_Node::GetSlot(int kind)
{
    if (kind < SlotBase || kind > SlotClipper) return nullptr;
    vyk_Node*& slot = slotPointer(kind);
    if (!slot) {
        vyk_Node* made = vyk_Node::create();
        if (!made) return nullptr;
        made->setName(SlotKindName(kind));
        addChild(made);
        slot = made;
    }
    return slot;
}

void vyk_Node::AddChildToSlot(fw::Node* child, int kind, int localZOrder)
{
    vyk_Node* slot = GetSlot(kind);
    if (slot && child) slot->addChild(child, localZOrder);
}

void vyk_Node::RemoveSlot(int kind)
{
    if (kind < SlotBase || kind > SlotClipper) return;
    vyk_Node*& slot = slotPointer(kind);
    if (!slot) return;
    if (_clipper && _clipper->getStencil() == slot) {
        // The slots the clipping node holds as content would leave with it while this node
        // still points at them: bring them back first.
        for (vyk_Node* other : {_baseSlot, _clipperSlot, _extraSlot})
            if (other && other != slot && other->getParent() == _clipper) moveUnder(other, this);
        takeOut(_clipper);
        _clipper = nullptr;
    }
    takeOut(slot);
    slot = nullptr;
}

void vyk_Node::SetSlotsVisible(bool visible, int kind)
{
    if (kind == SlotAll) {
        for (vyk_Node* slot : {_baseSlot, _extraSlot, _clipperSlot})
            if (slot) slot->setVisible(visible);
        return;
    }
    if (kind < SlotBase || kind > SlotClipper) return;
    if (vyk_Node* slot = slotPointer(kind)) slot->setVisible(visible);
}

void vyk_Node::moveUnder(fw::Node* node, fw::Node* newParent)
{
    if (!node->getParent()) {
        newParent->addChild(node);
        return;
    }
    node->retain();
    node->removeFromParentAndCleanup(true);
    newParent->addChild(node);
    node->release();
}

void vyk_Node::setCliper(int stencilKind, int contentKind)
{
    for (vyk_Node* slot : {_baseSlot, _clipperSlot, _extraSlot})
        if (slot) moveUnder(slot, this);
    if (_clipper) {
        takeOut(_clipper);
        _clipper = nullptr;
    }
    if (stencilKind != SlotBase && stencilKind != SlotClipper) return;

    fw::ClippingNode* clipper = fw::ClippingNode::create();
    if (!clipper) {
        fw::log("Can't create clipper in %s", getName().c_str());
        return;
    }
    if (vyk_Node* stencil = GetSlot(stencilKind))
        clipper->setStencil(stencil);
    else if (stencilKind == SlotBase)
        fw::log("setCliper: stensil ContentBS is 0 in node %s", getName().c_str());
    else
        fw::log("setCliper: stensil ContentCL is 0 in node %s", getName().c_str());

    if (clipper->getStencil() && contentKind >= SlotBase && contentKind <= SlotClipper) {
        if (vyk_Node* content = GetSlot(contentKind)) {
            moveUnder(content, clipper);
        } else {
            static const char* const kMissing[] = {
                "ContentBS is 0 in node %s put to Cliper",
                "ContentEX is 0 in node %s put to Cliper",
                "ContentCL is 0 in node %s put to Cliper",
            };
            fw::log(kMissing[contentKind], getName().c_str());
        }
    }
    addChild(clipper);
    clipper->setAlphaThreshold(0.5f);
    _clipper = clipper;
}

// ---- Deferred settings --------------------------------------------------------------------

void vyk_Node::SetPositionDeferred(const fw::Vec2& position)
{
    _pendingPosition = position;
    _pendingPositionSet = true;
    _deferralCounter = kDeferredVisits;
}

void vyk_Node::SetCallbackDeferred(std::function<void(vyk_Node*)> callback)
{
    _pendingCallback = std::move(callback);
    _deferralCounter = kDeferredVisits;
}

void vyk_Node::SetPhysicsDynamicDeferred(bool dynamic, uint32_t mask)
{
    _pendingPhysicsSet = true;
    _pendingPhysicsDynamic = dynamic;
    _pendingPhysicsMask = mask;
    _deferralCounter = kDeferredVisits;
}

bool vyk_Node::CopyPositionFrom(fw::Node* source)
{
    if (!source || source->getParent() != getParent()) return false;
    if (vykutils_IsEngineNode(source))
        SetPositionDeferred(source->getPosition());
    else
        setPosition(source->getPosition());
    return true;
}

void vyk_Node::visit(fw::Renderer* renderer, const fw::Mat4& parentTransform, uint32_t parentFlags)
{
    fw::Node::visit(renderer, parentTransform, parentFlags);
    if (_deferralCounter > 0)
        --_deferralCounter;
    else if (_deferralCounter == 0)
        update(0.0f);
}

void vyk_Node::update(float delta)
{
    fw::Node::update(delta);
    if (_pendingPositionSet) {
        _pendingPositionSet = false;
        setPosition(_pendingPosition);
    }
    if (_pendingPhysicsSet) {
        _pendingPhysicsSet = false;
        if (vyk_ActivePlace* owner = vykcom_GetActivePlace(_ownerId))
            owner->SetPhysicsDynamic(_pendingPhysicsDynamic, _pendingPhysicsMask, false);
    }
    if (_pendingCallback) {
        // Taken out first, so the callback may defer a new one; the extra reference keeps
        // this node alive when the callback removes it from its parent.
        std::function<void(vyk_Node*)> callback = std::move(_pendingCallback);
        _pendingCallback = nullptr;
        retain();
        callback(this);
        release();
    }
}

// ---- State --------------------------------------------------------------------------------

void vyk_Node::PauseNode()
{
    pause();
    _nodeFlags |= kPausedFlag;
}

void vyk_Node::ResumeNode()
{
    resume();
    _nodeFlags &= ~kPausedFlag;
}

bool vyk_Node::IsNodePaused() const
{
    return (_nodeFlags & kPausedFlag) != 0;
}

void vyk_Node::RemovePhysicsBody()
{
    if (fw::PhysicsBody* body = getPhysicsBody()) removeComponent(body);
}

void vyk_Node::RemoveJoint(fw::PhysicsJoint*& holder)
{
    const fw::PhysicsBody* body = getPhysicsBody();
    if (!holder || !body) return;
    const std::vector<fw::PhysicsJoint*>& joints = body->getJoints();
    if (std::find(joints.begin(), joints.end(), holder) != joints.end()) vykcom_RemoveJoint(holder);
}
