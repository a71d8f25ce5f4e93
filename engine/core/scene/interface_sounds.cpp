// The interface buttons' sound names.
#include "engine/core/interface_sounds.h"

std::string ButtonSoundDown;
std::string ButtonSoundUp;
std::string ButtonSoundCancel;
