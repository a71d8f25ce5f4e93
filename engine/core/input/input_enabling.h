// Process-wide input switches and the sleep-till waits.
//
// - The input-enable counter: touches reach the places while it is 0 or more. Each disable
//   lowers it by one; each enable raises it by one but never above 0, so nested disables need
//   as many enables and extra enables do nothing.
// - The mouse-button mask: bit n is set while mouse button n (0 to 7) is down.
// - Sleep-till waits: a proc waits inside its own call for an action, an armature animation or
//   a time to end, while whole frames (scheduler, actions, drawing; no event poll) are drawn.
//   The scene's physics is stopped for the wait and restored after it. A wait for an action
//   or an animation lasts as long as what it waits for moves on; one that stands still (its
//   node paused or out of the running scene, its armature's track time not moving) gives up
//   after vykSleepTill_StallSeconds, so it cannot freeze the game, and an animation the
//   armature refuses is not waited for at all. Wait times come from a monotonic clock held in
//   double precision.
//
// Depends on the Director, the current scene and, through a seam, the armature.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace fw {
class Node;
class GLProgramState;
} // namespace fw

class vyk_Armature;

// How long a wait for an action or an armature animation goes on without progress, in
// seconds of the wait clock; past it the wait stops drawing frames, logs and answers false.
constexpr double vykSleepTill_StallSeconds = 30.0;

// ---- Input-enable counter ----------------------------------------------------------------------
void vykcom_DisableInput();
void vykcom_EnableInput();
// True while the counter is 0 or more.
bool vykcom_IsInputEnabled();
// The counter itself (0 enabled, -n after n unmatched disables).
int32_t vykcom_GetInputEnableCounter();

// ---- Mouse-button mask -------------------------------------------------------------------------
// Sets (down) or clears bit button; false and no change for a button outside 0 to 7.
bool vykcom_SetInputMaskBit(int button, bool down);
uint32_t vykcom_GetInputMask();

// ---- Sleep-till waits --------------------------------------------------------------------------
// Each wait answers false at once when refuseWhenNested is set and another wait is running
// (without it, a nested wait is logged and runs); true at once without a current scene.
// Otherwise it draws frames until its condition ends and answers true, or false when an action
// or animation wait stood still for vykSleepTill_StallSeconds or the animation was refused.

// Waits while node runs an action with the tag. A null node returns true at once.
bool vykcom_WaitActionDone(fw::Node* node, int tag, bool refuseWhenNested);
// Starts the animation once (no loop, time scale 1, priority 0) with the armature's animation
// lock set, waits while the armature plays, then releases the lock. A null armature returns
// true at once.
bool vykcom_WaitArmatureAnimation(vyk_Armature* armature, const std::string& animation, bool refuseWhenNested);
bool vykcom_WaitArmatureAnimationByName(vyk_Armature* armature, const char* animation, bool refuseWhenNested);
// Waits until seconds have passed on the wait clock; 0 or less draws no frame.
bool vykcom_WaitTime(float seconds, bool refuseWhenNested);

// Number of sleep-till waits running now.
int32_t vykcom_GetSleepTillNesting();

// The clock the waits measure time with, in seconds; empty restores the framework's monotonic
// clock. Tests install a scripted one.
void vykcom_SetSleepTillClock(std::function<double()> clock);

// What the armature wait needs of the armature. The armature's code installs it; without it
// an armature wait starts nothing and returns true at once (logged).
struct vykcom_ArmatureWaitOps
{
    // Plays the animation once with time scale 1 and priority 0; false when it does not start
    // (no skeleton, no such animation, or a stronger animation lock ignores it): the wait
    // then answers false without drawing a frame.
    std::function<bool(vyk_Armature* armature, const std::string& animation)> setAnimation;
    // Sets or releases the armature's animation lock.
    std::function<void(vyk_Armature* armature, bool on)> setAnimationLock;
    // True while the armature's track plays.
    std::function<bool(vyk_Armature* armature)> isPlaying;
    // The time the armature's track has played, in seconds. The wait counts a frame in which
    // it does not change (the armature paused, out of the running scene, or at time scale 0)
    // as no progress; without this operation every frame counts so.
    std::function<double(vyk_Armature* armature)> trackTime;
};
// Replaces the operations and returns the ones installed before.
vykcom_ArmatureWaitOps vykcom_SetArmatureWaitOps(vykcom_ArmatureWaitOps ops);

// ---- Shader helper -----------------------------------------------------------------------------
// Sets the program's uniform of that name to value now (glUniform1f); nothing when the
// program has no such uniform or there is no GL context.
void vykutils_SetUniformFloat(fw::GLProgramState* state, const char* name, float value);
