// Design points (on the 1280 x 800 design) of the sample game's controls that the program
// tests touch: the start scene's buttons, a level's EXIT button and its confirm, a free spot
// of a level, and the menu's controls on its 1000 x 640 background centred on the design.
#pragma once

namespace vyktest {

inline constexpr float kStartButton[] = {900, 480};
inline constexpr float kContinueButton[] = {900, 400};
inline constexpr float kMenuButton[] = {900, 320};
inline constexpr float kQuitButton[] = {900, 160};
inline constexpr float kLevelExitButton[] = {80, 686};
inline constexpr float kLevelExitConfirm[] = {240, 742};
inline constexpr float kOpenGround[] = {640, 450};
// The display's menu button while a level is paused, below the play button at the top left.
inline constexpr float kPausedMenuButton[] = {43, 646};
inline constexpr float kCloseButton[] = {1108, 688};
inline constexpr float kSoundButton[] = {190, 592};
inline constexpr float kMusicButton[] = {190, 464};
inline constexpr float kReplayButton[] = {190, 336};
// Each slider's track runs from x 282 to 582 at its button's height.
inline constexpr float kTrackLeft = 282;
inline constexpr float kTrackWidth = 300;
// The level grid's icons, 200 x 160 from x 340 with the first row's top at y 655: the centre
// of the icon in column (0..2) of the first row is kFirstLevelIcon plus 200 x column.
inline constexpr float kFirstLevelIcon[] = {440, 575};
inline constexpr float kLevelIconSpacing = 200;

} // namespace vyktest
