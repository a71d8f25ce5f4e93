// The built-in Active Proc table and its registration. Entries whose handler is null are
// names only: hooks that the game fills by name, reserved names, and commands whose
// handlers are added to the table as they are written; calling one answers 2.
#include "engine/gameplay/procs/builtin_procs.h"

#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/procs/action_proc.h"
#include "engine/gameplay/procs/callproc_proc.h"
#include "engine/gameplay/procs/camera_procs.h"
#include "engine/gameplay/procs/common_params.h"
#include "engine/gameplay/procs/place_procs.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "engine/gameplay/procs/scene_procs.h"
#include "engine/gameplay/procs/shot_proc.h"
#include "engine/gameplay/procs/test_proc.h"
#include "engine/gameplay/procs/way_procs.h"

namespace {

// Links a fixed table of named commands into the registry's chain of Active Procs. Registration
// starts at the registry's head entry, points it at row 0, then points each row at its successor,
// so table order becomes chain order. The rows live in static storage and stay writable, because
// registration writes their links and handlers may be filled in later. The proc that does nothing
// serves the head entry and the names that need a handler without an effect.
int32_t doNothingProc(uint32_t, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t, intptr_t, intptr_t, intptr_t)
{
    return vykProcResult_False;
}

// The third column is the link to the next entry, null until registration. Keep the rows and the
// count in step: a 50th row would not compile, while a missing one would leave a zeroed entry
// linked at the end.
vyk_ActiveProcEntry builtinProcs[vykcom_BuiltinProcCount] = {
    {":", vykcom_CommonParamsHandler, nullptr},
    {"excommand", nullptr, nullptr},
    {"noactive", doNothingProc, nullptr},
    {"place", vykcom_ProcPlace, nullptr},
    {"test", vykcom_ProcTest, nullptr},
    {"onstartway", doNothingProc, nullptr},
    {"onstopway", doNothingProc, nullptr},
    {"onstepway", doNothingProc, nullptr},
    {"appbeforelaunch", nullptr, nullptr},
    {"applaunch", nullptr, nullptr},
    {"beforecene", nullptr, nullptr},
    {"changescene", nullptr, nullptr},
    {"scene", vykcom_ProcScene, nullptr},
    {"appclose", nullptr, nullptr},
    {"createchar", vykcom_ProcCreateChar, nullptr},
    {"checkggchar", nullptr, nullptr},
    {"sceneenter", nullptr, nullptr},
    {"scenebeforeload", nullptr, nullptr},
    {"sceneloaded", nullptr, nullptr},
    {"sceneexit", nullptr, nullptr},
    {"scenescale", nullptr, nullptr},
    {"screenresize", nullptr, nullptr},
    {"changezoom", nullptr, nullptr},
    {"TouchBeg", nullptr, nullptr},
    {"TouchMove", nullptr, nullptr},
    {"TouchEnd", nullptr, nullptr},
    {"MouseBeg", nullptr, nullptr},
    {"MouseMove", nullptr, nullptr},
    {"MouseEnd", nullptr, nullptr},
    {"MouseScroll", nullptr, nullptr},
    {"[idprog]", nullptr, nullptr},
    {"[resinfoprog]", nullptr, nullptr},
    {"action", vykcom_ProcAction, nullptr},
    {"actcamera", vykcom_ProcActCamera, nullptr},
    {"selfdelete", vykcom_ProcSelfDelete, nullptr},
    {"retposition", vykcom_ProcRetPosition, nullptr},
    {"shot", vykcom_ProcShot, nullptr},
    {"setpos", vykcom_ProcSetPos, nullptr},
    {"load", vykcom_ProcLoad, nullptr},
    {"setcamerabox", vykcom_ProcSetCameraBox, nullptr},
    {"operatorcamerafollow", vykcom_ProcOperatorCameraFollow, nullptr},
    {"_r1", nullptr, nullptr},
    {"footfall", vykcom_ProcFootfall, nullptr},
    {"callproc", vykcom_ProcCallProc, nullptr},
    {"log", vykcom_ProcLog, nullptr},
    {"_r2", nullptr, nullptr},
    {"playmovie", vykcom_ProcPlayMovie, nullptr},
    {"goto", vykcom_ProcGoto, nullptr},
    {"exit", vykcom_ProcExit, nullptr},
};

} // namespace

vyk_ActiveProcEntry* vykcom_BuiltinActiveProcs()
{
    // Hands out the live rows, not a copy, so a handler written through this pointer changes the
    // registered entry.
    return builtinProcs;
}

void vykcom_RegisterBuiltinProcs()
{
    // Must stay a reference: a copy would leave the registry's own head unlinked.
    vyk_ActiveProcEntry& head = vykcom_ActiveProcs();
    head.handler = doNothingProc;
    // Replaces whatever followed the head, so entries linked directly behind it earlier would drop
    // out of the chain.
    head.next = &builtinProcs[0];
    // The last pass has row 47 and links it to row 48.
    for (int row = 0; row + 1 < vykcom_BuiltinProcCount; ++row)
        builtinProcs[row].next = &builtinProcs[row + 1];
    vykcom_SetCommonParamsHandler(vykcom_CommonParamsHandler);
}
