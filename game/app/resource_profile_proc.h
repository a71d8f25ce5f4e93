// "[resinfoprog]": asks about the engine's table of resource profiles (the 13 screen
// resolutions with their resource folders) and fits a view of one size into another.
//
// Mode (extra0) 0 or 1: extra1 is the row index; extra2 points to a word that receives the
// row's address (null for an index outside 0..12); extra3 may point to a bool flag (mode 1:
// true for the source row 0; mode 0: true for no row). Mode 2: extra2 points to a
// ViewFitRecord. Without extra2 nothing is done. Always 0.
#pragma once

#include <cstdint>

#include "engine/gameplay/procs/proc_registry.h"

// Filled by the caller for mode 2; the handler writes scale, offset and result.
struct ViewFitRecord
{
    int32_t unused0;
    int32_t unused1;
    int32_t sourceWidth;
    int32_t availableHeight;
    int32_t targetWidth;
    float scale; // result
    float sourceHeight;
    int32_t unused2;
    float offset;   // result: vertical offset that centres the scaled source
    int32_t result; // set to 0
    bool centre;
};

int32_t GameProcResInfoProg(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                            intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
