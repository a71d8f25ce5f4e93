// Raw input: the current backend, the handlers, the focus gate, the evdev to set-1 mapping and
// the scripted backend.
#include "platform/raw_input.h"

#include "platform/raw_input_x11.h"

#include <utility>

namespace platform {

namespace {

struct RawInputState
{
    std::unique_ptr<RawInputBackend> backend;
    RawKeyHandler keyHandler;
    RawDeviceChangeHandler changeHandler;
    bool focused = true;
};

RawInputState& state()
{
    static RawInputState instance;
    return instance;
}

RawInputBackend& backend()
{
    RawInputState& s = state();
    if (!s.backend) s.backend = createX11RawInput();
    return *s.backend;
}

// evdev codes past the first 83 keys, which share their set-1 make codes, as (evdev, make, flags).
struct ExtendedKey
{
    unsigned evdev;
    uint16_t makeCode;
    uint16_t flags;
};

constexpr ExtendedKey extendedKeys[] = {
    {86, 0x56, 0},           // the key between left shift and Z on 102-key boards
    {87, 0x57, 0},           // F11
    {88, 0x58, 0},           // F12
    {96, 0x1C, RAW_KEY_E0},  // keypad enter
    {97, 0x1D, RAW_KEY_E0},  // right control
    {98, 0x35, RAW_KEY_E0},  // keypad slash
    {99, 0x37, RAW_KEY_E0},  // print screen
    {100, 0x38, RAW_KEY_E0}, // right alt
    {102, 0x47, RAW_KEY_E0}, // home
    {103, 0x48, RAW_KEY_E0}, // up
    {104, 0x49, RAW_KEY_E0}, // page up
    {105, 0x4B, RAW_KEY_E0}, // left
    {106, 0x4D, RAW_KEY_E0}, // right
    {107, 0x4F, RAW_KEY_E0}, // end
    {108, 0x50, RAW_KEY_E0}, // down
    {109, 0x51, RAW_KEY_E0}, // page down
    {110, 0x52, RAW_KEY_E0}, // insert
    {111, 0x53, RAW_KEY_E0}, // delete
    {119, 0x1D, RAW_KEY_E1}, // pause, which the keyboard sends with the second prefix
    {125, 0x5B, RAW_KEY_E0}, // left system key
    {126, 0x5C, RAW_KEY_E0}, // right system key
    {127, 0x5D, RAW_KEY_E0}, // menu
};

} // namespace

bool evdevToMakeCode(unsigned evdevCode, uint16_t& makeCode, uint16_t& flags)
{
    // Escape (1) to keypad dot (83) carry their set-1 make codes as evdev codes.
    if (evdevCode >= 1 && evdevCode <= 0x53) {
        makeCode = static_cast<uint16_t>(evdevCode);
        flags = 0;
        return true;
    }
    for (const ExtendedKey& key : extendedKeys) {
        if (key.evdev == evdevCode) {
            makeCode = key.makeCode;
            flags = key.flags;
            return true;
        }
    }
    return false;
}

bool listRawInputDevices(std::vector<RawInputDevice>& devices)
{
    devices.clear();
    return backend().listDevices(devices);
}

bool registerRawKeyboard()
{
    return backend().registerKeyboard();
}

bool unregisterRawKeyboard()
{
    return backend().unregisterKeyboard();
}

bool isRawKeyboardRegistered()
{
    return backend().isKeyboardRegistered();
}

void setRawKeyHandler(RawKeyHandler handler)
{
    state().keyHandler = std::move(handler);
}

void setRawDeviceChangeHandler(RawDeviceChangeHandler handler)
{
    state().changeHandler = std::move(handler);
}

void setRawInputWindowFocused(bool focused)
{
    state().focused = focused;
}

void pumpRawInput()
{
    RawInputState& s = state();
    if (!s.backend) return; // nothing was ever asked of raw input, so nothing can have arrived
    // Handlers are copied: one of them may replace the handlers or the backend while it runs.
    const RawKeyHandler keys = s.keyHandler;
    const RawDeviceChangeHandler changes = s.changeHandler;
    s.backend->pump(
        [&](const RawKeyRecord& record) {
            if (state().focused && keys) keys(record);
        },
        [&](const RawDeviceChange& change) {
            if (changes) changes(change);
        });
}

std::unique_ptr<RawInputBackend> setRawInputBackend(std::unique_ptr<RawInputBackend> replacement)
{
    std::unique_ptr<RawInputBackend> old = std::move(state().backend);
    state().backend = std::move(replacement);
    return old;
}

bool ScriptedRawInput::listDevices(std::vector<RawInputDevice>& out)
{
    ++listCalls;
    if (listFails) return false;
    out = devices;
    return true;
}

bool ScriptedRawInput::registerKeyboard()
{
    if (registrationFails) return false;
    registered = true;
    return true;
}

bool ScriptedRawInput::unregisterKeyboard()
{
    if (registrationFails) return false;
    registered = false;
    return true;
}

void ScriptedRawInput::pump(const RawKeyHandler& keys, const RawDeviceChangeHandler& changes)
{
    std::vector<RawDeviceChange> changeBatch;
    changeBatch.swap(pendingChanges);
    for (const RawDeviceChange& change : changeBatch)
        changes(change);
    std::vector<RawKeyRecord> keyBatch;
    keyBatch.swap(pendingKeys);
    if (!registered) return; // an unregistered window receives no raw records
    for (const RawKeyRecord& record : keyBatch)
        keys(record);
}

} // namespace platform
