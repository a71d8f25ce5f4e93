// Maps SDL key codes (SDL_Keycode values) to the framework's keyboard KeyCode.
// Letters give KEY_A..KEY_Z whatever the shift state; keys with no KeyCode give KEY_NONE.
#pragma once

#include "framework/runtime/event_keyboard.h"

#include <cstdint>

namespace fw {

EventKeyboard::KeyCode keyCodeFromSdl(int32_t sdlKeycode);

} // namespace fw
