// The "callproc" proc.
#include "engine/gameplay/procs/callproc_proc.h"

#include <strings.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>

#include "engine/core/data/kind_filter.h"
#include "engine/core/data/number_readers.h"
#include "engine/core/data/string_utils.h"
#include "engine/core/nodes/node_places.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/characters/wait_actions.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/procs/proc_helpers.h"
#include "engine/gameplay/procs/proc_runner.h"

namespace {

// The time of a wait without "time": in effect no limit.
constexpr float NoTimeLimit = 2147483648.0f;

// Whether node or a node below it passes filter.
bool treeMatches(fw::Node* node, const vykcom_KindFilter& filter)
{
    // A place may lack a base node or a character; such a missing tree does not match.
    if (node == nullptr) return false;
    // The vector is both queue and walk order. It grows while it is read, so the loop goes by
    // index; iterators would break when push_back reallocates.
    std::vector<fw::Node*> nodes{node};
    for (std::size_t next = 0; next < nodes.size(); ++next) {
        if (vykcom_MatchKindFilter(nodes[next], &filter, -1)) return true;
        for (fw::Node* child : nodes[next]->getChildren())
            nodes.push_back(child);
    }
    return false;
}

// Places in table order whose base-node tree or character tree holds a node passing filter.
std::vector<vyk_ActivePlace*> placesByFilter(const std::string& text)
{
    // Parsed once, then used for both trees of each place.
    vykcom_KindFilter filter;
    vykcom_KindFilterFromText(filter, text);
    std::vector<vyk_ActivePlace*> places;
    // The bound limits slot numbers and is not a count of places: slots below it can be empty.
    for (int index = 0; index < vykcom_ActivePlaceSlotBound(); ++index) {
        vyk_ActivePlace* place = vykcom_GetActivePlace(index);
        if (place == nullptr) continue;
        // One test joined by "or" adds a place once even when both of its trees match, so its
        // procs are not called twice.
        if (treeMatches(place->baseNode, filter) || treeMatches(place->character, filter))
            places.push_back(place);
    }
    return places;
}

// Reads "procnum" as a comma list, keeping the written order and the first of equal numbers:
// "2,0,2" gives 2, 0. Pieces that do not read as integers are skipped.
std::vector<int> procNumbers(const fw::ValueMap& params)
{
    std::vector<int> numbers;
    const fw::Value* found = vykcom_FindParam(params, "procnum");
    if (found == nullptr) return numbers;
    std::deque<std::string> pieces;
    vykutils_SplitString(found->asString(), ",", pieces, true);
    for (const std::string& piece : pieces) {
        int number = 0;
        if (!vykcom_ReadInt(piece, number, "callproc procnum")) continue;
        if (std::find(numbers.begin(), numbers.end(), number) == numbers.end()) numbers.push_back(number);
    }
    return numbers;
}

// Records come out place by place, and within a place in "procnum" order: places A and B with
// "2,0" give A2, A0, B2, B0. A "name" other than "init" or "use", in whatever case, gives none.
std::vector<vykcom_ProcCallRecord> collectRecords(const fw::ValueMap& params,
                                                  const std::vector<vyk_ActivePlace*>& places)
{
    std::vector<vykcom_ProcCallRecord> records;
    const fw::Value* name = vykcom_FindParam(params, "name");
    if (name == nullptr) return records;
    const std::string which = name->asString();
    if (strcasecmp(which.c_str(), "init") == 0) {
        // The record points at the map stored in the place and does not copy it, which is why it
        // also carries a handle.
        for (vyk_ActivePlace* place : places)
            if (place->initProc.handler)
                records.push_back({vyk_PlaceHandle(place), place->initProc.handler, &place->initProc.params});
    } else if (strcasecmp(which.c_str(), "use") == 0) {
        const std::vector<int> numbers = procNumbers(params);
        for (vyk_ActivePlace* place : places)
            for (int number : numbers) {
                // The numbers come from script text, so they are checked before they index the
                // array; a bad one is skipped and the rest still count.
                if (number < 0 || number >= vyk_ActivePlace::UseProcCount) continue;
                const vyk_PlaceProc& proc = place->useProcs[number];
                if (proc.handler) records.push_back({vyk_PlaceHandle(place), proc.handler, &proc.params});
            }
    }
    return records;
}

} // namespace

int32_t vykcom_CallProcRecords(const std::vector<vykcom_ProcCallRecord>& records)
{
    int32_t result = 0;
    for (const vykcom_ProcCallRecord& record : records) {
        // An earlier proc of the list, or the time before a delayed call, may have released it.
        vyk_ActivePlace* place = record.place.Get();
        if (record.handler == nullptr || place == nullptr) continue;
        // The scene is asked for per record, so each proc gets the one current at that moment,
        // which after a wait need not be the scene of the original call. The place's base node
        // travels as the first extra word.
        result = vykcom_CallProcFunction(vykEvent_CallProc, record.handler, vykcom_GetCurrentScene(), place,
                                         record.params, reinterpret_cast<intptr_t>(place->baseNode), 0, 0, 0,
                                         0, 0);
    }
    return result;
}

int32_t vykcom_ProcCallProc(uint32_t, void* argument, vyk_ActivePlace* place, fw::ValueMap* params, intptr_t,
                            intptr_t, intptr_t, intptr_t)
{
    // The argument is tested for null and not used further; the procs get the current scene
    // instead.
    if (params == nullptr || argument == nullptr || place == nullptr) return 0;
    enum class Timing { Now, Timed, OutOfView };
    Timing timing = Timing::Now;
    float time = NoTimeLimit;
    if (const fw::Value* found = vykcom_FindParam(*params, "time")) {
        // A "time" that cannot be read still makes this a timed call, with the practically endless
        // limit.
        time = vykcom_FloatOr(*found, NoTimeLimit, "callproc time");
        timing = Timing::Timed;
    }
    // Checked after "time" so that it wins when both are given; the time read above then goes to
    // the out-of-view wait as its limit.
    if (vykcom_FindParam(*params, "outview") != nullptr) timing = Timing::OutOfView;
    // The calling place is only the default: "allbyfilter" replaces the list, so the caller takes
    // part only if it matches too.
    std::vector<vyk_ActivePlace*> places{place};
    if (const fw::Value* found = vykcom_FindParam(*params, "allbyfilter"))
        places = placesByFilter(found->asString());

    // Collected now, even for a delayed call: places that start to match during the wait are not
    // added, and handlers stay as they are at this point.
    auto records = collectRecords(*params, places);
    if (records.empty()) return 0;
    if (timing == Timing::Now) return vykcom_CallProcRecords(records);
    // A wait runs on the calling place's base node; without one nothing will ever be called.
    if (place->baseNode == nullptr) return 0;

    // The wait calls the records once when it ends, whatever they answer.
    struct Pending
    {
        std::vector<vykcom_ProcCallRecord> records;
        bool called = false;
    };
    // Shared, so that copies of the callback see the same flag and the records run once across all
    // of them.
    auto pending = std::make_shared<Pending>();
    pending->records = std::move(records);
    vykcom_WaitCallback callback = [pending](fw::Action*) {
        if (!pending->called) {
            // Set before the calls, so a proc that leads back into this callback cannot start the
            // list again.
            pending->called = true;
            vykcom_CallProcRecords(pending->records);
        }
        return true;
    };
    // Only the chosen branch is evaluated, so the callback is moved from once.
    const bool started = timing == Timing::Timed ? vykcom_RunWaitTime(place, std::move(callback), time)
                                                 : vykcom_RunWaitOutView(place, std::move(callback), time);
    return started ? 1 : 0;
}
