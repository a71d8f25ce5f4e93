// The camera procs. The camera is the scene's world layer: "actcamera" runs scripted
// rotation and move steps on it, "setcamerabox" makes a place's node the follower's
// temporary target, and "operatorcamerafollow" is the follow proc that steers the layer
// toward its target with a look-ahead in the direction of movement, inside the scene bounds.
#pragma once

#include <cstdint>

#include "framework/base/value.h"

class vyk_ActivePlace;

// Steps "rotate" (angle, time) and "move" (x, y, time) of the world layer, with the "tag",
// "noreset", "reset" and "infinit" keys of "action". 1 when a step ran.
int32_t vykcom_ProcActCamera(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                             intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
// The place's base node becomes the temporary follow target for "time" seconds (-1, no
// limit) with "steps" as its step divider (2.0). 1 when it did, else 0.
int32_t vykcom_ProcSetCameraBox(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                                intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
// The follow operator: under the follow code 99, extra1 and extra2 point to the target's
// previous and current points; other calls do nothing.
// The view it keeps inside the bounds is the scene's view size (the visible size times the
// scene's view scale). Always 1.
int32_t vykcom_ProcOperatorCameraFollow(uint32_t code, void* argument, vyk_ActivePlace* place,
                                        fw::ValueMap* params, intptr_t extra0, intptr_t extra1,
                                        intptr_t extra2, intptr_t extra3);
