// The call runner and its place selection, used-counter gate and post call.
#include "engine/gameplay/procs/proc_runner.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <deque>
#include <utility>

#include "engine/core/data/number_readers.h"
#include "engine/core/data/string_utils.h"
#include "engine/core/nodes/vyk_node.h"
#include "engine/gameplay/procs/proc_helpers.h"
#include "engine/gameplay/procs/proc_text.h"
#include "framework/base/log.h"
#include "framework/base/vector.h"

namespace {

// Narrows calls made by text, by registry entry, by handler or for a node's children down to
// vykcom_CallProc, which prepares a working map, picks the place, tests its used counter and runs
// the handlers. The follow-up proc of a call goes back in through the same path, so it nests
// inside the call that named it. The installed services, the common handler and the nesting state
// are shared by the whole process without locking, so calls and installs belong on one thread.
// Services must be installed before calls that rely on them.
vykcom_ProcRunnerServices& services()
{
    static vykcom_ProcRunnerServices installed;
    return installed;
}

// Null matches no call, because vykcom_CallProc turns a null handler away before it compares the
// two.
vyk_ProcHandler commonParamsHandler = nullptr;

// How deep proc calls may nest. A proc that calls itself, directly or through other procs,
// is stopped here instead of running until the stack overflows.
constexpr int MaxCallDepth = 64;

// Counts the calls in progress for as long as it lives. Once a call went too deep, every call
// is refused until the outermost one has returned, so that a proc that calls itself more than
// once per level cannot multiply the refused calls.
class CallDepthScope
{
public:
    CallDepthScope()
    {
        // Depth is read before this call is counted: the 64th nested call sees 63 and runs, the
        // 65th sees 64 and starts the refusal. Testing the flag as well keeps the log to one line
        // per refusal.
        if (depth >= MaxCallDepth && !unwinding) {
            fw::log("Proc calls nested deeper than %d: refused until the outermost call returns", MaxCallDepth);
            unwinding = true;
        }
        // Refused calls are counted too, because their destructor also runs and takes one off
        // again.
        ++depth;
    }
    ~CallDepthScope()
    {
        // Only the return to zero lifts the refusal. Lifting it as soon as depth fell below the
        // limit would let each level start its next recursive call.
        if (--depth == 0) unwinding = false;
    }
    CallDepthScope(const CallDepthScope&) = delete;
    CallDepthScope& operator=(const CallDepthScope&) = delete;

    bool Refused() const { return unwinding; }

private:
    // Static, so that every scope on the stack shares one count; a scope object itself holds
    // nothing.
    static inline int depth = 0;
    static inline bool unwinding = false;
};

vyk_ActivePlace* findPlaceByName(const std::string& name)
{
    const auto& find = services().findPlaceByName;
    return find ? find(name) : nullptr;
}

vyk_UsedCounter& usedCounterOf(vyk_ActivePlace* place)
{
    const auto& counter = services().usedCounter;
    // The other services have a fallback when missing, but a reference to a counter has none, so
    // this one is required as soon as a place meets "#setused", "#used" or a step.
    assert(counter &&
           "proc runner: install the places' usedCounter service before calling procs with a place");
    return counter(place);
}

// "#setused": fields value, step, maximum, minimum, previous; an empty or missing field
// keeps the counter's own.
void applySetUsed(vyk_UsedCounter& counter, const std::string& text)
{
    std::deque<std::string> fields;
    vykutils_SplitString(text, ",", fields, false);
    // The order of the targets is the field order of the text, so moving an entry changes what
    // existing scene data means.
    int* const targets[] = {&counter.value, &counter.step, &counter.maximum, &counter.minimum,
                            &counter.previous};
    // Fields past the fifth are ignored and a short list leaves the rest alone: "3", empty, "9"
    // sets value to 3 and maximum to 9 and keeps step, minimum and previous. The new value is not
    // held to the bounds until the next step.
    const std::size_t count = std::min(fields.size(), std::size(targets));
    for (std::size_t i = 0; i < count; ++i) {
        if (!fields[i].empty()) vykcom_ReadInt(fields[i], *targets[i], "#setused");
    }
}

} // namespace

void vykcom_StepUsedCounter(vyk_UsedCounter& counter)
{
    // Must come before value changes, since a bare "#used" compares the two. With the defaults,
    // the first step gives value 1 and previous 0, so the test passes; the second is held at 1
    // with previous 1, so it fails.
    counter.previous = counter.value;
    // Summed wide: a step past the int range lands on the bound it crossed.
    const int64_t next = static_cast<int64_t>(counter.value) + counter.step;
    if (next > counter.maximum)
        counter.value = counter.maximum;
    else if (next < counter.minimum)
        counter.value = counter.minimum;
    else
        counter.value = static_cast<int>(next);
}

vykcom_ProcRunnerServices vykcom_SetProcRunnerServices(vykcom_ProcRunnerServices installed)
{
    // The old record is moved out before the new one overwrites it, which lets a caller put it
    // back later.
    vykcom_ProcRunnerServices previous = std::move(services());
    services() = std::move(installed);
    return previous;
}

void vykcom_SetCommonParamsHandler(vyk_ProcHandler handler)
{
    commonParamsHandler = handler;
}

vyk_ProcHandler vykcom_GetCommonParamsHandler()
{
    return commonParamsHandler;
}

bool vykcom_SelectPlaceParams(uint32_t, const fw::ValueMap& workingMap, vyk_ActivePlace** place,
                              bool* usedFlag)
{
    // Without a place pointer there is nothing to select or test, and the function ends with true
    // below.
    vyk_ActivePlace* selected = place != nullptr ? *place : nullptr;
    if (const fw::Value* name = vykcom_FindParam(workingMap, "#place"); name != nullptr && place != nullptr) {
        const std::string placeName = name->asString();
        selected = findPlaceByName(placeName);
        if (selected == nullptr) fw::log("Not found #place: %s ", placeName.c_str());
        *place = selected;
    }
    // A call without a place skips the gate: "#used" is then not tested and *usedFlag stays as it
    // was. This includes a "#place" that was not found, so such a call still runs, with a null
    // place.
    if (selected == nullptr) return true;

    // Set before the test below, so one call can do both: "#setused" 3 with "#used" 3 passes.
    // Setting only the value leaves previous alone, so on a cleared counter a value of 1 also
    // satisfies a bare "#used".
    if (const fw::Value* fields = vykcom_FindParam(workingMap, "#setused"))
        applySetUsed(usedCounterOf(selected), fields->asString());

    if (const fw::Value* used = vykcom_FindParam(workingMap, "#used")) {
        if (usedFlag != nullptr) *usedFlag = true;
        const vyk_UsedCounter& counter = usedCounterOf(selected);
        const std::string text = used->asString();
        if (vykcom_IsTrue(text)) return counter.value != counter.previous;
        int wanted = 0;
        // A text that does not read as a number refuses the call. On a cleared counter "#used" 0
        // passes once: a successful call steps value to 1, and the next test fails.
        return vykcom_ReadInt(text, wanted, "#used") && counter.value == wanted;
    }
    return true;
}

int32_t vykcom_CallProc(uint32_t code, void* argument, vyk_ActivePlace* place, vyk_Character* character,
                        vyk_ProcHandler handler, const fw::ValueMap* params, fw::ValueMap* workingMap,
                        intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3)
{
    // Checked before the scope is made, so a call without a handler does not count as nesting.
    if (handler == nullptr) return vykProcResult_NotHandled;
    const CallDepthScope nesting;
    if (nesting.Refused()) return vykProcResult_False;
    const bool isCommonParams = handler == commonParamsHandler;
    // This path skips place selection, gate, common parameters and post call, and leaves
    // workingMap untouched. The handler receives a null map, even when the caller passed an empty
    // one.
    if (params == nullptr || params->empty()) {
        if (isCommonParams) return vykProcResult_NotHandled;
        return handler(code, argument, place, nullptr, extra0, extra1, extra2, extra3);
    }

    fw::ValueMap ownWorkingMap;
    fw::ValueMap& working = workingMap != nullptr ? *workingMap : ownWorkingMap;
    // Handlers may change the working map, so they get a copy and params stays as the caller gave
    // it. No macro map is passed, so just the two fixed macros expand.
    vykcom_CopyValueMapExpanded(*params, working, nullptr);

    // From here on the call runs for the selected place, and the used counter that the
    // selection tested is the one that is stepped.
    vyk_ActivePlace* selected = place;
    bool usedFlag = false;
    // A refused gate ends the call here, so neither a handler nor the post proc runs and the
    // counter does not step.
    if (!vykcom_SelectPlaceParams(code, working, &selected, &usedFlag)) return vykProcResult_NotHandled;

    int32_t result = vykProcResult_True;
    if (commonParamsHandler != nullptr)
        result = commonParamsHandler(code, argument, selected, &working, extra0, extra1, extra2, extra3);

    if (!isCommonParams) {
        // Overwrites the common handler's answer, which therefore counts only for the proc ":" and
        // cannot stop this handler. Changes the common handler made to the working map are visible
        // here.
        result = handler(code, argument, selected, &working, extra0, extra1, extra2, extra3);
        if (usedFlag && result == vykProcResult_True && selected != nullptr)
            vykcom_StepUsedCounter(usedCounterOf(selected));
    }
    // Runs while the depth scope is still alive, so a chain of post procs is bounded by the
    // nesting limit as well.
    return vykcom_PostCall(code, result, working, character, selected, usedFlag, argument, extra0, extra1,
                           extra2, extra3);
}

int32_t vykcom_PostCall(uint32_t code, int32_t resultSoFar, const fw::ValueMap& workingMap, vyk_Character*,
                        vyk_ActivePlace* place, bool usedFlag, void* argument, intptr_t extra0,
                        intptr_t extra1, intptr_t extra2, intptr_t extra3)
{
    fw::ValueMap postParams;
    std::string procName;
    std::string placeName;
    // A "postproc" key alone is not enough: without at least one "postprocparam" key the reference
    // is not usable.
    if (!vykcom_ReadProcRef("post", &workingMap, postParams, procName, placeName)) return resultSoFar;

    vyk_ActivePlace* target = place;
    if (!placeName.empty()) {
        // An unknown place name falls back to the call's own place without a log line, unlike
        // "#place", which turns the place into null.
        if (vyk_ActivePlace* named = findPlaceByName(placeName)) target = named;
    }
    const vyk_ActiveProcEntry* entry = vykcom_FindProc(procName.c_str());
    if (entry == nullptr) {
        fw::log("Can't find Active PassProc:%s for post call", procName.c_str());
        return resultSoFar;
    }
    // The last zero turns the disabled check off, so a post proc also runs for a disabled place.
    const int32_t result = vykcom_CallProcRecord(code, entry, argument, target, &postParams, extra0, extra1,
                                                 extra2, extra3, 0, 0);
    // Steps the place of the call, not target. This is separate from the step in vykcom_CallProc,
    // so a handler and a post proc that both answer 1 step the counter twice.
    if (usedFlag && result == vykProcResult_True && place != nullptr)
        vykcom_StepUsedCounter(usedCounterOf(place));
    return result;
}

int32_t vykcom_CallProcFunction(uint32_t code, vyk_ProcHandler handler, void* argument,
                                vyk_ActivePlace* place, const fw::ValueMap* params, intptr_t extra0,
                                intptr_t extra1, intptr_t extra2, intptr_t extra3, intptr_t,
                                uint8_t skipDisabled)
{
    if (skipDisabled != 0 && place != nullptr) {
        const auto& isDisabled = services().isPlaceDisabled;
        // Without the service no place counts as disabled and the call goes on.
        if (isDisabled && isDisabled(place)) return vykProcResult_NotHandled;
    }
    if (handler == nullptr) return vykProcResult_NotHandled;
    return vykcom_CallProc(code, argument, place, nullptr, handler, params, nullptr, extra0, extra1, extra2,
                           extra3);
}

int32_t vykcom_CallProcRecord(uint32_t code, const vyk_ActiveProcEntry* entry, void* argument,
                              vyk_ActivePlace* place, const fw::ValueMap* params, intptr_t extra0,
                              intptr_t extra1, intptr_t extra2, intptr_t extra3, intptr_t spareWord,
                              uint8_t skipDisabled)
{
    if (entry == nullptr || entry->handler == nullptr) return vykProcResult_NotHandled;
    return vykcom_CallProcFunction(code, entry->handler, argument, place, params, extra0, extra1, extra2,
                                   extra3, spareWord, skipDisabled);
}

int32_t vykcom_CallProcByText(uint32_t code, const char* text, void* argument, vyk_ActivePlace* place,
                              intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3,
                              intptr_t spareWord, uint8_t skipDisabled)
{
    std::string name;
    fw::ValueMap params;
    // Fails without a log line; the unknown name below is the case that gets logged.
    if (!vykcom_ParseProcCall(text, &name, &params)) return vykProcResult_NotHandled;
    const vyk_ActiveProcEntry* entry = vykcom_FindProc(name.c_str());
    if (entry == nullptr) {
        fw::log("Can't find Active PassProc:%s (ActiveProc Call)", name.c_str());
        return vykProcResult_NotHandled;
    }
    return vykcom_CallProcRecord(code, entry, argument, place, &params, extra0, extra1, extra2, extra3,
                                 spareWord, skipDisabled);
}

void vykcom_CallProcForChildren(uint32_t code, vyk_Node* node, vyk_ProcHandler handler,
                                const fw::ValueMap* params, vyk_ActivePlace* place, intptr_t extra0,
                                intptr_t extra1, intptr_t extra2, intptr_t extra3)
{
    if (handler == nullptr) return;
    const auto& currentScene = services().currentScene;
    // Read once before the walk, so all calls get the same scene argument even if a handler
    // changes the current scene.
    void* const scene = currentScene ? currentScene() : nullptr;
    if (node != nullptr) {
        // A proc may add or remove children: the walk runs over the children as they were,
        // each kept alive by the copy until the walk ends.
        fw::Vector<fw::Node*> children;
        if (vyk_Node* base = node->GetSlot(vyk_Node::SlotBase)) children = base->getChildren();
        const auto& placeOfNode = services().placeOfNode;
        for (fw::Node* child : children) {
            // Looked up just before its call, so it reflects what earlier handlers did to the
            // places.
            vyk_ActivePlace* childPlace = placeOfNode ? placeOfNode(child) : nullptr;
            if (childPlace != nullptr)
                vykcom_CallProcFunction(code, handler, scene, childPlace, params, extra0, extra1, extra2,
                                        extra3, 0, 0);
        }
    }
    // Made even when node is null, has no base slot or place is null. Results are ignored
    // throughout, so a stop answer from one child does not end the walk.
    vykcom_CallProcFunction(code, handler, scene, place, params, extra0, extra1, extra2, extra3, 0, 0);
}
