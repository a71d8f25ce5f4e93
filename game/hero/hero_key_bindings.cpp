// The game's key and pad table and its registration.
#include "game/hero/hero_key_bindings.h"

#include "engine/core/input/key_sockets.h"
#include "framework/runtime/controller.h"
#include "framework/runtime/event_keyboard.h"
#include "game/hero/hero_controls.h"

namespace {

using Key = fw::EventKeyboard::KeyCode;
using Pad = fw::Controller;

// The device bit keeps a keyboard code and a pad code of equal number apart, so a row's code names
// one control on one kind of device.
constexpr uint32_t keyboard(Key key) { return static_cast<uint32_t>(key) | vykConkey_KeyboardBit; }
constexpr uint32_t pad(Pad::Key key) { return static_cast<uint32_t>(key) | vykConkey_PadBit; }

// A button is active while pressed; an axis while its scaled value passes the threshold, with
// its socket's repeat timer set from the fast threshold and fast value.
struct Binding
{
    uint32_t code;
    vyk_ConkeyCallback handler;
    // 1 in the rows for fire, run, jump and look, which go on while held; 0 for the chest, down
    // and pause rows, which act once per press.
    uint8_t repeat;
    // Passed on for buttons; an axis row leaves it 0 and registers with the fast threshold and
    // fast value instead.
    float interval;
    bool axis = false;
    // The sign picks the half of the stick: with scale -1 and threshold 0.6, a raw value of -0.7
    // becomes 0.7 and passes, while +0.7 becomes -0.7 and does not.
    float scale = 0.0f;
    float threshold = 0.0f;
    float fastThreshold = 0.0f;
    float fastValue = 0.0f;
    // Two rows on the same axis need different side words, or they would not keep separate
    // sockets.
    uint32_t side = 0;
};

// The fields left out keep their defaults, so axis stays false and the row goes through the plain
// button registration.
Binding button(uint32_t code, vyk_ConkeyCallback handler, uint8_t repeat, float interval)
{
    return Binding{code, handler, repeat, interval};
}

// Adds the pad bit itself, so axis rows give the bare axis key, unlike button rows, which wrap
// theirs in pad().
Binding axis(Pad::Key key, vyk_ConkeyCallback handler, float scale, float threshold, uint8_t repeat,
             float fastThreshold, float fastValue, uint32_t side)
{
    return Binding{pad(key), handler, repeat, 0.0f, true, scale, threshold, fastThreshold, fastValue, side};
}

} // namespace

void RegisterHeroKeyBindings()
{
    const uint32_t negative = HeroKeyNegativeSide;
    // Sideways stick rows start at 0.02, so a slight tilt already runs the hero slowly, while up
    // and down need 0.3 to 0.6 and are not set off by a small slant. The triggers are scaled by
    // 0.5 against a threshold of 0.1, so the raw value has to pass 0.2. Several rows may share one
    // handler; the handler then sees no difference but the socket it is given.
    const Binding table[] = {
        button(keyboard(Key::KEY_LEFT_SHIFT), FireAction, 1, 0.0f),
        button(keyboard(Key::KEY_RIGHT_SHIFT), UseChestItemAction, 0, 0.0f),
        button(keyboard(Key::KEY_LEFT_CTRL), LeftChestSelectAction, 0, 0.0f),
        button(keyboard(Key::KEY_RIGHT_CTRL), RightChestSelectAction, 0, 0.0f),
        button(keyboard(Key::KEY_UP_ARROW), MoveUpAction, 1, 0.2f),
        button(keyboard(Key::KEY_DOWN_ARROW), MoveDownAction, 0, 0.0f),
        button(keyboard(Key::KEY_LEFT_ARROW), MoveLeftAction, 1, 0.0f),
        button(keyboard(Key::KEY_RIGHT_ARROW), MoveRightAction, 1, 0.0f),
        button(keyboard(Key::KEY_W), MoveUpAction, 1, 0.2f),
        button(keyboard(Key::KEY_S), MoveDownAction, 0, 0.0f),
        button(keyboard(Key::KEY_A), MoveLeftAction, 1, 0.0f),
        button(keyboard(Key::KEY_D), MoveRightAction, 1, 0.0f),
        button(keyboard(Key::KEY_SPACE), LookAction, 1, 0.0f),
        button(pad(Pad::BUTTON_DPAD_UP), MoveUpAction, 1, 0.2f),
        button(pad(Pad::BUTTON_DPAD_DOWN), MoveDownAction, 0, 0.0f),
        button(pad(Pad::BUTTON_DPAD_RIGHT), MoveRightAction, 1, 0.0f),
        button(pad(Pad::BUTTON_DPAD_LEFT), MoveLeftAction, 1, 0.0f),
        button(pad(Pad::BUTTON_Y), LookAction, 1, 0.0f),
        button(pad(Pad::BUTTON_X), FireAction, 1, 0.0f),
        button(pad(Pad::BUTTON_A), MoveUpAction, 1, 0.0f),
        button(pad(Pad::BUTTON_B), UseChestItemAction, 0, 0.0f),
        axis(Pad::JOYSTICK_RIGHT_Y, MoveUpAction, 1.0f, 0.3f, 1, 0.3f, 0.3f, 0),
        axis(Pad::JOYSTICK_RIGHT_Y, MoveDownAction, -1.0f, 0.6f, 0, 0.0f, 1.0f, negative),
        axis(Pad::JOYSTICK_RIGHT_X, MoveRightAction, 1.0f, 0.02f, 1, 0.3f, 1.0f, 0),
        axis(Pad::JOYSTICK_RIGHT_X, MoveLeftAction, -1.0f, 0.02f, 1, 0.3f, 1.0f, negative),
        axis(Pad::JOYSTICK_LEFT_Y, MoveUpAction, 1.0f, 0.5f, 1, 0.3f, 0.3f, 0),
        axis(Pad::JOYSTICK_LEFT_Y, MoveDownAction, -1.0f, 0.6f, 0, 0.0f, 1.0f, negative),
        axis(Pad::JOYSTICK_LEFT_X, MoveRightAction, 1.0f, 0.02f, 1, 0.3f, 0.11f, 0),
        axis(Pad::JOYSTICK_LEFT_X, MoveLeftAction, -1.0f, 0.02f, 1, 0.3f, 0.11f, negative),
        button(pad(Pad::BUTTON_LEFT_SHOULDER), FireAction, 1, 0.0f),
        button(pad(Pad::BUTTON_RIGHT_SHOULDER), UseChestItemAction, 0, 0.0f),
        axis(Pad::AXIS_LEFT_TRIGGER, LeftChestSelectAction, 0.5f, 0.1f, 0, 0.0f, 1.0f, 0),
        axis(Pad::AXIS_RIGHT_TRIGGER, RightChestSelectAction, 0.5f, 0.1f, 0, 0.0f, 1.0f, 0),
        button(pad(Pad::BUTTON_PAUSE), PauseAction, 0, 0.0f),
        button(keyboard(Key::KEY_ESCAPE), PauseAction, 0, 0.0f),
    };
    // Clearing comes before the loop, or it would wipe the rows just added. Handlers that other
    // code wants beside this table have to be registered after this function has run.
    vykcom_ConkeyClearHandlers();
    for (const Binding& row : table) {
        if (row.axis)
            vykcom_ConkeyRegisterHandlerLambda(row.code, row.handler, row.scale, row.threshold, row.repeat,
                                               row.fastThreshold, row.fastValue, row.side);
        else
            vykcom_ConkeyRegisterHandler(row.code, row.handler, row.repeat, row.interval, nullptr);
    }
}
