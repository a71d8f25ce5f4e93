// The SDL key table. Main-keyboard and keypad keys share codes where the framework's desktop
// windows did: keypad digits are the plain digits, keypad "." is the period and keypad "=" the
// equal sign, while keypad Enter keeps its own code apart from the main Enter key.
#include "framework/runtime/sdl_key_map.h"

#include <SDL2/SDL_keycode.h>

namespace fw {

using KeyCode = EventKeyboard::KeyCode;

namespace {

// Correct only while the KeyCode values counted from first are consecutive and in the same order
// as the SDL codes. The result is not checked here, so a caller must test the range before it
// calls.
KeyCode offsetFrom(KeyCode first, int32_t offset)
{
    return static_cast<KeyCode>(static_cast<int>(first) + offset);
}

} // namespace

// The range tests come first and return at once, so the switch holds just the keys that do not
// follow a run. A code that matches neither ends as KEY_NONE, and nothing here depends on modifier
// state.
KeyCode keyCodeFromSdl(int32_t sdlKeycode)
{
    // SDL uses the lower-case character as a letter's code, with or without shift. SDLK_d minus
    // SDLK_a is 3, which gives KEY_D.
    if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) return offsetFrom(KeyCode::KEY_A, sdlKeycode - SDLK_a);
    if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) return offsetFrom(KeyCode::KEY_0, sdlKeycode - SDLK_0);
    // SDL's codes for F13 and above do not follow on from F12, so they stay outside this run and
    // reach the default.
    if (sdlKeycode >= SDLK_F1 && sdlKeycode <= SDLK_F12)
        return offsetFrom(KeyCode::KEY_F1, sdlKeycode - SDLK_F1);
    // SDL orders the keypad digits 1 to 9 and then 0, so this run counts from KEY_1: SDLK_KP_4 has
    // offset 3 and gives KEY_4. Keypad 0 would land one past KEY_9 here, so it has its own case
    // below.
    if (sdlKeycode >= SDLK_KP_1 && sdlKeycode <= SDLK_KP_9)
        return offsetFrom(KeyCode::KEY_1, sdlKeycode - SDLK_KP_1);

    switch (sdlKeycode) {
    case SDLK_SPACE:
        return KeyCode::KEY_SPACE;
    case SDLK_QUOTE:
        return KeyCode::KEY_APOSTROPHE;
    case SDLK_COMMA:
        return KeyCode::KEY_COMMA;
    case SDLK_MINUS:
        return KeyCode::KEY_MINUS;
    case SDLK_PERIOD:
        return KeyCode::KEY_PERIOD;
    case SDLK_SLASH:
        return KeyCode::KEY_SLASH;
    case SDLK_SEMICOLON:
        return KeyCode::KEY_SEMICOLON;
    case SDLK_EQUALS:
        return KeyCode::KEY_EQUAL;
    case SDLK_LEFTBRACKET:
        return KeyCode::KEY_LEFT_BRACKET;
    case SDLK_BACKSLASH:
        return KeyCode::KEY_BACK_SLASH;
    case SDLK_RIGHTBRACKET:
        return KeyCode::KEY_RIGHT_BRACKET;
    case SDLK_BACKQUOTE:
        return KeyCode::KEY_GRAVE;

    case SDLK_ESCAPE:
        return KeyCode::KEY_ESCAPE;
    case SDLK_RETURN:
        return KeyCode::KEY_ENTER;
    case SDLK_TAB:
        return KeyCode::KEY_TAB;
    case SDLK_BACKSPACE:
        return KeyCode::KEY_BACKSPACE;
    case SDLK_INSERT:
        return KeyCode::KEY_INSERT;
    case SDLK_DELETE:
        return KeyCode::KEY_DELETE;
    case SDLK_RIGHT:
        return KeyCode::KEY_RIGHT_ARROW;
    case SDLK_LEFT:
        return KeyCode::KEY_LEFT_ARROW;
    case SDLK_DOWN:
        return KeyCode::KEY_DOWN_ARROW;
    case SDLK_UP:
        return KeyCode::KEY_UP_ARROW;
    case SDLK_PAGEUP:
        return KeyCode::KEY_PG_UP;
    case SDLK_PAGEDOWN:
        return KeyCode::KEY_PG_DOWN;
    case SDLK_HOME:
        return KeyCode::KEY_HOME;
    case SDLK_END:
        return KeyCode::KEY_END;
    case SDLK_CAPSLOCK:
        return KeyCode::KEY_CAPS_LOCK;
    case SDLK_SCROLLLOCK:
        return KeyCode::KEY_SCROLL_LOCK;
    // SDL has one code for Num Lock and for the Clear key that sits in its place on Mac keyboards.
    case SDLK_NUMLOCKCLEAR:
        return KeyCode::KEY_NUM_LOCK;
    case SDLK_PRINTSCREEN:
        return KeyCode::KEY_PRINT;
    case SDLK_PAUSE:
        return KeyCode::KEY_PAUSE;

    case SDLK_KP_0:
        return KeyCode::KEY_0;
    case SDLK_KP_PERIOD:
        return KeyCode::KEY_PERIOD;
    case SDLK_KP_DIVIDE:
        return KeyCode::KEY_KP_DIVIDE;
    case SDLK_KP_MULTIPLY:
        return KeyCode::KEY_KP_MULTIPLY;
    case SDLK_KP_MINUS:
        return KeyCode::KEY_KP_MINUS;
    case SDLK_KP_PLUS:
        return KeyCode::KEY_KP_PLUS;
    case SDLK_KP_ENTER:
        return KeyCode::KEY_KP_ENTER;
    case SDLK_KP_EQUALS:
        return KeyCode::KEY_EQUAL;

    case SDLK_LSHIFT:
        return KeyCode::KEY_LEFT_SHIFT;
    case SDLK_LCTRL:
        return KeyCode::KEY_LEFT_CTRL;
    case SDLK_LALT:
        return KeyCode::KEY_LEFT_ALT;
    // The left and right GUI keys both give KEY_HYPER, so code that works with KeyCode cannot tell
    // which of them was pressed.
    case SDLK_LGUI:
        return KeyCode::KEY_HYPER;
    case SDLK_RSHIFT:
        return KeyCode::KEY_RIGHT_SHIFT;
    case SDLK_RCTRL:
        return KeyCode::KEY_RIGHT_CTRL;
    case SDLK_RALT:
        return KeyCode::KEY_RIGHT_ALT;
    case SDLK_RGUI:
        return KeyCode::KEY_HYPER;
    case SDLK_MENU:
        return KeyCode::KEY_MENU;
    case SDLK_APPLICATION:
        return KeyCode::KEY_MENU;

    default:
        return KeyCode::KEY_NONE;
    }
}

} // namespace fw
