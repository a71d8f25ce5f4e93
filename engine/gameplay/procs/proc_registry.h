// The registry of named procs: native handlers that scene data and the engine's own events
// call by name. Entries are static records of the program linked into one list behind the
// head entry "[Default]"; the registry links them and never copies, unlinks or frees them.
// Names are compared without regard to case and the first entry of a name wins, so the
// game puts its handlers on the engine's hook names with vykcom_SetProcFunction rather
// than by registering the same names again.
#pragma once

#include <cstdint>

#include "framework/base/value.h"

class vyk_ActivePlace;

// What a proc answers.
enum vykcom_ProcResult : int32_t {
    vykProcResult_Stop = -1,      // a proc list stops here
    vykProcResult_False = 0,      // done, condition does not hold
    vykProcResult_True = 1,       // done, condition holds
    vykProcResult_NotHandled = 2, // not handled, or nothing was called
};

// Event codes of the engine's own events; a place proc gets the index of its row in the
// active-place parameter table instead (21 touch, 49 interval, 99 follow, 132 collision,
// 146 radar, 155 use, 159 init, ...).
enum vykcom_ProcEventCode : uint32_t {
    vykEvent_IdProg = 0x10000,          // "[idprog]" after launch
    vykEvent_GoBackground = 0x10001,    // "appgobackground"
    vykEvent_GoForeground = 0x10002,    // "appgoforeground"
    vykEvent_SkeletonEvent = 0x10003,   // a skeleton event's text run as a proc call
    vykEvent_CheckGGChar = 0x10004,     // "checkggchar"
    vykEvent_SceneLoad = 0x10005,       // "beforecene", "scenebeforeload", "sceneloaded"
    vykEvent_SceneEnter = 0x10006,      // "sceneenter"
    vykEvent_SceneExit = 0x10008,       // "sceneexit"
    vykEvent_SceneInit = 0x10009,       // the scene's own init proc
    vykEvent_AppBeforeLaunch = 0x1000a, // "appbeforelaunch"
    vykEvent_AppLaunch = 0x1000b,       // "applaunch"
    vykEvent_AppClose = 0x1000c,        // "appclose"
    vykEvent_CreateChar = 0x1000e,      // "createchar"
    vykEvent_ExCommand = 0x1000f,       // "excommand"
    vykEvent_AppRelaunch = 0x10010,     // "applaunch" after a change of resolution
    vykEvent_CounterExpired = 0x10011,  // a named counter's proc
    vykEvent_ChangeZoom = 0x1001a,      // "changezoom"
    vykEvent_ScreenResize = 0x1001f,    // "screenresize" and the scene's resize proc
    vykEvent_AfterAnim = 0x20002,       // the proc of an after-animation wait
    vykEvent_TestProc = 0x30001,        // pass and fail procs of "test"
    vykEvent_CallProc = 0x30002,        // the proc named by "callproc"
    vykEvent_WidgetProc = 0x50001,      // a place's widget proc
};

// A proc handler: event code, argument (in most calls the current scene), the place the
// proc runs for (may be null), the call's parameter map (null when the call has none) and
// four event-specific words. The words carry pointers, so they are pointer-sized.
using vyk_ProcHandler = int32_t (*)(uint32_t code, void* argument, vyk_ActivePlace* place,
                                    fw::ValueMap* params, intptr_t extra0, intptr_t extra1, intptr_t extra2,
                                    intptr_t extra3);

// One registry entry. A null name is never found; a null handler marks a name that the game
// may fill.
struct vyk_ActiveProcEntry
{
    const char* name;
    vyk_ProcHandler handler;
    vyk_ActiveProcEntry* next;
};

// The registry's head, the entry "[Default]" whose handler returns 0. Everything
// registered hangs behind it.
vyk_ActiveProcEntry& vykcom_ActiveProcs();

// Appends the chain that starts at first behind the last registered entry. When any name of
// the chain is already registered, the chain is refused as a whole: the name is logged and
// shown in a message box titled "Active Proc already present", and the result is false.
// Names inside the chain are not checked against each other.
bool vykcom_AddProcs(vyk_ActiveProcEntry* first);

// Puts handler on the registered entry of that name and returns its previous handler (null
// when it had none). An unknown name is logged and changes nothing; the result is null.
vyk_ProcHandler vykcom_SetProcFunction(const char* name, vyk_ProcHandler handler);

// The first entry whose name equals name without regard to case, or null (also for a null
// name).
vyk_ActiveProcEntry* vykcom_FindProc(const char* name);
