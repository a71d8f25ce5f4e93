// The touch dispatcher, the friend test and the installation into the input layer.
#include "engine/gameplay/places/touch_dispatch.h"

#include <string>
#include <utility>

#include "engine/core/app/engine_log.h"
#include "engine/core/input/input_enabling.h"
#include "engine/core/input/input_layer.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/procs/proc_list.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "engine/gameplay/procs/proc_text.h"
#include "framework/base/log.h"

namespace {

// Routes one touch either to a single place or to the scene. vykcom_DispatchTouch asks
// placeTakingTouch for a place and falls back to dispatchToScene when there is none; both routes
// stop while input is disabled. For a place, the friend test decides between the fail proc, which
// ends the touch, and the pass proc followed by the touch procs. The current character comes from
// the shared characterSource, filled through vykcom_SetTouchCharacterSource, and the dispatcher
// receives touches from the input layer once vykcom_InstallTouchDispatch has run.
constexpr uint32_t eventTouchProc = 21;
constexpr int32_t singleTouchMode = 1;

vykcom_TouchCharacterSource& characterSource()
{
    // Built on first use, so the source can be installed from any start-up code without depending
    // on the order in which globals are constructed.
    static vykcom_TouchCharacterSource source;
    return source;
}

vyk_Character* currentCharacter()
{
    const auto& current = characterSource().currentCharacter;
    // Calling an empty std::function throws, so a source that was never installed has to be caught
    // here and read as no character.
    return current ? current() : nullptr;
}

vyk_ActivePlace* placeOfCharacter(vyk_Character* character)
{
    const auto& placeOf = characterSource().placeOfCharacter;
    return character != nullptr && placeOf ? placeOf(character) : nullptr;
}

int baseTag(const vyk_ActivePlace& place)
{
    return place.baseNode != nullptr ? place.baseNode->getTag() : -1;
}

// The pass or fail proc of the current character's place, run for the touched place.
void callFriendProc(const vyk_PlaceProc& (*select)(const vyk_ActivePlace&), vyk_Scene* scene,
                    vyk_ActivePlace* touched, vyk_Character* character, const fw::Vec2& point,
                    fw::ValueMap& workingMap)
{
    const vyk_ActivePlace* characterPlace = placeOfCharacter(character);
    if (characterPlace == nullptr) return;
    const vyk_PlaceProc& proc = select(*characterPlace);
    if (proc.handler == nullptr) return;
    // The point travels as the address of the caller's variable, so a handler must copy it if it
    // needs it after returning.
    vykcom_CallProc(eventTouchProc, scene, touched, character, proc.handler, &proc.params, &workingMap,
                    reinterpret_cast<intptr_t>(character), reinterpret_cast<intptr_t>(&point), 0, 0);
}

const vyk_PlaceProc& passProcOf(const vyk_ActivePlace& place)
{
    return place.friendPassProc;
}

const vyk_PlaceProc& failProcOf(const vyk_ActivePlace& place)
{
    return place.friendFailProc;
}

// The touched place, or null when the touch goes to the scene.
vyk_ActivePlace* placeTakingTouch(const vyk_Scene* scene, const fw::Vec2& scenePoint, uint32_t mask)
{
    if (scene->GetPlaceTouchLock()) return nullptr;
    vyk_ActivePlace* place = vykcom_GetActivePlace(vykcom_FindActivePlaceUnderPoint(scenePoint, mask));
    // One place is looked up and no second one is tried: if it has no touch procs or is disabled,
    // the touch goes to the scene, even when another place lies under the point.
    if (place == nullptr || !vykcom_HasTouchProcs(place) || place->IsDisabled()) return nullptr;
    return place;
}

void dispatchToScene(vyk_Scene* scene, const fw::Vec2& screenPoint, const fw::Vec2& scenePoint, uint32_t mask,
                     bool singleMode, fw::ValueMap& workingMap, vyk_Character* character)
{
    if (!vykcom_IsInputEnabled()) {
        fw::log("Active input disabled! NoActiveTouch");
        return;
    }
    if (scene->HasTouchProcs()) {
        const int32_t touchMode = scene->GetTouchMode();
        // Mode 4 with mask 6 shares a bit and runs the procs. Mode 1 with mask 2 shares none, so
        // it runs them just when singleMode is set. A scene with procs whose mode does not match
        // swallows the touch: the no-place handler is not tried. These procs get the screen point,
        // unlike the place procs and the no-place handler, which get the scene point.
        if ((static_cast<uint32_t>(touchMode) & mask) != 0 || (touchMode == singleTouchMode && singleMode))
            vykcom_CallProcList(&scene->GetTouchProc(0), vyk_Scene::TouchProcCount, scene, nullptr,
                                screenPoint, workingMap, character, singleMode);
        return;
    }
    if (vyk_ProcHandler handler = vykcom_GetNoActivePlaceTouchHandler()) {
        // The handler gets the address of a local copy, so whatever it writes there does not reach
        // the caller, and the address is dead once this call returns.
        fw::Vec2 point = scenePoint;
        handler(eventTouchProc, scene, nullptr, nullptr, reinterpret_cast<intptr_t>(&point), 0, 0, 0);
    }
}

} // namespace

bool vykcom_HasTouchProcs(const vyk_ActivePlace* place)
{
    if (place == nullptr) return false;
    for (const vyk_PlaceProc& proc : place->touchProcs)
        if (proc.handler != nullptr) return true;
    return false;
}

bool vykcom_TestFrend(const vyk_ActivePlace* place)
{
    if (place == nullptr) return false;
    if (place->friendTestName[0] == '\0') return true;
    // Macros are expanded in a copy, so the stored name keeps them and is resolved afresh at each
    // test.
    std::string name = place->friendTestName;
    vykcom_ExpandMacros(name, nullptr);
    const vyk_ActivePlace* named = vykcom_GetActivePlaceRecord(vykcom_FindActivePlaceByName(name.c_str()));
    if (named == nullptr) return false;
    int level = named->friendLevel;
    // A named place without a character, or a character without a place, adds no bonus. A level of
    // 3 with a bonus of 2 gives 5, which passes places up to friend level 5.
    if (const vyk_ActivePlace* bonusPlace = placeOfCharacter(named->character))
        level += bonusPlace->friendBonus;
    return place->friendLevel <= level;
}

void vykcom_DispatchTouch(vyk_Scene* scene, const fw::Vec2& screenPoint, const fw::Vec2& scenePoint,
                          uint32_t mask, bool singleMode)
{
    if (scene == nullptr) return;
    vyk_Character* character = currentCharacter();
    // One map serves the whole touch, so what the friend proc leaves in it is there for the touch
    // procs that follow; the next touch starts with an empty one.
    fw::ValueMap workingMap;
    vyk_ActivePlace* place = placeTakingTouch(scene, scenePoint, mask);
    if (place == nullptr) {
        dispatchToScene(scene, screenPoint, scenePoint, mask, singleMode, workingMap, character);
        return;
    }
    const int tag = baseTag(*place);
    if (!vykcom_IsInputEnabled()) {
        fw::log("Active input disabled! Touch->%d", tag);
        return;
    }
    vykutils_Trace("Touch->%d", tag);
    if (!vykcom_TestFrend(place)) {
        fw::log("TestFrend not Passed! Touch->%d", tag);
        callFriendProc(failProcOf, scene, place, character, scenePoint, workingMap);
        return;
    }
    callFriendProc(passProcOf, scene, place, character, scenePoint, workingMap);
    vykcom_CallProcList(place->touchProcs, vyk_ActivePlace::TouchProcCount, scene, place, scenePoint,
                        workingMap, character, singleMode);
}

void vykcom_SetTouchCharacterSource(vykcom_TouchCharacterSource source)
{
    characterSource() = std::move(source);
}

void vykcom_InstallTouchDispatch()
{
    vykcom_SetTouchDispatcher(vykcom_DispatchTouch);
}
