// Node type tags: the shared tag objects and the type queries.
#include "engine/core/nodes/node_types.h"

#include "framework/scene/node.h"

namespace {

// The tags live for the whole run and are never released. Ref's live-object counter is
// constant-initialised, so constructing them during static initialisation is safe.
vyk_NodeUserData nodeTag;
vyk_CharUserData charTag;
vyk_WeaponUserData weaponTag;
vyk_BulletUserData bulletTag;
vyk_SlotUserData slotTag;

vyk_CharUserData::CurrentCharacterQuery currentCharacterQuery = nullptr;

// The cast is unchecked: user data on a node that reaches these queries must point at a
// vyk_NodeUserData or a class derived from it.
const vyk_NodeUserData* tagOf(const fw::Node* node)
{
    return static_cast<const vyk_NodeUserData*>(node->getUserData());
}

} // namespace

uint32_t vyk_NodeUserData::GetType(const fw::Node*) const
{
    // 0 sets no bit, so no mask finds an engine node, and a null node gives the same answer;
    // vykutils_IsEngineNode tells the two apart.
    return vyk_NodeType::Engine;
}

bool vyk_NodeUserData::IsNode() const
{
    return true;
}

vyk_NodeUserData* vyk_NodeUserData::SharedTag()
{
    return &nodeTag;
}

uint32_t vyk_CharUserData::GetType(const fw::Node* node) const
{
    // Characters share one tag, so the node itself is compared. 10 keeps bit 8 set (10 & 8 = 8),
    // so a mask test for characters matches the player's too.
    if (currentCharacterQuery && node && currentCharacterQuery() == node)
        return vyk_NodeType::PlayerCharacter;
    return vyk_NodeType::Character;
}

vyk_CharUserData* vyk_CharUserData::SharedTag()
{
    return &charTag;
}

void vyk_CharUserData::SetCurrentCharacterQuery(CurrentCharacterQuery query)
{
    currentCharacterQuery = query;
}

uint32_t vyk_WeaponUserData::GetType(const fw::Node*) const
{
    return vyk_NodeType::Weapon;
}

vyk_WeaponUserData* vyk_WeaponUserData::SharedTag()
{
    return &weaponTag;
}

uint32_t vyk_BulletUserData::GetType(const fw::Node*) const
{
    return vyk_NodeType::Bullet;
}

vyk_BulletUserData* vyk_BulletUserData::SharedTag()
{
    return &bulletTag;
}

uint32_t vyk_SlotUserData::GetType(const fw::Node*) const
{
    return vyk_NodeType::Slot;
}

// PassEnclosingSlot stops at nodes that answer false here, so an outer slot is not handed into
// this slot's content.
bool vyk_SlotUserData::IsNode() const
{
    return false;
}

vyk_SlotUserData* vyk_SlotUserData::SharedTag()
{
    return &slotTag;
}

uint32_t vykutils_GetNodeType(const fw::Node* node)
{
    if (!node) return 0;
    // Must precede the virtual call below, which needs a tag object.
    if (!node->getUserData()) return vyk_NodeType::Plain;
    return tagOf(node)->GetType(node);
}

bool vykutils_IsEngineNode(const fw::Node* node)
{
    return node && node->getUserData() && tagOf(node)->IsNode();
}
