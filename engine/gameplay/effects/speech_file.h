// The speech file: the text file that fills the registry of speeches (speech_registry.h) at
// launch. One speech a line:
//
//   # a comment line; blank lines are skipped too
//   name = variant | variant | ... [@ memory, cold, hot]
//
// A variant is "sound[, animation[, stop]]": the sound file the line plays (empty: the line
// stops the speech that plays), the animation shown while it plays, and whether the sound's end
// stops the line ("1", "true", "0" or "false", without regard to case). Items left out keep
// the player's defaults. The counters after "@" are those of the entry's randomizer: how many
// seconds its picks are remembered (0 by default: every pick is fresh), and the last variant of
// the cold and the hot part of the list (by default every variant is in the cold part). Cold
// and hot are held to the list (logged when they are not in it).
//
// Blanks around names and items do not count. A line that breaks these rules, or that names a
// speech a line before it named already, is logged with its number and skipped; the other
// lines still load.
#pragma once

#include <string>

// The speech file the launch loads, found through the search folders.
constexpr const char* vykcom_SpeechFileName = "speech.spc";

// Replaces the registry's entries with the speeches of text; source names the text in the log.
// Returns how many speeches were loaded.
int vykcom_LoadSpeechText(const std::string& text, const std::string& source);

// Loads the speech file fileName through the search folders into the registry. A missing file
// leaves the registry empty (a game may have no speeches); false then and for a file without
// speeches.
bool vykcom_LoadSpeechFile(const char* fileName);

// Unlinks and frees every entry the speech file loaded; the registry is then empty.
void vykcom_ClearSpeeches();
