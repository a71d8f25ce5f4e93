// Game pads: four polled pad controllers that turn the platform's pad state into the
// framework's controller events (connected, disconnected, button, axis).
//
// Each Win32Controller reads one slot of the platform's pad stand-in (platform/game_pads.h).
// The game window owns four of them, for slots 0 to 3, and the input layer's 0.1 s tick polls
// them through vykcom_UpdateGameControllers. A poll does nothing unless the application runs;
// a connected pad whose packet number has not changed costs one state read; a disconnected pad
// is probed at most once per 2000 ms, and the buttons held when it connects give no events.
#pragma once

#include <cstdint>

#include "framework/runtime/controller.h"
#include "platform/game_pads.h"

namespace fw {
class GLView;
}

// Milliseconds between two probes of a disconnected pad.
constexpr uint64_t vykPad_ProbeIntervalMs = 2000;

class Win32Controller : public fw::Controller
{
public:
    Win32Controller() = default;
    ~Win32Controller() override;

    // One poll step: connection probe, or the changes since the last state as events.
    void poll();
    // Reports the disconnection through the connection event.
    void dispatch();

    uint32_t userIndex = 0;
    bool connected = false;
    uint64_t lastProbeTime = 0;
    platform::PadCapabilities capabilities;
    platform::PadState state;
    platform::PadState previousState;
    uint32_t lastPacket = 0;

private:
    void reportChanges();
};

// Polls the game window's four pads in slot order (nothing for a view without pads).
void vykcom_UpdateGameControllers(fw::GLView* view);

// The clock the pads read, in milliseconds (the platform's tick count unless a test replaces it).
using vyk_PadClock = uint64_t (*)();
void vykcom_SetPadClock(vyk_PadClock clock);
