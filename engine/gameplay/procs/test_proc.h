// The "test" proc: the script condition. It checks the conditions named by its keys against
// the calling place ("curphyscontact", "raycast", "lastanim" with "aplist") and then calls the
// "pass" proc reference when all of them held, else the "fail" one, with event 0x30001.
// Without a place it checks nothing, calls nothing and answers 0.
#pragma once

#include <cstdint>

#include "framework/base/value.h"

class vyk_ActivePlace;

// 1 when every present condition held, else 0. extra1 is the contact's other place of a
// collision call.
int32_t vykcom_ProcTest(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                        intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
