// Named counters: a process-wide table, ordered by name, of small records that the
// engine's 0.1 s tick counts down. A counter without a place lives until its time runs
// out (the TermoRandomizer keeps its use count in one); a counter with a place is that
// place's scheduler timer, which calls the place's scheduler proc each time it runs out.
#pragma once

#include <functional>

#include "framework/base/value.h"

class vyk_ActivePlace;

struct vykcom_Counter
{
    float time = -1.0f;               // seconds left; counted down while positive
    int count = 0;                    // use count
    fw::Value value;                  // a stored value
    vyk_ActivePlace* place = nullptr; // set when the counter is a place's scheduler timer
};

// What the countdown needs of a place whose scheduler timer ran out.
struct vykcom_PlaceSchedule
{
    float timerMin = 0.0f;     // SchedulerTimerMin, seconds
    float timerMax = 0.0f;     // SchedulerTimerMax, seconds
    int* callsCount = nullptr; // SchedulerCallsCount; lowered by the countdown
};

// Called when a place's timer runs out: calls the place's scheduler proc (event 0x10011)
// unless the place is disabled, and returns the place's schedule for re-arming.
using vykcom_PlaceTimerHandler = std::function<vykcom_PlaceSchedule(vyk_ActivePlace* place)>;

// Installs the handler of place timers (the active-place code does so at start-up).
void vykcom_SetPlaceTimerHandler(vykcom_PlaceTimerHandler handler);

// The counter of that name, or a fresh one (time -1, count 0, null value, no place).
vykcom_Counter vykcom_GetCounter(const char* name);
// Insert or overwrite the counter of that name. False (logged) for a null name.
bool vykcom_SetCounter(const char* name, int count, float time, vyk_ActivePlace* place,
                       const fw::Value& value);
bool vykcom_StoreCounter(const char* name, const vykcom_Counter& counter);
// Ends every timer of place, whatever name it runs under (a place renamed after setting its
// scheduler left its timer under the former name): each loses its place and goes at the next
// tick.
void vykcom_EndPlaceCounters(const vyk_ActivePlace* place);

// The time a place timer is re-armed with: a whole number of hundredths of a second
// between timerMin and timerMax, plus 0.1 s.
float vykcom_SchedulerRearmTime(float timerMin, float timerMax);

// The tick's countdown over every counter, in name order (see counters.cpp).
void vykcom_UpdateTimedProcs(float interval);
