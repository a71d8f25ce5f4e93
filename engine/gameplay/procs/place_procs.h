// Built-in procs that act on the calling place, its character or another named place:
// "goto" steers the character toward a named place, "setpos" puts a place (or a contact
// partner) where another place is, "retposition" turns a character back to an angle,
// "selfdelete" disables and hides the place, and "footfall" plays a footstep.
#pragma once

#include <cstdint>

#include "framework/base/value.h"

class vyk_ActivePlace;

// Action tag of the "retposition" turn.
constexpr int vykcom_RetPositionTag = 10003;

// "target", "ifdistance", "speed" (1.0), "time" (1.0); 1 in every case.
int32_t vykcom_ProcGoto(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                        intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
// "target", "targetcollisionsubject" (the contact's other place or node, under the collision
// code only), "as"; 1 when the mover was moved, else 0.
int32_t vykcom_ProcSetPos(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                          intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
// "rot" (degrees), "time" (1.0); 1 in every case.
int32_t vykcom_ProcRetPosition(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                               intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
// Disables the place with every mask bit and hides it; 0.
int32_t vykcom_ProcSelfDelete(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                              intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
// The character's footstep: the first footfall name with "right", else the second; 1.
int32_t vykcom_ProcFootfall(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                            intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
