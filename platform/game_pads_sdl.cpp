// Game pads on SDL's game controllers. Each read first brings the slots up to date: a pad that
// was unplugged frees its slot, and a newly plugged pad takes the lowest free one. The state
// is sampled from the controller and its packet number steps whenever the sample differs from
// the previous one. SDL's y axes point down and are turned up, clamped to 32767; its triggers
// (0 to 32767) become 8-bit by a shift of 7.
#include "platform/game_pads_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <iterator>

namespace platform {

namespace {

int16_t upwards(Sint16 sdlY)
{
    return static_cast<int16_t>(std::min(32767, -static_cast<int>(sdlY)));
}

uint8_t trigger(Sint16 sdlTrigger)
{
    return static_cast<uint8_t>(std::max(0, static_cast<int>(sdlTrigger)) >> 7);
}

struct ButtonBit
{
    SDL_GameControllerButton button;
    uint16_t bit;
};

constexpr ButtonBit buttonBits[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PAD_DPAD_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PAD_DPAD_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PAD_DPAD_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PAD_DPAD_RIGHT},
    {SDL_CONTROLLER_BUTTON_START, PAD_START},
    {SDL_CONTROLLER_BUTTON_BACK, PAD_BACK},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, PAD_LEFT_THUMB},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PAD_RIGHT_THUMB},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PAD_LEFT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PAD_RIGHT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_A, PAD_A},
    {SDL_CONTROLLER_BUTTON_B, PAD_B},
    {SDL_CONTROLLER_BUTTON_X, PAD_X},
    {SDL_CONTROLLER_BUTTON_Y, PAD_Y},
};

bool sameInputs(const PadState& a, const PadState& b)
{
    return a.buttons == b.buttons && a.leftTrigger == b.leftTrigger && a.rightTrigger == b.rightTrigger &&
           a.thumbLX == b.thumbLX && a.thumbLY == b.thumbLY && a.thumbRX == b.thumbRX &&
           a.thumbRY == b.thumbRY;
}

class SdlPads : public PadBackend
{
public:
    SdlPads()
    {
        // Pads keep reporting while the game window is in the background.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ready = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    }

    ~SdlPads() override
    {
        for (Slot& slot : slots)
            if (slot.controller) SDL_GameControllerClose(slot.controller);
        if (ready) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    bool getState(int index, PadState& state) override
    {
        if (!refresh() || !slots[index].controller) return false;
        Slot& slot = slots[index];
        PadState sample = read(slot.controller);
        if (!sameInputs(sample, slot.last)) ++slot.packet;
        sample.packetNumber = slot.packet;
        slot.last = sample;
        state = sample;
        return true;
    }

    bool getCapabilities(int index, PadCapabilities& capabilities) override
    {
        if (!refresh() || !slots[index].controller) return false;
        capabilities = PadCapabilities{};
        return true;
    }

private:
    struct Slot
    {
        SDL_GameController* controller = nullptr;
        SDL_JoystickID instance = -1;
        uint32_t packet = 0;
        PadState last;
    };

    bool ready = false;
    Slot slots[PAD_SLOTS];

    // Frees the slots of unplugged pads and gives new pads the lowest free slots.
    bool refresh()
    {
        if (!ready) return false;
        for (Slot& slot : slots) {
            if (slot.controller && !SDL_GameControllerGetAttached(slot.controller)) {
                SDL_GameControllerClose(slot.controller);
                slot = Slot{};
            }
        }
        const int count = SDL_NumJoysticks();
        for (int device = 0; device < count; ++device) {
            if (!SDL_IsGameController(device)) continue;
            const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(device);
            const bool known = std::any_of(std::begin(slots), std::end(slots), [&](const Slot& slot) {
                return slot.controller && slot.instance == instance;
            });
            if (known) continue;
            Slot* free = std::find_if(std::begin(slots), std::end(slots),
                                      [](const Slot& slot) { return slot.controller == nullptr; });
            if (free == std::end(slots)) break;
            SDL_GameController* controller = SDL_GameControllerOpen(device);
            if (!controller) continue;
            free->controller = controller;
            free->instance = instance;
            free->packet = 1;
            free->last = read(controller);
        }
        return true;
    }

    static PadState read(SDL_GameController* controller)
    {
        PadState state;
        for (const ButtonBit& entry : buttonBits)
            if (SDL_GameControllerGetButton(controller, entry.button)) state.buttons |= entry.bit;
        state.thumbLX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
        state.thumbLY = upwards(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
        state.thumbRX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTX);
        state.thumbRY = upwards(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTY));
        state.leftTrigger = trigger(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
        state.rightTrigger = trigger(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
        return state;
    }
};

} // namespace

std::unique_ptr<PadBackend> createSdlPads()
{
    return std::make_unique<SdlPads>();
}

} // namespace platform
