// Installs what the option string and scene loading need of raw input and the key sockets:
// the raw-input hook of a new game window, the device enumeration and its log, the key-socket
// rebuild after a load or a change of the number of players, and the players' log.
#pragma once

void vykcom_InstallKeySocketServices();

// "@INFOPLAYERS": one line per binding of a device to a character.
void vykcom_LogKeySocketBindings();
