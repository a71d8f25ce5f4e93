// The hero's shield: its level spread over the two defence effects (the first carries 0 to 1,
// the second 1 to 2, each showing its share as the alpha of its colours and spinning faster
// the stronger it is), bought with energy. Used by the shield item of the right chest, the
// hero's damage adjustment, the level state and the GIVEDEFENSE console word.
#pragma once

namespace fw {
class ParticleSystem;
}
class vyk_TVCharacter;

// Shows value (clamped to 0..1) on system: its start and end colours take it as alpha (the end
// colour its variance's RGB), both variances alpha 0; the system restarts and keeps running
// only above 0. Returns value - 1, the part left for a next layer; without a system value
// itself.
float SetShieldEffectLevel(fw::ParticleSystem* system, float value);

// Sets the hero's shield to level for price energy. A price above the energy shows the hero's
// want of energy and fails; with check a level above 2 fails (nothing spent). Otherwise the
// energy is paid (never below 0; above 100 only when it was below 100 before) and the two
// defence effects show the level beyond the hero's super shield. False without hero.
bool SetHeroShield(vyk_TVCharacter* hero, float level, float price, bool check);
