// "actcamera", "setcamerabox" and "operatorcamerafollow".
#include "engine/gameplay/procs/camera_procs.h"

#include <algorithm>
#include <cmath>

#include "engine/core/data/number_readers.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/actions/positioning_action.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/procs/common_params.h"
#include "engine/gameplay/procs/proc_helpers.h"
#include "engine/gameplay/procs/step_lists.h"
#include "framework/actions/action_motion.h"
#include "framework/base/log.h"

namespace {

constexpr float DefaultStepTime = 5.0f;
// Event code of follow procs.
constexpr uint32_t FollowCode = 99;
constexpr float DefaultCameraBoxSteps = 2.0f;
// Scene flag set when a scene finished loading: the look-ahead starts afresh.
constexpr uint32_t SceneFlagResetLookAhead = 1;
// The look-ahead decays by this share of itself per call while the target does not lead it.
constexpr float OffsetDecay = 0.01f;
// The move between two calls is doubled for the look-ahead.
constexpr float LeadFactor = 2.0f;
// The movement threshold is this share of the smaller view side.
constexpr float ThresholdDivisor = 400.0f;

// One axis of the look-ahead: the move adds to the offset (held to the edge box) when it
// counts, else the offset decays.
void leadAxis(float& offset, float move, bool counts, float edge)
{
    if (counts)
        offset = std::clamp(offset + move, -edge, edge);
    else
        offset -= offset * OffsetDecay;
}

} // namespace

int32_t vykcom_ProcActCamera(uint32_t, void* argument, vyk_ActivePlace*, fw::ValueMap* params, intptr_t,
                             intptr_t, intptr_t, intptr_t)
{
    if (params == nullptr) return 0;
    vyk_Scene* scene = vykcom_SceneOfArgument(argument);
    fw::Node* layer = scene ? scene->GetWorldLayer() : nullptr;
    if (layer == nullptr) return 0;
    const int tag = vykcom_StepTag(*params, vykcom_ActionProcTag);
    vykcom_ResetStepActions(layer, *params, tag, vykcom_ActionProcTag);

    fw::Vector<fw::FiniteTimeAction*> steps;
    const auto add = [&](fw::FiniteTimeAction* action) {
        if (action == nullptr) return;
        action->setTag(tag);
        steps.pushBack(action);
    };
    for (const auto& step : vykcom_ReadSteps(*params, "rotate"))
        add(fw::RotateBy::create(vykcom_StepNumber(step, 1, DefaultStepTime),
                                 vykcom_StepNumber(step, 0, 0.0f)));
    for (const auto& step : vykcom_ReadSteps(*params, "move"))
        add(fw::MoveTo::create(vykcom_StepNumber(step, 2, DefaultStepTime),
                               fw::Vec2(vykcom_StepNumber(step, 0, 0.0f), vykcom_StepNumber(step, 1, 0.0f))));
    if (!vykcom_RunStepSequence(layer, steps, *params, tag)) {
        fw::log("Can't handle ActCamera");
        return 0;
    }
    return 1;
}

int32_t vykcom_ProcSetCameraBox(uint32_t, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                                intptr_t, intptr_t, intptr_t, intptr_t)
{
    vyk_Scene* scene = vykcom_SceneOfArgument(argument);
    if (params == nullptr || scene == nullptr || place == nullptr || place->baseNode == nullptr) return 0;
    const fw::Value* time = vykcom_FindParam(*params, "time");
    const fw::Value* steps = vykcom_FindParam(*params, "steps");
    scene->SetCameraOffset(fw::Vec2());
    scene->SetTemporaryFollowTarget(
        place->baseNode, time != nullptr ? vykcom_FloatOr(*time, -1.0f, "setcamerabox time") : -1.0f,
        steps != nullptr ? vykcom_FloatOr(*steps, DefaultCameraBoxSteps, "setcamerabox steps")
                         : DefaultCameraBoxSteps);
    return 1;
}

int32_t vykcom_ProcOperatorCameraFollow(uint32_t code, void* argument, vyk_ActivePlace*, fw::ValueMap*,
                                        intptr_t, intptr_t extra1, intptr_t extra2, intptr_t)
{
    // Only follow calls carry the two points in their extra words.
    if (code != FollowCode) return 1;
    vyk_Scene* scene = vykcom_SceneOfArgument(argument);
    const auto* previousPoint = reinterpret_cast<const fw::Vec2*>(extra1);
    const auto* currentPoint = reinterpret_cast<const fw::Vec2*>(extra2);
    if (scene == nullptr || previousPoint == nullptr || currentPoint == nullptr ||
        scene->TestFlags(vyk_Scene::FlagManualCamera))
        return 1;
    // Only the "fw" update counts the temporary set's time down.
    vyk_FollowerParams& set = scene->GetFollowerParams(0.0f);
    if (scene->TestFlags(SceneFlagResetLookAhead)) {
        set.cameraOffset = fw::Vec2();
        scene->ClearFlags(SceneFlagResetLookAhead);
    }
    fw::Vec2 previous = *previousPoint;
    fw::Vec2 current = *currentPoint;
    const fw::Vec2 halfView = scene->GetHalfViewSize();

    // A target just above the ground line lifts the view so that the ground stays at the bottom.
    bool lifted = false;
    const float aboveGround = current.y - set.groundBound;
    if (aboveGround > 0.0f && aboveGround < halfView.y) {
        const float lift = halfView.y - aboveGround;
        previous.y += lift;
        current.y += lift;
        set.cameraOffset.y -= set.cameraOffset.y * OffsetDecay;
        lifted = true;
    }
    const float threshold = std::min(halfView.x, halfView.y) * 2.0f / ThresholdDivisor;
    if (!scene->HasBounds()) return 1;

    auto* positioning = dynamic_cast<vykAction_Positioning*>(scene->GetFollowAction());
    if (positioning == nullptr) {
        positioning = vykAction_Positioning::create(fw::Vec2(), set.stepDivider, -1, set.guidanceTime);
        if (positioning == nullptr || !scene->RunFollowAction(positioning)) {
            fw::log("Can't create camera action!");
            return 1;
        }
    }
    if (scene->GetFollowerTimer() <= 0.0f) {
        const fw::Vec2 move = (current - previous) * LeadFactor;
        if (set.flags & vykFollow_AheadHor) {
            const bool refused = ((set.flags & vykFollow_AheadHorLeft) && move.x > 0.0f) ||
                                 ((set.flags & vykFollow_AheadHorRight) && move.x < 0.0f);
            leadAxis(set.cameraOffset.x, move.x, std::fabs(move.x) < threshold && !refused,
                     set.screenEdge.size.width);
        }
        if ((set.flags & vykFollow_AheadVer) && !lifted) {
            const bool refused = ((set.flags & vykFollow_AheadVerUp) && move.y < 0.0f) ||
                                 ((set.flags & vykFollow_AheadVerDown) && move.y > 0.0f);
            leadAxis(set.cameraOffset.y, move.y, std::fabs(move.y) > threshold && !refused,
                     set.screenEdge.size.height);
        }
    }
    const fw::Vec2 shift(set.cameraShift.size.width, set.cameraShift.size.height);
    const fw::Size viewSize(halfView.x * 2.0f, halfView.y * 2.0f);
    const fw::Vec2 goal = scene->ClampToBounds(current + set.cameraOffset + shift, viewSize) - halfView;
    positioning->SetGoal(goal, 0.0f);
    return 1;
}
