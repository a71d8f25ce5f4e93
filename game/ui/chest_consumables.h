// What the right chest's items do when used: first aid heals the hero, the shield buys one
// step of defence with energy (the hero's shield, game/hero/hero_shield.h) and shows the
// energy it cost on the display's energy bar.
#pragma once

class tvChest;

// Energy a shield step costs, and the defence it adds.
constexpr float ShieldPrice = 8.0f;
constexpr float ShieldStep = 0.2f;

// The use callbacks of the right chest's items; true when used (one of the item spent).
bool UseFirstAid(tvChest& chest, int item, float amount);
bool UseShield(tvChest& chest, int item);
