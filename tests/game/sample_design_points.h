// Design points (on the 1280 x 800 design) of the sample game's controls that the program
// tests touch: the start scene's buttons, a level's EXIT button and its confirm, a free spot
// of a level, and the menu's controls on its 1000 x 640 background centred on the design.
#pragma once

namespace vyktest {

inline constexpr float kStartButton[] = {900, 160};
inline constexpr float kContinueButton[] = {900, 320};
inline constexpr float kMenuButton[] = {900, 400};
inline constexpr float kLevelExitButton[] = {80, 686};
inline constexpr float kLevelExitConfirm[] = {240, 742};
inline constexpr float kOpenGround[] = {640, 450};
inline constexpr float kCloseButton[] = {1108, 688};
inline constexpr float kMusicButton[] = {190, 464};
// The music slider's track runs from x 282 to 582 at the music button's height.
inline constexpr float kTrackLeft = 282;
inline constexpr float kTrackWidth = 300;

} // namespace vyktest
