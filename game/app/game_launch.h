// The game's launch: the program entry's work, the launch callback that binds the game's
// handlers to the engine's named hooks, and the hooks of the launch itself.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/scene/movie_scene.h"
#include "engine/gameplay/procs/proc_registry.h"

// The program's name: the application's name and the id the "[idprog]" hook answers.
extern const char* const GameProgramName;
// The state file's name inside the user's writable folder ("Tarvel.st" at start).
extern std::string StateFileName;

// The program entry once the command line is one text: refuses a text without "@f" (a
// message box titled "Application close" and status 1), else makes the application with
// GameLaunchCallback, runs it on the narrowed text (GameNarrowCommandLine) and returns the
// run's status; the application has shut down once when it returns. The window maker must
// be installed before (vykcom_SetGLViewFactory).
int GameProgramEntry(const std::string& commandLine);

// The command line as the option string reads it: one byte per character, each character
// of the UTF-8 text cut to the low byte of its 16-bit unit(s). Bytes that are not UTF-8 are
// kept as they are.
std::string GameNarrowCommandLine(const std::string& text);

// The launch callback handed to the application: binds the game's hook handlers by name.
bool GameLaunchCallback();
// Puts the game's handlers on the engine's hook names; true when done.
bool RegisterGameProcs();

// Hook handlers (the registry's handler form).
// Does nothing and answers 0: the game's way to silence a hook.
int32_t GameProcEmpty(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                      intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
// "[idprog]": writes the address of the program name into extra0 and extra1 where given.
int32_t GameProcIdProg(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                       intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
// "appbeforelaunch": resolution policy SHOW_ALL, raw input lists keyboards only, five local
// players from offset 5.
int32_t GameProcAppBeforeLaunch(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                                intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
// "applaunch": names the interface buttons' sounds and the skip picture, and the first
// scene: "start", type "rlub", expected name "start", written
// through the addresses in extra1, extra2 and extra3 where given. extra0 is the relaunch
// word (0 at the application launch).
int32_t GameProcAppLaunch(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                          intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
// "checkggchar": 1 when the place exists and has a player ("GG") name, else 0.
int32_t GameProcCheckGGChar(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                            intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
