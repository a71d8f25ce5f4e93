// The sounds the interface buttons play when pressed, released and cancelled. They are empty
// until the game names them at launch; a button plays nothing for an empty name.
#pragma once

#include <string>

extern std::string ButtonSoundDown;
extern std::string ButtonSoundUp;
extern std::string ButtonSoundCancel;
