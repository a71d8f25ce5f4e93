// The hero's shield on its two defence effects, and its energy price.
#include "game/hero/hero_shield.h"

#include <algorithm>

#include "framework/base/color.h"
#include "framework/particles/particle_system.h"
#include "game/hero/tv_character.h"
#include "game/state/game_values.h"
#include "game/ui/hud_refresh.h"

namespace {

constexpr float MaxShieldLevel = 2.0f;
constexpr float FullEnergy = 100.0f;

// colour's RGB, as 8-bit channels, with alpha.
fw::Color4F withAlpha(const fw::Color4F& colour, float alpha)
{
    return fw::Color4F(fw::Color3B(colour), alpha);
}

} // namespace

float SetShieldEffectLevel(fw::ParticleSystem* system, float value)
{
    if (system == nullptr) return value;
    const float alpha = std::clamp(value, 0.0f, 1.0f);
    system->setStartColor(withAlpha(system->getStartColor(), alpha));
    system->setEndColor(withAlpha(system->getEndColorVar(), alpha));
    system->setStartColorVar(withAlpha(system->getStartColorVar(), 0.0f));
    system->setEndColorVar(withAlpha(system->getEndColorVar(), 0.0f));
    system->resetSystem();
    if (!(alpha > 0.0f)) system->stopSystem();
    return value - 1.0f;
}

bool SetHeroShield(vyk_TVCharacter* hero, float level, float price, bool check)
{
    if (hero == nullptr) return false;
    if (price > g_Energy) {
        ShowNotEnoughEnergy();
        return false;
    }
    if (check && level - MaxShieldLevel > 0.00001f) return false;
    const float before = g_Energy;
    g_Energy = std::max(0.0f, before - price);
    if (g_Energy > FullEnergy && before >= FullEnergy) g_Energy = FullEnergy;

    // The level is the whole defence: the super shield holds its own part, the layers show
    // the rest.
    fw::ParticleSystem* first = hero->GetEffect(vyk_TVEffect::Defence1);
    const float rest = SetShieldEffectLevel(first, level - hero->GetSuperShield());
    if (first) first->setEndSpin(-50.0f - 150.0f * first->getStartColor().a);
    fw::ParticleSystem* second = hero->GetEffect(vyk_TVEffect::Defence2);
    SetShieldEffectLevel(second, rest);
    if (second) second->setEndSpin(50.0f + 150.0f * second->getStartColor().a);
    return true;
}
