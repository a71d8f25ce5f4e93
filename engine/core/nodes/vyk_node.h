// vyk_Node: the engine's own node. On top of the framework node it has
// - three named child slots, "Base", "Extra" and "Clipper", made on first use, and clipping of
//   one slot by another through a ClippingNode;
// - settings deferred to a later visit: a position or a callback set now is applied on the
//   third visit from now (the visit counter restarts at 2 with every deferred setting);
// - the enclosing slot (the nearest vyk_Slot above it), the id of the active place that owns
//   it, a pause flag of its own and the view check, which switches the owner place on and
//   off as it comes into and goes out of view.
// Characters, weapons and bullets derive from it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>

#include "framework/base/geometry.h"
#include "framework/scene/node.h"

namespace fw {
class ClippingNode;
class PhysicsJoint;
} // namespace fw
class vyk_Slot;

class vyk_Node : public fw::Node
{
public:
    // Slot kinds; All names the three slots together where an operation accepts it.
    enum SlotKind { SlotNone = -1, SlotBase = 0, SlotExtra = 1, SlotClipper = 2, SlotAll = 3 };

    // Made, initialised and autoreleased; null when initialisation fails.
    static vyk_Node* create();
    ~vyk_Node() override;

    // "None" -1, "Base" 0, "Extra" 1, "Clipper" 2, compared without regard to case; a null or
    // any other text gives -1.
    static int SlotKindByName(const char* text);
    // The name of kinds -1, 0, 1 and 2; "None" for any other kind.
    static const char* SlotKindName(int kind);

    // ---- Children and slots -----------------------------------------------------------------
    using fw::Node::addChild;
    // Adds with local z 0.
    void addChild(fw::Node* child) override;
    // Adds the child; an engine child and its engine descendants take this node's enclosing
    // slot.
    void addChild(fw::Node* child, int localZOrder) override;

    // The slot of kind 0, 1 or 2, made and added as a child (z 0) when missing; null for any
    // other kind.
    vyk_Node* GetSlot(int kind);
    // Adds child to the slot of kind (made when missing); nothing for a null child or a kind
    // outside 0..2.
    void AddChildToSlot(fw::Node* child, int kind, int localZOrder);
    // Takes the slot of kind 0, 1 or 2 out of the tree (it lives to the end of the frame) and
    // forgets it. A clipping node whose stencil is that slot goes first; slots it held as
    // content come back directly under this node.
    void RemoveSlot(int kind);
    // Shows or hides the slot of kind 0, 1 or 2, or all three for SlotAll.
    void SetSlotsVisible(bool visible, int kind);
    // Clips the slot of contentKind by the slot of stencilKind. Every slot first comes back
    // directly under this node and any previous clipping node goes; a stencil kind other than
    // Base or Clipper leaves the slots unclipped. A content kind outside 0..2 clips nothing.
    void setCliper(int stencilKind, int contentKind);
    // The clipping node made by setCliper, or null.
    fw::ClippingNode* GetClippingNode() const { return _clipper; }

    // The nearest vyk_Slot above this node, or null.
    vyk_Slot* GetEnclosingSlot() const { return _enclosingSlot; }
    // Stores slot in node when it is a vyk_Node and hands it on, depth first, to the engine
    // nodes below it; plain framework nodes and their subtrees are skipped.
    static void PassEnclosingSlot(fw::Node* node, vyk_Slot* slot);

    // While one lives, a hand-down stops at a vyk_Node of the tree below top that already
    // holds the slot handed down. That is sound when, as the shortcut begins, every vyk_Node
    // that a hand-down from another reaches holds the same slot as that one (as hand-downs
    // leave the tree); when the tree is not so, the shortcut does nothing. Meanwhile the tree
    // may change only by moves into vyk_Nodes, slots and nodes that are no engine nodes, and
    // the shortcut must end (End) before a node is hung under any other engine node.
    class HandDownShortcut
    {
    public:
        explicit HandDownShortcut(const fw::Node* top);
        ~HandDownShortcut();
        HandDownShortcut(const HandDownShortcut&) = delete;
        HandDownShortcut& operator=(const HandDownShortcut&) = delete;
        void End();

    private:
        std::unique_ptr<std::unordered_set<const fw::Node*>> _nodes;
    };

    // ---- Deferred settings ------------------------------------------------------------------
    void SetPositionDeferred(const fw::Vec2& position);
    void SetCallbackDeferred(std::function<void(vyk_Node*)> callback);
    // The owner place's SetPhysicsDynamic (dynamic, mask, not direct), deferred like the others.
    void SetPhysicsDynamicDeferred(bool dynamic, uint32_t mask);
    // Takes the position of source, which must have the same parent as this node: deferred
    // when source is an engine node, at once otherwise. False for a null source or one with
    // another parent.
    bool CopyPositionFrom(fw::Node* source);

    // Runs the framework's visit, then counts the visit: a positive counter goes down by one;
    // at 0 the pending settings are applied through update(0).
    void visit(fw::Renderer* renderer, const fw::Mat4& parentTransform, uint32_t parentFlags) override;
    // The framework's update, then the pending position, the pending physics setting (on the
    // owner place, when there is one) and the pending callback, each once.
    void update(float delta) override;

    // ---- State ------------------------------------------------------------------------------
    // The framework's pause / resume, remembered in the node's own flag.
    void PauseNode();
    void ResumeNode();
    bool IsNodePaused() const;

    // Index of the owning active place (-1 none).
    void SetOwnerId(int id) { _ownerId = id; }
    // Adds amount to the owner place's character's life (after the character's damage
    // adjustment), or to the place's durability when it has no character; nothing without
    // an owner place. Defined with the characters.
    void AddOwnerLife(float amount);
    int GetOwnerId() const { return _ownerId; }

    // View-check mode: 0 always in view, -1 never, any other value tested against the view
    // (2 also refreshes the owner's sound volume). Setting a mode fills the check counter and
    // the in-view states: a changed mode asks for one check; a tested mode asks for a check
    // on every draw and starts with states that make its first check count as a change.
    void SetViewCheckMode(int mode);
    int GetViewCheckMode() const { return _viewCheckMode; }
    // The in-view state found by the last view check (1 in view).
    bool IsInView() const { return _currentInView != 0; }

    // The framework's draw, then the view check while its counter asks for one (a positive
    // counter counts down with each check).
    void draw(fw::Renderer* renderer, const fw::Mat4& transform, uint32_t flags) override;
    // Acts only on a changed transform (flags bit 0) or a changed view size since the node's
    // last check (vykcom_ViewSizeChanges), and with an owner place. Without a
    // character the owner's in-view state follows the mode (0 in, -1 out; other modes put the
    // place's touch rectangle, at its base node's scene position and with this node's anchor,
    // against the visible scene), and the owner's sound volume is refreshed when the state
    // changed or the mode is 2. With any owner, a changed state enables or disables the place
    // by its distance-handle mask.
    virtual void CheckInView(uint32_t flags);

    // Removes the physics body component when the node has one.
    void RemovePhysicsBody();
    // When holder holds one of the joints of this node's physics body, the joint is removed
    // from the current scene's physics world and the holder cleared; otherwise nothing.
    void RemoveJoint(fw::PhysicsJoint*& holder);

protected:
    vyk_Node();

    // What every visit reads comes first, within 56 bytes: the two counters and the pending
    // settings, which update(0) looks at on every visit while the deferral counter is 0.
    // Visits left before the pending settings apply.
    int _deferralCounter = 0;
    // Checks left: 0 none, n > 0 that many, -1 on every draw.
    int _viewCheckCounter = 0;
    bool _pendingPositionSet = false;
    bool _pendingPhysicsSet = false;
    bool _pendingPhysicsDynamic = false;
    fw::Vec2 _pendingPosition;
    std::function<void(vyk_Node*)> _pendingCallback;
    uint32_t _pendingPhysicsMask = 0;
    // Bit 0: paused through PauseNode.
    uint64_t _nodeFlags = 0;
    vyk_Slot* _enclosingSlot = nullptr;
    int _viewCheckMode = 1;
    int _previousInView = 0;
    int _currentInView = 0;
    int _ownerId = -1;
    // The view size changes counted at the last view check.
    unsigned _checkedViewSizeChanges = 0;

    // Whether a view check is due: the transform changed (flags bit 0), or the view size did
    // since the last check. Counts this check as the last one.
    bool viewCheckDue(uint32_t flags);

private:
    vyk_Node*& slotPointer(int kind);
    // Adds node to newParent; a node that has a parent is first removed from it (with
    // cleanup) while an extra reference keeps it alive.
    static void moveUnder(fw::Node* node, fw::Node* newParent);

    // The slots and the clipping node are children (or the clipping node's children); the
    // framework's child lists hold the references.
    vyk_Node* _baseSlot = nullptr;
    vyk_Node* _clipperSlot = nullptr;
    fw::ClippingNode* _clipper = nullptr;
    vyk_Node* _extraSlot = nullptr;
};
