// The armature side of the armature wait: play once without loop at priority 0 (refused
// under a stronger lock), lock and unlock explicitly, and report the track state and time.
#include "engine/gameplay/effects/armature_services.h"

#include "engine/core/input/input_enabling.h"
#include "engine/gameplay/effects/vyk_armature.h"

namespace {

// The wait plays its animation in mode -1: once, like any mode but 1.
constexpr int waitPlayMode = -1;

} // namespace

void vykcom_InstallArmatureServices()
{
    vykcom_ArmatureWaitOps ops;
    ops.setAnimation = [](vyk_Armature* armature, const std::string& animation) {
        // A stronger lock ignores the animation (logged by the armature): nothing to wait for.
        const bool ignored = armature->IsLocked() && armature->GetPriority() > 0;
        return armature->SetAnimation(animation, waitPlayMode, 1.0f, 0, 0) && !ignored;
    };
    ops.setAnimationLock = [](vyk_Armature* armature, bool on) {
        armature->SetAnimationLock(on, vyk_Armature::ReleaseExplicit, nullptr);
    };
    ops.isPlaying = [](vyk_Armature* armature) { return armature->IsPlaying(); };
    ops.trackTime = [](vyk_Armature* armature) {
        return static_cast<double>(armature->GetCurrentTrackTime());
    };
    vykcom_SetArmatureWaitOps(std::move(ops));
}
