// The hero's controls: the key-socket handlers that run, jump and steer the hero, and the move
// step they share. Each handler acts on the hero bound to the device that sent the input
// (vykcom_GetCharacterForKey), so several local players each drive their own hero.
//
// Handlers have the key sockets' form: (interval, state, socket), state 1 when the control
// became active or ticks while held (the socket's ticking bit tells a tick), 0 when released.
//
// A paused level takes no control but the pause keys: while the scene is paused a handler
// takes its press or tick and does nothing with it, and a release only marks the control as
// let go, so nothing is spent, thrown or pushed at the resume.
#pragma once

#include "engine/core/input/key_sockets.h"
#include "framework/base/geometry.h"

class vyk_TVCharacter;

bool FireAction(float interval, int state, vyk_ConkeySocketHandler* socket);
bool UseChestItemAction(float interval, int state, vyk_ConkeySocketHandler* socket);
bool LeftChestSelectAction(float interval, int state, vyk_ConkeySocketHandler* socket);
bool RightChestSelectAction(float interval, int state, vyk_ConkeySocketHandler* socket);
// Jump or climb while up is held; nothing while look or down is held.
bool MoveUpAction(float interval, int state, vyk_ConkeySocketHandler* socket);
// Crouch while down is held (nothing while look is held); a first press on a thin platform
// (at most 10 points high) drops the hero through it (hero_drop.cpp).
bool MoveDownAction(float interval, int state, vyk_ConkeySocketHandler* socket);
// Run left / right at 0.3 + 0.7 x the control's analog value (1 for a key); letting go stops
// the sideways motion through the hero's brake.
bool MoveLeftAction(float interval, int state, vyk_ConkeySocketHandler* socket);
bool MoveRightAction(float interval, int state, vyk_ConkeySocketHandler* socket);
bool LookAction(float interval, int state, vyk_ConkeySocketHandler* socket);
// Pauses or resumes through the menu shell's buttons: paused, a press resumes and hides the
// pause button; a press then shows it again, and the press after that pauses.
bool PauseAction(float interval, int state, vyk_ConkeySocketHandler* socket);

// How a move step reads its direction.
enum class HeroMoveMode { Run = 0, Jump = 1 };

// Seconds a contact slot counts as ground after it was last reported.
constexpr double HeroContactFreshSeconds = 0.5;
// The action tag of the hero's roll.
constexpr int HeroRollTag = 444;

// The shared move and jump computation: tests the ground from the hero's fresh contact slots,
// turns the direction into a push on the hero's body (on ground scaled by the visible size's
// length, the number of contacts and the character's default speed; in the air a fifth of the
// visible size's length, times the character's horizontal speed factor) and sets the body's
// velocity and the pose for the push. A sideways push never takes the hero faster sideways than
// one air push, the hero's top speed for that input. An upward push
// never takes the vertical velocity past limit.y, and the pushes of one stay in the air add up
// to at most HeroAirLiftShare of the visible size's length, so holding up cannot make the hero
// fly. limit.x is not read.
void HeroMoveStep(HeroMoveMode mode, vyk_TVCharacter* hero, fw::Vec2 direction, bool repeating, const fw::Vec2& limit);

// The upward pushes of one stay in the air, as a share of the visible size's length.
constexpr float HeroAirLiftShare = 0.2f;
