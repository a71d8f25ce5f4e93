// The armature node: loading, the animation lock, the track state kept by the listeners,
// skins, the box-based anchor and skeleton events run as procs.
#include "engine/gameplay/effects/vyk_armature.h"

#include <strings.h>

#include <new>

#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "framework/base/file_utils.h"
#include "framework/base/log.h"
#include "framework/runtime/scheduler.h"
#include "framework/spine/animation_apply.h"
#include "framework/spine/animation_data.h"
#include "framework/spine/animation_state.h"
#include "framework/spine/skeleton.h"
#include "framework/spine/skeleton_data.h"

namespace {

// "go" counts frames of a 30-frames-per-second timeline.
constexpr float goFramesPerSecond = 30.0f;
constexpr float goFrameNudge = 1e-5f;
constexpr float minimumBoxSide = 1e-5f;

// The skeleton file name after its last "/" or "\".
std::string nodeNameOf(const std::string& skeletonFile)
{
    const std::size_t slash = skeletonFile.find_last_of("/\\");
    return slash == std::string::npos ? skeletonFile : skeletonFile.substr(slash + 1);
}

const char* animationNameOf(const fw::spine::TrackEntry* entry)
{
    return entry != nullptr && entry->animation != nullptr ? entry->animation->name.c_str() : nullptr;
}

// Calls a one-shot callback once: it is emptied before it runs, so it may set itself again.
void runOnce(vyk_Armature::OnceCallback& callback, vyk_ActivePlace* owner, const char* animation)
{
    if (!callback) return;
    vyk_Armature::OnceCallback once = std::move(callback);
    callback = nullptr;
    once(owner, animation);
}

} // namespace

vyk_Armature::vyk_Armature() = default;

vyk_Armature::~vyk_Armature() = default;

vyk_Armature* vyk_Armature::Load(vyk_ActivePlace* owner, void* ownerArg, const char* jsonName,
                                 const char* atlasName, float scaleX, float scaleY, float scale,
                                 bool anchorAtBoxOrigin)
{
    if (atlasName == nullptr || jsonName == nullptr) return nullptr;
    const std::string skeletonFile = std::string(jsonName) + ".json";
    const std::string atlasFile = std::string(*atlasName != '\0' ? atlasName : jsonName) + ".atlas";
    fw::FileUtils* files = fw::FileUtils::getInstance();
    if (!files->isFileExist(skeletonFile) || !files->isFileExist(atlasFile)) return nullptr;

    auto* armature = new (std::nothrow) vyk_Armature();
    if (armature == nullptr) return nullptr;
    // Files that exist but do not read as a skeleton make no armature.
    if (!armature->InitWithFiles(skeletonFile, atlasFile, scale)) {
        armature->release();
        return nullptr;
    }
    armature->autorelease();
    armature->anchorAtBoxOrigin = anchorAtBoxOrigin;
    armature->jsonFile = skeletonFile;
    armature->atlasFile = atlasFile;
    armature->setScaleX(scaleX);
    armature->setScaleY(scaleY);
    armature->InstallListeners(owner, ownerArg);
    // A place's skin is the name of its material (set before its armature by the rows).
    if (owner != nullptr) armature->SetSkin(owner->materialName.c_str(), false);
    armature->UpdateBoundingBox();
    return armature;
}

bool vyk_Armature::InitWithFiles(const std::string& skeletonFile, const std::string& atlas, float scale)
{
    setName(nodeNameOf(skeletonFile));
    return initWithJsonFile(skeletonFile, atlas, scale);
}

void vyk_Armature::InstallListeners(vyk_ActivePlace* owner, void* ownerArg)
{
    setEventListener([this, owner, ownerArg](int track, const fw::spine::Event& event) {
        OnEvent(owner, ownerArg, track, event.intValue,
                event.stringValue.empty() ? nullptr : event.stringValue.c_str());
    });
    setStartListener([this, owner, ownerArg](int track) { OnStart(owner, ownerArg, track); });
    setEndListener([this, owner, ownerArg](int track) { OnEnd(owner, ownerArg, track); });
    setCompleteListener([this, owner, ownerArg](int track, int) { OnComplete(owner, ownerArg, track); });
}

// ---- Animations ----------------------------------------------------------------------------

bool vyk_Armature::SetAnimation(const std::string& name, int mode, float timeScale, int priorityArg,
                                int newPriority)
{
    if (lockActive && priority > priorityArg) {
        fw::log("For armature: %s ignore anim %s", getName().c_str(), name.c_str());
        return true;
    }
    onceStart = nullptr;
    onceComplete = nullptr;
    onceEnd = nullptr;
    fw::spine::AnimationState* state = getState();
    if (getSkeleton() == nullptr || state == nullptr) return false;
    const fw::spine::Animation* animation = findAnimation(name);
    if (animation == nullptr) return false;
    playMode = mode;
    fw::spine::TrackEntry* entry = state->getCurrent(0);
    if (entry == nullptr || entry->animation != animation) entry = setAnimation(0, name, mode == 1);
    if (entry != nullptr) entry->timeScale = timeScale;
    priority = newPriority;
    return true;
}

bool vyk_Armature::AddAnimation(const std::string& name, int mode, float delay, float timeScale)
{
    if (lockActive || getSkeleton() == nullptr || getState() == nullptr) return false;
    if (findAnimation(name) == nullptr) return false;
    playMode = mode;
    fw::spine::TrackEntry* entry = addAnimation(0, name, mode != 0, delay);
    if (entry != nullptr) entry->timeScale = timeScale;
    return true;
}

bool vyk_Armature::AddAnimationByName(const char* name, int mode)
{
    return AddAnimation(name != nullptr ? name : "", mode, 0.0f, 1.0f);
}

void vyk_Armature::SetAnimationLock(bool active, int release, void* owner)
{
    lockActive = active;
    lockRelease = release;
    lockOwner = owner;
}

int vyk_Armature::ReleaseLockOn(int event)
{
    const int previous = lockRelease;
    if (lockRelease == event) SetAnimationLock(false, ReleaseExplicit, nullptr);
    return previous;
}

void vyk_Armature::ClearTracks()
{
    if (getState() == nullptr) return;
    clearTracks();
    ReleaseLockOn(ReleaseOnLastEnd);
    trackState = TrackEnded;
}

void vyk_Armature::MixAllAnimations()
{
    const auto& data = getSkeletonData();
    if (data == nullptr) return;
    for (const fw::spine::Animation& from : data->animations)
        for (const fw::spine::Animation& to : data->animations)
            if (&from != &to) setMix(from.name, to.name, MixSeconds);
}

std::string vyk_Armature::GetCurrentAnimationName() const
{
    const char* name = animationNameOf(getCurrent(0));
    return name != nullptr ? name : std::string();
}

float vyk_Armature::GetCurrentTrackTime() const
{
    const fw::spine::TrackEntry* entry = getCurrent(0);
    return entry != nullptr ? entry->time : -1.0f;
}

// ---- Scheduling ----------------------------------------------------------------------------

void vyk_Armature::Pause()
{
    if (fw::Scheduler* scheduler = getScheduler()) scheduler->pauseTarget(this);
}

void vyk_Armature::Resume()
{
    if (fw::Scheduler* scheduler = getScheduler()) scheduler->resumeTarget(this);
}

bool vyk_Armature::IsPaused() const
{
    fw::Scheduler* scheduler = getScheduler();
    return scheduler != nullptr && scheduler->isTargetPaused(const_cast<vyk_Armature*>(this));
}

// ---- Skins, box and anchor -----------------------------------------------------------------

bool vyk_Armature::SetSkin(const char* name, bool temporary)
{
    if (name == nullptr || getSkeleton() == nullptr) return false;
    bool accepted;
    if (*name == '\0') {
        accepted = setSkin(defaultSkin);
    } else {
        accepted = setSkin(name);
        if (!temporary) {
            if (!accepted) return false;
            defaultSkin = name;
        }
    }
    if (accepted) {
        currentSkin = name;
        UpdateBoundingBox();
    }
    return accepted;
}

bool vyk_Armature::UpdateBoundingBox()
{
    update(0.0f);
    boundingBox = fw::spine::SkeletonAnimation::getBoundingBox();
    return boundingBox.size.width > minimumBoxSide && boundingBox.size.height > minimumBoxSide;
}

void vyk_Armature::ApplyAnchorPoint(const fw::Vec2& anchor)
{
    UpdateBoundingBox();
    if (anchorAtBoxOrigin) {
        fw::spine::SkeletonAnimation::setAnchorPoint(fw::Vec2(0.5f, 0.5f));
        setAnchorPointInPoints(boundingBox.origin);
    } else {
        fw::spine::SkeletonAnimation::setAnchorPoint(anchor);
        setAnchorPointInPoints(fw::Vec2((anchor.x - 0.5f) * boundingBox.size.width,
                                        (anchor.y - 0.5f) * boundingBox.size.height));
    }
}

void vyk_Armature::setAnchorPoint(const fw::Vec2& anchor)
{
    if (anchor.equals(getAnchorPoint())) return;
    ApplyAnchorPoint(anchor);
}

const fw::Size& vyk_Armature::getContentSize() const
{
    return boundingBox.size;
}

// ---- Listeners -----------------------------------------------------------------------------

bool vyk_Armature::HandleBuiltinEvent(int trackIndex, int intValue, const char* text)
{
    if (text == nullptr) return false;
    // A built-in word may carry its own values after "=" ("shot=2", "damg=40,20").
    const std::string word = std::string(text).substr(0, std::string(text).find('='));
    if (strcasecmp(word.c_str(), "go") == 0) {
        fw::spine::TrackEntry* entry = getState() != nullptr ? getState()->getCurrent(trackIndex) : nullptr;
        if (getSkeleton() != nullptr && entry != nullptr) {
            entry->time = (static_cast<float>(intValue) + goFrameNudge) / goFramesPerSecond;
            PoseEntryAt(*entry);
        }
        return true;
    }
    return strcasecmp(word.c_str(), "shot") == 0 || strcasecmp(word.c_str(), "damg") == 0;
}

void vyk_Armature::PoseEntryAt(const fw::spine::TrackEntry& entry)
{
    fw::spine::Skeleton* skeleton = getSkeleton();
    if (skeleton == nullptr || entry.animation == nullptr) return;
    fw::spine::applyAnimation(*entry.animation, *skeleton, entry.lastTime, entry.time, false, nullptr);
    skeleton->updateWorldTransform();
}

bool vyk_Armature::GetBonePose(const std::string& boneName, vyk_ArmatureBonePose& pose) const
{
    const fw::spine::Bone* bone = getSkeleton() != nullptr ? getSkeleton()->findBone(boneName) : nullptr;
    if (bone == nullptr) return false;
    pose.position = fw::Vec2(bone->worldX, bone->worldY);
    pose.rotation = bone->getWorldRotationX();
    pose.scale = fw::Vec2(bone->getWorldScaleX(), bone->getWorldScaleY());
    return true;
}

void vyk_Armature::OnEvent(vyk_ActivePlace* owner, void* ownerArg, int trackIndex, int intValue,
                           const char* text)
{
    if (!HandleBuiltinEvent(trackIndex, intValue, text) && text != nullptr) {
        int track = trackIndex;
        vykcom_CallProcByText(SkeletonEventCode, text, vykcom_GetCurrentScene(), owner,
                              reinterpret_cast<intptr_t>(ownerArg), reinterpret_cast<intptr_t>(&track), 0, 0,
                              0, 0);
    }
    if (eventCallback) eventCallback(owner, ownerArg, text);
}

void vyk_Armature::OnStart(vyk_ActivePlace* owner, void* ownerArg, int trackIndex)
{
    trackState = TrackStarted;
    const char* name = animationNameOf(getCurrent(trackIndex));
    if (stateCallback) stateCallback(owner, ownerArg, StateStart, name);
    runOnce(onceStart, owner, name);
}

void vyk_Armature::OnEnd(vyk_ActivePlace* owner, void* ownerArg, int trackIndex)
{
    ReleaseLockOn(ReleaseOnAnyEnd);
    const fw::spine::TrackEntry* entry = getCurrent(trackIndex);
    if (entry == nullptr || entry->next != nullptr) return;
    const char* name = animationNameOf(entry);
    priority = -1;
    ReleaseLockOn(ReleaseOnLastEnd);
    trackState = TrackEnded;
    if (stateCallback) stateCallback(owner, ownerArg, StateEnd, name);
    runOnce(onceEnd, owner, name);
}

void vyk_Armature::OnComplete(vyk_ActivePlace* owner, void* ownerArg, int trackIndex)
{
    ReleaseLockOn(ReleaseOnComplete);
    if (trackState != TrackEnded) trackState = TrackCompleted;
    const char* name = animationNameOf(getCurrent(trackIndex));
    if (stateCallback) stateCallback(owner, ownerArg, StateComplete, name);
    runOnce(onceComplete, owner, name);
}
