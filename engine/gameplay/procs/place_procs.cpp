// "goto", "setpos", "retposition", "selfdelete" and "footfall".
#include "engine/gameplay/procs/place_procs.h"

#include <cmath>
#include <string>

#include "engine/core/data/number_readers.h"
#include "engine/core/nodes/vyk_node.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/procs/proc_helpers.h"
#include "framework/actions/action_motion.h"
#include "framework/base/log.h"

namespace {

// Event code of the collision procs.
constexpr uint32_t CollisionCode = 132;

float floatOr(const fw::ValueMap& map, const char* key, float fallback)
{
    const fw::Value* value = vykcom_FindParam(map, key);
    return value ? vykcom_FloatOr(*value, fallback, key) : fallback;
}

} // namespace

// Builds a move of fixed length: the offset to the target's content node is divided by its own
// length, then multiplied by speed and the global scale. The target's position is read once per
// call, so later moves of the target do not change the vector.
int32_t vykcom_ProcGoto(uint32_t, void*, vyk_ActivePlace* place, fw::ValueMap* params, intptr_t, intptr_t,
                        intptr_t, intptr_t)
{
    if (params == nullptr || place == nullptr || place->character == nullptr) return 1;
    const fw::Value* targetName = vykcom_FindParam(*params, "target");
    vyk_ActivePlace* target = targetName ? vykcom_PlaceNamed(targetName->asString()) : nullptr;
    if (target == nullptr || vykcom_PlaceContentNode(target) == nullptr) return 1;

    const fw::Vec2 delta = vykcom_PlaceContentNode(target)->getPosition() - place->character->getPosition();
    const float scale = vykcom_GetActivePlaceGlobalScale();
    const float distance = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    bool go = true;
    // The threshold is given in unscaled units: 100 at a global scale of 0.5 lets the character go
    // only when it is more than 50 away. Exactly 50 does not pass.
    if (const fw::Value* ifDistance = vykcom_FindParam(*params, "ifdistance"))
        go = distance > vykcom_FloatOr(*ifDistance, 0.0f, "ifdistance") * scale;
    // At zero distance there is no direction, and the division below would have a zero divisor.
    if (!go || distance == 0.0f) return 1;
    // With delta (30, 40), distance 50, scale 1 and speed 2 the factor is 0.04 and the move is
    // (1.2, 1.6), whose length is 2.
    const fw::Vec2 move = delta * (scale * floatOr(*params, "speed", 1.0f) / distance);
    place->character->SetGotoTarget(move, floatOr(*params, "time", 1.0f));
    return 1;
}

int32_t vykcom_ProcSetPos(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                          intptr_t, intptr_t extra1, intptr_t extra2, intptr_t)
{
    if (params == nullptr || argument == nullptr || place == nullptr) return 0;
    vyk_ActivePlace* mover = place;
    fw::Node* fallbackNode = nullptr;
    // An unknown name leaves mover null, and without a contact node the call then ends with 0
    // instead of moving the calling place.
    if (const fw::Value* target = vykcom_FindParam(*params, "target"))
        mover = vykcom_PlaceNamed(target->asString());
    // The contact's other place and node come in the extra words of a collision call only.
    if (vykcom_FindParam(*params, "targetcollisionsubject") != nullptr) {
        // This key overrides "target". Outside a collision call both results are null, so extra
        // words with another meaning are not taken for pointers.
        const bool collision = code == CollisionCode;
        mover = collision ? vykcom_PlaceOfWord(extra1) : nullptr;
        fallbackNode = collision ? reinterpret_cast<fw::Node*>(extra2) : nullptr;
    }
    const fw::Value* as = vykcom_FindParam(*params, "as");
    if (as == nullptr) return 0;
    const vyk_ActivePlace* destination = vykcom_PlaceNamed(as->asString());
    if (destination == nullptr) {
        fw::log("Set pos. %s can't find destanation (as) %s", place->name, as->asString().c_str());
        return 0;
    }
    if (mover != nullptr) {
        if (!mover->physics.dynamic) return 0;
        return mover->PlaceAt(destination) ? 1 : 0;
    }
    // Reached when no place was found to move. The cast of a null node gives null, so a call
    // without a contact node ends in the check below.
    auto* node = dynamic_cast<vyk_Node*>(fallbackNode);
    fw::Node* source = vykcom_PlaceContentNode(destination);
    if (node == nullptr || source == nullptr) return 0;
    return node->CopyPositionFrom(source) ? 1 : 0;
}

int32_t vykcom_ProcRetPosition(uint32_t, void*, vyk_ActivePlace* place, fw::ValueMap* params, intptr_t,
                               intptr_t, intptr_t, intptr_t)
{
    if (params == nullptr || place == nullptr || place->baseNode == nullptr || place->character == nullptr)
        return 1;
    vyk_Character* character = place->character;
    // A turn still running keeps its tag on the character, so a repeated call leaves it alone
    // rather than adding a second rotation.
    if (character->getActionByTag(vykcom_RetPositionTag) != nullptr) return 1;
    const float time = floatOr(*params, "time", 1.0f);
    const fw::Value* rot = vykcom_FindParam(*params, "rot");
    if (rot == nullptr) return 1;
    float current = character->getRotation();
    // Whole turns are dropped and the sign stays: 725 becomes 5 and -725 becomes -5. Otherwise the
    // relative turn below would unwind them too.
    current -= std::trunc(current / 360.0f) * 360.0f;
    character->setRotation(current);
    float wanted = 0.0f;
    if (!vykcom_ReadFloat(*rot, wanted, "rot")) return 1;
    if (current == wanted) return 1;
    fw::RotateBy* turn = fw::RotateBy::create(time, wanted - current);
    if (turn == nullptr) return 1;
    turn->setTag(vykcom_RetPositionTag);
    character->runAction(turn);
    return 1;
}

int32_t vykcom_ProcSelfDelete(uint32_t, void*, vyk_ActivePlace* place, fw::ValueMap*, intptr_t, intptr_t,
                              intptr_t, intptr_t)
{
    if (place == nullptr || place->baseNode == nullptr || place->baseNode->getParent() == nullptr) return 0;
    vykcom_EnableActivePlace(place->index, true, 255);
    vykcom_ShowActivePlace(place->index, true);
    return 0;
}

int32_t vykcom_ProcFootfall(uint32_t, void*, vyk_ActivePlace* place, fw::ValueMap* params, intptr_t, intptr_t,
                            intptr_t, intptr_t)
{
    if (place == nullptr || place->character == nullptr) return 1;
    // Only the presence of the key counts. Its value is not read, and a call without parameters
    // takes the second name.
    const bool right = params != nullptr && vykcom_FindParam(*params, "right") != nullptr;
    const std::string& name = place->footfallNames[right ? 0 : 1];
    if (name.empty())
        fw::log("Can't find footfall sound %s", name.c_str());
    else
        place->character->PlaySound(name, false, 1.0f);
    return 1;
}
