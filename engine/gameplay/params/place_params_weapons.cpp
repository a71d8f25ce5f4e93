// The weapon, trajectory and demeanor rows of a place.
#include <cmath>
#include <deque>
#include <vector>

#include "engine/core/app/application.h"
#include "engine/core/data/number_readers.h"
#include "engine/core/data/string_utils.h"
#include "engine/core/data/text_parsers.h"
#include "engine/gameplay/characters/character_weapon.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/params/place_params_common.h"
#include "engine/gameplay/params/weapon_param_handlers.h"
#include "engine/gameplay/places/active_place.h"
#include "framework/base/log.h"

namespace {

// The weapon rows work on the character of the node's place and depend on each other through the
// row map. The Weapons row rebuilds the weapon list, taking the overrides from the WeaponsParams
// row in the same map; a change of WeaponsParams while the application runs stores the new text
// and then applies the Weapons row again. ActiveWeapons chooses which weapons are in hand. The
// trajectory rows write to the place itself and need no character, while the demeanor rows hand
// their text to the character.
constexpr int weaponSlot = 0;

// Null both for a node without a place and for a place without a character, so one test covers
// both.
vyk_Character* characterOf(fw::Node* node)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    return place ? place->character : nullptr;
}

} // namespace

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamWeapons)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    const std::string text = newValue.asString();
    if (place == nullptr || text.empty()) return newValue;
    vyk_Character* character = place->character;
    if (character == nullptr) {
        fw::log("Set weapons %s for non character AP:%s", text.c_str(), place->name);
        return newValue;
    }
    std::string active;
    // The name must be taken before RemoveWeapons, since the list is rebuilt from nothing and the
    // weapon in hand would otherwise be lost on each change of the row.
    const bool hadActive = character->GetActiveWeaponName(weaponSlot, active);
    character->RemoveWeapons(weaponSlot);

    fw::ValueMap overrides;
    vykcom_ParseKeyValueList(vykcom_GetParamValue(map, vykcom_WeaponsParamsRow, node).asString(), overrides,
                             false, true);
    std::deque<std::string> items;
    vykutils_SplitString(text, ",", items, true);
    for (const std::string& item : items) {
        std::deque<std::string> parts;
        vykutils_SplitString(item, ">>", parts, true);
        // front() on an empty deque is undefined, so an item without parts is passed over. Of an
        // item such as "a>>b" only "a" is used.
        if (parts.empty()) continue;
        // The same overrides go to each weapon of the list; with none, null is passed instead of
        // an empty map.
        character->AddWeapon(weaponSlot, parts.front(), false, overrides.empty() ? nullptr : &overrides);
    }
    if (hadActive) character->SetActiveWeapon(weaponSlot, active, true);
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamWeaponsParams)
{
    // During a scene load the Weapons row reads this value itself.
    if (vykcom_AppState != vykAppState_Running || extra != -1 || key == nullptr || key[0] == '\0' ||
        map == nullptr)
        return newValue;
    (*map)[key] = newValue;
    // The Weapons row reads its overrides from the map, so the new value has to be stored there
    // first; the other way round the weapons would be rebuilt with the old ones.
    vykcom_SetParam(map, node, vykcom_WeaponsRow, 0, 0, nullptr, -1);
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamActiveWeapons)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    const std::string text = newValue.asString();
    vyk_Character* character = place->character;
    if (character == nullptr) {
        if (!text.empty()) fw::log("Set active weapon %s for non character AP:%s", text.c_str(), place->name);
        return newValue;
    }
    // Done before the list is read, so a value that names no weapon leaves slot 0 without an
    // active one.
    character->DeactivateWeapons(weaponSlot);
    std::deque<std::string> items;
    vykutils_SplitString(text, ";", items, false);
    bool activated = false;
    int position = 0;
    for (const std::string& item : items) {
        std::deque<std::string> parts;
        vykutils_SplitString(item, ",", parts, false);
        // The third part names the slot, else the item's place in the list does: in
        // "sword,2;bow,1,3" sword goes to slot 0 with kind 2 and bow to slot 3 with kind 1.
        const int slot = parts.size() > 2 ? vykcom_IntOr(parts[2], position, key) : position;
        // Counted before the empty check, so a skipped item still uses up its position and the
        // items after it keep their slots.
        ++position;
        if (parts.empty()) continue;
        vyk_CharacterWeapon* weapon = character->SetActiveWeapon(slot, parts[0], true);
        if (weapon == nullptr) continue;
        activated = true;
        // An omitted kind selects 0; the fallback -1 lies outside the range and so keeps the
        // weapon's current kind.
        const int kind = parts.size() > 1 ? vykcom_IntOr(parts[1], -1, key) : 0;
        // Kinds outside 0..15 leave the weapon's current kind alone.
        character->SetCurrentWeaponSlot(weapon, kind);
    }
    // One activated weapon is enough to keep the whole text; with none the row is answered empty.
    return activated ? newValue : fw::Value("");
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTrajectoryVertexArray)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    const std::string text = newValue.asString();
    if (place == nullptr || text.empty()) return newValue;
    std::vector<fw::Vec2> points;
    vykcom_ParsePointList(text, points);
    // points dies with this call, so the place builds its own array. Text that yields no points
    // removes the trajectory, unlike an empty value, which keeps it.
    place->SetTrajectory(points.data(), static_cast<int>(points.size()));
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTrajectoryTension)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place) vykcom_ReadFloat(newValue, place->trajectoryTension, key);
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamDemeanor)
{
    if (vyk_Character* character = characterOf(node)) character->LoadDemeanorFile(newValue.asString(), false);
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamDemeanorParams)
{
    vyk_Character* character = characterOf(node);
    if (character == nullptr) return newValue;
    // A text the character refuses is answered as empty, whereas the Demeanor row answers its file
    // name whatever the load returns.
    return character->ParseDemeanor(newValue.asString(), true) ? newValue : fw::Value("");
}
