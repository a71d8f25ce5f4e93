// The built-in "shot" proc: fires the active weapon of the calling place's character.
#pragma once

#include <cstdint>

#include "engine/gameplay/procs/proc_registry.h"

// Needs the place, its base node and its character, else answers 1 (the list goes on as after
// a true result); fires the active weapon of slot 0 with its current kind: 1 when it fired,
// 2 when it did not.
int32_t vykcom_ProcShot(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                        intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
