// The hero's values that the game state covers beyond an engine character's life: the levels
// of its four effects (fire skin, two defences, electro) and its super shield. They belong to
// the game's hero (game/hero); a character that is no hero has every level and the shield at
// 0, and setting them changes nothing.
#pragma once

class vyk_Character;

enum class HeroEffect { FireSkin, Defense, Defense2, Electro };

// Level 0..1 of the effect, 0 without it.
float GetHeroEffectLevel(vyk_Character* hero, HeroEffect effect);
// Shows level (clamped to 0..1) on the effect; nothing without it.
void SetHeroEffectLevel(vyk_Character* hero, HeroEffect effect, float level);
float GetHeroSuperShield(vyk_Character* hero);
void SetHeroSuperShield(vyk_Character* hero, float value);
// Spreads the hero's whole defence over its two defence effects again.
void ReapplyHeroDefence(vyk_Character* hero);
// Sets the hero's whole defence (without price or limit check).
void SetHeroDefence(vyk_Character* hero, float level);
