// The named-counter table and its countdown.
#include "engine/core/data/counters.h"

#include <map>
#include <set>
#include <string>
#include <utility>

#include "engine/core/data/random.h"
#include "framework/base/log.h"

namespace {

std::map<std::string, vykcom_Counter>& counterTable()
{
    static std::map<std::string, vykcom_Counter> table;
    return table;
}

vykcom_PlaceTimerHandler& placeTimerHandler()
{
    static vykcom_PlaceTimerHandler handler;
    return handler;
}

// A place timer ran out: fire it and re-arm it. Returns the new time; 0 or less ends it.
float firePlaceTimer(const std::string& name, vyk_ActivePlace* place)
{
    const vykcom_PlaceTimerHandler& handler = placeTimerHandler();
    if (!handler) {
        fw::log("Counter %s belongs to a place but no place timer handler is installed", name.c_str());
        return 0.0f;
    }
    vykcom_PlaceSchedule schedule = handler(place);
    float time = vykcom_SchedulerRearmTime(schedule.timerMin, schedule.timerMax);
    if (schedule.callsCount) {
        int& calls = *schedule.callsCount;
        if (calls > 0) --calls;
        if (calls == 0) time = 0.0f;
    }
    return time;
}

} // namespace

void vykcom_SetPlaceTimerHandler(vykcom_PlaceTimerHandler handler)
{
    placeTimerHandler() = std::move(handler);
}

vykcom_Counter vykcom_GetCounter(const char* name)
{
    if (name == nullptr) {
        fw::log("Counter Name is NULL!");
        return vykcom_Counter();
    }
    const auto& table = counterTable();
    auto found = table.find(name);
    return found == table.end() ? vykcom_Counter() : found->second;
}

bool vykcom_SetCounter(const char* name, int count, float time, vyk_ActivePlace* place,
                       const fw::Value& value)
{
    vykcom_Counter counter;
    counter.time = time;
    counter.count = count;
    counter.value = value;
    counter.place = place;
    return vykcom_StoreCounter(name, counter);
}

bool vykcom_StoreCounter(const char* name, const vykcom_Counter& counter)
{
    if (name == nullptr) {
        fw::log("Counter Name is NULL!");
        return false;
    }
    counterTable()[name] = counter;
    return true;
}

void vykcom_EndPlaceCounters(const vyk_ActivePlace* place)
{
    if (place == nullptr) return;
    for (auto& entry : counterTable()) {
        vykcom_Counter& counter = entry.second;
        if (counter.place != place) continue;
        counter = vykcom_Counter();
    }
}

float vykcom_SchedulerRearmTime(float timerMin, float timerMax)
{
    int hundredths =
        vykcom_RandomInt(static_cast<int>(timerMin * 100.0f), static_cast<int>(timerMax * 100.0f));
    return static_cast<float>(hundredths) / 100.0f + 0.1f;
}

// Names of the place timers whose procs run now. A proc may draw frames (a sleep-till wait),
// and so run this countdown again from inside the outer one; the inner pass leaves these
// timers alone, so a proc is never re-entered by its own timer and its entry stays in the
// table until the outer pass re-arms it.
namespace {

std::set<std::string>& firingTimers()
{
    static std::set<std::string> names;
    return names;
}

} // namespace

// Per counter: a positive time is lowered by the interval; a time at 0 or below fires the
// place timer (which re-arms it) and a counter whose time is then still not positive is
// removed. So a counter made with time -1 goes at the next tick. The entry is looked up
// again by name after a proc ran, since the proc may have changed the table.
void vykcom_UpdateTimedProcs(float interval)
{
    auto& table = counterTable();
    std::set<std::string>& firing = firingTimers();
    for (auto it = table.begin(); it != table.end();) {
        if (firing.count(it->first) != 0) {
            ++it;
            continue;
        }
        vykcom_Counter& counter = it->second;
        if (counter.time > 0.0f) {
            counter.time -= interval;
            ++it;
            continue;
        }
        if (counter.place) {
            const std::string name = it->first;
            firing.insert(name);
            const float time = firePlaceTimer(name, counter.place);
            firing.erase(name);
            it = table.find(name);
            if (it == table.end()) {
                it = table.upper_bound(name);
                continue;
            }
            it->second.time = time;
        }
        if (it->second.time > 0.0f)
            ++it;
        else
            it = table.erase(it);
    }
}
