// The chest controls: stepping through the items of the display's two chests and using the
// current item of the right chest. A closed chest opens at the first step; an open one steps
// forward to its next counted item (there is no step back). The use key closes an open right
// chest instead of using an item.
#include "engine/core/nodes/scene_coordinates.h"
#include "engine/core/scene/engine_sound.h"
#include "engine/gameplay/characters/character_weapon.h"
#include "game/hero/hero_controls.h"
#include "game/hero/hero_socket.h"
#include "game/hero/tv_character.h"
#include "game/ui/chest.h"
#include "game/ui/chest_creation.h"

namespace {

constexpr int WeaponSlot = 0;
const char* const UsedSound = "chest.mp3";
const char* const RefusedSound = "no.mp3";

// Opens a closed chest, or steps an open one to its next item.
void openOrStep(tvChest& chest)
{
    if (chest.IsOpen())
        chest.NextItem();
    else
        chest.Open();
}

} // namespace

bool UseChestItemAction(float, int state, vyk_ConkeySocketHandler* socket)
{
    if (state == 0 || vykcom_SceneIsPaused()) return true;
    tvRightChest* chest = GetDisplayRightChest();
    if (!chest) return false;
    if (chest->IsOpen()) {
        chest->Close();
        return false;
    }
    if (!HeroOfSocket(socket)) return false;
    const int current = chest->GetCurrentIndex();
    if (current >= 0) vykcom_PlaySoundOnce(chest->UseItem(current) ? UsedSound : RefusedSound);
    chest->ShowCurrentItem();
    return true;
}

bool LeftChestSelectAction(float, int state, vyk_ConkeySocketHandler* socket)
{
    tvLeftChest* chest = GetDisplayLeftChest();
    vyk_TVCharacter* hero = HeroOfSocket(socket);
    if (!chest || !hero) return false;
    if (state == 0 || vykcom_SceneIsPaused()) return true;
    openOrStep(*chest);
    // The hero's active weapon throws the kind of the item now chosen.
    const int current = chest->GetCurrentIndex();
    if (current >= 0 && current < static_cast<int>(chest->Items().size()))
        vykcom_SelectBulletKindOfParams(hero->GetActiveWeaponParams(WeaponSlot, nullptr),
                                        chest->Items()[static_cast<std::size_t>(current)].kind);
    chest->Refresh();
    return true;
}

bool RightChestSelectAction(float, int state, vyk_ConkeySocketHandler* socket)
{
    tvRightChest* chest = GetDisplayRightChest();
    if (!chest || !HeroOfSocket(socket)) return false;
    if (state == 0 || vykcom_SceneIsPaused()) return true;
    openOrStep(*chest);
    chest->Refresh();
    return true;
}
