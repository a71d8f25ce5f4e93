// Raw input: keyboards (and the other input devices) told apart, so several local players can
// each use a keyboard of their own.
//
// The engine sees a device list (handle, type, path), a keyboard registration for its window,
// and one key record per key press or release, carrying the set-1 make code with its E0/E1 and
// break flags and the handle of the device it came from. Two backends serve this interface:
//   - the X input extension (XI2) on a display connection of its own, the program's default:
//     slave devices are listed, raw key events arrive from every keyboard while registered,
//     and evdev key codes become set-1 make codes, so the engine's scan table applies as is;
//   - a scripted backend that tests fill with devices and records.
// Records are delivered only from pumpRawInput(), which the window calls from its event poll,
// and are dropped while the window lacks the focus.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Device types of the device list.
enum class RawDeviceType { Mouse = 0, Keyboard = 1, Hid = 2 };

// Flags of a key record.
constexpr uint16_t RAW_KEY_BREAK = 1; // the key was released
constexpr uint16_t RAW_KEY_E0 = 2;    // extended key, first prefix
constexpr uint16_t RAW_KEY_E1 = 4;    // extended key, second prefix

struct RawInputDevice
{
    uint32_t handle = 0;
    RawDeviceType type = RawDeviceType::Keyboard;
    std::string path; // the device node, else the device's name
};

struct RawKeyRecord
{
    uint32_t device = 0;   // handle of the device the key came from
    uint16_t makeCode = 0; // set-1 make code
    uint16_t flags = 0;    // RAW_KEY_BREAK, RAW_KEY_E0, RAW_KEY_E1
};

// A device arrived or left; the device list itself is read again by the engine when it wants.
struct RawDeviceChange
{
    uint32_t device = 0;
    bool arrived = true;
    std::string path;
};

using RawKeyHandler = std::function<void(const RawKeyRecord&)>;
using RawDeviceChangeHandler = std::function<void(const RawDeviceChange&)>;

// What a raw-input source offers. Implemented by the X backend and the scripted backend.
class RawInputBackend
{
public:
    virtual ~RawInputBackend() = default;
    // Fills the device list; false when the list cannot be read at all.
    virtual bool listDevices(std::vector<RawInputDevice>& devices) = 0;
    // Starts or stops delivering keyboard records; false when that is not possible.
    virtual bool registerKeyboard() = 0;
    virtual bool unregisterKeyboard() = 0;
    virtual bool isKeyboardRegistered() const = 0;
    // Reads what arrived since the last call and hands it to the two handlers.
    virtual void pump(const RawKeyHandler& keys, const RawDeviceChangeHandler& changes) = 0;
};

// The device list of the current backend; false when it cannot be read.
bool listRawInputDevices(std::vector<RawInputDevice>& devices);

// Registration of raw keyboard input for the game window.
bool registerRawKeyboard();
bool unregisterRawKeyboard();
bool isRawKeyboardRegistered();

// Handlers for key records and device changes (empty handlers drop them).
void setRawKeyHandler(RawKeyHandler handler);
void setRawDeviceChangeHandler(RawDeviceChangeHandler handler);

// Whether the game window has the focus; records are dropped while it has not.
void setRawInputWindowFocused(bool focused);

// Delivers what arrived since the last call; the window calls it from its event poll.
void pumpRawInput();

// Replaces the backend (a test installs the scripted one); null restores the X backend.
// Returns the previous one.
std::unique_ptr<RawInputBackend> setRawInputBackend(std::unique_ptr<RawInputBackend> backend);

// The set-1 make code and prefix flags of an evdev key code (the X key code less 8); false
// for a key that has no set-1 code.
bool evdevToMakeCode(unsigned evdevCode, uint16_t& makeCode, uint16_t& flags);

// A backend that tests drive: a fixed device list, scripted records, and counters.
class ScriptedRawInput : public RawInputBackend
{
public:
    std::vector<RawInputDevice> devices;
    bool listFails = false;
    bool registrationFails = false;
    std::vector<RawKeyRecord> pendingKeys;
    std::vector<RawDeviceChange> pendingChanges;
    int listCalls = 0;

    bool listDevices(std::vector<RawInputDevice>& out) override;
    bool registerKeyboard() override;
    bool unregisterKeyboard() override;
    bool isKeyboardRegistered() const override { return registered; }
    void pump(const RawKeyHandler& keys, const RawDeviceChangeHandler& changes) override;

private:
    bool registered = false;
};

} // namespace platform
