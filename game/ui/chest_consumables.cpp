// First aid and the shield.
#include "game/ui/chest_consumables.h"

#include "engine/core/scene/engine_sound.h"
#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "game/hero/hero_shield.h"
#include "game/hero/tv_character.h"
#include "game/ui/chest.h"
#include "game/ui/hud_refresh.h"

namespace {

// Both callbacks apply the effect first and spend the item afterwards, so a use that is refused,
// or finds no hero, costs nothing. The index argument is ignored: what gets spent is the chest's
// current item, so callers should pass that one.
const char* const ShieldSound = "shield.mp3";

} // namespace

bool UseFirstAid(tvChest& chest, int, float amount)
{
    vyk_Character* hero = vykcom_GetCharacterAt(-1);
    if (!hero || !hero->AddHealth(amount)) return false;
    chest.SpendCurrentItem();
    return true;
}

bool UseShield(tvChest& chest, int)
{
    vyk_TVCharacter* hero = vyk_TVCharacter::Of(vykcom_GetCharacterAt(-1));
    if (!hero) return false;
    // On false the energy bar, the sound and the item's count all stay untouched.
    if (!SetHeroShield(hero, hero->GetDefence() + ShieldStep, ShieldPrice, true)) return false;
    chest.SpendCurrentItem();
    RefreshEnergyBar();
    vykcom_PlaySoundOnce(ShieldSound);
    return true;
}
