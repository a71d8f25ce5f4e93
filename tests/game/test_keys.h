// The keys and devices the game's tests press with, as the key sockets receive them: key codes
// of a keyboard and a pad, a keyboard's arrows, and the device keys of one keyboard and one pad.
#pragma once

#include <cstdint>

#include "engine/core/input/key_sockets.h"

namespace gametest::keys {

constexpr uint32_t Keyboard = vykConkey_KeyboardBit;
constexpr uint32_t Pad = vykConkey_PadBit;
constexpr uint32_t KeyLeft = Keyboard | 26, KeyRight = Keyboard | 27, KeyUp = Keyboard | 28;
inline const vyk_DeviceKey KeyboardDevice = vykcom_MakeDeviceKey(1, 2);
inline const vyk_DeviceKey PadDevice = vykcom_MakeDeviceKey(1, 8);

} // namespace gametest::keys
