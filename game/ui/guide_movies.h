// The guide buttons of the pause group: each plays a short movie of how to steer the hero,
// on the keyboard or on a game pad, over the paused level.
#pragma once

#include "framework/ui/widget.h"

// The movie texts the two guide buttons play.
constexpr const char* kKeyboardGuideMovie = "guide/keyboard,keyboard_move";
constexpr const char* kGamepadGuideMovie = "guide/gamepad,gamepad_move";

// Touch handlers of the keyboard and game-pad guide buttons: on ENDED the movie plays.
void ShowKeyboardGuide(fw::Ref* sender, fw::ui::Widget::TouchEventType type);
void ShowGamepadGuide(fw::Ref* sender, fw::ui::Widget::TouchEventType type);
