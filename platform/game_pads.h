// Game pads read by polling, four slots of one state each, as the engine's pad controllers
// expect: a packet number that steps whenever the state changes, a word of button bits, two
// sticks with y pointing up and two 8-bit triggers.
//
// Two backends serve this interface:
//   - SDL's game controllers, the program's default: a pad keeps its slot while it stays
//     plugged in and a new pad takes the lowest free slot; pads report whatever window has the
//     focus;
//   - a scripted backend that tests fill, with call counters.
#pragma once

#include <cstdint>
#include <memory>

namespace platform {

constexpr int PAD_SLOTS = 4;

// Button bits of PadState::buttons.
constexpr uint16_t PAD_DPAD_UP = 0x0001;
constexpr uint16_t PAD_DPAD_DOWN = 0x0002;
constexpr uint16_t PAD_DPAD_LEFT = 0x0004;
constexpr uint16_t PAD_DPAD_RIGHT = 0x0008;
constexpr uint16_t PAD_START = 0x0010;
constexpr uint16_t PAD_BACK = 0x0020;
constexpr uint16_t PAD_LEFT_THUMB = 0x0040;
constexpr uint16_t PAD_RIGHT_THUMB = 0x0080;
constexpr uint16_t PAD_LEFT_SHOULDER = 0x0100;
constexpr uint16_t PAD_RIGHT_SHOULDER = 0x0200;
constexpr uint16_t PAD_A = 0x1000;
constexpr uint16_t PAD_B = 0x2000;
constexpr uint16_t PAD_X = 0x4000;
constexpr uint16_t PAD_Y = 0x8000;

struct PadState
{
    uint32_t packetNumber = 0;
    uint16_t buttons = 0;
    uint8_t leftTrigger = 0;
    uint8_t rightTrigger = 0;
    int16_t thumbLX = 0;
    int16_t thumbLY = 0; // up is positive
    int16_t thumbRX = 0;
    int16_t thumbRY = 0; // up is positive
};

struct PadCapabilities
{
    bool gamepad = true; // the device is a game pad with the standard layout
};

// What a pad source offers. Slots are 0 to PAD_SLOTS - 1.
class PadBackend
{
public:
    virtual ~PadBackend() = default;
    // The current state of the pad in slot; false when no pad is there.
    virtual bool getState(int slot, PadState& state) = 0;
    // The capabilities of the pad in slot; false when no pad is there.
    virtual bool getCapabilities(int slot, PadCapabilities& capabilities) = 0;
};

// The current backend's answers (the SDL backend unless one was installed).
bool getPadState(int slot, PadState& state);
bool getPadCapabilities(int slot, PadCapabilities& capabilities);

// Replaces the backend (a test installs the scripted one); null restores the SDL backend.
// Returns the previous one.
std::unique_ptr<PadBackend> setPadBackend(std::unique_ptr<PadBackend> backend);

// A backend that tests drive: per slot, whether a pad is there and its state; counts the calls.
class ScriptedPads : public PadBackend
{
public:
    bool present[PAD_SLOTS] = {};
    PadState states[PAD_SLOTS];
    int stateReads[PAD_SLOTS] = {};
    int capabilityReads[PAD_SLOTS] = {};

    // Changes the state of slot and steps its packet number, as a real pad does.
    void change(int slot, const PadState& state);

    bool getState(int slot, PadState& state) override;
    bool getCapabilities(int slot, PadCapabilities& capabilities) override;
};

} // namespace platform
