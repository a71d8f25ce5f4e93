// Raw input in the engine: the table of input devices present, the raw-keyboard registration of
// the game window and the turning of raw key records into engine key codes for the key sockets.
//
// The platform's raw-input stand-in (platform/raw_input.h) lists the devices and delivers one
// record per key with the device it came from; this module keeps the device table the key
// sockets bind players by, applies the allowed device kinds, translates set-1 make codes with
// the engine's scan table, and hands each key to vykcom_ConkeyInput tagged with its device.
//
// Device kinds (bit values, also the high half of a device key): keyboard 2, mouse 4, other
// device 16; the engine's game pads are kind 8.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/raw_input.h"

namespace fw {
class GLView;
}

constexpr uint32_t vykDeviceKind_Keyboard = 2;
constexpr uint32_t vykDeviceKind_Mouse = 4;
constexpr uint32_t vykDeviceKind_Pad = 8;
constexpr uint32_t vykDeviceKind_Hid = 16;

// At most this many devices of the platform's list are examined.
constexpr int vykRawInput_MaxDevices = 47;

struct vyk_RawInputDevice
{
    bool used = false; // the device produced input no handler consumed: it takes part in bindings
    int presence = 1;  // ageing counter: 1 when the record is made, refreshed or marked used
    uint32_t handle = 0;
    uint32_t kind = 0;
    std::string kindName; // "Keyboard", "Mouse", "HID" or "Unknown"
    std::string path;     // at most 254 characters
};

// The device table by device key (handle in the low half, kind in the high half).
const std::map<uint64_t, vyk_RawInputDevice>& vykcom_GetRawInputDevices();
void vykcom_ClearRawInputDevices();

// Refreshes the device table: ages the records (a record unlisted twice is dropped), then adds
// the listed devices whose kind the allowed kinds mask has.
void vykcom_EnumRawInputDevices();

// Marks the device of the key used (it joined the player bindings) and present; false when the
// table has no record for the key.
bool vykcom_MarkRawDeviceUsed(uint64_t deviceKey);
bool vykcom_IsRawDeviceUsed(uint64_t deviceKey);

// Registration of raw keyboard input for the view's window; each logs its failure.
bool vykcom_RegisterRawKeyboard(fw::GLView* view);
bool vykcom_UnregisterRawKeyboard(fw::GLView* view);
// Registers (enable) or unregisters for the director's view; unless keepSetting, the switch
// takes the value enable. Answers the registration's result.
bool vykcom_SetRawKeyboard(bool enable, bool keepSetting);
// Registers or unregisters as the switch says; answers the switch.
bool vykcom_ApplyRawKeyboard();
bool vykcom_GetRawKeyboardSwitch();
// The start value of the switch, applied at launch (option N can turn it off).
bool vykcom_GetRawKeyboardStartValue();

// Installs the engine's raw-input hooks for the view's window, once per process (a second
// call logs "VYK WndProc already set" and answers false).
bool vykcom_SetRawInputWndProc(fw::GLView* view);

// Handles one raw key record: the key code from the scan table, pressed unless the break flag
// is set, to the key sockets with the record's device as a keyboard.
void vykcom_HandleRawKeyRecord(const platform::RawKeyRecord& record);
// Logs a device that arrived or left; the table is refreshed at the next enumeration.
void vykcom_HandleRawDeviceChange(const platform::RawDeviceChange& change);

// The framework key code of a make code with its prefix flags (0: no key).
int vykcom_RawScanToKeyCode(uint32_t makeCode, uint32_t flags);

// "@INFODEVICES": one log line per device of the table.
void vykcom_LogInputDevices();

// Back to the start state (tests): empty table, switch off, no hooks.
void vykcom_ResetRawInput();
