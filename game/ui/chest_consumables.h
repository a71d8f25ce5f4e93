// What the right chest's items do when used: first aid heals the hero, the shield buys
// defence with energy. SetHeroShield is also how the rest of the game sets the hero's defence
// with or without a price: it pays the energy and hands the level to the hero's defence
// effects (hero_state.h), which carry it from 0 to 1 on the first and from 1 to 2 on the second.
#pragma once

#include <functional>

class tvChest;
class vyk_Character;

// Energy a shield step costs, and the defence it adds.
constexpr float ShieldPrice = 8.0f;
constexpr float ShieldStep = 0.2f;
// The highest defence the shield item reaches.
constexpr float ShieldLimit = 2.0f;

// What the head-up display shows when the shield spends energy: the energy bar refreshed after
// a shield was bought, and the warning when the energy is short. The display hands them in
// when it is built; each missing one shows nothing.
struct ShieldEnergyDisplay
{
    std::function<void()> refreshEnergy;
    std::function<void()> notEnoughEnergy;
};
void SetShieldEnergyDisplay(ShieldEnergyDisplay display);

// Pays price from g_Energy and gives the hero the defence level. False, with nothing spent,
// when the price is above the energy (the warning shows) or, with check, when the level is
// beyond the shield's limit.
bool SetHeroShield(vyk_Character* hero, float level, float price, bool check);

// The use callbacks of the right chest's items; true when used (one of the item spent).
bool UseFirstAid(tvChest& chest, int item, float amount);
bool UseShield(tvChest& chest, int item);
