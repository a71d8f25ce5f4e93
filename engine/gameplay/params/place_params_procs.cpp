// Place rows that give a scene object its script procs and timers: the init and use procs,
// the scheduler (a named counter that calls a proc after random delays), the interval procs
// on a fixed timer, the follow proc on its check timer, and two plain settings.
#include <cmath>
#include <cstring>
#include <deque>
#include <type_traits>

#include "engine/core/data/counters.h"
#include "engine/core/data/number_readers.h"
#include "engine/core/data/text_parsers.h"
#include "engine/gameplay/params/place_param_handlers.h"
#include "engine/gameplay/params/place_params_common.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/procs/proc_list.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "engine/gameplay/procs/proc_text.h"
#include "framework/base/log.h"
#include "framework/runtime/scheduler.h"
#include "framework/scene/node.h"

namespace {

// The timer and call count rows apply this row again after storing their value, which restarts the
// counter with the new settings.
constexpr int rowSchedulerProc = 48;
// This is the event number that the follow proc is called with.
constexpr uint32_t eventFollowProc = 99;
// Scheduler keys of the place's timers.
const char* const intervalKey = "in";
// A timer is found by its key together with the place as target, so stopping the interval timer
// leaves the follow timer of the same place running.
const char* const followKey = "fw";
// The followed node must move further than this on an axis before the follow proc runs.
constexpr float followStep = 2.0f;
// This stands in for a follow interval that is zero, negative or unreadable.
constexpr float shortestFollowInterval = 0.1f;

// The timers hang on the scheduler of the base node; a place without one has no timers to start or
// stop.
fw::Scheduler* schedulerOf(const vyk_ActivePlace& place)
{
    return place.baseNode ? place.baseNode->getScheduler() : nullptr;
}

// The target must be the same place pointer that was given when the timer was scheduled, or the
// key would not match. With no scheduler the call does nothing.
void unscheduleTimer(vyk_ActivePlace& place, const char* key)
{
    if (fw::Scheduler* scheduler = schedulerOf(place)) scheduler->unschedule(key, &place);
}

// Stores a proc row of an indexed family: slot i of count slots; other indexes do nothing.
fw::Value storeIndexedProc(vyk_PlaceProc* slots, int count, int i, const fw::Value& value)
{
    if (i < 0 || i >= count) return value;
    vyk_PlaceProc& slot = slots[i];
    return vykcom_StoreProcText(slot.handler, slot.params, value, vykcom_EmptyProcText::ClearsSlot, true);
}

// One template serves members of different types: Field is the member's own type without its
// reference, and the number read is cast to it. The member's present value is the fallback, so an
// unreadable row keeps the old setting.
template <class Member>
fw::Value storeAndRefreshScheduler(fw::Node* node, fw::ValueMap* map, const fw::Value& value, Member member,
                                   bool asInteger)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return value;
    using Field = std::remove_reference_t<decltype(place->*member)>;
    if (asInteger)
        place->*member =
            static_cast<Field>(vykcom_IntOr(value, static_cast<int>(place->*member), "scheduler row"));
    else
        place->*member =
            static_cast<Field>(vykcom_FloatOr(value, static_cast<float>(place->*member), "scheduler row"));
    // The member must be stored before this call, because the scheduler proc row reads the
    // settings when it starts the counter anew.
    vykcom_SetParam(map, node, rowSchedulerProc, 0, 0, nullptr, -1);
    return value;
}

} // namespace

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamRemoveBeforeChangeScene)
{
    if (vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node))
        place->removeBeforeChangeScene = newValue.asBool() ? 1 : 0;
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamSchedulerTimerMin)
{
    // This is the time that the scheduler proc row hands to the counter when it starts it.
    return storeAndRefreshScheduler(node, map, newValue, &vyk_ActivePlace::schedulerTimerMin, false);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamSchedulerTimerMax)
{
    return storeAndRefreshScheduler(node, map, newValue, &vyk_ActivePlace::schedulerTimerMax, false);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamSchedulerCallsCount)
{
    // The count is read as a whole number, while the two times are read as floats.
    return storeAndRefreshScheduler(node, map, newValue, &vyk_ActivePlace::schedulerCallsCount, true);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamSchedulerProc)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    const std::string text = newValue.asString();
    // Empty text leaves the present proc and its counter untouched, unlike the other proc rows
    // here, where it clears the slot.
    if (place == nullptr || text.empty()) return newValue;

    std::string name;
    fw::ValueMap parsed;
    // A call that cannot be parsed and a name that is not in the proc list both end as a null
    // entry, so one test covers them. The handler is then cleared and the row becomes empty text.
    const vyk_ActiveProcEntry* entry =
        vykcom_ParseProcCall(text.c_str(), &name, &parsed) ? vykcom_FindProc(name.c_str()) : nullptr;
    if (entry == nullptr) {
        place->schedulerProc.handler = nullptr;
        return fw::Value("");
    }
    place->schedulerProc.handler = entry->handler;
    // The parameters are moved over only once the proc is known to exist, so a failed row never
    // replaces the stored ones.
    place->schedulerProc.params = std::move(parsed);
    // A place has one scheduler timer: one left running under a former name ends here.
    vykcom_EndPlaceCounters(place);
    // The counter is set after the old ones have ended; in the reverse order it would end with
    // them, as it belongs to the same place. It is named after the place and starts with the
    // minimum time.
    vykcom_SetCounter(place->name, 0, place->schedulerTimerMin, place, fw::Value(0));
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamIntervalProc)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    // This only stores the proc. The timer is started by the intervals row, which looks for stored
    // procs, so the proc rows have to be applied before it.
    return storeIndexedProc(place->intervalProcs, vyk_ActivePlace::IntervalProcCount, i, newValue);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamIntervals)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    // The old timer is stopped before anything is read. Empty text, a negative interval or a place
    // without interval procs therefore all leave the timer off.
    unscheduleTimer(*place, intervalKey);
    const std::string text = newValue.asString();
    if (text.empty()) return newValue;

    std::deque<std::string> items;
    vykutils_SplitString(text, ";", items, true);
    // The first item is the interval that all the interval procs share. For "0.5;2;3" the timer
    // runs every 0.5 seconds, and 2 and 3 go to words 0 and 1 below. An unreadable first item
    // gives -1, which starts nothing.
    const float interval = items.empty() ? -1.0f : vykcom_FloatOr(items.front(), -1.0f, key);
    // The further items are kept with the place as float bit patterns; nothing reads them.
    for (std::size_t n = 1; n < items.size() && n <= vyk_ActivePlace::IntervalProcCount; ++n) {
        const float further = vykcom_FloatOr(items[n], 0.0f, key);
        // Item n goes to word n - 1, as item 0 was the interval; the loop's bound keeps the index
        // below IntervalProcCount. Copying the bytes keeps the exact float without turning it into
        // another number.
        std::memcpy(&place->intervalWords[0][n - 1], &further, sizeof further);
    }

    // The procs are looked at only now, so one stored later does not start the timer until this
    // row is applied again.
    bool anyProc = false;
    for (const vyk_PlaceProc& proc : place->intervalProcs)
        anyProc = anyProc || proc.handler != nullptr;
    fw::Scheduler* scheduler = schedulerOf(*place);
    if (anyProc && interval >= 0.0f && scheduler) {
        // The timer holds a plain pointer to the place, so it has to be unscheduled before the
        // place is destroyed. An interval of 0 is accepted too.
        scheduler->schedule([place](float) { vykcom_PlaceCallIntervalProcs(place); }, place, interval, false,
                            intervalKey);
        // A fresh start also lifts a block that was put on the interval procs earlier.
        place->SetIntervalsBlocked(false);
    }
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamInnerStream)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    // The vector is read into the place and the row is then written from it with two decimals: 1.5
    // and 2 give "1.50,2.00".
    vykcom_ReadVec2(newValue.asString(), place->innerStream, key);
    return fw::Value(
        fw::StringUtils::format("%0.2f%s%0.2f", place->innerStream.x, ",", place->innerStream.y));
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamFollowInterval)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    float interval = vykcom_FloatOr(newValue, shortestFollowInterval, key);
    if (interval <= 0.0f) interval = shortestFollowInterval;
    // The new interval is only stored. A follow timer already running keeps its pace until the
    // follow proc row is applied again, so this row belongs before that one.
    place->followInterval = interval;
    return fw::Value(interval);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamFollowProc)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    // Stopping first means that each way out of this handler without a new schedule leaves the
    // follow timer off.
    unscheduleTimer(*place, followKey);
    if (newValue.asString().empty()) {
        place->followProc.handler = nullptr;
        return newValue;
    }
    // The storing call reports through this flag whether a proc was found; without one no timer is
    // started.
    bool found = false;
    fw::Value kept = vykcom_StoreProcText(place->followProc.handler, place->followProc.params, newValue,
                                          vykcom_EmptyProcText::ClearsSlot, true, &found);
    fw::Scheduler* scheduler = schedulerOf(*place);
    if (found && scheduler) {
        // Rows applied before this one (NodePlace, the parent's placement) may have moved the
        // node since it was attached: following starts from where it stands now.
        place->followedBasePosition = place->GetScenePosition();
        scheduler->schedule([place](float) { vykcom_PlaceCheckFollow(place); }, place, place->followInterval,
                            false, followKey);
    }
    return kept;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamUseProc)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    // The index i picks one of the use procs, and an index outside the array changes nothing.
    return storeIndexedProc(place->useProcs, vyk_ActivePlace::UseProcCount, i, newValue);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamInitProc)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    // The proc is only stored here and is not run by this row.
    return vykcom_StoreProcText(place->initProc.handler, place->initProc.params, newValue,
                                vykcom_EmptyProcText::ClearsSlot, true);
}

void vykcom_PlaceCallIntervalProcs(vyk_ActivePlace* place)
{
    // The interval list runs with the call flags of the touch lists.
    vykcom_CallIntervalProcList(place);
}

void vykcom_PlaceCheckFollow(vyk_ActivePlace* place)
{
    // These conditions are tested at each tick, because the place may have been released, disabled
    // or stripped of its proc since the timer was started.
    if (place == nullptr || !place->InUse() || place->IsDisabled() || place->followProc.handler == nullptr)
        return;
    const vykcom_PlaceScene scene = vykcom_GetPlaceScene();
    const fw::Vec2 position = place->GetScenePosition();
    // The proc gets the addresses of two local copies, the old and the new position. Writing to
    // them changes neither the place nor the reference kept below, and the pointers are good only
    // during the call.
    fw::Vec2 followed = place->followedBasePosition;
    // Each axis is tested on its own, not the distance: a move of 2 on both axes does not count,
    // but 2.5 on one does. The reference stays put when nothing is called, so slow movement adds
    // up: two ticks of 1.5 on one axis make 3 and run the proc.
    if (std::fabs(position.x - followed.x) <= followStep && std::fabs(position.y - followed.y) <= followStep)
        return;
    fw::Vec2 moved = position;
    vykcom_CallProcFunction(eventFollowProc, place->followProc.handler, scene.scene, place,
                            &place->followProc.params, 0, reinterpret_cast<intptr_t>(&followed),
                            reinterpret_cast<intptr_t>(&moved), 0, 0, 1);
    // The proc may have taken the place out of use, so this is asked again before writing. The
    // stored position is the one from before the call, so a move made by the proc itself counts at
    // the next tick.
    if (place->InUse()) place->followedBasePosition = position;
}
