// The common "#" parameters: keys of any proc call that act on the calling place, its
// character or the scene before the proc's own handler runs (show, hide, animation, sound,
// music, physics, targets, placement). The call runner applies them to every call with
// parameters, and the proc ":" is this handler alone.
#pragma once

#include <cstdint>

#include "framework/base/value.h"

class vyk_ActivePlace;

// Action tag of the actions built by the "action" proc; "#stopaction" stops them.
constexpr int vykcom_ActionProcTag = 10001;

// Applies the "##" row keys (in sorted key order), then the "#" keys in their fixed order.
// Extra word 1 carries the radar's node list for "#effect" under the radar code. Always 1.
int32_t vykcom_CommonParamsHandler(uint32_t code, void* argument, vyk_ActivePlace* place,
                                   fw::ValueMap* params, intptr_t extra0, intptr_t extra1, intptr_t extra2,
                                   intptr_t extra3);
