// AnimationState: plays animations of one skeleton on tracks, queues them, mixes from one to
// the next and reports what happens to listeners.
//
// Track semantics (what the engine relies on):
// - setAnimation drops the track's queue, ends the replaced entry while it is still current
//   (its `next` unset), makes the new entry current and starts it, all before returning.
// - addAnimation appends to the queue; a delay <= 0 means the previous entry's end minus the
//   mix plus the delay, where a looping entry ends with the loop iteration it is in. On an
//   empty track the entry becomes current at once, unstarted.
// - update(dt) advances time; a queued entry takes over once the current entry's lastTime
//   reaches its delay (end of the old one with `next` set, then start of the new one). A
//   non-looping entry with nothing queued ends by itself in the update after the apply that
//   completed it, and the skeleton keeps its last pose; the next animation set on the track
//   still mixes out of it.
// - apply(skeleton) poses the skeleton, fires the events in (lastTime, time] (a new entry's
//   lastTime is -1), fires complete at each end of the animation, then sets lastTime = time.
//   A new entry fades in over the one it replaced for the mix duration (see track_mix.h):
//   what the old animation keyed and the new one does not returns to the setup pose, at the
//   first apply when the mix duration is 0.
// - clearTracks ends the current entries and leaves the tracks empty, the skeleton as it is.
// Listeners may change an entry's time, set, add or clear tracks, or release what owns the
// state: entries are freed only once no call of the state is running.
#pragma once

#include "framework/spine/track_mix.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw {
namespace spine {

struct Animation;
struct Event;
class Skeleton;
class SkeletonData;

struct TrackEntry
{
    const Animation* animation = nullptr;
    bool loop = false;
    float delay = 0.0f;
    float time = 0.0f;      // writable: seeks the entry
    float lastTime = -1.0f; // time of the last apply; -1 before the first
    float endTime = 0.0f;   // the animation's duration
    float timeScale = 1.0f; // writable
    TrackEntry* next = nullptr;
    // Mixing: the entry this one fades in over, and how far the fade has come.
    TrackEntry* previous = nullptr;
    float mixTime = 0.0f;
    float mixDuration = 0.0f;
    int trackIndex = 0;
    // Kept by the state: the end listener ran or is running; the entry left its track.
    bool ending = false;
    bool retired = false;
    // Kept by the state while the entry mixes, per timeline of its animation: whether the
    // timeline mixes over the setup value, how many newer entries that do not key its property
    // follow, and how much of it they leave (see track_mix.h).
    std::vector<unsigned char> mixOverSetup;
    std::vector<unsigned> mixFadeSpan;
    std::vector<float> mixFades;
    unsigned mixRolesVersion = 0;
};

class AnimationState
{
public:
    using StartListener = std::function<void(int trackIndex)>;
    using EndListener = std::function<void(int trackIndex)>;
    using CompleteListener = std::function<void(int trackIndex, int loopCount)>;
    // The event's string is the key's, else the definition's; empty when neither has one.
    using EventListener = std::function<void(int trackIndex, const Event& event)>;

    explicit AnimationState(std::shared_ptr<SkeletonData> data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    // Mix duration from one animation to another (0 when never set).
    void setMix(const std::string& fromName, const std::string& toName, float duration);
    void setMix(const Animation* from, const Animation* to, float duration);
    float getMix(const Animation* from, const Animation* to) const;
    float getDefaultMix() const { return _defaultMix; }
    void setDefaultMix(float duration) { _defaultMix = duration; }

    // Animations must belong to this state's skeleton data. setAnimation returns null when a
    // listener replaced the new entry before the call returned.
    TrackEntry* setAnimation(int trackIndex, const Animation* animation, bool loop);
    TrackEntry* addAnimation(int trackIndex, const Animation* animation, bool loop, float delay);
    TrackEntry* getCurrent(int trackIndex) const;
    void clearTracks();
    void clearTrack(int trackIndex);

    void update(float delta);
    void apply(Skeleton& skeleton);

    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float timeScale) { _timeScale = timeScale; }

    void setStartListener(StartListener listener) { _onStart = std::move(listener); }
    void setEndListener(EndListener listener) { _onEnd = std::move(listener); }
    void setCompleteListener(CompleteListener listener) { _onComplete = std::move(listener); }
    void setEventListener(EventListener listener) { _onEvent = std::move(listener); }

    const std::shared_ptr<SkeletonData>& getData() const { return _data; }

private:
    struct MixKey
    {
        const Animation* from;
        const Animation* to;
        float duration;
    };
    // Counts the calls of the state on the stack; the last to return frees retired entries.
    struct CallScope;

    TrackEntry*& track(int trackIndex);
    TrackEntry*& ended(int trackIndex);
    TrackEntry* newEntry(int trackIndex, const Animation* animation, bool loop);
    void retire(TrackEntry* entry);
    // The entry, the entries it mixes from and what is queued after it.
    void retireAll(TrackEntry* entry);
    void freeRetired();
    void setCurrent(int trackIndex, TrackEntry* entry);
    // Lets the entry fade in over `from` (the entry it replaces, or the one that ended on the
    // track), for the mix duration between their animations.
    void mixFrom(TrackEntry* entry, TrackEntry* from);
    // Ends the current entry; a finished one is kept for the next entry to mix out of.
    void endTrack(int trackIndex, bool keepForMix);
    // Advances the entries the entry mixes from, and the fades.
    void advanceMix(TrackEntry* entry, float delta);
    // Poses the entry with what it mixes from, then lets go of what no longer shows.
    void applyChain(TrackEntry* entry, Skeleton& skeleton, std::vector<const Event*>* events);
    void fireStart(int trackIndex);
    void fireEnd(int trackIndex);
    void fireComplete(int trackIndex, int loopCount);
    void fireEvent(int trackIndex, const Event& event);

    std::shared_ptr<SkeletonData> _data;
    // Every entry not yet freed; entries are freed only when no call of the state is running,
    // so listeners never pull one out from under the code that called them.
    std::vector<std::unique_ptr<TrackEntry>> _entries;
    bool _anyRetired = false;
    std::vector<TrackEntry*> _tracks; // the current entry of each track, or null
    // Per track, the entry that ended there by itself while nothing followed, or null.
    std::vector<TrackEntry*> _ended;
    TrackMixer _mixer;
    std::vector<TrackEntry*> _chainScratch;
    std::vector<MixKey> _mixes;
    std::vector<const Event*> _eventScratch;
    float _defaultMix = 0.0f;
    float _timeScale = 1.0f;
    int _depth = 0;
    StartListener _onStart;
    EndListener _onEnd;
    CompleteListener _onComplete;
    EventListener _onEvent;
};

} // namespace spine
} // namespace fw
