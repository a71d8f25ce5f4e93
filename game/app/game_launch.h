// The game's launch: the launch callback that binds the game's handlers to the engine's named
// hooks, appends the game's Active Procs to the proc registry and installs the game's button
// makers. It runs inside the application's constructor, after the engine linked its built-in
// procs, so every proc exists before the run loop starts.
#pragma once

#include <cstdint>

#include "engine/gameplay/procs/proc_registry.h"

// The launch callback handed to the application; what RegisterGameProcs answers.
bool GameLaunchCallback();
// Puts the game's handlers on the engine's hook names, then appends the game's Active Procs
// ("getartefact", "scenecompleted", "loadlastplayedscene", "loadscene", "openmenu",
// "menubtnexit") as one chain. The chain is linked once: a later call finds it registered and
// leaves the registry as it is. True when the game's procs are in the registry.
bool RegisterGameProcs();

// Does nothing and answers 0: the game's way to silence a hook.
int32_t GameProcEmpty(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                      intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
