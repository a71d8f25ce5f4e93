// The proc list runner and its call-flag gate.
#include "engine/gameplay/procs/proc_list.h"

#include <strings.h>

#include <algorithm>
#include <string>

#include "engine/core/data/number_readers.h"
#include "engine/core/scene/scene_loading.h"
#include "engine/gameplay/procs/proc_helpers.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "engine/gameplay/procs/proc_text.h"

namespace {

constexpr uint32_t eventTouchProc = 21;
constexpr uint32_t eventIntervalProc = 49;
constexpr int32_t gateNoMoreCalls = -5;
constexpr int32_t gateNoNextCall = 0;
constexpr int32_t gateMissAll = -2147483647;
constexpr int32_t gateOpenMost = 1 << 30;

bool equalsNoCase(const std::string& text, const char* word)
{
    return strcasecmp(text.c_str(), word) == 0;
}

// The gate after a result flag ("ifrestrue" or "ifresfalse"); the raised gate otherwise.
int32_t gateByResultFlag(int32_t raised, const fw::Value* flag)
{
    if (flag == nullptr) return raised;
    const std::string text = flag->asString();
    if (equalsNoCase(text, "NoMoreCalls")) return gateNoMoreCalls;
    if (equalsNoCase(text, "NoNextCall")) return gateNoNextCall;
    return raised;
}

bool isRunnable(const vyk_ActivePlace* place)
{
    return place != nullptr && place->InUse() && !place->IsDisabled() && place->intervalsBlocked == 0;
}

} // namespace

int32_t vykcom_NextProcListGate(int32_t gate, int32_t result, const fw::ValueMap* flags)
{
    // Any gate above 0 lets the next proc run; holding it inside [gateMissAll, gateOpenMost]
    // keeps every step free of overflow.
    int32_t next = std::min(gate, gateOpenMost - 1) + 1;
    if (flags == nullptr) return next;
    if (result == vykProcResult_True)
        next = gateByResultFlag(next, vykcom_FindParam(*flags, "ifrestrue"));
    else if (result == vykProcResult_False)
        next = gateByResultFlag(next, vykcom_FindParam(*flags, "ifresfalse"));
    if (const fw::Value* miss = vykcom_FindParam(*flags, "missnextcalls")) {
        const std::string text = miss->asString();
        // A key written without "=" holds the bare-key marker, not a value.
        if (!text.empty() && !vykcom_IsTrue(text)) {
            if (equalsNoCase(text, "All")) {
                next = gateMissAll;
            } else {
                const long long gateByCount = 1LL - vykcom_IntOr(text, 0, "missnextcalls");
                next = static_cast<int32_t>(std::clamp<long long>(gateByCount, gateMissAll, gateOpenMost));
            }
        }
    }
    return next;
}

void vykcom_CallProcList(const vyk_PlaceProc* procs, int count, void* argument, vyk_ActivePlace* place,
                         const fw::Vec2& point, fw::ValueMap& workingMap, vyk_Character* character,
                         bool singleMode)
{
    if (procs == nullptr) return;
    // A proc of the list may ask for another scene; the load waits for the next event poll
    // so that the places the rest of the list runs on stay in place.
    vykcom_SceneLoadDeferScope deferLoads;
    int32_t gate = 1;
    for (int slot = 0; slot < count; ++slot) {
        const vyk_PlaceProc& proc = procs[slot];
        if (proc.handler == nullptr) continue;
        if (gate <= 0) {
            ++gate;
            continue;
        }
        const int32_t result = vykcom_CallProc(
            eventTouchProc, argument, place, character, proc.handler, &proc.params, &workingMap,
            reinterpret_cast<intptr_t>(character), reinterpret_cast<intptr_t>(&point), 0, singleMode ? 1 : 0);
        if (result == vykProcResult_Stop) return;
        gate = vykcom_NextProcListGate(gate, result, proc.params.empty() ? nullptr : &workingMap);
    }
}

void vykcom_CallIntervalProcList(vyk_ActivePlace* place)
{
    if (!isRunnable(place)) return;
    void* const scene = vykcom_GetPlaceScene().scene;
    int32_t gate = 1;
    for (const vyk_PlaceProc& proc : place->intervalProcs) {
        if (proc.handler == nullptr) continue;
        if (gate <= 0) {
            ++gate;
            continue;
        }
        fw::ValueMap working;
        const int32_t result = vykcom_CallProc(eventIntervalProc, scene, place, place->character,
                                               proc.handler, &proc.params, &working, 0, 0, 0, 0);
        if (result == vykProcResult_Stop) return;
        gate = vykcom_NextProcListGate(gate, result, proc.params.empty() ? nullptr : &working);
    }
}
