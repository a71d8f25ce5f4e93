// Input-enable counter, mouse-button mask and the sleep-till waits.
#include "engine/core/input/input_enabling.h"

#include <algorithm>
#include <utility>

#include "engine/core/scene/vyk_scene.h"
#include "framework/actions/action_manager.h"
#include "framework/base/log.h"
#include "framework/base/time_utils.h"
#include "framework/render/glprogram.h"
#include "framework/render/glprogram_state.h"
#include "framework/runtime/director.h"
#include "framework/scene/node.h"

namespace {

int32_t g_inputEnableCounter = 0;
uint32_t g_inputMask = 0;
int32_t g_sleepTillNesting = 0;

std::function<double()>& sleepTillClock()
{
    static std::function<double()> clock;
    return clock;
}

double waitClockNow()
{
    return sleepTillClock() ? sleepTillClock()() : fw::utils::gettime();
}

vykcom_ArmatureWaitOps& armatureOps()
{
    static vykcom_ArmatureWaitOps ops;
    return ops;
}

// The ways a sleep-till loop ends: its condition ended, another wait was running and refusing
// was asked, or the wait made no progress for too long.
enum class SleepTillResult { Done, Refused, GaveUp };

// Runs whole frames while keepWaiting answers true. The scene's physics is stopped for the
// wait and the speed in force restored afterwards. makesProgress, when given, is asked once a
// frame whether what the wait waits for still moves on; after vykSleepTill_StallSeconds of the
// wait clock without progress the wait gives up. A wait that keeps moving is never cut short.
SleepTillResult sleepTill(bool refuseWhenNested, const std::function<bool()>& keepWaiting,
                          const std::function<bool()>& makesProgress = {})
{
    if (g_sleepTillNesting > 0) {
        if (refuseWhenNested) return SleepTillResult::Refused;
        fw::log("SleepTill procs nesting is %d", g_sleepTillNesting);
    }
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (!scene) return SleepTillResult::Done;
    // Frames drawn by the wait may replace the scene; it must outlive the wait.
    scene->retain();
    const bool speedWasInForce = scene->SetPhysicsSpeed(false, 0.0f);

    fw::Director* director = fw::Director::getInstance();
    double lastProgress = waitClockNow();
    SleepTillResult result = SleepTillResult::Done;
    ++g_sleepTillNesting;
    while (keepWaiting()) {
        if (makesProgress) {
            const double now = waitClockNow();
            if (makesProgress()) {
                lastProgress = now;
            } else if (now - lastProgress >= vykSleepTill_StallSeconds) {
                fw::log("SleepTill: gave up waiting after %.0f seconds without progress",
                        vykSleepTill_StallSeconds);
                result = SleepTillResult::GaveUp;
                break;
            }
        }
        director->drawScene();
    }
    --g_sleepTillNesting;

    if (speedWasInForce) scene->SetPhysicsSpeed(true, 0.0f);
    scene->release();
    return result;
}

// A node's actions move on while it is in the running scene and its actions are not paused.
bool actionsAdvance(const fw::Node* node)
{
    const fw::ActionManager* actions = node->getActionManager();
    return node->isRunning() && actions != nullptr && !actions->isTargetPaused(node);
}

} // namespace

// ---- Input-enable counter ----------------------------------------------------------------------

void vykcom_DisableInput()
{
    --g_inputEnableCounter;
    fw::log("InputEnable stack:%d", g_inputEnableCounter);
}

void vykcom_EnableInput()
{
    g_inputEnableCounter = std::min(g_inputEnableCounter + 1, 0);
    fw::log("InputEnable stack:%d", g_inputEnableCounter);
}

bool vykcom_IsInputEnabled()
{
    return g_inputEnableCounter >= 0;
}

int32_t vykcom_GetInputEnableCounter()
{
    return g_inputEnableCounter;
}

// ---- Mouse-button mask -------------------------------------------------------------------------

bool vykcom_SetInputMaskBit(int button, bool down)
{
    if (button < 0 || button > 7) return false;
    const uint32_t bit = 1u << button;
    g_inputMask = down ? (g_inputMask | bit) : (g_inputMask & ~bit);
    return true;
}

uint32_t vykcom_GetInputMask()
{
    return g_inputMask;
}

// ---- Sleep-till waits --------------------------------------------------------------------------

int32_t vykcom_GetSleepTillNesting()
{
    return g_sleepTillNesting;
}

void vykcom_SetSleepTillClock(std::function<double()> clock)
{
    sleepTillClock() = std::move(clock);
}

vykcom_ArmatureWaitOps vykcom_SetArmatureWaitOps(vykcom_ArmatureWaitOps ops)
{
    return std::exchange(armatureOps(), std::move(ops));
}

bool vykcom_WaitActionDone(fw::Node* node, int tag, bool refuseWhenNested)
{
    if (!node) return true;
    // The node may leave the tree while frames are drawn; keep it until the wait ends.
    node->retain();
    const SleepTillResult result = sleepTill(
        refuseWhenNested, [node, tag] { return node->getActionByTag(tag) != nullptr; },
        [node] { return actionsAdvance(node); });
    node->release();
    return result == SleepTillResult::Done;
}

bool vykcom_WaitArmatureAnimation(vyk_Armature* armature, const std::string& animation, bool refuseWhenNested)
{
    if (!armature) return true;
    const vykcom_ArmatureWaitOps& ops = armatureOps();
    if (!ops.setAnimation || !ops.setAnimationLock || !ops.isPlaying) {
        fw::log("SleepTill: no armature code to wait for '%s'", animation.c_str());
        return true;
    }
    if (g_sleepTillNesting > 0 && refuseWhenNested) return false;
    if (!ops.setAnimation(armature, animation)) {
        fw::log("SleepTill: the armature refused animation '%s'", animation.c_str());
        return false;
    }
    ops.setAnimationLock(armature, true);
    // The track time of the frame before: the animation moves on while it changes.
    double lastTrackTime = ops.trackTime ? ops.trackTime(armature) : 0.0;
    const SleepTillResult result = sleepTill(
        refuseWhenNested,
        [armature] {
            const vykcom_ArmatureWaitOps& current = armatureOps();
            return current.isPlaying && current.isPlaying(armature);
        },
        [armature, &lastTrackTime] {
            const vykcom_ArmatureWaitOps& current = armatureOps();
            if (!current.trackTime) return false;
            const double now = current.trackTime(armature);
            const bool moved = now != lastTrackTime;
            lastTrackTime = now;
            return moved;
        });
    if (armatureOps().setAnimationLock) armatureOps().setAnimationLock(armature, false);
    return result == SleepTillResult::Done;
}

bool vykcom_WaitArmatureAnimationByName(vyk_Armature* armature, const char* animation, bool refuseWhenNested)
{
    return vykcom_WaitArmatureAnimation(armature, animation ? animation : "", refuseWhenNested);
}

bool vykcom_WaitTime(float seconds, bool refuseWhenNested)
{
    const double start = waitClockNow();
    const double length = seconds;
    return sleepTill(refuseWhenNested, [start, length] { return waitClockNow() - start < length; }) ==
           SleepTillResult::Done;
}

// ---- Shader helper -----------------------------------------------------------------------------

void vykutils_SetUniformFloat(fw::GLProgramState* state, const char* name, float value)
{
    if (!state || !name || !state->getGLProgram()) return;
    fw::GLProgram* program = state->getGLProgram();
    const GLint location = program->getUniformLocation(name);
    if (location < 0) return;
    program->use();
    program->setUniformLocationWith1f(location, value);
}
