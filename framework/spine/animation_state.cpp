// AnimationState: tracks of entries, the queue, mixing and the listener calls.
#include "framework/spine/animation_state.h"

#include "framework/spine/animation_apply.h"
#include "framework/spine/skeleton.h"
#include "framework/spine/skeleton_data.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace fw {
namespace spine {

struct AnimationState::CallScope
{
    explicit CallScope(AnimationState& s) : state(s) { ++state._depth; }
    ~CallScope()
    {
        if (--state._depth == 0) state.freeRetired();
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
    AnimationState& state;
};

AnimationState::AnimationState(std::shared_ptr<SkeletonData> data) : _data(std::move(data)) {}

AnimationState::~AnimationState() = default;

void AnimationState::setMix(const std::string& fromName, const std::string& toName, float duration)
{
    const Animation* from = _data ? _data->findAnimation(fromName) : nullptr;
    const Animation* to = _data ? _data->findAnimation(toName) : nullptr;
    if (from && to) setMix(from, to, duration);
}

void AnimationState::setMix(const Animation* from, const Animation* to, float duration)
{
    for (MixKey& key : _mixes) {
        if (key.from == from && key.to == to) {
            key.duration = duration;
            return;
        }
    }
    _mixes.push_back({from, to, duration});
}

float AnimationState::getMix(const Animation* from, const Animation* to) const
{
    for (const MixKey& key : _mixes) {
        if (key.from == from && key.to == to) return key.duration;
    }
    return _defaultMix;
}

TrackEntry*& AnimationState::track(int trackIndex)
{
    assert(trackIndex >= 0 && "AnimationState: negative track index");
    if (static_cast<std::size_t>(trackIndex) >= _tracks.size()) _tracks.resize(trackIndex + 1, nullptr);
    return _tracks[trackIndex];
}

TrackEntry* AnimationState::getCurrent(int trackIndex) const
{
    return trackIndex >= 0 && static_cast<std::size_t>(trackIndex) < _tracks.size() ? _tracks[trackIndex]
                                                                                    : nullptr;
}

TrackEntry* AnimationState::newEntry(int trackIndex, const Animation* animation, bool loop)
{
    auto entry = std::make_unique<TrackEntry>();
    entry->animation = animation;
    entry->loop = loop;
    entry->endTime = animation->duration;
    entry->trackIndex = trackIndex;
    _entries.push_back(std::move(entry));
    return _entries.back().get();
}

void AnimationState::retire(TrackEntry* entry)
{
    if (!entry || entry->retired) return;
    entry->retired = true;
    _anyRetired = true;
}

void AnimationState::retireAll(TrackEntry* entry)
{
    if (!entry) return;
    retire(entry->previous);
    for (TrackEntry* e = entry; e; e = e->next)
        retire(e);
}

void AnimationState::freeRetired()
{
    if (!_anyRetired) return;
    _anyRetired = false;
    _entries.erase(std::remove_if(_entries.begin(), _entries.end(),
                                  [](const std::unique_ptr<TrackEntry>& e) { return e->retired; }),
                   _entries.end());
}

TrackEntry* AnimationState::setAnimation(int trackIndex, const Animation* animation, bool loop)
{
    assert(animation && "AnimationState::setAnimation: no animation");
    CallScope scope(*this);
    if (TrackEntry* current = track(trackIndex)) {
        for (TrackEntry* queued = current->next; queued; queued = queued->next)
            retire(queued);
        current->next = nullptr;
    }
    TrackEntry* entry = newEntry(trackIndex, animation, loop);
    setCurrent(trackIndex, entry);
    // A start listener may already have replaced it; it is freed as this call returns.
    return entry->retired ? nullptr : entry;
}

TrackEntry* AnimationState::addAnimation(int trackIndex, const Animation* animation, bool loop, float delay)
{
    assert(animation && "AnimationState::addAnimation: no animation");
    CallScope scope(*this);
    TrackEntry* entry = newEntry(trackIndex, animation, loop);
    TrackEntry* last = track(trackIndex);
    if (last) {
        while (last->next)
            last = last->next;
        last->next = entry;
    } else {
        track(trackIndex) = entry;
    }
    if (delay <= 0) delay = last ? delay + last->endTime - getMix(last->animation, animation) : 0.0f;
    entry->delay = delay;
    return entry;
}

void AnimationState::setCurrent(int trackIndex, TrackEntry* entry)
{
    // End the current entry while it is still current. Its listener may put another entry
    // there (which is ended in turn) or clear the track; an entry whose end is already
    // being reported further up the stack is replaced without a second end.
    for (TrackEntry* current = track(trackIndex); current && current != entry && !current->ending;
         current = track(trackIndex)) {
        current->ending = true;
        fireEnd(trackIndex);
        // A listener dropped the queue this entry was in: what it set up stands.
        if (entry->retired) return;
    }
    TrackEntry* from = track(trackIndex);
    if (from) {
        TrackEntry* fromPrevious = from->previous;
        from->previous = nullptr;
        from->next = nullptr;
        const float mix = getMix(from->animation, entry->animation);
        if (mix > 0) {
            entry->mixDuration = mix;
            entry->mixTime = 0;
            // When the outgoing entry had barely begun its own fade, keep fading from what it
            // faded out of instead.
            if (fromPrevious && from->mixDuration > 0 && from->mixTime / from->mixDuration < 0.5f) {
                entry->previous = fromPrevious;
                retire(from);
            } else {
                entry->previous = from;
                retire(fromPrevious);
            }
        } else {
            retire(from);
            retire(fromPrevious);
        }
    }
    track(trackIndex) = entry;
    fireStart(trackIndex);
}

void AnimationState::clearTracks()
{
    CallScope scope(*this);
    for (std::size_t i = 0; i < _tracks.size(); ++i)
        clearTrack(static_cast<int>(i));
}

void AnimationState::clearTrack(int trackIndex)
{
    CallScope scope(*this);
    TrackEntry* current = getCurrent(trackIndex);
    if (!current) return;
    if (!current->ending) {
        current->ending = true;
        fireEnd(trackIndex);
        // The end listener played something else on this track: that stands.
        if (getCurrent(trackIndex) != current) return;
    }
    retireAll(current);
    track(trackIndex) = nullptr;
}

void AnimationState::update(float delta)
{
    CallScope scope(*this);
    delta *= _timeScale;
    for (std::size_t i = 0; i < _tracks.size(); ++i) {
        TrackEntry* current = _tracks[i];
        if (!current) continue;
        current->time += delta * current->timeScale;
        if (TrackEntry* previous = current->previous) {
            previous->time += delta * previous->timeScale;
            current->mixTime += delta;
        }
        if (TrackEntry* next = current->next) {
            next->time = current->lastTime - next->delay;
            if (next->time >= 0) setCurrent(static_cast<int>(i), next);
        } else if (!current->loop && current->lastTime >= current->endTime) {
            clearTrack(static_cast<int>(i));
        }
    }
}

void AnimationState::apply(Skeleton& skeleton)
{
    CallScope scope(*this);
    // A listener may apply again: it gets its own list.
    std::vector<const Event*> events;
    events.swap(_eventScratch);
    for (std::size_t i = 0; i < _tracks.size(); ++i) {
        TrackEntry* current = _tracks[i];
        if (!current) continue;
        const int trackIndex = static_cast<int>(i);
        events.clear();

        float time = current->time;
        if (!current->loop && time > current->endTime) time = current->endTime;
        float alpha = 1.0f;
        if (TrackEntry* previous = current->previous) {
            float previousTime = previous->time;
            if (!previous->loop && previousTime > previous->endTime) previousTime = previous->endTime;
            applyAnimation(*previous->animation, skeleton, previous->lastTime, previousTime, previous->loop,
                           nullptr);
            previous->lastTime = previousTime;
            alpha = current->mixDuration > 0 ? current->mixTime / current->mixDuration : 1.0f;
            if (alpha >= 1) {
                alpha = 1;
                retire(previous);
                current->previous = nullptr;
            }
        }
        applyAnimation(*current->animation, skeleton, current->lastTime, time, current->loop, &events, alpha);

        bool replaced = false;
        for (const Event* event : events) {
            fireEvent(trackIndex, *event);
            if (getCurrent(trackIndex) != current) {
                replaced = true;
                break;
            }
        }
        if (replaced) continue;

        const float endTime = current->endTime;
        // A loop completes each time it passes a multiple of its duration, also several in one
        // long frame; going back (a seek) completes nothing.
        const bool completed = current->loop
                                   ? endTime > 0 && std::floor(std::max(current->lastTime, 0.0f) / endTime) <
                                                        std::floor(time / endTime)
                                   : current->lastTime < endTime && time >= endTime;
        if (completed) {
            fireComplete(trackIndex, endTime > 0 ? static_cast<int>(time / endTime) : 1);
            if (getCurrent(trackIndex) != current) continue;
        }
        current->lastTime = current->time;
    }
    events.clear();
    if (_eventScratch.empty()) events.swap(_eventScratch);
}

void AnimationState::fireStart(int trackIndex)
{
    if (!_onStart) return;
    const StartListener listener = _onStart; // the listener may replace itself
    listener(trackIndex);
}

void AnimationState::fireEnd(int trackIndex)
{
    if (!_onEnd) return;
    const EndListener listener = _onEnd;
    listener(trackIndex);
}

void AnimationState::fireComplete(int trackIndex, int loopCount)
{
    if (!_onComplete) return;
    const CompleteListener listener = _onComplete;
    listener(trackIndex, loopCount);
}

void AnimationState::fireEvent(int trackIndex, const Event& event)
{
    if (!_onEvent) return;
    const EventListener listener = _onEvent;
    listener(trackIndex, event);
}

} // namespace spine
} // namespace fw
