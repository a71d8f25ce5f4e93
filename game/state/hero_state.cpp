// The hero's state values, read from and written to the hero's effects and shield.
#include "game/state/hero_state.h"

#include "game/hero/hero_shield.h"
#include "game/hero/tv_character.h"

namespace {

// Translates the state's effect names into the hero's own, so that the getter and the setter below
// share one mapping.
vyk_TVEffect effectOf(HeroEffect effect)
{
    switch (effect) {
    case HeroEffect::FireSkin:
        return vyk_TVEffect::FireSkin;
    case HeroEffect::Defense:
        return vyk_TVEffect::Defence1;
    case HeroEffect::Defense2:
        return vyk_TVEffect::Defence2;
    case HeroEffect::Electro:
        return vyk_TVEffect::Electro;
    }
    // All four enumerators return above; this answers a value cast from outside the enum.
    return vyk_TVEffect::Count;
}

} // namespace

float GetHeroEffectLevel(vyk_Character* character, HeroEffect effect)
{
    const vyk_TVCharacter* hero = vyk_TVCharacter::Of(character);
    // Without a hero the level reads as 0, the same as an effect that is off.
    return hero ? hero->GetEffectStrength(effectOf(effect)) : 0.0f;
}

void SetHeroEffectLevel(vyk_Character* character, HeroEffect effect, float level)
{
    // The level goes through the shield's own setter, which works on the effect object the hero
    // holds.
    if (vyk_TVCharacter* hero = vyk_TVCharacter::Of(character))
        SetShieldEffectLevel(hero->GetEffect(effectOf(effect)), level);
}

float GetHeroSuperShield(vyk_Character* character)
{
    const vyk_TVCharacter* hero = vyk_TVCharacter::Of(character);
    return hero ? hero->GetSuperShield() : 0.0f;
}

void SetHeroSuperShield(vyk_Character* character, float value)
{
    if (vyk_TVCharacter* hero = vyk_TVCharacter::Of(character)) hero->SetSuperShield(value);
}

void ReapplyHeroDefence(vyk_Character* character)
{
    if (vyk_TVCharacter* hero = vyk_TVCharacter::Of(character))
        SetHeroShield(hero, hero->GetDefence(), 0.0f, false);
}

void SetHeroDefence(vyk_Character* character, float level)
{
    // The last two arguments are what leave out the price and the limit check.
    SetHeroShield(vyk_TVCharacter::Of(character), level, 0.0f, false);
}
