// The ray-cast and radar rows of a place. Rays run on the "rc" timer of a place with a
// character and a ray-cast proc; the radar on the "ra" timer while its interval is 0 or more
// and its proc is set. Every setting row re-applies the proc row of its group, so that the
// timer always runs with the latest settings.
#include <string>
#include <vector>

#include "engine/core/app/engine_log.h"
#include "engine/core/data/kind_filter.h"
#include "engine/core/data/text_parsers.h"
#include "engine/gameplay/params/physics_values.h"
#include "engine/gameplay/params/place_param_handlers.h"
#include "engine/gameplay/params/place_params_common.h"
#include "engine/gameplay/places/active_place.h"
#include "framework/runtime/scheduler.h"
#include "framework/scene/node.h"

namespace {

// Each proc row number has two uses: the setting rows apply that row again, and the timer passes
// the number to its step as the code.
constexpr int rowRayCastProc = 141;
constexpr int rowRadarProc = 146;
// A key and the place together name one timer, so rays and radar are stopped and started apart
// from each other.
const char* const rayCastKey = "rc";
const char* const radarKey = "ra";

fw::Scheduler* schedulerOf(const vyk_ActivePlace& place)
{
    return place.baseNode ? place.baseNode->getScheduler() : nullptr;
}

// A place without a base node has no scheduler, and there is then nothing to stop.
void stopTimer(vyk_ActivePlace& place, const char* key)
{
    if (fw::Scheduler* scheduler = schedulerOf(place)) scheduler->unschedule(key, &place);
}

// The step is a pointer to a member function, so rays and radar share this one start.
void startTimer(vyk_ActivePlace& place, const char* key, float interval,
                void (vyk_ActivePlace::*step)(float, uint32_t), uint32_t code)
{
    fw::Scheduler* scheduler = schedulerOf(place);
    if (scheduler == nullptr) return;
    vyk_ActivePlace* target = &place;
    // The code is bound into the timer here, as the scheduler supplies only the time passed. The
    // place is held as a plain pointer and must outlive the timer, so the timer has to be stopped
    // before the place is destroyed.
    scheduler->schedule([target, step, code](float delta) { (target->*step)(delta, code); }, target, interval,
                        false, key);
}

// A radar size or offset; a size must not be negative.
bool readRadarVector(const vyk_ActivePlace& place, const char* key, const fw::Value& value, bool isSize,
                     fw::Vec2& out)
{
    if (!vykcom_ReadPhysicsVec2(place.name, key, value.asString(), out)) return false;
    // The sign matters for sizes only: 100 and -1 is refused and logged as a size but accepted as
    // a position. Zero is allowed in both.
    if (!isSize || (out.x >= 0.0f && out.y >= 0.0f)) return true;
    vykutils_Log("Wrong value %s of %s %s", value.asString().c_str(), place.name, key ? key : "");
    return false;
}

} // namespace

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsRayCastInterval)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    float interval = 0.0f;
    // A value that cannot be read leaves both the stored interval and the running timer as they
    // are.
    if (place == nullptr || !vykcom_ReadPhysicsNumber(place->name, key, newValue, interval)) return newValue;
    // The interval is stored before the proc row is applied, because that row reads it when it
    // starts the timer.
    place->rayCastInterval = interval;
    vykcom_SetParam(map, node, rowRayCastProc, 0, 0, nullptr, -1);
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsRayCastVertexArray)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    const std::string text = newValue.asString();
    if (place == nullptr || text.empty()) return newValue;
    std::vector<fw::Vec2> points;
    // The points go into a local list first, so a text that cannot be read leaves the present rays
    // in place.
    if (!vykcom_ReadPhysicsPoints(place->name, key, text, points)) return newValue;
    // The old rays are cleared first, so the new list replaces them instead of adding to them.
    place->ClearRayCasts();
    place->SetRayCasts(points.data(), static_cast<int>(points.size()));
    vykcom_SetParam(map, node, rowRayCastProc, 0, 0, nullptr, -1);
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsRayCastProc)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    fw::Value kept = newValue;
    bool found = false;
    // Text and a character are both required. If either is missing, found stays false and the code
    // falls through to the end, which switches the rays off.
    if (!vykcom_ProcRowText(newValue).empty() && place->character) {
        kept = vykcom_StoreProcText(place->rayCastProc.handler, place->rayCastProc.params, newValue,
                                    vykcom_EmptyProcText::ClearsSlot, true, &found);
    }
    if (found) {
        // An interval of 0 or less runs the step every frame.
        startTimer(*place, rayCastKey, place->rayCastInterval, &vyk_ActivePlace::RayCastStep, rowRayCastProc);
        return kept;
    }
    // Empty text, a missing character and an unknown proc all end here: the handler is cleared and
    // the timer stopped, so no step runs without a proc.
    place->rayCastProc.handler = nullptr;
    stopTimer(*place, rayCastKey);
    return kept;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsRadarInterval)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    float interval = 0.0f;
    if (place == nullptr || !vykcom_ReadPhysicsNumber(place->name, key, newValue, interval)) return newValue;
    // A negative interval is stored like any other and serves as the off switch. With -1 the proc
    // row applied next fails its test for 0 or more and stops the timer; with 0 the radar stays
    // on.
    place->radar.interval = interval;
    vykcom_SetParam(map, node, rowRadarProc, 0, 0, nullptr, -1);
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsRadarSize)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    fw::Vec2 size;
    // Empty text returns before the reading, so it keeps the former size without logging a wrong
    // value.
    if (place == nullptr || newValue.asString().empty() ||
        !readRadarVector(*place, key, newValue, true, size))
        return newValue;
    // Size and proc row follow the same order as the interval: store first, then apply the row
    // that restarts the timer.
    place->radar.size = fw::Size(size.x, size.y);
    vykcom_SetParam(map, node, rowRadarProc, 0, 0, nullptr, -1);
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsRadarPos)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    fw::Vec2 position;
    if (place == nullptr || newValue.asString().empty() ||
        !readRadarVector(*place, key, newValue, false, position))
        return newValue;
    place->radar.position = position;
    vykcom_SetParam(map, node, rowRadarProc, 0, 0, nullptr, -1);
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsRadarFilter)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr || newValue.asString().empty()) return newValue;
    vykcom_KindFilterFromText(place->radar.filter, newValue.asString());
    vykcom_SetParam(map, node, rowRadarProc, 0, 0, nullptr, -1);
    // The row takes its text from the parsed filter, after the radar was started again with it.
    return fw::Value(vykcom_KindFilterToText(place->radar.filter));
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsRadarProc)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    fw::Value kept = newValue;
    bool found = false;
    // Here the interval decides whether the radar runs at all, unlike the rays, where a value
    // below 0 still runs the step.
    if (!vykcom_ProcRowText(newValue).empty() && place->radar.interval >= 0.0f) {
        kept = vykcom_StoreProcText(place->radar.foundProc.handler, place->radar.foundProc.params, newValue,
                                    vykcom_EmptyProcText::ClearsSlot, true, &found);
    }
    if (found) {
        startTimer(*place, radarKey, place->radar.interval, &vyk_ActivePlace::RadarStep, rowRadarProc);
        return kept;
    }
    // A negative interval, empty text and an unknown proc all lead here, and the radar stays off
    // until this row is applied again with an interval of 0 or more and a known proc.
    place->radar.foundProc.handler = nullptr;
    stopTimer(*place, radarKey);
    return kept;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsRadarNothingProc)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    // This proc is only stored and the timer is not touched. The radar runs on the strength of the
    // found proc, so this one alone does not start it.
    vyk_PlaceProc& proc = place->radar.nothingProc;
    return vykcom_StoreProcText(proc.handler, proc.params, newValue, vykcom_EmptyProcText::ClearsSlot, true);
}
