// Node type tags: every node the engine makes carries, as its user-data pointer, a shared tag
// object that tells what kind of engine object the node is. The tag answers type flags that
// are bits, so callers test them with masks:
//   0 engine node (vyk_Node), 1 plain framework node (no user data), 4 active place,
//   8 character, 10 the current player's character, 16 weapon, 32 bullet, 512 slot.
// One tag object of each class lives for the whole run; nodes only point at it.
#pragma once

#include <cstdint>

#include "framework/base/ref.h"

namespace fw {
class Node;
}

// The type flag values reported by the tags.
struct vyk_NodeType
{
    static constexpr uint32_t Engine = 0;
    static constexpr uint32_t Plain = 1;
    static constexpr uint32_t ActivePlace = 4;
    static constexpr uint32_t Character = 8;
    static constexpr uint32_t PlayerCharacter = 10;
    static constexpr uint32_t Weapon = 16;
    static constexpr uint32_t Bullet = 32;
    static constexpr uint32_t Slot = 512;
};

// Base tag, carried by plain engine nodes. The active place record derives from it and is
// itself the user data of its base node.
class vyk_NodeUserData : public fw::Ref
{
public:
    vyk_NodeUserData() = default;
    ~vyk_NodeUserData() override = default;

    // The type flags of node, which carries this tag (a tag may answer per node).
    virtual uint32_t GetType(const fw::Node* node) const;
    // True when the node carrying this tag is an engine node.
    virtual bool IsNode() const;

    // The tag shared by every vyk_Node.
    static vyk_NodeUserData* SharedTag();
};

// Tag of characters: 10 for the current player's character, 8 for any other.
class vyk_CharUserData : public vyk_NodeUserData
{
public:
    // Answers the node of the current player's character, or null; installed by the
    // character registry, which owns that knowledge.
    using CurrentCharacterQuery = const fw::Node* (*)();

    uint32_t GetType(const fw::Node* node) const override;

    static vyk_CharUserData* SharedTag();
    // Installs the query (null removes it; without one, every character answers 8).
    static void SetCurrentCharacterQuery(CurrentCharacterQuery query);
};

// Tag of weapons (16).
class vyk_WeaponUserData : public vyk_NodeUserData
{
public:
    uint32_t GetType(const fw::Node* node) const override;
    static vyk_WeaponUserData* SharedTag();
};

// Tag of bullets (32).
class vyk_BulletUserData : public vyk_NodeUserData
{
public:
    uint32_t GetType(const fw::Node* node) const override;
    static vyk_BulletUserData* SharedTag();
};

// Tag of slot containers (512); a slot is not an engine node.
class vyk_SlotUserData : public vyk_NodeUserData
{
public:
    uint32_t GetType(const fw::Node* node) const override;
    bool IsNode() const override;
    static vyk_SlotUserData* SharedTag();
};

// The type flags of node: 0 for null, 1 for a node without user data, else its tag's answer.
uint32_t vykutils_GetNodeType(const fw::Node* node);
// True when node carries a tag that calls it an engine node: vyk_Node and its subclasses and
// nodes carrying an active place, not slots.
bool vykutils_IsEngineNode(const fw::Node* node);
