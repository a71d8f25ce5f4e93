// vyk_Scene: the camera follower's parameter sets, the "fw" update that calls the follow proc
// when the target moves, the view scale and rectangle, bounds clamping and the world layer.
#include <strings.h>

#include <cmath>

#include "engine/core/app/resources.h"
#include "engine/core/data/number_readers.h"
#include "engine/core/nodes/node_search.h"
#include "engine/core/nodes/scene_coordinates.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "framework/actions/action.h"
#include "framework/base/log.h"

namespace {

// Keeps the camera on a moving node by calling an outside follow proc. UpdateFollower takes the
// parameter set in force, finds the node, turns its place into scene coordinates, and calls the
// proc when the node has moved or _followerTimer still runs. A temporary set wins while it has a
// target; otherwise the default set, filled from the scene's parameter map, applies. The camera's
// motion is an action on the world layer under one tag, which RunFollowAction replaces and
// StopFollow ends. The view methods work from the same layer position and from the half size
// SetViewScale stored last.
std::function<fw::Node*()>& followTargetSource()
{
    // Built on the first call, so a source can be set even while other files' statics are still
    // being initialised.
    static std::function<fw::Node*()> source;
    return source;
}

// Event code of the follow proc.
constexpr uint32_t FollowEventCode = 99;
// The target counts as moved beyond this distance on an axis.
constexpr float TargetMoveThreshold = 2.0f;

struct FlagKey
{
    const char* name;
    uint32_t bit;
};

// ReadFollowerParams tests each map key against this table first; a key listed here is handled as
// a flag and never read as a number.
constexpr FlagKey FlagKeys[] = {
    {"AheadHor", vykFollow_AheadHor},         {"AheadVer", vykFollow_AheadVer},
    {"AheadVerUp", vykFollow_AheadVerUp},     {"AheadVerDown", vykFollow_AheadVerDown},
    {"AheadHorLeft", vykFollow_AheadHorLeft}, {"AheadHorRight", vykFollow_AheadHorRight},
};

bool equalsNoCase(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

} // namespace

// One source serves all scenes. An empty function clears it, and GetFollowTarget and
// GetCameraTarget then get no node from it.
void vykcom_SetSceneFollowTargetSource(std::function<fw::Node*()> source)
{
    followTargetSource() = std::move(source);
}

// Moves a span of centre ± half back between low and high. With centre 90, half 20 and the range 0
// to 100, the span ends at 110, so over is 10 and the result is 80.
float vykutils_ClampSpan(float centre, float half, float low, float high)
{
    const float over = std::max(0.0f, (centre + half) - high);
    const float under = std::max(0.0f, low - (centre - half));
    // Both ends stick out, so no shift can fit the span and the middle of the range is used: for 0
    // to 100 that is (0 - 100) * 0.5 + 100 = 50.
    if (over > 0.0f && under > 0.0f) return (low - high) * 0.5f + high;
    if (over > 0.0f) return centre - over;
    if (under > 0.0f) return centre + under;
    return centre;
}

fw::Vec2 vykutils_ScaleVec2(const fw::Vec2& vector, float factorX, float factorY)
{
    return fw::Vec2(vector.x * factorX, vector.y * factorY);
}

fw::Vec2 vykutils_DivideVec2(const fw::Vec2& vector, float divisorX, float divisorY)
{
    return fw::Vec2(vector.x / divisorX, vector.y / divisorY);
}

// ---- Parameter sets --------------------------------------------------------------------------

vyk_FollowerParams vyk_FollowerParams::Temporary()
{
    vyk_FollowerParams set;
    // Zero is above the -1 that means no time limit, so GetFollowerParams ends this set at its
    // next call unless a new time is given first.
    set.time = 0.0f;
    set.guidanceTime = 0.0f;
    return set;
}

// Leaves the fractions in origin and writes the lengths to size, so it can be repeated without
// compounding. A cameraShift.origin.x of 0.25 on a screen 800 wide gives a size.width of 200. It
// must run again when the fractions or the visible size change.
void vyk_FollowerParams::ScaleEdges()
{
    // The shift and edge fractions are fractions of the visible screen.
    const fw::Size& scale = vykcom_Screen().visibleSize;
    cameraShift.size.width = cameraShift.origin.x * scale.width;
    cameraShift.size.height = cameraShift.origin.y * scale.height;
    screenEdge.size.width = screenEdge.origin.x * scale.width;
    screenEdge.size.height = screenEdge.origin.y * scale.height;
}

// Writes over the default set in place: a setting whose key is absent, or whose value can't be
// read as a number, keeps what it had.
void vyk_Scene::ReadFollowerParams()
{
    for (const auto& entry : _parameterMap) {
        const std::string& key = entry.first;
        bool isFlag = false;
        for (const FlagKey& flag : FlagKeys) {
            if (!equalsNoCase(key, flag.name)) continue;
            isFlag = true;
            // Only "clr" clears the bit; any other text, even "0", sets it.
            if (equalsNoCase(entry.second.asString(), "clr"))
                _defaultFollower.flags &= ~flag.bit;
            else
                _defaultFollower.flags |= flag.bit;
        }
        if (isFlag) continue;
        float value = 0.0f;
        if (!vykcom_ReadFloat(entry.second, value, key.c_str())) continue;
        if (equalsNoCase(key, "StepDevider")) _defaultFollower.stepDivider = value;
        else if (equalsNoCase(key, "GuidanceTime")) _defaultFollower.guidanceTime = value;
        else if (equalsNoCase(key, "ScreenEdgeWidth")) _defaultFollower.screenEdge.origin.x = value;
        else if (equalsNoCase(key, "ScreenEdgeHeight")) _defaultFollower.screenEdge.origin.y = value;
        else if (equalsNoCase(key, "ShiftCameraX")) _defaultFollower.cameraShift.origin.x = value;
        else if (equalsNoCase(key, "ShiftCameraY")) _defaultFollower.cameraShift.origin.y = value;
    }
    // Done once after the loop, because the lengths depend on fractions that may come in any
    // order.
    _defaultFollower.ScaleEdges();
}

// Ages the temporary set by delta and returns a reference to the live set in force. Time 0.5 with
// a delta of 0.2 goes 0.3, 0.1, -0.1 and ends on the third call. Each call with a real delta uses
// up time, so other callers pass 0.
vyk_FollowerParams& vyk_Scene::GetFollowerParams(float delta)
{
    bool over = _temporaryFollower.target && !vykcom_IsAncestor(_temporaryFollower.target, this);
    if (_temporaryFollower.time > -1.0f) {
        _temporaryFollower.time -= delta;
        over = over || _temporaryFollower.time <= 0.0f;
    }
    if (over) {
        _temporaryFollower.target = nullptr;
        _temporaryFollower.time = -1.0f;
        // Otherwise the action started for the temporary target would go on moving the layer.
        StopFollow();
    }
    return _temporaryFollower.target ? _temporaryFollower : _defaultFollower;
}

fw::Node* vyk_Scene::GetFollowTarget(const vyk_FollowerParams& set) const
{
    // The check is needed here too, since GetFollowerParams tests only the temporary set's target,
    // not the default set's.
    if (set.target && vykcom_IsAncestor(set.target, this)) return set.target;
    const std::function<fw::Node*()>& source = followTargetSource();
    return source ? source() : nullptr;
}

void vyk_Scene::UpdateFollower(float delta)
{
    // Without a handler the temporary set doesn't age here either, as its time is counted in the
    // call below.
    if (_followProc.handler == nullptr) return;
    const vyk_FollowerParams& set = GetFollowerParams(delta);
    fw::Node* target = GetFollowTarget(set);
    if (target == nullptr) {
        fw::log("Scene follower targer=0");
        return;
    }
    const fw::Vec2 position =
        vykcom_NodeToScenePositionAR(target, false, fw::Vec2(), vykcom_CurrentSceneLayers(this));
    // The last position changes only after a proc call, so slow drift adds up: at 0.8 a tick the
    // third tick reaches 2.4 and counts as a move. The axes are tested apart.
    const bool moved = std::fabs(position.x - _lastTargetPosition.x) > TargetMoveThreshold ||
                       std::fabs(position.y - _lastTargetPosition.y) > TargetMoveThreshold;
    if (!moved && _followerTimer <= 0.0f) return;
    // Extra words: the scene, the target's previous point, its current point and the delta.
    fw::Vec2 previous = _lastTargetPosition;
    fw::Vec2 current = position;
    float elapsed = delta;
    _followProc.handler(FollowEventCode, this, nullptr, &_followProc.params, reinterpret_cast<intptr_t>(this),
                        reinterpret_cast<intptr_t>(&previous), reinterpret_cast<intptr_t>(&current),
                        reinterpret_cast<intptr_t>(&elapsed));
    _lastTargetPosition = position;
    // Counted down after the call, so even a timer shorter than one tick gives one call.
    if (_followerTimer > 0.0f) _followerTimer -= delta;
}

// Giving the same target again only renews the time and divider and leaves the running action
// alone. A time of -1 or less sets no limit, and a null target puts the default set in force.
void vyk_Scene::SetTemporaryFollowTarget(fw::Node* target, float time, float stepDivider)
{
    if (_temporaryFollower.target != target) StopFollow();
    _temporaryFollower.time = time;
    _temporaryFollower.target = target;
    _temporaryFollower.stepDivider = stepDivider;
}

void vyk_Scene::SetCameraOffset(const fw::Vec2& offset)
{
    // The offset goes into whichever set is in force, so one given to the temporary set no longer
    // applies once the default set returns.
    GetFollowerParams(0.0f).cameraOffset = offset;
    // Makes the next UpdateFollower call the proc though the target stands still.
    _followerTimer = 0.01f;
}

// ---- View and bounds -------------------------------------------------------------------------

void vyk_Scene::SetViewScale(float scale)
{
    _viewScale = scale;
    const fw::Size& visible = vykcom_Screen().visibleSize;
    const fw::Vec2 halfViewSize(visible.width * 0.5f * scale, visible.height * 0.5f * scale);
    // Compared before the old value is overwritten. A changed screen size counts as a change too,
    // even at the same scale.
    if (halfViewSize != _halfViewSize) vykcom_NoteViewSizeChange();
    _halfViewSize = halfViewSize;
}

// The screen centre minus the layer position is the view's centre in the layer's coordinates. With
// an 800 by 600 screen, the layer at (-100, 0) and a half size of (400, 300), the rectangle starts
// at (100, 0) and measures 800 by 600.
fw::Rect vyk_Scene::GetViewRect()
{
    const fw::Size& visible = vykcom_Screen().visibleSize;
    const fw::Vec2 origin =
        fw::Vec2(visible.width * 0.5f, visible.height * 0.5f) - GetWorldLayerPosition() - _halfViewSize;
    _viewRect = fw::Rect(origin.x, origin.y, _halfViewSize.x * 2.0f, _halfViewSize.y * 2.0f);
    return _viewRect;
}

fw::Vec2 vyk_Scene::ClampToBounds(const fw::Vec2& point, const fw::Size& viewSize) const
{
    return fw::Vec2(vykutils_ClampSpan(point.x, viewSize.width * 0.5f, _boundLeft, _boundRight),
                    vykutils_ClampSpan(point.y, viewSize.height * 0.5f, _boundBottom, _boundTop));
}

// Mode 1 gives the source's node and ignores the temporary target; mode 0 gives the point under
// the screen centre. Other modes, or a missing node, give zero, which a caller can't tell from a
// real position at the origin.
fw::Vec2 vyk_Scene::GetCameraTarget() const
{
    if (_cameraTargetMode == 1) {
        const std::function<fw::Node*()>& source = followTargetSource();
        fw::Node* character = source ? source() : nullptr;
        if (character == nullptr) return fw::Vec2();
        return vykcom_NodeToScenePositionAR(character, false, fw::Vec2(), vykcom_CurrentSceneLayers(this));
    }
    if (_cameraTargetMode == 0) {
        const fw::Size& visible = vykcom_Screen().visibleSize;
        return fw::Vec2(visible.width * 0.5f, visible.height * 0.5f) - GetWorldLayerPosition();
    }
    return fw::Vec2();
}

// ---- World layer and follow action -----------------------------------------------------------

fw::Vec2 vyk_Scene::GetWorldLayerPosition() const
{
    return _worldLayer ? _worldLayer->getPosition() : fw::Vec2();
}

void vyk_Scene::SetWorldLayerPosition(const fw::Vec2& position)
{
    if (_worldLayer) _worldLayer->setPosition(position);
}

void vyk_Scene::SetWorldLayerRotation(float angle)
{
    if (_worldLayer) _worldLayer->setRotation(angle);
}

bool vyk_Scene::RunFollowAction(fw::Action* action)
{
    if (action == nullptr || _worldLayer == nullptr) return false;
    // Must come before runAction, or the new action, carrying the same tag, would be stopped as
    // well.
    _worldLayer->stopAllActionsByTag(FollowActionTag);
    action->setTag(FollowActionTag);
    _worldLayer->runAction(action);
    return true;
}

fw::Action* vyk_Scene::GetFollowAction() const
{
    return _worldLayer ? _worldLayer->getActionByTag(FollowActionTag) : nullptr;
}

void vyk_Scene::StopFollow()
{
    if (_worldLayer) _worldLayer->stopAllActionsByTag(FollowActionTag);
}
