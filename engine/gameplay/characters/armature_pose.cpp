// The pose armature of the engine's skeletal armature: a character's pose made from the
// armature creation text of its place and played by the content functions' playing rule.
#include "engine/gameplay/characters/armature_pose.h"

#include "engine/core/input/input_enabling.h"
#include "engine/core/scene/content_creation_armature.h"
#include "engine/gameplay/effects/vyk_armature.h"

namespace {

class ArmaturePose final : public vyk_PoseArmature
{
public:
    explicit ArmaturePose(vyk_Armature* armature) : _armature(armature) { _armature->retain(); }
    ~ArmaturePose() override { _armature->release(); }
    ArmaturePose(const ArmaturePose&) = delete;
    ArmaturePose& operator=(const ArmaturePose&) = delete;

    fw::Node* GetNode() const override { return _armature; }
    bool PlayAnimation(const std::string& name, int loopMode, float timeScale, bool idle, bool makeVisible,
                       int lockLevel) override
    {
        return vykcom_PlayArmatureAnimation(_armature, name, loopMode, timeScale, idle, makeVisible,
                                            lockLevel);
    }
    bool IsPlaying() const override { return _armature->IsPlaying(); }
    bool IsAnimationComplete() const override { return _armature->IsAnimationComplete(); }
    void ClearTracks() override { _armature->ClearTracks(); }
    void MixAllAnimations() override { _armature->MixAllAnimations(); }
    bool SetSkin(const std::string& name, bool temporary) override
    {
        return _armature->SetSkin(name.c_str(), temporary);
    }
    void ApplyAnchorPoint(const fw::Vec2& anchor) override { _armature->ApplyAnchorPoint(anchor); }
    void ClearEventCallbacks() override
    {
        _armature->stateCallback = nullptr;
        _armature->onceStart = nullptr;
        _armature->onceComplete = nullptr;
        _armature->onceEnd = nullptr;
    }
    bool PlayAndWait(const std::string& name) override
    {
        // The frames drawn meanwhile may remove the pose and this wrapper with it: the
        // armature is held on its own until the wait is over.
        vyk_Armature* armature = _armature;
        armature->retain();
        const bool played = vykcom_WaitArmatureAnimation(armature, name, false);
        armature->release();
        return played;
    }

private:
    vyk_Armature* _armature;
};

} // namespace

std::unique_ptr<vyk_PoseArmature> vykcom_MakeArmaturePose(vyk_ActivePlace* place, const std::string& text)
{
    vyk_Armature* armature = vykcom_CreateArmature(place, place, text);
    if (armature == nullptr) return nullptr;
    return std::make_unique<ArmaturePose>(armature);
}

std::unique_ptr<vyk_PoseArmature> vykcom_WrapArmature(vyk_Armature* armature)
{
    if (armature == nullptr) return nullptr;
    return std::make_unique<ArmaturePose>(armature);
}
