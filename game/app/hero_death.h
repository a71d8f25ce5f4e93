// The hero's death: its life callback (installed by vyk_TVCharacter::create) watches the life
// of the current character; once the last life is gone it shows the level's game-over layer
// and queues the rest of the death for the next event poll, outside every handler. There the
// hero either comes back at its respawn point, which the "prolife" artefact set and which
// serves one death only, or the level is loaded again.
#pragma once

#include <cstdint>

#include "engine/gameplay/procs/proc_registry.h"

class vyk_Character;
class vyk_Scene;

// Set while OnHeroLifeChanged runs, so that a change of life inside it is not handled again.
extern bool HeroDeathGuard;

// The hero's life callback, argument the current scene; 0. With the scene, the display's life
// bar and frame and the current character: the life bars are refreshed. When the character's
// health and life count are both gone: its place is disabled, the game-over layer shown and,
// unless a respawn point waits, the game-over picture too (centred on the visible area, shrunk
// to its width); then OnHeroDied is queued with the life total the display showed before.
int32_t OnHeroLifeChanged(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                          intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);

// The second half of a death; the queued call runs it only while scene is current and hero is
// still in it and still dead, and it looks again after each animation it waits for. With a respawn point (used
// up here): "tarvel_bigdamage" when the last blow took more than 0.9 of the life the display had
// shown (lifeShownBefore), else "tarvel_again"; then the hero is enabled, set at the respawn
// place with its life from the scene, the game-over layer hidden and the teleport portal
// stopped. Without one: "tarvel_die", and a level is loaded again ("Cannot load <name> scene."
// when that fails).
void OnHeroDied(vyk_Character* hero, vyk_Scene* scene, float lifeShownBefore);
