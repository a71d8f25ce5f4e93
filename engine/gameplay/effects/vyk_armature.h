// The engine's skeletal-animation node: one skeleton (a ".json" skeleton file and its
// ".atlas") shown through the framework's skeleton node, with what the engine adds on top:
// - a load rule that refuses missing files (Load is the only way to make one);
// - an animation lock with priorities, so that a demeanor step or a scripted wait is not
//   replaced by a less important animation;
// - a track state that waits poll (started, completed a loop, ended);
// - a default and a current skin;
// - an anchor computed from the skeleton's bounding box (box in node space: the attachments'
//   extent before the node's own position and scale);
// - skeleton events whose string value is a built-in word ("go", "shot", "damg") or a proc
//   call run through the proc runner with event code 0x10003.
// Tint, opacity and clipping are the node's own colour, opacity and slot clipping; a
// material reaches an armature as a skin name (SetSkin).
//
// Depends on the framework's skeleton node, the proc runner and the current scene.
#pragma once

#include <functional>
#include <string>

#include "framework/base/geometry.h"
#include "framework/spine/skeleton_animation.h"

class vyk_ActivePlace;

// A bone's pose in the armature's node space.
struct vyk_ArmatureBonePose
{
    fw::Vec2 position;
    float rotation = 0.0f; // degrees, counter-clockwise
    fw::Vec2 scale{1.0f, 1.0f};
};

class vyk_Armature : public fw::spine::SkeletonAnimation
{
public:
    // Which track event releases the lock.
    enum LockRelease : int {
        ReleaseExplicit = 0,   // only SetAnimationLock(false, ...)
        ReleaseOnAnyEnd = 1,   // the end of any track entry
        ReleaseOnLastEnd = 2,  // the end of the last entry of track 0, or ClearTracks
        ReleaseOnComplete = 3, // a completed loop
    };
    // Track state values.
    enum TrackState : int {
        TrackStarted = 0,
        TrackEnded = -1, // also the state before anything played
        TrackCompleted = -2,
    };
    // Codes given to stateCallback.
    enum StateCode : int { StateStart = 1, StateEnd = -1, StateComplete = -2 };

    // Event code of a skeleton event run as a proc.
    static constexpr uint32_t SkeletonEventCode = 0x10003;
    // Mix time between every pair of animations set by MixAllAnimations.
    static constexpr float MixSeconds = 0.3f;

    // Called for every skeleton event with its string value (may be null).
    using EventCallback = std::function<int(vyk_ActivePlace* owner, void* ownerArg, const char* text)>;
    // Called on start (StateStart), end (StateEnd) and completed loop (StateComplete).
    using StateCallback =
        std::function<void(vyk_ActivePlace* owner, void* ownerArg, int code, const char* animation)>;
    // One-shot callbacks, emptied after they ran and by SetAnimation.
    using OnceCallback = std::function<void(vyk_ActivePlace* owner, const char* animation)>;

    // An armature from jsonName + ".json" and (atlasName, or jsonName when atlasName is
    // empty) + ".atlas", the skeleton read at scale, the node scaled by (scaleX, scaleY).
    // Null (nothing logged; the caller logs) when atlasName is null, a file is missing or the
    // skeleton does not load. owner and ownerArg go to every listener: an active place
    // passes itself for both; with an owner the armature takes the owner's material
    // name as its skin.
    static vyk_Armature* Load(vyk_ActivePlace* owner, void* ownerArg, const char* jsonName,
                              const char* atlasName, float scaleX, float scaleY, float scale,
                              bool anchorAtBoxOrigin);

    // Plays name on track 0 (looping when mode is 1). While locked with a stored priority
    // above priority the call is ignored (logged) and answers true. The animation already
    // playing on track 0 keeps its time and loop flag. Sets the entry's time scale and
    // stores newPriority. False without such an animation. Empties the one-shot callbacks.
    bool SetAnimation(const std::string& name, int mode, float timeScale, int priority, int newPriority);
    // Queues name on track 0 after the current entry (looping when mode is not 0); false
    // while locked or without such an animation.
    bool AddAnimation(const std::string& name, int mode, float delay, float timeScale);
    // AddAnimation with delay 0 and time scale 1; a null name is an empty one.
    bool AddAnimationByName(const char* name, int mode);

    // Stores the lock, the event that releases it and the caller's word.
    void SetAnimationLock(bool active, int release, void* lockOwner);
    // Clears the lock when release is the stored release event; answers the stored release
    // event as it was before.
    int ReleaseLockOn(int event);
    bool IsLocked() const { return lockActive; }
    int GetLockRelease() const { return lockRelease; }
    void* GetLockOwner() const { return lockOwner; }

    // Empties every track, releases a lock of ReleaseOnLastEnd and sets the track state to
    // TrackEnded.
    void ClearTracks();
    // Mix time MixSeconds between every ordered pair of different animations.
    void MixAllAnimations();

    // The last track event was a completed loop.
    bool IsAnimationComplete() const { return trackState == TrackCompleted; }
    // Something plays: the track state is not TrackEnded (a completed loop still plays).
    bool IsPlaying() const { return trackState != TrackEnded; }
    int GetTrackState() const { return trackState; }
    // Priority of the animation playing on track 0; -1 when none.
    int GetPriority() const { return priority; }
    // Mode of the last animation set or queued.
    int GetPlayMode() const { return playMode; }
    // Name of the animation of track 0's current entry; empty when none.
    std::string GetCurrentAnimationName() const;
    // Time of track 0's current entry in seconds; -1 when none.
    float GetCurrentTrackTime() const;

    // Pauses or resumes the node's scheduled update; nothing without a scheduler.
    void Pause();
    void Resume();
    bool IsPaused() const;

    // An empty name applies the default skin; another name applies that skin and, unless
    // temporary, becomes the default (a refused permanent skin changes nothing). False for a
    // null name, no skeleton, or a skin the skeleton refuses.
    bool SetSkin(const char* name, bool temporary);
    const std::string& GetDefaultSkin() const { return defaultSkin; }
    const std::string& GetCurrentSkin() const { return currentSkin; }

    // Poses the skeleton at the current track times (no time passes) and stores its bounding
    // box; true when the box has an area.
    bool UpdateBoundingBox();
    const fw::Rect& GetStoredBoundingBox() const { return boundingBox; }
    // With the box-origin flag: anchor (0.5, 0.5) and the anchor in points at the box origin;
    // otherwise the anchor given, in points ((anchor - 0.5) * box size). So an anchor of
    // (0.5, 0.5) puts the skeleton's own origin at the node's position.
    void ApplyAnchorPoint(const fw::Vec2& anchor);
    bool IsAnchorAtBoxOrigin() const { return anchorAtBoxOrigin; }

    // The pose of the named bone in node space; false when there is no such bone.
    bool GetBonePose(const std::string& bone, vyk_ArmatureBonePose& pose) const;

    const std::string& GetJsonFile() const { return jsonFile; }
    const std::string& GetAtlasFile() const { return atlasFile; }

    // Calls setAnchorPoint's box-based rule when the anchor changes.
    void setAnchorPoint(const fw::Vec2& anchor) override;
    // The size of the stored bounding box.
    const fw::Size& getContentSize() const override;

    EventCallback eventCallback;
    StateCallback stateCallback;
    OnceCallback onceStart;
    OnceCallback onceComplete;
    OnceCallback onceEnd;

protected:
    vyk_Armature();
    ~vyk_Armature() override;

private:
    bool InitWithFiles(const std::string& skeletonFile, const std::string& atlasFile, float scale);
    void InstallListeners(vyk_ActivePlace* owner, void* ownerArg);
    // A built-in event word: true when handled here.
    bool HandleBuiltinEvent(int trackIndex, int intValue, const char* text);
    // Poses the skeleton with the entry's animation at the entry's time, firing no events.
    void PoseEntryAt(const fw::spine::TrackEntry& entry);
    void OnEvent(vyk_ActivePlace* owner, void* ownerArg, int trackIndex, int intValue, const char* text);
    void OnStart(vyk_ActivePlace* owner, void* ownerArg, int trackIndex);
    void OnEnd(vyk_ActivePlace* owner, void* ownerArg, int trackIndex);
    void OnComplete(vyk_ActivePlace* owner, void* ownerArg, int trackIndex);

    fw::Rect boundingBox;
    std::string jsonFile;
    std::string atlasFile;
    std::string defaultSkin;
    std::string currentSkin;
    int playMode = 0;
    bool anchorAtBoxOrigin = false;
    int priority = -1;
    bool lockActive = false;
    int lockRelease = ReleaseExplicit;
    void* lockOwner = nullptr;
    int trackState = TrackEnded;
};
