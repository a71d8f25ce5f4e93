// The game's hook handlers.
#include "game/app/game_hooks.h"

#include <string>

#include "engine/core/app/engine_log.h"
#include "engine/core/app/option_string_settings.h"
#include "engine/core/app/resources.h"
#include "engine/core/scene/interface_sounds.h"
#include "engine/core/scene/movie_scene.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/places/active_place.h"
#include "framework/runtime/director.h"
#include "framework/ui/text_bmfont.h"
#include "framework/window/glview.h"
#include "game/app/game_procs.h"
#include "game/app/program_entry.h"
#include "game/hero/hero_effects.h"
#include "game/hero/tv_character.h"
#include "game/state/game_state_shell.h"
#include "game/state/game_values.h"
#include "game/state/level_table.h"
#include "game/ui/chest_creation.h"
#include "game/ui/game_over_layer.h"
#include "game/ui/hud_layer.h"
#include "game/ui/menu_shell.h"
#include "game/ui/money_counting.h"
#include "platform/message_box.h"

namespace {

const char* const StartSceneName = "start";
const char* const StartSceneType = "rlub";
const char* const VersionText = "Version: 1.0.0";
const char* const VersionFont = "fonts/sys.fnt";
constexpr int VersionLabelOrder = 200;
constexpr float HeroStartEnergy = 20.0f;

// The version label, retained while the game knows it.
fw::ui::TextBMFont* versionLabel = nullptr;

// The level whose reload after a death was announced, empty when none was.
std::string levelReloadedAfterDeath;

// Whether leaving left for next is the announced reload of a level; the announcement is used
// up either way.
bool isAnnouncedReload(const std::string& left, const std::string& next)
{
    const int announced = FindLevelIndex(levelReloadedAfterDeath);
    levelReloadedAfterDeath.clear();
    return announced != -1 && FindLevelIndex(left) == announced && FindLevelIndex(next) == announced;
}

void logHook(const char* name, const std::string& detail = std::string())
{
    if (detail.empty())
        vykutils_Log("Tarvel: hook %s", name);
    else
        vykutils_Log("Tarvel: hook %s %s", name, detail.c_str());
}

// True when the engine calls the hook at its own event. Scene data may name a hook as a proc
// (a collision or touch proc); its extra words then point at other records, such as the two
// places of a collision, and must not be written through or taken for the hook's own.
bool calledAtOwnEvent(const char* name, uint32_t code, uint32_t ownEvent, uint32_t otherOwnEvent = 0)
{
    if (code == ownEvent || (otherOwnEvent != 0 && code == otherOwnEvent)) return true;
    vykutils_Log("Tarvel: hook %s refused event 0x%x: not its own", name, static_cast<unsigned>(code));
    return false;
}

void writeOutText(intptr_t address, const char* text)
{
    if (address) *reinterpret_cast<const char**>(address) = text;
}

void forgetVersionLabel()
{
    if (versionLabel) versionLabel->release();
    versionLabel = nullptr;
}

void showVersionLabel(vyk_Scene* scene)
{
    fw::ui::TextBMFont* label = fw::ui::TextBMFont::create(VersionText, VersionFont);
    if (!label) {
        vykutils_Log("Can't load font %s", VersionFont);
        return;
    }
    scene->addChild(label, VersionLabelOrder);
    label->retain();
    versionLabel = label;
}

// The head-up display's order on a level's top layer.
constexpr int kHudLayerZ = 11;

// Entering a level: the head-up display and the hidden game-over layer built, camera look-ahead, "curscene" (saved when it changed), the state of the
// level before, and the warning when that level is not completed.
void enterLevel(vyk_Scene* scene)
{
    scene->AddToTopLayer(CreateUILayer(), kHudLayerZ);
    CreateGameOverLayer(scene);
    const std::string& name = scene->GetSceneName();
    vyk_FollowerParams& follower = scene->GetDefaultFollowerParams();
    follower.flags = (follower.flags & ~static_cast<uint32_t>(vykFollow_AheadHor)) | vykFollow_AheadVer;
    GameStateShellClass* shell = g_GameStateShell;
    if (!shell) return;
    std::string before;
    shell->GetCurrentScene(before);
    shell->SetCurrentScene(name);
    std::string now;
    shell->GetCurrentScene(now);
    if (now != before) shell->SaveGameState();
    shell->GetGameState(name, -1);
    if (!shell->IsLevelOpened(name, -1)) platform::showMessageBox("Previous scene not completed!", name);
    shell->UpdateHud();
}

} // namespace

int32_t GameProcIdProg(uint32_t code, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t extra0, intptr_t extra1,
                       intptr_t, intptr_t)
{
    if (!calledAtOwnEvent("[idprog]", code, vykEvent_IdProg)) return vykProcResult_False;
    logHook("[idprog]");
    writeOutText(extra0, GameProgramName);
    writeOutText(extra1, GameProgramName);
    return vykProcResult_False;
}

int32_t GameProcAppBeforeLaunch(uint32_t code, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t, intptr_t,
                                intptr_t, intptr_t)
{
    if (!calledAtOwnEvent("appbeforelaunch", code, vykEvent_AppBeforeLaunch)) return vykProcResult_False;
    logHook("appbeforelaunch");
    vykcom_SetResolutionPolicy(2, 0.0f, 0.0f);
    // Raw input lists keyboards only: of the kinds it knows (2 keyboards, 4 mice, 16 other
    // devices) the mask holds just the keyboards.
    vykcom_SetInputDeviceKinds(0, 10);
    vykcom_SetLocalPlayers(5, 5);
    return vykProcResult_False;
}

int32_t GameProcAppLaunch(uint32_t code, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t relaunch,
                          intptr_t sceneName, intptr_t sceneType, intptr_t expectedName)
{
    if (!calledAtOwnEvent("applaunch", code, vykEvent_AppLaunch, vykEvent_AppRelaunch)) return vykProcResult_False;
    logHook("applaunch");
    ButtonSoundDown = "sounds/uibtn_dn.mp3";
    ButtonSoundUp = "sounds/uibtn_up.mp3";
    ButtonSoundCancel = "sounds/uibtn_cl.mp3";
    GameSkipImagePath = "img/ui/skip.png";
    if (relaunch == 0) {
        vykutils_Log("Tarvel: g_GameStateShell");
        // A console word of the command line may have made the shell already.
        GameStateShellClass* shell = EnsureGameStateShell();
        vykutils_Log("Tarvel: g_pMenuShell");
        EnsureMenuShell();
        vykutils_Log("Tarvel: g_GameStateShell->LoadGameState");
        shell->LoadGameState();
    }
    writeOutText(sceneName, StartSceneName);
    writeOutText(sceneType, StartSceneType);
    writeOutText(expectedName, StartSceneName);
    if (relaunch == 0) vykutils_Log("Start scene %s", StartSceneName);
    return vykProcResult_False;
}

int32_t GameProcAppClose(uint32_t code, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t, intptr_t, intptr_t,
                         intptr_t)
{
    if (!calledAtOwnEvent("appclose", code, vykEvent_AppClose)) return vykProcResult_False;
    logHook("appclose");
    if (g_GameStateShell) GameStateShellClass::SaveSettings();
    ResetGameGlobals();
    ReleaseGameStateShell();
    ReleaseMenuShell();
    return vykProcResult_False;
}

int32_t GameProcCreateChar(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap*,
                           intptr_t extra0, intptr_t, intptr_t, intptr_t)
{
    if (!calledAtOwnEvent("createchar", code, vykEvent_CreateChar)) return vykProcResult_False;
    auto** slot = reinterpret_cast<vyk_Character**>(extra0);
    if (!slot) return vykProcResult_False;
    if (!place || !place->HasGGName()) return vykProcResult_True;
    *slot = vyk_TVCharacter::create(argument, argument, place);
    if (*slot) g_Energy = HeroStartEnergy;
    return vykProcResult_True;
}

int32_t GameProcCheckGGChar(uint32_t, void*, vyk_ActivePlace* place, fw::ValueMap*, intptr_t, intptr_t,
                            intptr_t, intptr_t)
{
    return place && place->HasGGName() ? vykProcResult_True : vykProcResult_False;
}

int32_t GameProcBeforeScene(uint32_t code, void* argument, vyk_ActivePlace*, fw::ValueMap*, intptr_t extra0,
                            intptr_t, intptr_t, intptr_t)
{
    if (!calledAtOwnEvent("beforecene", code, vykEvent_SceneLoad)) return vykProcResult_False;
    const auto* next = reinterpret_cast<const std::string*>(extra0);
    auto* left = static_cast<vyk_Scene*>(argument);
    logHook("beforecene", (left ? left->GetSceneName() : std::string("(none)")) + " -> " +
                              (next ? *next : std::string("(unknown)")));
    // The first load leaves no scene: nothing is written.
    if (!left) return vykProcResult_False;
    const std::string nextName = next ? *next : std::string();
    const bool reload = isAnnouncedReload(left->GetSceneName(), nextName);
    GameStateShellClass::SaveSettings();
    if (GameStateShellClass* shell = g_GameStateShell) {
        // One save carries the level left and the one entered, so no moment between two saves
        // names the level just finished as the one to continue.
        shell->SetCurrentScene(nextName);
        if (!reload) shell->PutGameState(left->GetSceneName());
        shell->SaveGameState();
    }
    ResetGameGlobals();
    return vykProcResult_False;
}

int32_t GameProcSceneLoaded(uint32_t code, void* argument, vyk_ActivePlace*, fw::ValueMap*, intptr_t, intptr_t,
                            intptr_t, intptr_t)
{
    if (!calledAtOwnEvent("sceneloaded", code, vykEvent_SceneLoad)) return vykProcResult_False;
    auto* scene = static_cast<vyk_Scene*>(argument);
    logHook("sceneloaded", scene ? scene->GetSceneName() : std::string("(none)"));
    ResetGameGlobals();
    if (!scene) return vykProcResult_False;
    GameStateShellClass::LoadSettings();
    if (GetLevelFlag(scene->GetSceneName())) {
        CreateHeroEffects(scene->GetSceneName().c_str());
        enterLevel(scene);
    } else {
        showVersionLabel(scene);
    }
    RelayoutGameUi();
    vykcom_DeactivateOtherCharacters();
    return vykProcResult_False;
}

int32_t GameProcScreenChanged(uint32_t, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t, intptr_t, intptr_t,
                              intptr_t)
{
    RelayoutGameUi();
    return vykProcResult_True;
}

void KeepLevelStateAtReload(const std::string& sceneName)
{
    levelReloadedAfterDeath = sceneName;
}

void ResetGameGlobals()
{
    forgetVersionLabel();
    SetMoneyLabel(nullptr);
    ForgetHud();
    if (g_pMenuShell) g_pMenuShell->ForgetSceneNodes();
    g_RespawnPlaceIndex = -1;
    ForgetExitPayment();
    ForgetDisplayChests();
    ForgetGameOverLayer();
}

void RelayoutGameUi()
{
    fw::Director* director = fw::Director::getInstance();
    const fw::GLView* view = director ? director->getOpenGLView() : nullptr;
    if (!view) return;
    const fw::Size visible = view->getVisibleSize();
    if (g_pMenuShell) g_pMenuShell->RelayoutMenu();
    RelayoutHud(fw::Rect(view->getVisibleOrigin(), visible));
    if (!versionLabel) return;
    const fw::Size design = view->getDesignResolutionSize();
    versionLabel->setAnchorPoint(fw::Vec2(0.0f, 0.0f));
    versionLabel->setPosition(fw::Vec2((design.width - visible.width) * 0.5f + 20.0f,
                                       (design.height - visible.height) * 0.5f + 20.0f));
}

fw::ui::TextBMFont* GetVersionLabel()
{
    return versionLabel;
}
