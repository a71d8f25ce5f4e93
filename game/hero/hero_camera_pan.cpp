// The look control and the camera pan it drives.
#include "game/hero/hero_camera_pan.h"

#include <algorithm>

#include "engine/core/app/resources.h"
#include "engine/core/nodes/scene_coordinates.h"
#include "engine/core/scene/vyk_scene.h"
#include "game/hero/hero_controls.h"
#include "game/hero/hero_socket.h"
#include "game/hero/tv_character.h"

namespace {

// Points one look step pans, and the share of the screen edge it may pan beyond the base.
constexpr float LookPanStep = 200.0f;
const fw::Vec2 LookPanFactors(0.0f, 1.5f);
// Seconds of follower time that make the follower move the view at its next run.
constexpr float PanFollowerTime = 0.01f;

// value held between the two ends, whichever is the lower.
float clampBetween(float value, float end1, float end2)
{
    return std::clamp(value, std::min(end1, end2), std::max(end1, end2));
}

} // namespace

void PanGameCamera(vyk_Scene* scene, const fw::Vec2& delta, const fw::Vec2& factors, const fw::Vec2& offset)
{
    if (!scene) return;
    vyk_FollowerParams& temporary = scene->GetTemporaryFollowerParams();
    if (temporary.time > -1.0f && temporary.time <= 0.0f) {
        temporary.target = nullptr;
        temporary.time = -1.0f;
    }
    vyk_FollowerParams& set = temporary.target ? temporary : scene->GetDefaultFollowerParams();
    const fw::Size& visible = vykcom_Screen().visibleSize;
    const fw::Vec2 base(set.cameraShift.origin.x * visible.width, set.cameraShift.origin.y * visible.height);

    fw::Size& shift = set.cameraShift.size;
    const float limitX = base.x + offset.x + set.screenEdge.size.width * factors.x;
    shift.width = clampBetween(shift.width + delta.x, -limitX, limitX);
    const float a = set.screenEdge.size.height * factors.y;
    const float b = base.y + offset.y;
    shift.height = clampBetween(shift.height + delta.y, -a - b, a - b);
    scene->SetFollowerTimer(PanFollowerTime);
}

bool LookAction(float, int state, vyk_ConkeySocketHandler* socket)
{
    vyk_TVCharacter* hero = HeroOfSocket(socket);
    if (!hero) return false;
    vyk_TVControls& controls = hero->Controls();
    controls.lookHeld = state != 0;
    if (vykcom_SceneIsPaused()) return true;
    if (controls.upHeld)
        PanGameCamera(vykcom_GetCurrentScene(), fw::Vec2(0.0f, LookPanStep), LookPanFactors, fw::Vec2());
    else if (controls.downHeld)
        PanGameCamera(vykcom_GetCurrentScene(), fw::Vec2(0.0f, -LookPanStep), LookPanFactors, fw::Vec2());
    return true;
}
