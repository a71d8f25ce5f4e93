// The built-in Active Proc table and its registration. Entries whose handler is null are
// names only: hooks that the game fills by name, reserved names, and commands whose
// handlers are added to the table as they are written; calling one answers 2.
#include "engine/gameplay/procs/builtin_procs.h"

#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/procs/scene_procs.h"

namespace {

int32_t doNothingProc(uint32_t, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t, intptr_t, intptr_t, intptr_t)
{
    return vykProcResult_False;
}

vyk_ActiveProcEntry builtinProcs[vykcom_BuiltinProcCount] = {
    {":", nullptr, nullptr},
    {"excommand", nullptr, nullptr},
    {"noactive", doNothingProc, nullptr},
    {"place", nullptr, nullptr},
    {"test", nullptr, nullptr},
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
    {"action", nullptr, nullptr},
    {"actcamera", nullptr, nullptr},
    {"selfdelete", nullptr, nullptr},
    {"retposition", nullptr, nullptr},
    {"shot", nullptr, nullptr},
    {"setpos", nullptr, nullptr},
    {"load", vykcom_ProcLoad, nullptr},
    {"setcamerabox", nullptr, nullptr},
    {"operatorcamerafollow", nullptr, nullptr},
    {"_r1", nullptr, nullptr},
    {"footfall", nullptr, nullptr},
    {"callproc", nullptr, nullptr},
    {"log", vykcom_ProcLog, nullptr},
    {"_r2", nullptr, nullptr},
    {"playmovie", nullptr, nullptr},
    {"goto", nullptr, nullptr},
    {"exit", vykcom_ProcExit, nullptr},
};

} // namespace

vyk_ActiveProcEntry* vykcom_BuiltinActiveProcs()
{
    return builtinProcs;
}

void vykcom_RegisterBuiltinProcs()
{
    vyk_ActiveProcEntry& head = vykcom_ActiveProcs();
    head.handler = doNothingProc;
    head.next = &builtinProcs[0];
    for (int row = 0; row + 1 < vykcom_BuiltinProcCount; ++row)
        builtinProcs[row].next = &builtinProcs[row + 1];
}
