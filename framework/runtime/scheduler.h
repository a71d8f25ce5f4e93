// Scheduler: runs per-frame update callbacks and keyed timers for any target pointer.
// Per frame: update entries with priority < 0 (the ActionManager), priority 0 (node updates),
// priority > 0, then the keyed timers target by target. Callbacks may schedule and unschedule
// anything, including themselves, and may re-enter update() to draw nested frames. Nested
// frames step every update entry (an action that waits for another action needs the
// ActionManager stepped), but skip a timer whose callback is the one waiting, so a timer
// never re-enters itself.
#pragma once

#include "framework/base/ref.h"
#include "framework/runtime/pointer_filter.h"

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace fw {

// A repeat count meaning "until unscheduled".
constexpr unsigned int CC_REPEAT_FOREVER = UINT_MAX - 1;

using ccSchedulerFunc = std::function<void(float)>;

class Scheduler : public Ref
{
public:
    // Priority of the framework's own per-frame entries (the ActionManager); runs first.
    static const int PRIORITY_SYSTEM;
    // The lowest priority open to user code.
    static const int PRIORITY_NON_SYSTEM_MIN;

    Scheduler();
    ~Scheduler() override;

    // Steps every update entry and timer by dt seconds.
    void update(float dt);

    // Calls callback every `interval` seconds (<= 0: every frame), `repeat` + 1 times in all,
    // the first after `delay`. Scheduling a live (target, key) again re-initialises that timer.
    void schedule(const ccSchedulerFunc& callback, void* target, float interval, unsigned int repeat,
                  float delay, bool paused, const std::string& key);
    // The same, forever and without delay.
    void schedule(const ccSchedulerFunc& callback, void* target, float interval, bool paused,
                  const std::string& key);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // Calls target->update(dt) every frame, ordered by priority (ties keep scheduling order).
    template <class T> void scheduleUpdate(T* target, int priority, bool paused)
    {
        schedulePerFrame([target](float dt) { target->update(dt); }, target, priority, paused);
    }
    // Per-frame callback for a target; a target has at most one. Scheduling again with a new
    // priority moves it; with the same priority only the paused state is left as it was.
    void schedulePerFrame(const ccSchedulerFunc& callback, void* target, int priority, bool paused);
    void unscheduleUpdate(void* target);

    // Removes the update entry and every timer of target.
    void unscheduleAllForTarget(void* target);
    // Removes everything, the framework's own entries included.
    void unscheduleAll();

    // The paused state belongs to the target: it is set by its first schedule call and changed
    // only by these. Pausing a target with nothing scheduled does nothing.
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Time scale applied to dt before stepping (1 by default).
    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

private:
    struct TargetEntry;
    struct Timer;
    struct UpdateEntry;

    std::shared_ptr<TargetEntry> targetEntry(void* target, bool paused);
    void dropTargetIfEmpty(void* target);
    void removeUpdateEntry(TargetEntry& entry);
    void stepTimer(TargetEntry& entry, Timer& timer, float dt);

    std::unordered_map<const void*, std::shared_ptr<TargetEntry>> _targets;
    // Answers "not scheduled" for most targets without a lookup in _targets.
    PointerFilter _targetFilter;
    // Targets in the order they got their first timer; removed ones are compacted lazily.
    std::vector<std::shared_ptr<TargetEntry>> _timerTargets;
    // Update entries sorted by priority, ties in scheduling order; removed ones compacted lazily.
    std::vector<std::shared_ptr<UpdateEntry>> _updates;
    bool _needsCompaction = false;
    float _timeScale = 1.0f;
};

} // namespace fw
