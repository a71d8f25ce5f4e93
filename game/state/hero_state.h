// The hero's values that the game state covers beyond an engine character's life: the levels
// of its four effects (fire skin, two defences, electro) and its super-shield. These belong
// to the game's hero class; an engine character without them has every level and the shield
// at 0, and setting them changes nothing. The hero class hands its own accessors in through
// SetHeroStateAccess when it exists.
#pragma once

#include <functional>

class vyk_Character;

enum class HeroEffect { FireSkin, Defense, Defense2, Electro };

struct HeroStateAccess
{
    // Level 0..1 of the effect, 0 without it.
    std::function<float(vyk_Character*, HeroEffect)> getEffectLevel;
    // Sets the effect's level (clamped to 0..1); nothing without the effect.
    std::function<void(vyk_Character*, HeroEffect, float)> setEffectLevel;
    std::function<float(vyk_Character*)> getSuperShield;
    std::function<void(vyk_Character*, float)> setSuperShield;
    // Spreads the hero's whole defence over its defence effects again.
    std::function<void(vyk_Character*)> reapplyDefence;
    // Sets the hero's whole defence (without price or limit check).
    std::function<void(vyk_Character*, float)> setDefence;
};

void SetHeroStateAccess(HeroStateAccess access);

float GetHeroEffectLevel(vyk_Character* hero, HeroEffect effect);
void SetHeroEffectLevel(vyk_Character* hero, HeroEffect effect, float level);
float GetHeroSuperShield(vyk_Character* hero);
void SetHeroSuperShield(vyk_Character* hero, float value);
void ReapplyHeroDefence(vyk_Character* hero);
void SetHeroDefence(vyk_Character* hero, float level);
