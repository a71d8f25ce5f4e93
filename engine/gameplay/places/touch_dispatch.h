// The touch dispatcher: a touch point that the scene's input layer lets through goes to the
// first place (in index order) whose touch mode shares a bit with the mask and whose touch
// rectangle holds the point, unless the scene's place-touch lock is set. That place runs its
// touch procs after the input-enable check and the friend test of the current character;
// a touch that no place takes runs the scene's own touch procs, else the no-place handler.
//
// The scene sets its place-touch lock when it is made and nothing in the engine clears it,
// so in a running game every touch goes to the scene's procs or the no-place handler.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/gameplay/places/active_place.h"

class vyk_Scene;

// Dispatches one touch: screenPoint as the framework reports it, scenePoint the same in
// scene coordinates; mask selects places by touch mode; with singleMode a scene whose touch
// mode is exactly 1 takes the touch whatever the mask.
void vykcom_DispatchTouch(vyk_Scene* scene, const fw::Vec2& screenPoint, const fw::Vec2& scenePoint,
                          uint32_t mask, bool singleMode);

// The friend test of a place: true without a friend test name; otherwise the macros of the
// name are expanded and the place of that name must exist and have a friend level (plus the
// friend bonus its character's place gives) at least this place's friend level.
bool vykcom_TestFrend(const vyk_ActivePlace* place);

// True when any of the place's five touch procs is set.
bool vykcom_HasTouchProcs(const vyk_ActivePlace* place);

// Where the dispatcher finds the current (player's) character and the place it belongs to.
// The character registry installs these; without them there is no current character.
struct vykcom_TouchCharacterSource
{
    std::function<vyk_Character*()> currentCharacter;
    std::function<vyk_ActivePlace*(vyk_Character*)> placeOfCharacter;
};
void vykcom_SetTouchCharacterSource(vykcom_TouchCharacterSource source);

// Makes vykcom_DispatchTouch the input layer's touch dispatcher.
void vykcom_InstallTouchDispatch();
