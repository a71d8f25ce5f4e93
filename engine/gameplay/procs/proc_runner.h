// The call runner: every proc call of the engine passes through here. A call with parameters
// 1. copies them into a working map as text, expanding the "%RES%" and "%GG%" macros;
// 2. lets "#place" pick another place by name and "#setused" / "#used" set and test that
//    place's used counter (a refused test ends the call with 2, nothing called);
// 3. applies the common "#" parameters, then calls the handler (the proc ":" is the common
//    parameters alone);
// 4. steps the used counter of the place that was tested when the call answered 1;
// 5. runs the "post" proc reference, whose result replaces the call's.
// A call without parameters only calls the handler. Results: 1 true, 0 false, 2 not handled
// or not called, -1 stop; others pass through.
//
// The runner reaches the active places, the current scene and the common parameters through
// services that their own code installs (vykcom_SetProcRunnerServices and
// vykcom_SetCommonParamsHandler); until then a "#place" finds nothing and no "#" key acts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/gameplay/procs/proc_registry.h"
#include "framework/base/value.h"

namespace fw {
class Node;
}
class vyk_Character;
class vyk_Node;

// A place's used counter. A step moves value by step within [minimum, maximum] and keeps
// the value before it as previous. The defaults are those of a cleared place.
struct vyk_UsedCounter
{
    int value = 0;
    int step = 1;
    int maximum = 1;
    int minimum = 0;
    int previous = 0;
};

// previous = value; value += step (summed without overflow), then held to the maximum, else
// to the minimum.
void vykcom_StepUsedCounter(vyk_UsedCounter& counter);

// What the runner needs of the rest of the engine; the active-place table and the scene code
// install these at start-up. A missing function means the service is not there.
struct vykcom_ProcRunnerServices
{
    // The place whose name equals name without regard to case, or null.
    std::function<vyk_ActivePlace*(const std::string& name)> findPlaceByName;
    // The used counter of a place (the record lives in the place).
    std::function<vyk_UsedCounter&(vyk_ActivePlace* place)> usedCounter;
    // Whether the place is disabled (its flags bit 0).
    std::function<bool(vyk_ActivePlace* place)> isPlaceDisabled;
    // The place or character place that owns a node, or null.
    std::function<vyk_ActivePlace*(fw::Node* node)> placeOfNode;
    // The running scene, the argument of calls the runner makes on its own; null between
    // scenes.
    std::function<void*()> currentScene;
};

// Replaces the services (all of them; pass a default-made record to remove them) and returns
// the ones installed before.
vykcom_ProcRunnerServices vykcom_SetProcRunnerServices(vykcom_ProcRunnerServices services);

// The handler of the common "#" parameters, run on the working map of every call that has
// parameters; also the handler of the proc ":". Null until its code installs it.
void vykcom_SetCommonParamsHandler(vyk_ProcHandler handler);
vyk_ProcHandler vykcom_GetCommonParamsHandler();

// Reads "#place", "#setused" and "#used" of the working map. "#place" replaces *place
// (when place is given) by the named place, or null with a log line when there is none.
// "#setused" sets the place's counter fields "value,step,maximum,minimum,previous" (empty
// fields keep theirs). "#used" sets *usedFlag and lets the call go on only when the counter
// moved at its last step (bare) or holds the given number. False: the call must not run.
// Every other key, "#char" included, stays in the map for the handler and changes neither
// the place nor the gate.
bool vykcom_SelectPlaceParams(uint32_t code, const fw::ValueMap& workingMap, vyk_ActivePlace** place,
                              bool* usedFlag);

// Runs one call as described at the top. workingMap, when given, receives the expanded
// parameters so that the caller can read the call flags afterwards. character is accepted
// for the callers' sake and does not change the call. A null handler calls nothing (2).
// Calls nest at most 64 deep: a deeper call is logged once and answers 0, and so does every
// call after it until the outermost call has returned.
int32_t vykcom_CallProc(uint32_t code, void* argument, vyk_ActivePlace* place, vyk_Character* character,
                        vyk_ProcHandler handler, const fw::ValueMap* params, fw::ValueMap* workingMap,
                        intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);

// Runs the "post" reference of the working map after a call that answered resultSoFar for
// place; without a usable reference, or when its proc is unknown (logged), resultSoFar
// stands. The reference's place, when it names one, is the post proc's place. With the used
// flag, a post result of 1 steps the used counter of place.
int32_t vykcom_PostCall(uint32_t code, int32_t resultSoFar, const fw::ValueMap& workingMap,
                        vyk_Character* character, vyk_ActivePlace* place, bool usedFlag, void* argument,
                        intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);

// The runner for a handler: 2 when skipDisabled is set and the place is disabled, or the
// handler is null. spareWord is carried for callers that pass one and is not read.
int32_t vykcom_CallProcFunction(uint32_t code, vyk_ProcHandler handler, void* argument,
                                vyk_ActivePlace* place, const fw::ValueMap* params, intptr_t extra0,
                                intptr_t extra1, intptr_t extra2, intptr_t extra3, intptr_t spareWord,
                                uint8_t skipDisabled);

// The runner for a registry entry: 2 for a null entry or one without handler.
int32_t vykcom_CallProcRecord(uint32_t code, const vyk_ActiveProcEntry* entry, void* argument,
                              vyk_ActivePlace* place, const fw::ValueMap* params, intptr_t extra0,
                              intptr_t extra1, intptr_t extra2, intptr_t extra3, intptr_t spareWord,
                              uint8_t skipDisabled);

// Parses a proc-call text and runs the named proc with its parameters: 2 when the text does
// not parse or names no registered proc (logged).
int32_t vykcom_CallProcByText(uint32_t code, const char* text, void* argument, vyk_ActivePlace* place,
                              intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3,
                              intptr_t spareWord, uint8_t skipDisabled);

// Calls handler, with the current scene as argument, for the place of every child of the
// node's "Base" slot that has one, in child order, and then once for place. Nothing for a
// null handler.
void vykcom_CallProcForChildren(uint32_t code, vyk_Node* node, vyk_ProcHandler handler,
                                const fw::ValueMap* params, vyk_ActivePlace* place, intptr_t extra0,
                                intptr_t extra1, intptr_t extra2, intptr_t extra3);
