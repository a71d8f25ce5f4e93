// The game's Active Procs.
#include "game/app/game_procs.h"

#include <climits>
#include <string>
#include <utility>

#include "engine/core/app/application.h"
#include "engine/core/app/engine_log.h"
#include "engine/core/app/game_window.h"
#include "engine/core/nodes/node_places.h"
#include "engine/core/nodes/scene_coordinates.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/actions/action_composition.h"
#include "framework/actions/action_instants.h"
#include "framework/actions/action_motion.h"
#include "framework/base/file_utils.h"
#include "framework/base/ref_ptr.h"
#include "framework/runtime/director.h"
#include "game/app/deferred_loads.h"
#include "game/state/checked_numbers.h"
#include "game/state/game_state_shell.h"
#include "game/state/game_values.h"
#include "game/state/level_table.h"
#include "game/state/money.h"
#include "game/ui/hud_refresh.h"
#include "game/ui/menu_shell.h"

namespace {

constexpr uint32_t kEventTouch = 21;
constexpr uint32_t kEventCollision = 132;
// The state mask that disables a taken pickup, and the one that stops the hero at an exit.
constexpr int32_t kPickupDisableMask = 35;
constexpr uint32_t kHeroStopMask = 34;
// The tag of the hero's walk into a completed exit.
constexpr int kExitSequenceTag = 0x7a31;
constexpr float kExitPriceCountSeconds = 1.0f;
const char* const kStartScene = "start";

// Whether the running scene's exit was paid in this visit.
bool exitPaid = false;

// A place pointer that names a live slot.
vyk_ActivePlace* livePlace(vyk_ActivePlace* place)
{
    return place && vykcom_GetActivePlace(place->index) == place ? place : nullptr;
}

// The party that touched or collided: the other place of a collision, the touching
// character's place of a touch; none for other calls.
vyk_ActivePlace* procActor(uint32_t code, intptr_t extra0, intptr_t extra1, const char* proc)
{
    if (code == kEventCollision) return livePlace(reinterpret_cast<vyk_ActivePlace*>(extra1));
    if (code == kEventTouch) {
        auto* character = reinterpret_cast<vyk_Character*>(extra0);
        return character && vykcom_IsCharacterRegistered(character) ? livePlace(character->GetPlace()) : nullptr;
    }
    vykutils_Log("Tarvel: %s called with event %u has no actor", proc, code);
    return nullptr;
}

struct ArtefactName
{
    const char* name;
    ArtefactKind kind;
};
const ArtefactName artefactNames[] = {
    {"bomb", ArtefactKind_Bomb},     {"life", ArtefactKind_Life},         {"money", ArtefactKind_Money},
    {"weapon", ArtefactKind_Weapon}, {"prolife", ArtefactKind_Respawn},   {"chest", ArtefactKind_ChestItem},
    {"health", ArtefactKind_Health}, {"energy", ArtefactKind_Energy},
};

// The scene that follows the level of row: the next level of the table, or the start scene
// when that level is not shipped with the game; empty after the last level or for no level.
std::string sceneAfterLevel(int row)
{
    if (row < 0) return std::string();
    const LevelEntry& next = GetLevelEntry(row + 1);
    if (next.sceneName.empty()) return std::string();
    if (fw::FileUtils::getInstance()->fullPathForFilename(next.sceneName + ".rlub").empty()) {
        vykutils_Log("Tarvel: level %s is not shipped: back to the start scene", next.sceneName.c_str());
        return kStartScene;
    }
    return next.sceneName;
}

// Loads next at a poll once the hero's walk into the door is over, whether it ran out or its
// actions were removed; until then it looks again at each poll. Nothing when the scene went.
void loadAfterWalkIn(fw::RefPtr<vyk_Character> hero, fw::RefPtr<vyk_Scene> scene, std::string next)
{
    vykcom_SetPollCallback([hero, scene, next]() mutable {
        if (scene.get() != vykcom_GetCurrentScene()) {
            vykutils_Log("Tarvel: exit to %s dropped: its scene is gone", next.c_str());
            return;
        }
        if (hero->getActionByTag(kExitSequenceTag)) {
            loadAfterWalkIn(std::move(hero), std::move(scene), std::move(next));
            return;
        }
        // The hero of the level left must not outlive its scene into the next one.
        hero.reset();
        LoadGameSceneNow(next, "Cannot load ");
    });
}

// The hero walks into the exit and shrinks. The next scene's load is queued at once and waits
// for that walk by its tag: a paid exit is always left, unless its scene went meanwhile.
void leaveThroughExit(vyk_Character* hero, vyk_Scene* scene, vyk_ActivePlace* exit, const std::string& next)
{
    hero->PlayAnimByName("tarvel_complete");
    vykcom_SetPlaceEnabled(hero, kHeroStopMask, false);
    hero->SetVelocity(fw::Vec2::ZERO);
    const fw::Vec2 door = exit->baseNode ? exit->baseNode->getPosition() : hero->getPosition();
    fw::Action* walkIn =
        fw::Sequence::create(fw::MoveTo::create(1.0f, door), fw::ScaleTo::create(0.5f, 0.0f));
    walkIn->setTag(kExitSequenceTag);
    hero->stopActionByTag(kExitSequenceTag);
    hero->runAction(walkIn);
    // Both are held until the load, so that neither address can come to name something else.
    loadAfterWalkIn(fw::RefPtr<vyk_Character>(hero), fw::RefPtr<vyk_Scene>(scene), next);
}

} // namespace

void ForgetExitPayment()
{
    exitPaid = false;
}

int32_t GameProcGetArtefact(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                            intptr_t extra0, intptr_t extra1, intptr_t, intptr_t)
{
    vyk_ActivePlace* actor = procActor(code, extra0, extra1, "getartefact");
    vyk_Character* hero = vykcom_GetCharacterAt(-1);
    GameStateShellClass* shell = g_GameStateShell;
    if (!params || !argument || !place || !actor || !hero || !shell || actor->character != hero)
        return vykProcResult_False;
    bool given = false;
    for (const ArtefactName& artefact : artefactNames) {
        const auto found = params->find(artefact.name);
        if (found == params->end()) continue;
        if (shell->GiveArtefact(artefact.kind, found->second, place->index)) given = true;
    }
    shell->UpdateHud();
    if (!given) return vykProcResult_False;
    place->PlayAnimByName("get", 0, false, 0, 0, 0);
    vykcom_EnableActivePlace(place->index, true, kPickupDisableMask);
    return vykProcResult_False;
}

int32_t GameProcSceneCompleted(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                               intptr_t extra0, intptr_t extra1, intptr_t, intptr_t)
{
    auto* scene = static_cast<vyk_Scene*>(argument);
    vyk_Character* hero = vykcom_GetCharacterAt(-1);
    vyk_ActivePlace* actor = procActor(code, extra0, extra1, "scenecompleted");
    if (!scene || scene != vykcom_GetCurrentScene() || !hero || !place || !actor || actor != hero->GetPlace())
        return vykProcResult_True;
    // The exit's proc runs again while the contact lasts and at its end: one payment a visit.
    if (exitPaid) return vykProcResult_NotHandled;
    if (params) {
        const auto found = params->find("money");
        if (found != params->end()) {
            int price = 0;
            if (!GameReadInt(found->second, price)) price = GameTextToInt(found->second.asString());
            price = GameClampInt(price, 0, INT_MAX);
            if (g_Money < price) {
                ShowNotEnoughMoney();
                return vykProcResult_False;
            }
            AnimateMoneyChange(-price, kExitPriceCountSeconds);
        }
    }
    exitPaid = true;
    const std::string name = scene->GetSceneName();
    const std::string next = sceneAfterLevel(FindLevelIndex(name));
    if (next.empty()) return vykProcResult_True;
    if (scene->TestAndSetOnceFlag()) return vykProcResult_NotHandled;
    if (g_GameStateShell) g_GameStateShell->SetLevelOpened(name, true);
    vykutils_Log("Tarvel: level %s completed, on to %s", name.c_str(), next.c_str());
    leaveThroughExit(hero, scene, place, next);
    return vykProcResult_True;
}

int32_t GameProcLoadLastPlayedScene(uint32_t, void* argument, vyk_ActivePlace*, fw::ValueMap*, intptr_t,
                                    intptr_t, intptr_t, intptr_t)
{
    auto* node = static_cast<fw::Node*>(argument);
    if (!node) return vykProcResult_True;
    std::string name = GetLevelEntry(0).sceneName;
    if (g_GameStateShell) g_GameStateShell->GetCurrentScene(name);
    vykutils_Log("Tarvel: LoadLastPlayedScene %s", name.c_str());
    const float height = fw::Director::getInstance()->getVisibleSize().height;
    // A load that fails leaves the scene running: what flew up comes back to where it stood.
    const fw::RefPtr<fw::Node> flown(node);
    const fw::Vec2 standing = node->getPosition();
    const auto putBack = [flown, standing] { flown->setPosition(standing); };
    node->runAction(fw::Sequence::create(
        fw::MoveBy::create(1.0f, fw::Vec2(0.0f, 2.0f * height)), fw::CallFunc::create([name, putBack] {
            QueueGameSceneLoad(name, "Tarvel: Load L.P. scene: cannot load:", AfterGameSceneLoad::Nothing,
                               putBack);
        })));
    return vykProcResult_True;
}

int32_t GameProcLoadScene(uint32_t, void*, vyk_ActivePlace*, fw::ValueMap* params, intptr_t, intptr_t, intptr_t,
                          intptr_t)
{
    if (!params) return vykProcResult_True;
    const auto found = params->find("scene");
    if (found == params->end()) return vykProcResult_True;
    const std::string name = found->second.asString();
    vykutils_Log("Tarvel: LoadScene %s", name.c_str());
    LoadSceneDeferred(name);
    return vykProcResult_True;
}

int32_t GameProcOpenMenu(uint32_t, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t, intptr_t, intptr_t, intptr_t)
{
    if (g_pMenuShell) g_pMenuShell->CreateMenu(nullptr, fw::ui::Widget::TouchEventType::ENDED);
    return vykProcResult_True;
}

int32_t GameProcMenuBtnExit(uint32_t, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t, intptr_t, intptr_t,
                            intptr_t)
{
    LeaveLevelOrQuit();
    return vykProcResult_True;
}
