// Scheduler: update entries and keyed timers. Every entry is shared-owned so that a frame can
// walk a snapshot while callbacks add, remove or re-initialise entries; removed ones carry a
// flag and are skipped, and the live lists are compacted at the start of the next frame.
#include "framework/runtime/scheduler.h"

#include <algorithm>
#include <cassert>

namespace fw {

// Runs callbacks once per frame or at timed intervals, grouped by target. _targets maps a target
// to its timers, its optional per-frame callback and one shared pause flag, while _updates and
// _timerTargets give the calling order. update() scales dt, calls the per-frame callbacks by
// ascending priority, then steps the timers target by target. _targetFilter mirrors the keys of
// _targets, so the two must change together.
const int Scheduler::PRIORITY_SYSTEM = INT_MIN;
const int Scheduler::PRIORITY_NON_SYSTEM_MIN = INT_MIN + 1;

struct Scheduler::Timer
{
    std::string key;
    std::shared_ptr<const ccSchedulerFunc> callback;
    float interval = 0.0f;
    float delay = 0.0f;
    unsigned int repeat = 0;
    bool runForever = false;
    bool useDelay = false;
    bool started = false;
    float elapsed = 0.0f;
    unsigned int timesExecuted = 0;
    // Bumped whenever the timer is re-initialised, so a step in progress can notice.
    unsigned int generation = 0;
    bool removed = false;
    // Set while its callback runs; frames drawn from inside that callback skip this timer.
    bool inCallback = false;

    void setup(const ccSchedulerFunc& fn, float newInterval, unsigned int newRepeat, float newDelay)
    {
        callback = std::make_shared<const ccSchedulerFunc>(fn);
        interval = newInterval;
        delay = newDelay;
        repeat = newRepeat;
        runForever = newRepeat == CC_REPEAT_FOREVER;
        useDelay = newDelay > 0.0f;
        started = false;
        elapsed = 0.0f;
        timesExecuted = 0;
        ++generation;
    }
    // True once the last of its repeat + 1 calls has begun.
    bool isExhausted() const { return !runForever && timesExecuted > repeat; }
};

struct Scheduler::UpdateEntry
{
    void* target = nullptr;
    int priority = 0;
    std::shared_ptr<const ccSchedulerFunc> callback;
    // Forms a cycle with TargetEntry::update; removeUpdateEntry() has to break it, or neither
    // object is freed.
    std::shared_ptr<TargetEntry> owner;
    bool removed = false;
};

struct Scheduler::TargetEntry
{
    void* target = nullptr;
    bool paused = false;
    // Keeps a target from entering _timerTargets twice; it stays set when the last timer goes but
    // a per-frame callback remains.
    bool inTimerList = false;
    bool removed = false;
    std::vector<std::shared_ptr<Timer>> timers;
    std::shared_ptr<UpdateEntry> update;
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler()
{
    // Breaks the ownership cycles between target and update entries, which would otherwise outlive
    // the scheduler.
    unscheduleAll();
}

// Finds or creates the target's entry. paused counts only on creation: scheduling more work on a
// known target leaves its pause state as it is.
std::shared_ptr<Scheduler::TargetEntry> Scheduler::targetEntry(void* target, bool paused)
{
    auto it = _targets.find(target);
    if (it != _targets.end()) return it->second;
    auto entry = std::make_shared<TargetEntry>();
    entry->target = target;
    entry->paused = paused;
    _targets.emplace(target, entry);
    _targetFilter.add(target);
    return entry;
}

// Forgets the target once it has neither timers nor a per-frame callback. Scheduling it again
// builds a fresh entry.
void Scheduler::dropTargetIfEmpty(void* target)
{
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    TargetEntry& entry = *it->second;
    if (!entry.timers.empty() || entry.update) return;
    entry.removed = true;
    _needsCompaction = true;
    _targets.erase(it);
    _targetFilter.remove(target);
}

void Scheduler::removeUpdateEntry(TargetEntry& entry)
{
    if (!entry.update) return;
    entry.update->removed = true;
    // update() tests removed before it reads owner, so a snapshot still holding this entry does
    // not follow the null pointer.
    entry.update->owner.reset();
    entry.update.reset();
    _needsCompaction = true;
}

void Scheduler::schedule(const ccSchedulerFunc& callback, void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key)
{
    assert(target && "Scheduler::schedule: pass a non-null target");
    assert(!key.empty() && "Scheduler::schedule: pass a non-empty key");
    assert(callback && "Scheduler::schedule: pass a callback");
    std::shared_ptr<TargetEntry> entry = targetEntry(target, paused);
    if (!entry->inTimerList) {
        entry->inTimerList = true;
        _timerTargets.push_back(entry);
    }
    auto& timers = entry->timers;
    auto found = std::find_if(timers.begin(), timers.end(), [&](const auto& t) { return t->key == key; });
    if (found != timers.end()) {
        // A timer with calls left is restarted in place and keeps its position in the calling
        // order.
        if (!(*found)->isExhausted()) {
            (*found)->setup(callback, interval, repeat, delay);
            return;
        }
        // Re-scheduled from inside its own last call: that call finishes on the old timer.
        (*found)->removed = true;
        timers.erase(found);
    }
    auto timer = std::make_shared<Timer>();
    timer->key = key;
    timer->setup(callback, interval, repeat, delay);
    timers.push_back(std::move(timer));
}

void Scheduler::schedule(const ccSchedulerFunc& callback, void* target, float interval, bool paused,
                         const std::string& key)
{
    schedule(callback, target, interval, CC_REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::unschedule(const std::string& key, void* target)
{
    // A nonzero count may come from another pointer in the same slot, so the map lookup still
    // decides.
    if (!_targetFilter.mayContain(target)) return;
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    auto& timers = it->second->timers;
    auto found = std::find_if(timers.begin(), timers.end(), [&](const auto& t) { return t->key == key; });
    if (found == timers.end()) return;
    (*found)->removed = true;
    timers.erase(found);
    dropTargetIfEmpty(target);
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const
{
    if (!_targetFilter.mayContain(target)) return false;
    auto it = _targets.find(target);
    if (it == _targets.end()) return false;
    const auto& timers = it->second->timers;
    return std::any_of(timers.begin(), timers.end(), [&](const auto& t) { return t->key == key; });
}

// Keeps at most one per-frame callback per target. Calling again with the same priority changes
// nothing, even if the callback differs; another priority replaces the entry.
void Scheduler::schedulePerFrame(const ccSchedulerFunc& callback, void* target, int priority, bool paused)
{
    assert(target && "Scheduler::schedulePerFrame: pass a non-null target");
    std::shared_ptr<TargetEntry> entry = targetEntry(target, paused);
    if (entry->update) {
        if (entry->update->priority == priority) return;
        removeUpdateEntry(*entry);
    }
    auto update = std::make_shared<UpdateEntry>();
    update->target = target;
    update->priority = priority;
    update->callback = std::make_shared<const ccSchedulerFunc>(callback);
    update->owner = entry;
    entry->update = update;
    // Inserting after equal priorities keeps registration order: a new 0 in -1, 0, 5 lands just
    // before the 5. Flagged entries keep their priority, so the list stays sorted.
    auto position =
        std::upper_bound(_updates.begin(), _updates.end(), priority,
                         [](int p, const std::shared_ptr<UpdateEntry>& e) { return p < e->priority; });
    _updates.insert(position, std::move(update));
}

void Scheduler::unscheduleUpdate(void* target)
{
    if (!_targetFilter.mayContain(target)) return;
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    removeUpdateEntry(*it->second);
    dropTargetIfEmpty(target);
}

void Scheduler::unscheduleAllForTarget(void* target)
{
    if (!_targetFilter.mayContain(target)) return;
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    TargetEntry& entry = *it->second;
    for (auto& timer : entry.timers)
        timer->removed = true;
    entry.timers.clear();
    removeUpdateEntry(entry);
    dropTargetIfEmpty(target);
}

void Scheduler::unscheduleAll()
{
    for (auto& pair : _targets) {
        TargetEntry& entry = *pair.second;
        for (auto& timer : entry.timers)
            timer->removed = true;
        entry.timers.clear();
        removeUpdateEntry(entry);
        // A frame in progress may still hold this entry in its snapshot, so the flag is needed
        // although the lists are cleared below.
        entry.removed = true;
    }
    _targets.clear();
    _targetFilter.clear();
    _timerTargets.clear();
    _updates.clear();
    _needsCompaction = false;
}

// Stops the target's timers and per-frame callback alike. A target with nothing scheduled is not
// remembered as paused.
void Scheduler::pauseTarget(void* target)
{
    if (!_targetFilter.mayContain(target)) return;
    auto it = _targets.find(target);
    if (it != _targets.end()) it->second->paused = true;
}

void Scheduler::resumeTarget(void* target)
{
    if (!_targetFilter.mayContain(target)) return;
    auto it = _targets.find(target);
    if (it != _targets.end()) it->second->paused = false;
}

bool Scheduler::isTargetPaused(void* target) const
{
    if (!_targetFilter.mayContain(target)) return false;
    auto it = _targets.find(target);
    return it != _targets.end() && it->second->paused;
}

// Adds dt and makes every call now due, so one long frame can run several. With interval 0.5 and
// 1.2 elapsed, the callback runs twice and 0.2 carries over. The caller must keep entry and timer
// alive, because a call may remove them from the scheduler.
void Scheduler::stepTimer(TargetEntry& entry, Timer& timer, float dt)
{
    if (!timer.started) {
        // The first tick only starts the clock.
        timer.started = true;
        return;
    }
    timer.elapsed += dt;
    const unsigned int generation = timer.generation;
    // Runs one call; false when the call unscheduled or re-initialised this timer.
    auto fire = [&](float argument) {
        // Counted before the call so that schedule(), used inside the last one, finds the timer
        // exhausted. With repeat 2, the third call raises the count to 3, and 3 > 2.
        ++timer.timesExecuted;
        // This copy keeps the running function alive if the call re-initialises the timer.
        const std::shared_ptr<const ccSchedulerFunc> callback = timer.callback;
        timer.inCallback = true;
        (*callback)(argument);
        timer.inCallback = false;
        return !timer.removed && timer.generation == generation;
    };
    auto finishIfExhausted = [&]() {
        if (!timer.isExhausted()) return false;
        unschedule(timer.key, entry.target);
        return true;
    };

    if (timer.useDelay) {
        // Delay 1, interval 0.5 and 1.6 elapsed give a call with 1, then one with 0.5, leaving
        // 0.1. The delayed call counts toward repeat, so repeat 0 ends after it.
        if (timer.elapsed < timer.delay) return;
        if (!fire(timer.delay)) return;
        timer.elapsed -= timer.delay;
        timer.useDelay = false;
        if (finishIfExhausted()) return;
    }
    // Without an interval the whole elapsed time is one step, giving one call per tick.
    const float step = timer.interval > 0.0f ? timer.interval : timer.elapsed;
    while (timer.elapsed >= step) {
        if (!fire(step)) return;
        timer.elapsed -= step;
        if (finishIfExhausted()) return;
        // If interval and elapsed are both zero, the loop condition would hold again; this stops
        // after one call.
        if (timer.elapsed <= 0.0f) break;
    }
}

void Scheduler::update(float dt)
{
    dt *= _timeScale;
    if (_needsCompaction) {
        _updates.erase(
            std::remove_if(_updates.begin(), _updates.end(), [](const auto& e) { return e->removed; }),
            _updates.end());
        _timerTargets.erase(std::remove_if(_timerTargets.begin(), _timerTargets.end(),
                                           [](const auto& e) { return e->removed; }),
                            _timerTargets.end());
        _needsCompaction = false;
    }

    // The snapshot keeps each entry alive through its call, and an entry's callback is never
    // replaced (a new priority makes a new entry), so the call needs no copy of it.
    const std::vector<std::shared_ptr<UpdateEntry>> updates = _updates;
    for (const auto& update : updates) {
        if (update->removed || update->owner->paused) continue;
        (*update->callback)(dt);
    }

    const std::vector<std::shared_ptr<TargetEntry>> targets = _timerTargets;
    std::vector<std::shared_ptr<Timer>> timers;
    for (const auto& entry : targets) {
        if (entry->removed || entry->paused) continue;
        // Copied when the target's turn comes, so timers that earlier callbacks added to it get
        // their first tick now, while those added during its own loop wait for the next update().
        timers = entry->timers;
        for (const auto& timer : timers) {
            // The pause flag is read again because the previous timer's callback may have paused
            // this target.
            if (timer->removed || timer->inCallback || entry->paused) continue;
            stepTimer(*entry, *timer, dt);
        }
    }
}

} // namespace fw
