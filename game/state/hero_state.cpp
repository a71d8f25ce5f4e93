// The hero's state values through the accessors of the hero class, 0 without them.
#include "game/state/hero_state.h"

#include <utility>

namespace {

HeroStateAccess& heroAccess()
{
    static HeroStateAccess access;
    return access;
}

} // namespace

void SetHeroStateAccess(HeroStateAccess access)
{
    heroAccess() = std::move(access);
}

float GetHeroEffectLevel(vyk_Character* hero, HeroEffect effect)
{
    return hero && heroAccess().getEffectLevel ? heroAccess().getEffectLevel(hero, effect) : 0.0f;
}

void SetHeroEffectLevel(vyk_Character* hero, HeroEffect effect, float level)
{
    if (hero && heroAccess().setEffectLevel) heroAccess().setEffectLevel(hero, effect, level);
}

float GetHeroSuperShield(vyk_Character* hero)
{
    return hero && heroAccess().getSuperShield ? heroAccess().getSuperShield(hero) : 0.0f;
}

void SetHeroSuperShield(vyk_Character* hero, float value)
{
    if (hero && heroAccess().setSuperShield) heroAccess().setSuperShield(hero, value);
}

void ReapplyHeroDefence(vyk_Character* hero)
{
    if (hero && heroAccess().reapplyDefence) heroAccess().reapplyDefence(hero);
}

void SetHeroDefence(vyk_Character* hero, float level)
{
    if (hero && heroAccess().setDefence) heroAccess().setDefence(hero, level);
}
