// The fire control: the hero throws the bullet kind of the left chest's current item from the
// weapon the item names, paid for with the artefact ("Art") count.
//
// The price checked is the one of the kind that is thrown: the item's kind is selected first.
// The weapon is made active only when it is not the active one already, because activating
// ends a pending shot animation, and a held fire key would then keep the weapon from ever
// firing. Only a shot made is paid: one held back by the kind's shot pause costs nothing and
// leaves the key consumed, so holding the key fires at the pause's pace and pays per shot.
#include <cmath>
#include <string>

#include "engine/core/app/engine_log.h"
#include "engine/core/nodes/scene_coordinates.h"
#include "engine/gameplay/characters/character_weapon.h"
#include "game/hero/hero_controls.h"
#include "game/hero/hero_socket.h"
#include "game/hero/tv_character.h"
#include "game/state/game_state_shell.h"
#include "game/ui/chest.h"
#include "game/ui/chest_creation.h"
#include "game/ui/hud_layer.h"
#include "game/ui/hud_refresh.h"

namespace {

constexpr int WeaponSlot = 0;
const char* const MisfireSound = "misfire.mp3";

// The item's weapon as the hero's active one, with the item's bullet kind; null (logged) when
// the hero lacks the weapon or the weapon the kind.
vyk_CharacterWeapon* armFor(vyk_TVCharacter* hero, const ChestItemState& item)
{
    std::string active;
    vyk_CharacterWeapon* weapon = nullptr;
    if (hero->GetActiveWeaponName(WeaponSlot, active) && active == item.name) {
        weapon = hero->GetActiveWeaponParams(WeaponSlot, nullptr)->weapon;
    } else {
        weapon = hero->SetActiveWeapon(WeaponSlot, item.name, true);
    }
    if (!vykcom_SelectBulletKind(weapon, item.kind)) {
        vykutils_Log("Can't select bullet %s of weapon %s", item.kind.c_str(), item.name.c_str());
        return nullptr;
    }
    return weapon;
}

// The whole bombs a shot of that price takes from the count.
int bombsFor(float price)
{
    return price > 0.0f ? static_cast<int>(std::ceil(price)) : 0;
}

} // namespace

bool FireAction(float, int state, vyk_ConkeySocketHandler* socket)
{
    tvLeftChest* chest = GetDisplayLeftChest();
    if (!chest) return false;
    if (state == 0 || vykcom_SceneIsPaused()) return true;
    if (chest->IsOpen()) {
        chest->Close();
        return false;
    }
    vyk_TVCharacter* hero = HeroOfSocket(socket);
    GameStateShellClass* shell = g_GameStateShell;
    if (!hero || !shell) return false;

    const int current = chest->GetCurrentIndex();
    if (current >= 0 && current < static_cast<int>(chest->Items().size())) {
        const ChestItemState item = chest->Items()[static_cast<std::size_t>(current)];
        if (vyk_CharacterWeapon* weapon = armFor(hero, item)) {
            const float price = weapon->GetBulletsCost();
            if (static_cast<float>(shell->GetArtefactRecord().count) >= price) {
                chest->UseItem(current);
                switch (hero->TryFireActiveWeapon(WeaponSlot, vyk_CharacterWeapon::CurrentKind)) {
                case vyk_ShotResult::Made:
                    PulseWidget(Hud().artButton1.get());
                    shell->GiveArtefact(ArtefactKind_Bomb, fw::Value(-bombsFor(hero->GetActiveWeaponsCost(WeaponSlot))),
                                        -1);
                    shell->UpdateHud();
                    return true;
                case vyk_ShotResult::HeldBack:
                    return true;
                case vyk_ShotResult::Failed:
                    break;
                }
            }
        }
        chest->Refresh();
    }
    hero->PlaySound(MisfireSound, false, 1.0f);
    return false;
}
