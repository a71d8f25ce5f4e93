// The interface buttons' sound names.
#include "engine/core/scene/interface_sounds.h"

std::string ButtonSoundDown;
std::string ButtonSoundUp;
std::string ButtonSoundCancel;
