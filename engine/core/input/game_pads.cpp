// Game pads: the poll of one pad controller and the poll of the game window's four.
#include "engine/core/input/game_pads.h"

#include "engine/core/app/application.h"
#include "engine/core/app/game_window.h"
#include "framework/runtime/director.h"
#include "framework/runtime/event_controller.h"
#include "framework/runtime/event_dispatcher.h"
#include "platform/tick_count.h"

namespace {

// Compares each connected pad's fresh state with the one last reported and sends the differences
// as controller events, while a slot without a pad is probed at intervals.
// vykcom_UpdateGameControllers drives this by calling poll on each slot in turn, so events go out
// inside that call. The pads share one replaceable clock, which times the probes and nothing else.
// Connecting copies the first state as the baseline, and reportChanges moves that baseline on.
vyk_PadClock padClock = &platform::getTickCount64;

// Pairs one bit of the platform's button word with the key reported for it; a button without a row
// gives no events.
struct PadButton
{
    uint16_t bit;
    int key;
};

// Button bits in the order their events go out, with the framework's controller keys.
constexpr PadButton padButtons[] = {
    {platform::PAD_DPAD_UP, fw::Controller::BUTTON_DPAD_UP},
    {platform::PAD_DPAD_DOWN, fw::Controller::BUTTON_DPAD_DOWN},
    {platform::PAD_DPAD_LEFT, fw::Controller::BUTTON_DPAD_LEFT},
    {platform::PAD_DPAD_RIGHT, fw::Controller::BUTTON_DPAD_RIGHT},
    {platform::PAD_A, fw::Controller::BUTTON_A},
    {platform::PAD_B, fw::Controller::BUTTON_B},
    {platform::PAD_X, fw::Controller::BUTTON_X},
    {platform::PAD_Y, fw::Controller::BUTTON_Y},
    {platform::PAD_LEFT_SHOULDER, fw::Controller::BUTTON_LEFT_SHOULDER},
    {platform::PAD_RIGHT_SHOULDER, fw::Controller::BUTTON_RIGHT_SHOULDER},
    {platform::PAD_LEFT_THUMB, fw::Controller::BUTTON_LEFT_THUMBSTICK},
    {platform::PAD_RIGHT_THUMB, fw::Controller::BUTTON_RIGHT_THUMBSTICK},
    {platform::PAD_START, fw::Controller::BUTTON_START},
    {platform::PAD_BACK, fw::Controller::BUTTON_PAUSE},
};

// Full right or up, 32767, gives exactly 1, while -32768 gives about -1.00003, just past -1.
float stickValue(int16_t raw) { return static_cast<float>(static_cast<double>(raw) / 32767.0); }

// Maps 0 to 255 onto 0 to 1; a raw 51 gives 0.2.
float triggerValue(uint8_t raw) { return static_cast<float>(static_cast<double>(raw) / 255.0); }

} // namespace

// A null clock restores the platform's tick count.
void vykcom_SetPadClock(vyk_PadClock clock) { padClock = clock ? clock : &platform::getTickCount64; }

Win32Controller::~Win32Controller() = default;

void Win32Controller::poll()
{
    // The baseline stays untouched while the application is not running, so the next running poll
    // reports only the net change: a button pressed and released in between gives nothing.
    if (vykcom_AppState != vykAppState_Running) return;
    const uint64_t now = padClock();
    if (connected) {
        if (!platform::getPadState(static_cast<int>(userIndex), state)) {
            connected = false;
            // The probe interval counts from the loss: a pad lost at 10000 ms is not probed before
            // 12000 ms.
            lastProbeTime = now;
            dispatch();
            return;
        }
        if (state.packetNumber != lastPacket) reportChanges();
        lastPacket = state.packetNumber;
        return;
    }
    if (now - lastProbeTime < vykPad_ProbeIntervalMs) return;
    // Set before the probe, so a failed one also waits the full interval.
    lastProbeTime = now;
    if (!platform::getPadCapabilities(static_cast<int>(userIndex), capabilities)) return;
    if (!platform::getPadState(static_cast<int>(userIndex), state)) return;
    connected = true;
    // The id must be in place before onConnected, because the listeners read it from the
    // controller.
    _deviceId = static_cast<int>(userIndex);
    onConnected();
    // Buttons held at connection are the starting point, not presses.
    previousState = state;
    lastPacket = state.packetNumber;
}

void Win32Controller::reportChanges()
{
    // Events follow table order, not the order of pressing: if B is released and A pressed between
    // two polls, A's press goes out first.
    for (const PadButton& button : padButtons) {
        const bool down = state.buttons & button.bit;
        const bool wasDown = previousState.buttons & button.bit;
        if (down && !wasDown) onButtonEvent(button.key, true, 1.0f, false);
        if (!down && wasDown) onButtonEvent(button.key, false, 0.0f, false);
    }
    // The three arrays run in parallel, so entry i of each must stand for the same axis.
    const int16_t sticks[] = {state.thumbLX, state.thumbLY, state.thumbRX, state.thumbRY};
    const int16_t previousSticks[] = {previousState.thumbLX, previousState.thumbLY, previousState.thumbRX,
                                      previousState.thumbRY};
    const int stickKeys[] = {JOYSTICK_LEFT_X, JOYSTICK_LEFT_Y, JOYSTICK_RIGHT_X, JOYSTICK_RIGHT_Y};
    for (int i = 0; i < 4; ++i)
        if (sticks[i] != previousSticks[i]) onAxisEvent(stickKeys[i], stickValue(sticks[i]), true);
    if (state.leftTrigger != previousState.leftTrigger)
        onAxisEvent(AXIS_LEFT_TRIGGER, triggerValue(state.leftTrigger), true);
    if (state.rightTrigger != previousState.rightTrigger)
        onAxisEvent(AXIS_RIGHT_TRIGGER, triggerValue(state.rightTrigger), true);
    previousState = state;
}

void Win32Controller::dispatch()
{
    _connectEvent->setConnectStatus(false);
    if (fw::EventDispatcher* dispatcher = fw::Director::getInstance()->getEventDispatcher())
        dispatcher->dispatchEvent(_connectEvent);
}

void vykcom_UpdateGameControllers(fw::GLView* view)
{
    // The cast gives null for a null view and for a view of another class.
    auto* window = dynamic_cast<vyk_GLViewImpl*>(view);
    if (!window) return;
    for (int slot = 0; slot < platform::PAD_SLOTS; ++slot) window->GetPad(slot).poll();
}
