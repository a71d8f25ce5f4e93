// The "callproc" proc: runs the init proc or numbered use procs of the calling place, or of
// every place that matches a kind filter, at once, after "time" seconds, or when the calling
// place has left the view ("outview"). The procs get event 0x30002. A delayed call runs its
// procs once, on a wait of its own on the calling place's base node; a place released before
// then (even when another place took its slot) is skipped.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/gameplay/places/place_handle.h"
#include "engine/gameplay/procs/proc_registry.h"
#include "framework/base/value.h"

class vyk_ActivePlace;

// One pending call: the place, its stored proc and that proc's map (owned by the place, so
// read only while the handle still answers the place).
struct vykcom_ProcCallRecord
{
    vyk_PlaceHandle place;
    vyk_ProcHandler handler;
    const fw::ValueMap* params;
};

// Calls every record whose place is still there, in order, with the current scene; the last
// proc's result (0 when no record was called).
int32_t vykcom_CallProcRecords(const std::vector<vykcom_ProcCallRecord>& records);

// 0 when nothing was collected or inputs are missing (no scene, place or base node); the last
// result for an immediate call; 1 when a wait started.
int32_t vykcom_ProcCallProc(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                            intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
