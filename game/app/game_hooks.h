// The game's handlers of the engine's named hooks: the launch (the game-state shell made and
// its file read, the first scene named), the close (settings written, shell released), the
// characters (a player's place gets the game's hero), the scene changes (the state of the
// level left written and saved; the settings and the previous level's state read into the
// scene entered) and the screen changes (the game's nodes placed again).
//
// Every hook logs one line "Tarvel: hook <name>..." so that a run shows the order of the hooks.
// The hooks of the launch, the close, the characters and the scene changes act only when the
// engine calls them at their own event: scene data may name them as procs, and then their
// extra words are other records (the two places of a collision), so they log the refusal and
// answer 0 without writing through a word.
#pragma once

#include <cstdint>
#include <string>

#include "engine/gameplay/procs/proc_registry.h"

namespace fw::ui {
class TextBMFont;
}

// "[idprog]": the address of the program name into extra0 and extra1 where given; 0.
int32_t GameProcIdProg(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                       intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
// "appbeforelaunch": resolution policy SHOW_ALL, raw input lists keyboards only, five local
// players from offset 5; 0.
int32_t GameProcAppBeforeLaunch(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                                intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
// "applaunch": the interface sounds and the skip picture; at the launch (extra0 0) the
// game-state shell and the menu shell made and the state file read; the first scene "start", type "rlub", expected
// name "start" written through extra1, extra2 and extra3 where given; 0.
int32_t GameProcAppLaunch(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                          intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
// "appclose": the settings file written from the current scene, both shells released; 0.
int32_t GameProcAppClose(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                         intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
// "createchar": extra0 is where the new character goes. A place with a player name gets the
// game's hero (energy 20); another place gets nothing here (the engine makes a plain
// character). 1, or 0 without extra0 or outside the engine's own call.
int32_t GameProcCreateChar(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                           intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
// "checkggchar": 1 when the place exists and has a player ("GG") name, else 0.
int32_t GameProcCheckGGChar(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                            intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
// "beforecene": argument the scene left (null at the first load), extra0 the address of the
// next scene's "name.type" text. With a scene left: the settings written, "curscene" set to
// the next scene (when it is a level) and the level's state put, both in one save of the state
// file, then the game's per-scene pointers forgotten; 0. A reload that KeepLevelStateAtReload
// announced puts nothing.
int32_t GameProcBeforeScene(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                            intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
// "sceneloaded": argument the new scene. The settings read into it; in a level the head-up
// display built, "curscene" recorded (and saved when it changed) and the state of the level
// before read; in another scene the version label shown; 0.
int32_t GameProcSceneLoaded(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                            intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);
// "scenescale", "screenresize", "changezoom": RelayoutGameUi; 1.
int32_t GameProcScreenChanged(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                              intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);

// Announces that the next scene change loads the level sceneName again after a death: that
// change writes nothing over the level's saved state, so the level starts again with what was
// saved when it was entered. Any other scene change forgets the announcement, and so does an
// empty name.
void KeepLevelStateAtReload(const std::string& sceneName);

// Forgets every per-scene pointer of the game: the version label, the head-up display and its
// money label, the menu shell's display nodes and curtain, the respawn place, the exit payment
// of the visit, the display's chests and their icons, the game-over layer and picture.
void ResetGameGlobals();
// Places the game's nodes for the current visible size: an open menu built again (still
// open, its pause state untouched), the head-up display's nodes, the closed chests at their
// homes, and the version label 20 points from the lower-left corner of the visible area.
void RelayoutGameUi();
// The version label of the scene that is no level, or null.
fw::ui::TextBMFont* GetVersionLabel();
