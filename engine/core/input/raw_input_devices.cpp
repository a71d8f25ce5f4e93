// Raw input in the engine: device table, registration, scan table and key records.
#include "engine/core/input/raw_input_devices.h"

#include "engine/core/app/option_string_settings.h"
#include "engine/core/input/key_sockets.h"
#include "framework/base/log.h"
#include "framework/runtime/director.h"
#include "framework/window/glview.h"

#include <vector>

namespace {

// Keeps one process-wide table of input devices, switches raw keyboard registration and passes raw
// keys on to the key sockets. The state sits in a single object that the functions here reach
// through rawState(). Enumeration fills and ages the table, while a device that gives input is
// marked used by its key. A key record goes from the installed handler through the scan table to
// vykcom_ConkeyInput, tagged with a device key built the same way as the table's keys. No record
// arrives by this path until vykcom_SetRawInputWndProc has set the handlers.
struct RawInputState
{
    std::map<uint64_t, vyk_RawInputDevice> devices;
    // The wanted state, not proof of a registration: vykcom_SetRawKeyboard stores it whatever the
    // platform answered.
    bool keyboardSwitch = false;
    bool hooksInstalled = false;
};

RawInputState& rawState()
{
    // Built at the first call, so code running during static initialisation can use it too.
    static RawInputState instance;
    return instance;
}

constexpr size_t MaxPathLength = 254;

// Framework key codes of the make codes 0x00 to 0x53 without prefix; 0 is no key.
constexpr int plainKeys[0x54] = {
    0,   6,   77,  78,  79,  80,  81,  82,  83,  84,  85,  76,  73,  89,  7,   8,   // 00-0F
    140, 146, 128, 141, 143, 148, 144, 132, 138, 139, 119, 121, 164, 14,  124, 142, // 10-1F
    127, 129, 130, 131, 133, 134, 135, 87,  87,  123, 12,  120, 149, 147, 126, 145, // 20-2F
    125, 137, 136, 88,  90,  75,  13,  3,   16,  59,  11,  47,  48,  49,  50,  51,  // 30-3F
    52,  53,  54,  55,  56,  30,  2,   36,  28,  25,  32,  39,  40,  41,  31,  42,  // 40-4F
    43,  44,  45,  46,                                                             // 50-53
};

// The make codes whose prefixed form is another key: (make code, framework key code). Every
// other prefixed make code is no key.
struct PrefixedKey
{
    uint32_t makeCode;
    int keyCode;
};
constexpr PrefixedKey prefixedKeys[] = {{0x1D, 15}, {0x38, 17}, {0x48, 28}, {0x4B, 26}, {0x4D, 27}, {0x50, 29}};

uint32_t kindOf(platform::RawDeviceType type)
{
    switch (type) {
    case platform::RawDeviceType::Mouse: return vykDeviceKind_Mouse;
    case platform::RawDeviceType::Keyboard: return vykDeviceKind_Keyboard;
    case platform::RawDeviceType::Hid: return vykDeviceKind_Hid;
    }
    // 0 shares no bit with any mask, so enumeration passes over a device of an unlisted type.
    return 0;
}

const char* kindNameOf(uint32_t kind)
{
    switch (kind) {
    case vykDeviceKind_Keyboard: return "Keyboard";
    case vykDeviceKind_Mouse: return "Mouse";
    case vykDeviceKind_Hid: return "HID";
    default: return "Unknown";
    }
}

} // namespace

const std::map<uint64_t, vyk_RawInputDevice>& vykcom_GetRawInputDevices() { return rawState().devices; }

void vykcom_ClearRawInputDevices() { rawState().devices.clear(); }

// Make code 0x1D gives 14 without a prefix and 15 through prefixedKeys. Make code 0x47 gives 36
// without a prefix but 0 with one, because the list has no entry for it.
int vykcom_RawScanToKeyCode(uint32_t makeCode, uint32_t flags)
{
    const bool e0 = flags & platform::RAW_KEY_E0;
    const bool e1 = flags & platform::RAW_KEY_E1;
    // Guards the array index below: 0x53 is the last make code with an entry, and 0x54 already
    // answers 0.
    if (makeCode >= sizeof(plainKeys) / sizeof(plainKeys[0])) return 0;
    if (e0 && e1) return 0; // the table's column for both prefixes is empty
    if (!e0 && !e1) return plainKeys[makeCode];
    for (const PrefixedKey& key : prefixedKeys)
        if (key.makeCode == makeCode) return key.keyCode;
    return 0;
}

void vykcom_EnumRawInputDevices()
{
    std::map<uint64_t, vyk_RawInputDevice>& devices = rawState().devices;
    for (auto it = devices.begin(); it != devices.end();) {
        // A new record has presence 1. The first enumeration that does not refresh it takes it to
        // 0 and keeps it, the second takes it to -1 and erases it.
        if (--it->second.presence < 0) {
            it = devices.erase(it);
        } else {
            ++it;
        }
    }

    std::vector<platform::RawInputDevice> listed;
    // Ageing has already run here, so a failed listing counts as a missed enumeration for the
    // whole table.
    if (!platform::listRawInputDevices(listed)) return;
    if (listed.size() > static_cast<size_t>(vykRawInput_MaxDevices)) {
        fw::log("Raw input devices count %d > %d", static_cast<int>(listed.size()), vykRawInput_MaxDevices);
        // The cut comes before the kind filter, so devices of kinds that are not allowed also
        // count towards the limit.
        listed.resize(vykRawInput_MaxDevices);
    }
    const uint32_t allowed = vykcom_Settings().inputDeviceKinds;
    for (const platform::RawInputDevice& device : listed) {
        const uint32_t kind = kindOf(device.type);
        if (!(allowed & kind)) continue;
        vyk_RawInputDevice record;
        record.handle = device.handle;
        record.kind = kind;
        record.kindName = kindNameOf(kind);
        record.path = device.path.substr(0, MaxPathLength);
        const uint64_t key = vykcom_MakeDeviceKey(device.handle, kind);
        auto found = devices.find(key);
        // An unused record that aged out above is not found here, so a device still listed gets a
        // fresh record in the same call and does not vanish from the table.
        if (found == devices.end()) {
            devices.emplace(key, std::move(record));
        } else if (found->second.used) {
            // Only used records are refreshed. They must outlive the ageing because a remade
            // record would start with used false.
            found->second.presence = 1;
        }
    }
}

// Marks existing records only. A device has to be enumerated, with an allowed kind, before it can
// be marked.
bool vykcom_MarkRawDeviceUsed(uint64_t deviceKey)
{
    auto found = rawState().devices.find(deviceKey);
    if (found == rawState().devices.end()) return false;
    // A device that just gave input is present: its record starts a fresh age, so the next
    // enumeration keeps it, used, while it is listed. An unused record's age may already be
    // spent, and ageing would otherwise drop it with its used flag and make it again unused.
    found->second.used = true;
    found->second.presence = 1;
    return true;
}

bool vykcom_IsRawDeviceUsed(uint64_t deviceKey)
{
    auto found = rawState().devices.find(deviceKey);
    return found != rawState().devices.end() && found->second.used;
}

bool vykcom_RegisterRawKeyboard(fw::GLView* view)
{
    if (!view) {
        fw::log("Can't register raw  - GLView is 0");
        return false;
    }
    if (!platform::registerRawKeyboard()) {
        fw::log("Can't register raw keyboard");
        return false;
    }
    // Suppressed only after registration succeeded; otherwise the window's key events would stop
    // with no raw keys to replace them.
    view->setKeyEventsSuppressed(true);
    return true;
}

bool vykcom_UnregisterRawKeyboard(fw::GLView* view)
{
    if (!view) {
        fw::log("Can't unregister raw  - GLView is 0");
        return false;
    }
    if (!platform::unregisterRawKeyboard()) {
        fw::log("Can't unregister raw keyboard");
        return false;
    }
    // Restored only once raw input is off. After a failed unregistration the events stay
    // suppressed, so a key is not reported by both routes.
    view->setKeyEventsSuppressed(false);
    return true;
}

bool vykcom_SetRawKeyboard(bool enable, bool keepSetting)
{
    fw::GLView* view = fw::Director::getInstance()->getOpenGLView();
    const bool result = enable ? vykcom_RegisterRawKeyboard(view) : vykcom_UnregisterRawKeyboard(view);
    // keepSetting lets vykcom_ApplyRawKeyboard, or a temporary change, leave the stored switch
    // alone.
    if (!keepSetting) rawState().keyboardSwitch = enable;
    return result;
}

bool vykcom_ApplyRawKeyboard()
{
    // The result is dropped: a failure shows in the log only, and the caller gets the switch.
    vykcom_SetRawKeyboard(rawState().keyboardSwitch, true);
    return rawState().keyboardSwitch;
}

bool vykcom_GetRawKeyboardSwitch() { return rawState().keyboardSwitch; }

bool vykcom_GetRawKeyboardStartValue() { return vykcom_Settings().rawInputEnabled; }

bool vykcom_SetRawInputWndProc(fw::GLView* view)
{
    // Tested before the view, so a repeated call is refused even with a null view. A call refused
    // for its null view leaves the flag false and can be repeated later.
    if (rawState().hooksInstalled) {
        fw::log("VYK WndProc already set");
        return false;
    }
    if (!view) {
        fw::log("Can't set VYK WndProc! Multy Keyboard and mice will be not supported.");
        return false;
    }
    platform::setRawKeyHandler(vykcom_HandleRawKeyRecord);
    platform::setRawDeviceChangeHandler(vykcom_HandleRawDeviceChange);
    rawState().hooksInstalled = true;
    return true;
}

void vykcom_HandleRawKeyRecord(const platform::RawKeyRecord& record)
{
    // An unmapped key gives 0 and is still delivered, carrying just the keyboard bit as its code.
    const int keyCode = vykcom_RawScanToKeyCode(record.makeCode, record.flags);
    const bool pressed = !(record.flags & platform::RAW_KEY_BREAK);
    // Must match the key made in vykcom_EnumRawInputDevices, or the sockets could not find this
    // device in the table.
    vykcom_ConkeyInput(vykcom_MakeDeviceKey(record.device, vykDeviceKind_Keyboard),
                       static_cast<uint32_t>(keyCode) | vykConkey_KeyboardBit, pressed, 1.0f);
}

void vykcom_HandleRawDeviceChange(const platform::RawDeviceChange& change)
{
    // Both formats take the same arguments in the same order, so keep them alike when changing
    // either.
    fw::log(change.arrived ? "Connected input device id:0x%x name:%s" : "Disconnected input device id:0x%x name:%s",
            change.device, change.path.c_str());
}

void vykcom_LogInputDevices()
{
    for (const auto& entry : rawState().devices) {
        const vyk_RawInputDevice& device = entry.second;
        if (device.handle == 0 && device.kind == 0) continue;
        fw::log("%s name:%s sys.name:%s id:0x%x", device.used ? "ok" : "  ", device.kindName.c_str(),
                device.path.c_str(), device.handle);
    }
}

void vykcom_ResetRawInput()
{
    // Assigns into the same static object, so references to the device table stay valid while its
    // entries go. hooksInstalled becomes false, which lets the handlers be installed again.
    rawState() = RawInputState();
    platform::setRawKeyHandler(nullptr);
    platform::setRawDeviceChangeHandler(nullptr);
}
