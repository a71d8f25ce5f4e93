// The game's Active Procs, called by scene data by name: "getartefact" (a pickup), 
// "scenecompleted" (a priced level exit), "loadlastplayedscene", "loadscene", "openmenu" and
// "menubtnexit".
//
// The actor of a proc (the party that touched or collided) is the other place of a collision
// call (event 132) and the touching character's place of a touch call (event 21); other calls
// have none (logged; the pickup and the exit then do nothing).
#pragma once

#include <cstdint>

#include "engine/gameplay/procs/proc_registry.h"

// Gives each artefact the map names ("bomb", "life", "money", "weapon", "prolife", "chest",
// "health", "energy", in this order) when the actor is the current character; when any gift
// was made the place plays "get" and is disabled. 0.
int32_t GameProcGetArtefact(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                            intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
// A level exit reached by the current character: the price ("money") paid once per visit,
// the level marked completed and the next level loaded (the start scene when the next level
// is not shipped; nothing more after the last level). 0 refused for money, 2 already
// completed in this visit, else 1.
int32_t GameProcSceneCompleted(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                               intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
// The argument (a node, the scene for a widget) flies up out of the screen, then the level of
// "curscene" (or the first level) is loaded. 1.
int32_t GameProcLoadLastPlayedScene(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                                    intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
// Queues the load of the map's "scene". 1.
int32_t GameProcLoadScene(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                          intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
// Opens the menu, or closes it when it is open. 1.
int32_t GameProcOpenMenu(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                         intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
// In a level: back to "start" (the scene resumed first when paused); elsewhere: the program
// ends. 1.
int32_t GameProcMenuBtnExit(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                            intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);

// Forgets that the exit of the running scene was paid (a new visit begins).
void ForgetExitPayment();
