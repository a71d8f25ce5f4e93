// The proc list runner: a place's (or the scene's) list of five touch procs, or a place's
// five interval procs, run in slot order through the call runner. After each proc the call
// flags of that proc's own parameter map steer the following slots through a gate:
//   "IfResTrue" / "IfResFalse" = "NoMoreCalls" (gate -5) or "NoNextCall" (gate 0), read
//   when the proc answered 1 / 0;
//   "MissNextCalls" = "All" (gate -2147483647) or n (gate 1 - n), read after every proc
//   whose map gives it a value (a bare key has none).
// A set slot runs while the gate is above 0, and raises the gate by one whether it ran or
// not; an empty slot is passed over. A result of -1 ends the list at once.
//
// The call-text parser lowers keys, so the flags are looked up in lower case; their values
// are compared without regard to case. A proc without parameters has no flags: a working map
// still holding an earlier proc's keys never steers the gate.
#pragma once

#include <cstdint>

#include "engine/gameplay/places/active_place.h"

// The gate after a proc that ran with result and left flags (its expanded parameters, or
// null for a proc without any).
int32_t vykcom_NextProcListGate(int32_t gate, int32_t result, const fw::ValueMap* flags);

// Runs count procs of procs (each with its own parameter map) with event 21: argument,
// place and character go to every call, the shared working map receives each proc's
// expanded parameters; the extra words are the character, the point (a fw::Vec2 pointer),
// 0 and the single-mode flag.
void vykcom_CallProcList(const vyk_PlaceProc* procs, int count, void* argument, vyk_ActivePlace* place,
                         const fw::Vec2& point, fw::ValueMap& workingMap, vyk_Character* character,
                         bool singleMode);

// The interval list: nothing while the place is disabled or its intervals are blocked;
// otherwise the five interval procs run through the same gate (event 49, the current scene,
// a fresh working map for each proc, no extra words).
void vykcom_CallIntervalProcList(vyk_ActivePlace* place);
