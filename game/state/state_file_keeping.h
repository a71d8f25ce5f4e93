// What becomes of a state file the game cannot read: a damaged one is moved beside itself
// under a name of its own ("Tarvel.st.damaged-1", then -2, ...), so that the next save never
// replaces the player's only copy and no earlier kept copy is overwritten; one the program
// may not open stays where it is.
#pragma once

#include <string>

// True when the file at path can be opened for reading.
bool CanOpenStateFile(const std::string& path);

// Moves the file at path to the first free "<path>.damaged-<n>" beside it; answers that path,
// or "" when no name was free or the move failed (the file then stays where it was).
std::string KeepStateFileAside(const std::string& path);
