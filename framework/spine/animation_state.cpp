// AnimationState: tracks of entries, the queue, mixing and the listener calls.
#include "framework/spine/animation_state.h"

#include "framework/spine/animation_apply.h"
#include "framework/spine/skeleton.h"
#include "framework/spine/skeleton_data.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>

namespace fw {
namespace spine {

namespace {

// Entries a track mixes at most; a chain grows when animations change faster than they mix.
constexpr std::size_t MAX_MIX_CHAIN = 8;

// Complete's loop count: the whole turns in `time`, at least one, saturated to an int.
int loopCount(float time, float endTime)
{
    // Written as a negation so that NaN lands here as well as zero and negative lengths.
    if (!(endTime > 0)) return 1;
    const double turns = std::floor(static_cast<double>(time) / endTime);
    // Converting a double beyond the int range is undefined, so large counts stop here before the
    // cast; the negated test also catches NaN.
    if (!(turns < static_cast<double>(INT_MAX))) return INT_MAX;
    // A time of 2.5 over a length of 1 counts 2 turns.
    return std::max(1, static_cast<int>(turns));
}

} // namespace

// Counts how deeply calls on the state are nested, since a listener may call back in. Retired
// entries are freed only when the outermost scope closes, so the entry pointers held by callers
// further up the stack stay valid until then.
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

// If either name is unknown, the stored mixes stay unchanged.
void AnimationState::setMix(const std::string& fromName, const std::string& toName, float duration)
{
    const Animation* from = _data ? _data->findAnimation(fromName) : nullptr;
    const Animation* to = _data ? _data->findAnimation(toName) : nullptr;
    if (from && to) setMix(from, to, duration);
}

// Each ordered pair is kept once: setting it again overwrites its duration. The opposite direction
// is a separate pair.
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

// Creates missing tracks up to the index as empty ones. The returned reference points into the
// vector, so a later call that adds a track can invalidate it; it should not be held across a
// listener call.
TrackEntry*& AnimationState::track(int trackIndex)
{
    assert(trackIndex >= 0 && "AnimationState: negative track index");
    if (static_cast<std::size_t>(trackIndex) >= _tracks.size()) _tracks.resize(trackIndex + 1, nullptr);
    return _tracks[trackIndex];
}

// The place for an entry that ended by itself and may still be fading or be mixed out of by the
// next animation. Calling track first makes sure that growing to the size of _tracks covers the
// index.
TrackEntry*& AnimationState::ended(int trackIndex)
{
    track(trackIndex);
    if (_ended.size() < _tracks.size()) _ended.resize(_tracks.size(), nullptr);
    return _ended[trackIndex];
}

TrackEntry* AnimationState::getCurrent(int trackIndex) const
{
    return trackIndex >= 0 && static_cast<std::size_t>(trackIndex) < _tracks.size() ? _tracks[trackIndex]
                                                                                    : nullptr;
}

// The list owns the entry, while tracks and the next and previous links hold plain pointers. Each
// entry is its own allocation, so those pointers survive the list's growth.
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

// Only marks the entry; freeRetired deletes it later. Null and already retired entries are
// accepted, so overlapping chains can be retired without bookkeeping.
void AnimationState::retire(TrackEntry* entry)
{
    if (!entry || entry->retired) return;
    entry->retired = true;
    _anyRetired = true;
}

// Follows the links both ways: the entries being mixed out of and the queue behind.
void AnimationState::retireAll(TrackEntry* entry)
{
    if (!entry) return;
    for (TrackEntry* e = entry->previous; e; e = e->previous)
        retire(e);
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

// Drops the queue first, then makes the new entry current at once. Going through setCurrent
// reports the old entry's end and starts the mix out of it.
TrackEntry* AnimationState::setAnimation(int trackIndex, const Animation* animation, bool loop)
{
    assert(animation && "AnimationState::setAnimation: no animation");
    CallScope scope(*this);
    if (TrackEntry* current = track(trackIndex)) {
        for (TrackEntry* queued = current->next; queued; queued = queued->next)
            retire(queued);
        // Cuts the link to the retired entries, which are freed when the scope closes.
        current->next = nullptr;
    }
    TrackEntry* entry = newEntry(trackIndex, animation, loop);
    setCurrent(trackIndex, entry);
    // A start listener may already have replaced it; it is freed as this call returns.
    return entry->retired ? nullptr : entry;
}

// Appends to the end of the track's queue. On an idle track the entry becomes current immediately,
// mixing out of whatever ended there last.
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
        mixFrom(entry, ended(trackIndex));
        ended(trackIndex) = nullptr;
        track(trackIndex) = entry;
    }
    if (delay <= 0) {
        if (last) {
            // A looping entry ends with the iteration it is in.
            float end = last->endTime;
            // With a length of 1 and a time of 2.3 the current iteration ends at 1 * (1 + 2) = 3.
            if (last->loop && end > 0) end *= 1 + std::floor(std::max(last->time, 0.0f) / end);
            // A delay of zero or less is relative to the end of the previous entry, less the mix.
            // An end of 2 and a mix of 0.2 turn delay 0 into 1.8, so the fade finishes as the
            // previous entry does.
            delay += end - getMix(last->animation, animation);
        } else {
            delay = 0;
        }
    }
    entry->delay = delay;
    return entry;
}

// The order is fixed: report the old end, link the mix, install the entry, then report the start,
// so that a start listener asking for the current entry gets the new one.
void AnimationState::setCurrent(int trackIndex, TrackEntry* entry)
{
    // End the current entry while it is still current. Its listener may put another entry
    // there (which is ended in turn) or clear the track; an entry whose end is already
    // being reported further up the stack is replaced without a second end.
    for (TrackEntry* current = track(trackIndex); current && current != entry && !current->ending;
         current = track(trackIndex)) {
        // Set before the listener runs, so that a call made from inside it does not report this
        // end a second time.
        current->ending = true;
        fireEnd(trackIndex);
        // A listener dropped the queue this entry was in: what it set up stands.
        if (entry->retired) return;
    }
    TrackEntry* from = track(trackIndex);
    if (!from) {
        // On an idle track the entry that ended by itself becomes the one to mix from. Its place
        // is emptied because the chain now carries it, and update would otherwise advance only
        // current tracks.
        from = ended(trackIndex);
        ended(trackIndex) = nullptr;
    }
    // Queued entries hang on next, mixing ones on previous; a promoted entry moves from the first
    // link to the second.
    if (from) from->next = nullptr;
    mixFrom(entry, from);
    track(trackIndex) = entry;
    fireStart(trackIndex);
}

void AnimationState::mixFrom(TrackEntry* entry, TrackEntry* from)
{
    if (!from) return;
    // An entry that never posed the skeleton is replaced, not mixed out of.
    if (from->lastTime < 0) {
        TrackEntry* older = from->previous;
        from->previous = nullptr;
        retire(from);
        // What the skipped entry was itself fading from is taken over, so the visible pose still
        // has something to mix out of.
        from = older;
        if (!from) return;
    }
    entry->previous = from;
    entry->mixTime = 0;
    // A negative duration counts as no mix time.
    entry->mixDuration = std::max(0.0f, getMix(from->animation, entry->animation));
    // Keep the chain short: past its length the oldest entries are let go.
    std::size_t length = 1;
    for (TrackEntry* e = entry; e->previous; e = e->previous, ++length) {
        // length counts from the new entry. At the eighth, everything older is retired and
        // unlinked, so the chain holds eight entries at most, including the new one.
        if (length < MAX_MIX_CHAIN) continue;
        for (TrackEntry* dropped = e->previous; dropped; dropped = dropped->previous)
            retire(dropped);
        e->previous = nullptr;
        break;
    }
    _mixer.chainChanged();
}

void AnimationState::clearTracks()
{
    CallScope scope(*this);
    // The size is read again on each pass because an end listener may add tracks.
    for (std::size_t i = 0; i < _tracks.size(); ++i)
        clearTrack(static_cast<int>(i));
}

void AnimationState::clearTrack(int trackIndex)
{
    CallScope scope(*this);
    endTrack(trackIndex, false);
}

// Ends the current entry and empties the track. With keepForMix the entry moves to the ended place
// together with its fade; without it, the entry, its fade and any earlier ended entry are all
// retired.
void AnimationState::endTrack(int trackIndex, bool keepForMix)
{
    TrackEntry* current = getCurrent(trackIndex);
    if (!current) {
        // A negative index becomes a huge value in the cast and fails this test.
        if (!keepForMix && static_cast<std::size_t>(trackIndex) < _ended.size()) {
            retireAll(_ended[trackIndex]);
            _ended[trackIndex] = nullptr;
        }
        return;
    }
    // The flag is already set when an end listener clears its own track, and the end is then not
    // reported again.
    if (!current->ending) {
        current->ending = true;
        fireEnd(trackIndex);
        // The end listener played something else on this track: that stands.
        if (getCurrent(trackIndex) != current) return;
    }
    for (TrackEntry* queued = current->next; queued; queued = queued->next)
        retire(queued);
    current->next = nullptr;
    // Taken only after the listener has run, since a track added there could move the storage the
    // reference points into.
    TrackEntry*& kept = ended(trackIndex);
    retireAll(kept);
    kept = nullptr;
    if (keepForMix)
        kept = current;
    else
        retireAll(current);
    track(trackIndex) = nullptr;
    _mixer.chainChanged();
}

// Walks from the newest entry to the oldest. Each older entry runs on at its own time scale, while
// the mix into its successor advances by the plain delta. The first entry's own time is left to
// the caller.
void AnimationState::advanceMix(TrackEntry* entry, float delta)
{
    for (; entry->previous; entry = entry->previous) {
        entry->previous->time += delta * entry->previous->timeScale;
        entry->mixTime += delta;
    }
}

void AnimationState::applyChain(TrackEntry* entry, Skeleton& skeleton, std::vector<const Event*>* events)
{
    std::vector<TrackEntry*> chain;
    // Borrows the member list's storage so that its capacity is reused from frame to frame.
    chain.swap(_chainScratch);
    chain.clear();
    for (TrackEntry* e = entry; e; e = e->previous)
        chain.push_back(e);
    // The links run from newest to oldest, but the mixer gets the list oldest first.
    std::reverse(chain.begin(), chain.end());
    const std::size_t shown = _mixer.apply(chain, skeleton, events);
    // Entries before this index are no longer needed: they are retired, and the oldest one kept
    // loses its link to them.
    if (shown > 0) {
        for (std::size_t i = 0; i < shown; ++i)
            retire(chain[i]);
        chain[shown]->previous = nullptr;
        _mixer.chainChanged();
    }
    chain.clear();
    if (_chainScratch.empty()) chain.swap(_chainScratch);
}

// Only moves times, starts due entries and ends finished ones. It decides by lastTime, which apply
// sets, so the two are meant to alternate.
void AnimationState::update(float delta)
{
    CallScope scope(*this);
    delta *= _timeScale;
    for (std::size_t i = 0; i < _tracks.size(); ++i) {
        TrackEntry* current = _tracks[i];
        if (!current) {
            // An entry that ended by itself finishes the fade it was in.
            if (i < _ended.size() && _ended[i]) advanceMix(_ended[i], delta);
            continue;
        }
        current->time += delta * current->timeScale;
        advanceMix(current, delta);
        if (TrackEntry* next = current->next) {
            // The queued entry starts with the overshoot: if the current one was last applied at
            // 1.9 and the delay is 1.8, it begins at 0.1. Until the delay has passed the result is
            // negative and it waits.
            next->time = current->lastTime - next->delay;
            if (next->time >= 0) setCurrent(static_cast<int>(i), next);
        } else if (!current->loop && current->lastTime >= current->endTime) {
            endTrack(static_cast<int>(i), true);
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
        if (!current) {
            // An ended entry is applied only while it still has something to fade from, and its
            // events are not collected.
            if (i < _ended.size() && _ended[i] && _ended[i]->previous)
                applyChain(_ended[i], skeleton, nullptr);
            continue;
        }
        const int trackIndex = static_cast<int>(i);
        events.clear();

        applyChain(current, skeleton, &events);
        const float time = TrackMixer::poseTime(*current);

        bool replaced = false;
        for (const Event* event : events) {
            fireEvent(trackIndex, *event);
            // A listener may have changed the track. The remaining events and the completion of
            // the old entry are then dropped; the entry itself stays allocated until the scope
            // closes.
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
        // With a length of 1, going from 0.8 to 2.3 passes two multiples: floor 0 is below floor
        // 2. The listener is called once, with a count of 2.
        if (completed) {
            fireComplete(trackIndex, loopCount(time, endTime));
            if (getCurrent(trackIndex) != current) continue;
        }
        // Moved up only after the completion test, which needs the previous value. update reads it
        // next to start queued entries and to end this one.
        current->lastTime = current->time;
    }
    events.clear();
    // Returns the storage for the next frame, unless a nested apply has already put its own list
    // back.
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

// The listener receives a reference to the event in the animation's data, not a copy made for the
// call.
void AnimationState::fireEvent(int trackIndex, const Event& event)
{
    if (!_onEvent) return;
    const EventListener listener = _onEvent;
    listener(trackIndex, event);
}

} // namespace spine
} // namespace fw
