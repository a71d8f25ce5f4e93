// The game's words of the option string (command line and developer console), offered to the
// "excommand" hook before the engine runs the options. Each option is a key letter and the
// rest of the word, already upper case:
//   GIVEALL[=n]      lives, health and energy n, bomb count + n (n 100 by default)
//   GIVEMONEY[=n]    money + n
//   GIVEDEFENSE[=n]  the hero's defence n / 50
//   STATEPATH        a message box with the writable folder
//   STATESETFILE=x   the state file's name becomes x (refused with a path separator or "..")
//   TOUTCHCTRL, TOUCHCTRL  the on-screen move controls on
// Numbers saturate to the int range; a text that is no number gives 0. The game-state shell
// is made before a gift is counted, so the words work on the command line too.
#pragma once

#include <cstdint>

#include "engine/gameplay/procs/proc_registry.h"

// Always 0, so the engine goes on with the options.
int32_t GameProcExCommand(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                          intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
