// vyk_ActivePlace: the switches of a place's physics body (dynamic, gravity, collision and
// contact-test masks), building the body again from the place's description, and keeping the
// place's joint holder in step with the framework, which destroys a joint whenever one of its
// bodies goes.
#include "engine/core/nodes/vyk_node.h"
#include "engine/core/scene/param_tables.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/physics/physics_body.h"
#include "framework/physics/physics_joint.h"

namespace {

constexpr int rowPhysicsJoint = 102;

// Mask bits of SetPhysicsDynamic: this place, and the places hanging in its "Base" slot.
constexpr uint32_t maskSelf = 1 | 2;
constexpr uint32_t maskChildren = 8;

fw::PhysicsBody* bodyOf(const vyk_ActivePlace& place)
{
    fw::Node* node = place.GetBodyNode();
    return node ? node->getPhysicsBody() : nullptr;
}

// The places whose base node hangs in the "Base" slot of node, which is never made here.
std::vector<vyk_ActivePlace*> placesInBaseSlot(fw::Node* node, const vyk_ActivePlace* self)
{
    std::vector<vyk_ActivePlace*> found;
    if (dynamic_cast<vyk_Node*>(node) == nullptr) return found;
    fw::Node* slot = node->getChildByName(vyk_Node::SlotKindName(vyk_Node::SlotBase));
    if (slot == nullptr) return found;
    for (fw::Node* child : slot->getChildren()) {
        vyk_ActivePlace* place = vykcom_GetActivePlaceOfNode(child);
        if (place && place != self) found.push_back(place);
    }
    return found;
}

} // namespace

fw::Node* vyk_ActivePlace::GetBodyNode() const
{
    if (character) return character;
    return baseNode;
}

bool vyk_ActivePlace::RebuildBody()
{
    const bool built = vykcom_CreatePhysicsBody(GetBodyNode(), physics, touchOffset);
    // The old body took its joints with it: the joint row makes the place's joint again.
    if (built) RemakeJoint();
    return built;
}

void vyk_ActivePlace::RemakeJoint()
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene == nullptr || baseNode == nullptr) return;
    vykcom_SetParam(&scene->GetAdjustMap(), baseNode, rowPhysicsJoint, 0, 0, nullptr, -1);
}

bool vyk_ActivePlace::SyncPhysicsDynamic(bool dynamic)
{
    fw::PhysicsBody* body = bodyOf(*this);
    if (body == nullptr) return false;
    if (body->isDynamic() != dynamic) {
        physics.dynamic = dynamic;
        RebuildBody();
        body = bodyOf(*this);
        if (body == nullptr) return false;
    }
    physics.dynamic = body->isDynamic();
    return physics.dynamic;
}

bool vyk_ActivePlace::SetPhysicsDynamic(bool dynamic, uint32_t mask, bool direct)
{
    if (direct) {
        if (auto* node = dynamic_cast<vyk_Node*>(GetBodyNode()))
            node->SetPhysicsDynamicDeferred(dynamic, mask);
        for (vyk_ActivePlace* child : placesInBaseSlot(GetBodyNode(), this))
            if (auto* node = dynamic_cast<vyk_Node*>(child->baseNode))
                node->SetPhysicsDynamicDeferred(dynamic, mask);
        return true;
    }
    bool allDone = true;
    if (mask & maskSelf) allDone = SyncPhysicsDynamic(dynamic) == dynamic;
    if (mask & maskChildren) {
        for (vyk_ActivePlace* child : placesInBaseSlot(GetBodyNode(), this))
            allDone = child->SyncPhysicsDynamic(dynamic) == dynamic && allDone;
    }
    return allDone;
}

bool vyk_ActivePlace::SetGravityEnabled(bool enabled)
{
    fw::PhysicsBody* body = bodyOf(*this);
    if (body == nullptr) return false;
    body->setGravityEnable(enabled);
    physics.gravity = body->isGravityEnabled();
    return physics.gravity;
}

void vyk_ActivePlace::SetCollisionBitmask(uint32_t mask)
{
    if (fw::PhysicsBody* body = bodyOf(*this)) body->setCollisionBitmask(mask);
}

void vyk_ActivePlace::SetContactTestBitmask(uint32_t mask)
{
    if (fw::PhysicsBody* body = bodyOf(*this)) body->setContactTestBitmask(mask);
}

void vyk_ActivePlace::HoldJoint(fw::PhysicsJoint* made)
{
    joint = made;
    if (made == nullptr) return;
    made->addDestroyListener(this, [this](fw::PhysicsJoint* gone) {
        if (joint == gone) joint = nullptr;
    });
}
