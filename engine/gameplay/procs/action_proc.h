// The "action" proc: animates the calling place (its character node when it has one) with
// tint, material, rotation, move, trajectory, scale and skew steps chained into one tagged
// sequence. A "scale" or "skew" step with one number uses it for both axes.
#pragma once

#include <cstdint>

#include "framework/base/value.h"

class vyk_ActivePlace;

// 1 when at least one step was built and run, else 0.
int32_t vykcom_ProcAction(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                          intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
