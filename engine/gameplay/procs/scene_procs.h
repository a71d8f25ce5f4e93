// The built-in procs that reach beyond one place: "scene" loads another scene, "load" loads
// content into the calling place, "playmovie" plays movies, "exit" asks the application to end
// and "log" writes its parameters to the engine log. They are reached through the proc
// registry by name.
#pragma once

#include <cstdint>

#include "framework/base/value.h"

class vyk_ActivePlace;

// "Load" (any case): the scene to load (type "rlu"). 0 without the key or when the scene loaded or was
// handed to the next event poll; -2 with the message box "Cannot load <name> scene." when
// the load failed.
int32_t vykcom_ProcScene(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                         intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
// The call's map is the content description of the place; 0 without a place.
int32_t vykcom_ProcLoad(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                        intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
// Plays the movie text of every key "armature" (any case), keys in order; 0 without a map,
// else 1. A movie asked for while the application does not run is refused (logged).
int32_t vykcom_ProcPlayMovie(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                             intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
// Requests the end of the application; 1.
int32_t vykcom_ProcExit(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                        intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
// Logs every entry as "key=value", keys in order; 0 without a map, else 1.
int32_t vykcom_ProcLog(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                       intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
