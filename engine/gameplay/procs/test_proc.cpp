// The "test" proc.
#include "engine/gameplay/procs/test_proc.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/data/string_utils.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/places/place_ray_cast.h"
#include "engine/gameplay/procs/proc_helpers.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "engine/gameplay/procs/proc_text.h"
#include "engine/gameplay/procs/way_procs.h"
#include "framework/base/log.h"

namespace {

// Checks the conditions present in the parameters, joins them with a logical and, and calls the
// proc reference chosen by the result. Keys that are absent leave the result true, so a map
// without conditions takes the "pass" branch. The called proc receives the caller's argument and
// extra words unchanged, but parameters of its own read from the reference.
std::deque<std::string> split(const std::string& text, const char* separator)
{
    std::deque<std::string> parts;
    vykutils_SplitString(text, separator, parts, true);
    return parts;
}

bool listed(const std::deque<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Some ray of the place hits the node the key names (its own default target for no name).
bool raycastHits(const vyk_ActivePlace& place, const std::string& name)
{
    // An empty or true value asks for the calling place's own target; any other text is taken as a
    // place name.
    fw::Node* target = name.empty() || vykcom_IsTrue(name)
                           ? place.ResolveTargetNode(nullptr, nullptr, nullptr)
                           : vykcom_PlaceContentNode(vykcom_PlaceNamed(name));
    vyk_activeplace_RayCast ray;
    bool hit = false;
    for (int i = 0; place.GetRayCast(&ray, i); ++i) {
        const vyk_ActivePlace* hitPlace = vykcom_GetActivePlace(ray.hitIndex);
        // Without the null check on target, a hit place that has no content node would equal a
        // missing target and count as a hit.
        if (hitPlace != nullptr && target != nullptr && vykcom_PlaceContentNode(hitPlace) == target)
            hit = true;
    }
    return hit;
}

} // namespace

int32_t vykcom_ProcTest(uint32_t, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                        intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3)
{
    if (place == nullptr) return 0;
    // Without a map there is no reference to read, so this answers 1 and calls nothing.
    if (params == nullptr) return 1;
    bool result = true;

    std::vector<vyk_ActivePlace*> placeList;
    // Names here are separated by "&", unlike the "|" of the other keys. Unknown names are
    // dropped; if none remain, "lastanim" tests the calling place.
    if (const fw::Value* names = vykcom_FindParam(*params, "aplist")) {
        for (const std::string& name : split(names->asString(), "&"))
            if (vyk_ActivePlace* found = vykcom_PlaceNamed(name)) placeList.push_back(found);
    }
    // When extra1 yields no place, "curphyscontact" is skipped rather than failed.
    const vyk_ActivePlace* other = vykcom_PlaceOfWord(extra1);
    if (const fw::Value* names = vykcom_FindParam(*params, "curphyscontact");
        names != nullptr && other != nullptr)
        result = listed(split(names->asString(), "|"), other->name) && result;
    if (const fw::Value* name = vykcom_FindParam(*params, "raycast"))
        result = raycastHits(*place, name->asString()) && result;
    if (const fw::Value* names = vykcom_FindParam(*params, "lastanim")) {
        const std::deque<std::string> wanted = split(names->asString(), "|");
        if (placeList.empty()) {
            result = listed(wanted, place->lastAnimation) && result;
        } else {
            // Every listed place must match: with "a|b" wanted, places whose last animations are a
            // and c fail the condition.
            for (const vyk_ActivePlace* listedPlace : placeList)
                result = listed(wanted, listedPlace->lastAnimation) && result;
        }
    }
    if (const fw::Value* name = vykcom_FindParam(*params, "charplace"))
        result = vykcom_TestCharPlace(place, name->asString()) && result;

    const char* prefix = result ? "pass" : "fail";
    fw::ValueMap refParams;
    std::string procName;
    std::string placeName;
    vykcom_ReadProcRef(prefix, params, refParams, procName, placeName);
    // An empty name gives a null entry silently, an unregistered one is logged; the call below is
    // made in both cases.
    const vyk_ActiveProcEntry* entry = procName.empty() ? nullptr : vykcom_FindProc(procName.c_str());
    if (!procName.empty() && entry == nullptr)
        fw::log(result ? "Can't find Active PassProc:%s (Test)" : "Can't find Active FailProc:%s (Test)",
                procName.c_str());
    // A missing or unknown place name falls back to the calling place.
    vyk_ActivePlace* target = vykcom_PlaceNamed(placeName);
    if (target == nullptr) target = place;
    vykcom_CallProcRecord(vykEvent_TestProc, entry, argument, target, &refParams, extra0, extra1, extra2,
                          extra3, 0, 0);
    // Answers with the outcome of the conditions; what the called proc returns is not used.
    return result ? 1 : 0;
}
