// Hands the key sockets the characters they bind input devices to: the registry's player
// characters, their names and their activation.
#pragma once

void vykcom_InstallCharacterKeySockets();
