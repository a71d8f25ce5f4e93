// First aid, the shield and the energy it costs.
#include "game/ui/chest_consumables.h"

#include <utility>

#include "engine/core/scene/engine_sound.h"
#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "game/state/game_values.h"
#include "game/state/hero_state.h"
#include "game/ui/chest.h"

namespace {

constexpr float LimitTolerance = 0.00001f;
constexpr float FullEnergy = 100.0f;
const char* const ShieldSound = "shield.mp3";

ShieldEnergyDisplay& energyDisplay()
{
    static ShieldEnergyDisplay display;
    return display;
}

float heroDefence(vyk_Character* hero)
{
    return GetHeroEffectLevel(hero, HeroEffect::Defense) + GetHeroEffectLevel(hero, HeroEffect::Defense2) +
           GetHeroSuperShield(hero);
}

} // namespace

void SetShieldEnergyDisplay(ShieldEnergyDisplay display)
{
    energyDisplay() = std::move(display);
}

bool SetHeroShield(vyk_Character* hero, float level, float price, bool check)
{
    if (price > g_Energy) {
        if (energyDisplay().notEnoughEnergy) energyDisplay().notEnoughEnergy();
        return false;
    }
    if (check && level - ShieldLimit > LimitTolerance) return false;
    const float before = g_Energy;
    float energy = before - price;
    if (energy < 0.0f) energy = 0.0f;
    if (energy > FullEnergy && before >= FullEnergy) energy = FullEnergy;
    g_Energy = energy;
    SetHeroDefence(hero, level);
    return true;
}

bool UseFirstAid(tvChest& chest, int, float amount)
{
    vyk_Character* hero = vykcom_GetCharacterAt(-1);
    if (!hero || !hero->AddHealth(amount)) return false;
    chest.SpendCurrentItem();
    return true;
}

bool UseShield(tvChest& chest, int)
{
    vyk_Character* hero = vykcom_GetCharacterAt(-1);
    if (!hero) return false;
    if (!SetHeroShield(hero, heroDefence(hero) + ShieldStep, ShieldPrice, true)) return false;
    chest.SpendCurrentItem();
    if (energyDisplay().refreshEnergy) energyDisplay().refreshEnergy();
    vykcom_PlaySoundOnce(ShieldSound);
    return true;
}
