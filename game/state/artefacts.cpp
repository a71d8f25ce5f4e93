// GameStateShellClass::GiveArtefact: every pickup and gift of the game.
#include <climits>
#include <cmath>
#include <deque>

#include "engine/core/app/engine_log.h"
#include "engine/core/data/string_utils.h"
#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/particles/particle_system.h"
#include "game/hero/tv_character.h"
#include "game/state/checked_numbers.h"
#include "game/state/chest_state.h"
#include "game/state/game_state_shell.h"
#include "game/state/game_values.h"
#include "game/state/money.h"

namespace {

// The value's number: a number-typed value saturated, a text read as its leading integer.
int artefactAmount(const fw::Value& value)
{
    // A number that is not finite is refused by GameReadInt and, not being text, ends as 0. The
    // text "25 coins" gives 25.
    int amount = 0;
    if (GameReadInt(value, amount)) return amount;
    return value.getType() == fw::Value::Type::STRING ? GameTextToInt(value.asString()) : 0;
}

std::deque<std::string> splitAtEquals(const fw::Value& value)
{
    // A value that is no text leaves the list empty, so callers check the size before they index.
    std::deque<std::string> parts;
    if (value.getType() == fw::Value::Type::STRING) vykutils_SplitString(value.asString(), "=", parts, false);
    return parts;
}

// "weapon": bullets for an item of the left chest ("bullet" or "weapon=bullet").
bool giveWeapon(vyk_Character* hero, const fw::Value& value)
{
    // One part is taken as a bullet for "black_gun"; with two or more, the first is the weapon,
    // the second the bullet, and the rest is ignored.
    const std::deque<std::string> parts = splitAtEquals(value);
    std::string weapon;
    std::string bullet;
    if (parts.size() == 1) {
        weapon = "black_gun";
        bullet = parts[0];
    } else if (parts.size() >= 2) {
        weapon = parts[0];
        bullet = parts[1];
    }
    // Both names must match exactly. Without a match no count changes, yet the chest is still
    // refreshed and the caller gets false.
    const int found = g_LeftChest->FindItem(weapon, bullet);
    if (found >= 0) {
        ChestItemState& item = g_LeftChest->Items()[static_cast<std::size_t>(found)];
        item.count = GameSaturatingAdd(item.count, 1);
        // With no current item the one just supplied becomes current. The index has to be set
        // before ApplyCurrentItem, which gives the hero whatever item is current; a selection
        // already made stays.
        if (g_LeftChest->GetCurrentIndex() < 0) {
            g_LeftChest->SetCurrentIndex(found);
            g_LeftChest->ApplyCurrentItem(hero);
        }
    }
    g_LeftChest->Refresh();
    return found >= 0;
}

// "chest": an item of the right chest ("name" or "name=kind", the kind read as the amount too).
bool giveChestItem(const fw::Value& value)
{
    const std::deque<std::string> parts = splitAtEquals(value);
    const std::string name = parts.empty() ? std::string() : parts[0];
    const std::string kind = parts.size() >= 2 ? parts[1] : std::string();
    const int found = g_RightChest->FindItem(name, kind);
    if (found >= 0) {
        ChestItemState& item = g_RightChest->Items()[static_cast<std::size_t>(found)];
        // A lone name adds 1; otherwise the leading integer of the second part is added.
        const int amount = parts.size() >= 2 ? GameTextToInt(parts[1]) : 1;
        // A negative amount may take items away but stops at 0: 2 held and -5 given makes -3,
        // stored as 0.
        item.count = GameClampInt(GameSaturatingAdd(item.count, amount), 0, INT_MAX);
        if (g_RightChest->GetCurrentIndex() < 0) g_RightChest->SetCurrentIndex(found);
    }
    g_RightChest->Refresh();
    return found >= 0;
}

// "prolife": the place becomes the hero's respawn point; a former one is hidden. The hero's
// teleport portal runs while it holds one.
bool giveRespawnPoint(vyk_Character* hero, int placeIndex)
{
    // Tested before anything changes, so an index without a place leaves the former respawn point
    // in force.
    if (!vykcom_GetActivePlace(placeIndex)) return false;
    // Taking the same place again skips this step, as does a former index that no longer has a
    // place.
    if (g_RespawnPlaceIndex != placeIndex && vykcom_GetActivePlace(g_RespawnPlaceIndex))
        vykcom_ShowActivePlace(g_RespawnPlaceIndex, true);
    g_RespawnPlaceIndex = placeIndex;
    // A character that is no hero, or a level without the portal effect, still gets the respawn
    // point; just the portal is left out.
    if (vyk_TVCharacter* tvHero = vyk_TVCharacter::Of(hero))
        if (fw::ParticleSystem* portal = tvHero->GetEffect(vyk_TVEffect::TeleportPortal)) portal->resetSystem();
    return true;
}

} // namespace

// Dispatches on kind and acts on the hero at character index -1. A false result means there was no
// hero, or that the called step reported failure; kinds that merely change a counter report true.
bool GameStateShellClass::GiveArtefact(ArtefactKind kind, const fw::Value& value, int placeIndex)
{
    vyk_Character* hero = vykcom_GetCharacterAt(-1);
    if (!hero) return false;
    switch (kind) {
    case ArtefactKind_Health: {
        const int amount = artefactAmount(value);
        if (amount == 0) return true;
        return hero->AddHealth(static_cast<float>(amount));
    }
    case ArtefactKind_Life: {
        // The sum saturates before it is clamped, so INT_MAX lives plus 1 stays INT_MAX, and 1
        // life with -3 given ends at 0.
        const int count = GameClampInt(GameSaturatingAdd(hero->Life().count, artefactAmount(value)), 0, INT_MAX);
        hero->SetLife(count, hero->Life().health, 0.0f, false);
        return true;
    }
    case ArtefactKind_Money: AnimateMoneyChange(artefactAmount(value), 0.0f); return true;
    case ArtefactKind_Weapon:
        // Without the display's chests these kinds have no counter: nothing changes.
        return g_LeftChest ? giveWeapon(hero, value) : true;
    case ArtefactKind_ChestItem: return g_RightChest ? giveChestItem(value) : true;
    case ArtefactKind_Respawn: return giveRespawnPoint(hero, placeIndex);
    case ArtefactKind_Energy: return SetEnergy(g_Energy + static_cast<float>(artefactAmount(value)));
    default:
        // Kinds without a case of their own end here, the bomb among them. Any kind other than the
        // one the counter holds changes nothing and still reports true.
        if (kind == _artefact.kind)
            _artefact.count = GameClampInt(GameSaturatingAdd(_artefact.count, artefactAmount(value)), 0, INT_MAX);
        return true;
    }
}
