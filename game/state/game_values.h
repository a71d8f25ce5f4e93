// The running game's values that live beside the scene: the player's money, the hero's energy,
// the on-screen move controls switch and the hero's respawn place. The game-state shell saves
// money and energy into the state map when a level is left and restores them when the next
// level is entered.
#pragma once

// The player's money, never below 0; changed through AnimateMoneyChange (money.h).
extern int g_Money;
// The hero's energy, normally 0 to 100; set to 20 when a hero is made.
extern float g_Energy;
// The on-screen move controls, switched on for the rest of the run by a console word.
extern bool g_TouchControls;
// The place where a dead hero comes back (an active-place index, -1 for none); set by the
// "prolife" artefact and forgotten at every scene change.
extern int g_RespawnPlaceIndex;

// g_Energy := max(0, value), except that a value above 100 while the energy already stands at
// 100 or more stops at 100 (false then); true otherwise.
bool SetEnergy(float value);
