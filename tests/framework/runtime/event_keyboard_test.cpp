// Keyboard key numbering and the SDL key table.
#include "framework/runtime/event_keyboard.h"
#include "framework/runtime/sdl_key_map.h"

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using fw::EventKeyboard;
using K = EventKeyboard::KeyCode;

// Pins the numbers of the key codes and the table that turns SDL keys into them. The key codes are
// listed as runs, each with the number of its first key, and one test walks the runs in order to
// show that they form a single sequence without gaps. The SDL tests pass SDL constants to
// keyCodeFromSdl() and compare the result first with named keys, then with plain numbers, so a
// shift in the enumeration shows up even where the names still agree.
struct KeyRun
{
    // The number of the first key in the run. It must equal the end of the run before it.
    int first;
    // The key at index i has the number first + i: KEY_D is at index 3 of the run starting at 124,
    // which gives 127.
    std::vector<K> keys;
};

// Every key code in declaration order, grouped by the runs that start at a written number.
const std::vector<KeyRun> kKeyRuns = {
    {0, {K::KEY_NONE, K::KEY_PAUSE, K::KEY_SCROLL_LOCK, K::KEY_PRINT, K::KEY_SYSREQ, K::KEY_BREAK}},
    {6, {K::KEY_ESCAPE, K::KEY_BACKSPACE, K::KEY_TAB, K::KEY_BACK_TAB, K::KEY_RETURN, K::KEY_CAPS_LOCK}},
    {12,
     {K::KEY_LEFT_SHIFT, K::KEY_RIGHT_SHIFT, K::KEY_LEFT_CTRL, K::KEY_RIGHT_CTRL, K::KEY_LEFT_ALT,
      K::KEY_RIGHT_ALT, K::KEY_MENU, K::KEY_HYPER}},
    {20, {K::KEY_INSERT, K::KEY_HOME, K::KEY_PG_UP, K::KEY_DELETE, K::KEY_END, K::KEY_PG_DOWN}},
    {26, {K::KEY_LEFT_ARROW, K::KEY_RIGHT_ARROW, K::KEY_UP_ARROW, K::KEY_DOWN_ARROW}},
    {30,
     {K::KEY_NUM_LOCK, K::KEY_KP_PLUS, K::KEY_KP_MINUS, K::KEY_KP_MULTIPLY, K::KEY_KP_DIVIDE,
      K::KEY_KP_ENTER}},
    {36,
     {K::KEY_KP_HOME, K::KEY_KP_UP, K::KEY_KP_PG_UP, K::KEY_KP_LEFT, K::KEY_KP_FIVE, K::KEY_KP_RIGHT,
      K::KEY_KP_END, K::KEY_KP_DOWN, K::KEY_KP_PG_DOWN, K::KEY_KP_INSERT, K::KEY_KP_DELETE}},
    {47,
     {K::KEY_F1, K::KEY_F2, K::KEY_F3, K::KEY_F4, K::KEY_F5, K::KEY_F6, K::KEY_F7, K::KEY_F8, K::KEY_F9,
      K::KEY_F10, K::KEY_F11, K::KEY_F12}},
    {59,
     {K::KEY_SPACE, K::KEY_EXCLAM, K::KEY_QUOTE, K::KEY_NUMBER, K::KEY_DOLLAR, K::KEY_PERCENT,
      K::KEY_CIRCUMFLEX, K::KEY_AMPERSAND, K::KEY_APOSTROPHE, K::KEY_LEFT_PARENTHESIS,
      K::KEY_RIGHT_PARENTHESIS, K::KEY_ASTERISK, K::KEY_PLUS, K::KEY_COMMA, K::KEY_MINUS, K::KEY_PERIOD,
      K::KEY_SLASH}},
    {76,
     {K::KEY_0, K::KEY_1, K::KEY_2, K::KEY_3, K::KEY_4, K::KEY_5, K::KEY_6, K::KEY_7, K::KEY_8, K::KEY_9}},
    {86,
     {K::KEY_COLON, K::KEY_SEMICOLON, K::KEY_LESS_THAN, K::KEY_EQUAL, K::KEY_GREATER_THAN, K::KEY_QUESTION,
      K::KEY_AT}},
    {93, {K::KEY_CAPITAL_A, K::KEY_CAPITAL_B, K::KEY_CAPITAL_C, K::KEY_CAPITAL_D, K::KEY_CAPITAL_E,
          K::KEY_CAPITAL_F, K::KEY_CAPITAL_G, K::KEY_CAPITAL_H, K::KEY_CAPITAL_I, K::KEY_CAPITAL_J,
          K::KEY_CAPITAL_K, K::KEY_CAPITAL_L, K::KEY_CAPITAL_M, K::KEY_CAPITAL_N, K::KEY_CAPITAL_O,
          K::KEY_CAPITAL_P, K::KEY_CAPITAL_Q, K::KEY_CAPITAL_R, K::KEY_CAPITAL_S, K::KEY_CAPITAL_T,
          K::KEY_CAPITAL_U, K::KEY_CAPITAL_V, K::KEY_CAPITAL_W, K::KEY_CAPITAL_X, K::KEY_CAPITAL_Y,
          K::KEY_CAPITAL_Z}},
    {119, {K::KEY_LEFT_BRACKET, K::KEY_BACK_SLASH, K::KEY_RIGHT_BRACKET, K::KEY_UNDERSCORE, K::KEY_GRAVE}},
    {124, {K::KEY_A, K::KEY_B, K::KEY_C, K::KEY_D, K::KEY_E, K::KEY_F, K::KEY_G, K::KEY_H, K::KEY_I,
           K::KEY_J, K::KEY_K, K::KEY_L, K::KEY_M, K::KEY_N, K::KEY_O, K::KEY_P, K::KEY_Q, K::KEY_R,
           K::KEY_S, K::KEY_T, K::KEY_U, K::KEY_V, K::KEY_W, K::KEY_X, K::KEY_Y, K::KEY_Z}},
    {150,
     {K::KEY_LEFT_BRACE, K::KEY_BAR, K::KEY_RIGHT_BRACE, K::KEY_TILDE, K::KEY_EURO, K::KEY_POUND, K::KEY_YEN,
      K::KEY_MIDDLE_DOT, K::KEY_SEARCH}},
    {159, {K::KEY_DPAD_LEFT, K::KEY_DPAD_RIGHT, K::KEY_DPAD_UP, K::KEY_DPAD_DOWN, K::KEY_DPAD_CENTER}},
    {164, {K::KEY_ENTER, K::KEY_PLAY}},
};

// Checks each key against its run and each run against the one before. A key inserted in the
// middle of the enumeration shifts those behind it and fails here.
TEST(EventKeyboardTest, KeyCodesAreConsecutiveFromEachAnchor)
{
    // The number the next run has to start with; the first run starts at 0 with KEY_NONE.
    int expected = 0;
    for (const KeyRun& run : kKeyRuns) {
        // Runs follow each other without gaps, so the whole enumeration is one sequence.
        EXPECT_EQ(run.first, expected) << "a run starts at " << run.first;
        for (std::size_t i = 0; i < run.keys.size(); ++i) {
            EXPECT_EQ(static_cast<int>(run.keys[i]), run.first + static_cast<int>(i))
                << "key " << i << " of the run starting at " << run.first;
        }
        // The first run has 6 keys from 0, so the second must start at 6; that one also has 6, so
        // the third starts at 12.
        expected = run.first + static_cast<int>(run.keys.size());
    }
    // The last run starts at 164 and has two keys. One more key after KEY_PLAY belongs in that run
    // and raises this total to 167.
    EXPECT_EQ(expected, 166);
}

// These names are second names for keys in the runs and take no numbers of their own. The general
// modifiers stand for the left key: KEY_SHIFT is 12, while KEY_RIGHT_SHIFT is 13, so a comparison
// with KEY_SHIFT does not match the right key.
TEST(EventKeyboardTest, AliasesShareTheirKeysNumbers)
{
    // Although KEY_BACK and KEY_ESCAPE are one number, SDL's own back key, SDLK_AC_BACK, maps to
    // KEY_NONE in the table below.
    EXPECT_EQ(K::KEY_BACK, K::KEY_ESCAPE);
    EXPECT_EQ(K::KEY_SHIFT, K::KEY_LEFT_SHIFT);
    EXPECT_EQ(K::KEY_CTRL, K::KEY_LEFT_CTRL);
    EXPECT_EQ(K::KEY_ALT, K::KEY_LEFT_ALT);
}

// One row of the mapping table: an SDL key and the key code it must give.
struct SdlCase
{
    // Signed and wide, as SDL's key codes are: keys without a character have bit 30 set. It also
    // lets a row pass a negative number.
    int32_t sdl;
    K expected;
};

// Several rows are not one to one. Return gives KEY_ENTER and not KEY_RETURN, keypad digits give
// the same codes as the digit row, and both GUI keys give KEY_HYPER. The keypad operators and its
// Enter keep codes of their own.
TEST(SdlKeyMapTest, MapsSdlKeysToKeyCodes)
{
    // Keys with no counterpart, such as F13 and volume up, and numbers that are no SDL key, such
    // as -1, must give KEY_NONE.
    const SdlCase cases[] = {
        {SDLK_a, K::KEY_A},
        {SDLK_w, K::KEY_W},
        {SDLK_z, K::KEY_Z},
        {SDLK_0, K::KEY_0},
        {SDLK_9, K::KEY_9},
        {SDLK_SPACE, K::KEY_SPACE},
        {SDLK_ESCAPE, K::KEY_ESCAPE},
        {SDLK_RETURN, K::KEY_ENTER},
        {SDLK_KP_ENTER, K::KEY_KP_ENTER},
        {SDLK_HOME, K::KEY_HOME},
        {SDLK_PAGEUP, K::KEY_PG_UP},
        {SDLK_PAGEDOWN, K::KEY_PG_DOWN},
        {SDLK_END, K::KEY_END},
        {SDLK_INSERT, K::KEY_INSERT},
        {SDLK_DELETE, K::KEY_DELETE},
        {SDLK_LEFT, K::KEY_LEFT_ARROW},
        {SDLK_RIGHT, K::KEY_RIGHT_ARROW},
        {SDLK_UP, K::KEY_UP_ARROW},
        {SDLK_DOWN, K::KEY_DOWN_ARROW},
        {SDLK_KP_0, K::KEY_0},
        {SDLK_KP_1, K::KEY_1},
        {SDLK_KP_9, K::KEY_9},
        {SDLK_KP_PERIOD, K::KEY_PERIOD},
        {SDLK_KP_EQUALS, K::KEY_EQUAL},
        {SDLK_KP_PLUS, K::KEY_KP_PLUS},
        {SDLK_KP_MINUS, K::KEY_KP_MINUS},
        {SDLK_KP_MULTIPLY, K::KEY_KP_MULTIPLY},
        {SDLK_KP_DIVIDE, K::KEY_KP_DIVIDE},
        {SDLK_LSHIFT, K::KEY_LEFT_SHIFT},
        {SDLK_RSHIFT, K::KEY_RIGHT_SHIFT},
        {SDLK_LCTRL, K::KEY_LEFT_CTRL},
        {SDLK_RCTRL, K::KEY_RIGHT_CTRL},
        {SDLK_LALT, K::KEY_LEFT_ALT},
        {SDLK_RALT, K::KEY_RIGHT_ALT},
        {SDLK_LGUI, K::KEY_HYPER},
        {SDLK_RGUI, K::KEY_HYPER},
        {SDLK_F1, K::KEY_F1},
        {SDLK_F12, K::KEY_F12},
        {SDLK_F13, K::KEY_NONE},
        {SDLK_F24, K::KEY_NONE},
        {SDLK_QUOTE, K::KEY_APOSTROPHE},
        {SDLK_COMMA, K::KEY_COMMA},
        {SDLK_MINUS, K::KEY_MINUS},
        {SDLK_PERIOD, K::KEY_PERIOD},
        {SDLK_SLASH, K::KEY_SLASH},
        {SDLK_SEMICOLON, K::KEY_SEMICOLON},
        {SDLK_EQUALS, K::KEY_EQUAL},
        {SDLK_LEFTBRACKET, K::KEY_LEFT_BRACKET},
        {SDLK_BACKSLASH, K::KEY_BACK_SLASH},
        {SDLK_RIGHTBRACKET, K::KEY_RIGHT_BRACKET},
        {SDLK_BACKQUOTE, K::KEY_GRAVE},
        {SDLK_TAB, K::KEY_TAB},
        {SDLK_BACKSPACE, K::KEY_BACKSPACE},
        {SDLK_CAPSLOCK, K::KEY_CAPS_LOCK},
        {SDLK_SCROLLLOCK, K::KEY_SCROLL_LOCK},
        {SDLK_NUMLOCKCLEAR, K::KEY_NUM_LOCK},
        {SDLK_PRINTSCREEN, K::KEY_PRINT},
        {SDLK_PAUSE, K::KEY_PAUSE},
        {SDLK_UNKNOWN, K::KEY_NONE},
        {SDLK_AC_BACK, K::KEY_NONE},
        {SDLK_VOLUMEUP, K::KEY_NONE},
        {-1, K::KEY_NONE},
    };
    for (const SdlCase& c : cases) {
        // The SDL number in the message tells which row failed, since the loop goes on after a
        // mismatch.
        EXPECT_EQ(fw::keyCodeFromSdl(c.sdl), c.expected) << "SDL key " << c.sdl;
    }
}

// Compares with plain numbers, so it fails when the enumeration is renumbered even if the mapping
// by name is still right.
TEST(SdlKeyMapTest, EngineAnchorKeysKeepTheirNumbers)
{
    // The numbers the engine's key bindings are written with.
    EXPECT_EQ(static_cast<int>(fw::keyCodeFromSdl(SDLK_a)), 124);
    // Letter keys map into the run that starts at 124, not to the KEY_CAPITAL ones from 93: d is
    // 124 + 3.
    EXPECT_EQ(static_cast<int>(fw::keyCodeFromSdl(SDLK_d)), 127);
    // s is the 19th letter, so 124 + 18.
    EXPECT_EQ(static_cast<int>(fw::keyCodeFromSdl(SDLK_s)), 142);
    // w is the 23rd letter, so 124 + 22.
    EXPECT_EQ(static_cast<int>(fw::keyCodeFromSdl(SDLK_w)), 146);
    // 164 is KEY_ENTER; KEY_RETURN would be 10.
    EXPECT_EQ(static_cast<int>(fw::keyCodeFromSdl(SDLK_RETURN)), 164);
    // The keypad's Enter stays apart from the main one: it is the sixth key of the run starting at
    // 30.
    EXPECT_EQ(static_cast<int>(fw::keyCodeFromSdl(SDLK_KP_ENTER)), 35);
}

} // namespace
