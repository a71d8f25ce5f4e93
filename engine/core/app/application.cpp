// The application object: construction and the launch sequence.
#include "engine/core/app/application.h"

#include <string>

#include "engine/core/app/application_state.h"
#include "engine/core/app/dev_console.h"
#include "engine/core/app/engine_log.h"
#include "engine/core/app/language.h"
#include "engine/core/app/option_string.h"
#include "engine/core/app/option_string_settings.h"
#include "engine/core/app/resources.h"
#include "engine/core/input/key_socket_services.h"
#include "engine/core/input/key_sockets.h"
#include "engine/core/scene/param_tables.h"
#include "engine/core/scene/scene_loading.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/characters/character_key_sockets.h"
#include "engine/gameplay/effects/armature_services.h"
#include "engine/gameplay/effects/button_factories.h"
#include "engine/gameplay/effects/speech_file.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/places/place_collisions.h"
#include "engine/gameplay/places/touch_dispatch.h"
#include "engine/gameplay/procs/builtin_procs.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "engine/gameplay/procs/proc_text.h"
#include "engine/gameplay/weapons/weapon_services.h"
#include "framework/audio/audio_engine.h"
#include "framework/runtime/director.h"
#include "framework/window/glview.h"
#include "platform/message_box.h"

namespace {

vyk_Application* applicationInstance = nullptr;

// The launch procs, looked up once by the application launch.
struct LaunchProcs
{
    vyk_ActiveProcEntry* beforeLaunch = nullptr;
    vyk_ActiveProcEntry* launch = nullptr;
    vyk_ActiveProcEntry* background = nullptr;
    vyk_ActiveProcEntry* foreground = nullptr;
};

LaunchProcs& launchProcs()
{
    static LaunchProcs procs;
    return procs;
}

const char* textOrEmpty(const char* text)
{
    return text ? text : "";
}

// Calls a launch hook with the relaunch word 0 and the addresses of the three out-values.
void callLaunchHook(uint32_t code, const vyk_ActiveProcEntry* entry, const char** sceneName,
                    const char** sceneType, const char** expectedName)
{
    vykcom_CallProcRecord(code, entry, nullptr, nullptr, nullptr, 0, reinterpret_cast<intptr_t>(sceneName),
                          reinterpret_cast<intptr_t>(sceneType), reinterpret_cast<intptr_t>(expectedName), 0,
                          0);
}

// Calls the background or foreground proc with the current scene.
void callSceneEventProc(uint32_t code, const vyk_ActiveProcEntry* entry)
{
    if (!entry || !entry->handler) return;
    vykcom_CallProcRecord(code, entry, vykcom_GetCurrentScene(), nullptr, nullptr, 0, 0, 0, 0, 0, 0);
}

// What the option string and the scene need of the application; services that another part
// of the engine installed already are kept.
void installApplicationServices()
{
    vykcom_OptionServices options = vykcom_GetOptionServices();
    options.requestExit = [](bool flag) { vykcom_RequestExit(flag); };
    options.openDebugConsole = [] { vykcom_OpenDebugConsole(); };
    if (!options.loadScene) {
        options.loadScene = [](const std::string& name, const std::string& type) {
            vykcom_LoadScene(name.c_str(), type.c_str(), false, nullptr, nullptr);
        };
    }
    vykcom_SetOptionServices(std::move(options));

    vykcom_SceneContactServices contacts = vykcom_GetSceneContactServices();
    contacts.applicationState = [] { return static_cast<int>(vykcom_AppState); };
    vykcom_SetSceneContactServices(std::move(contacts));

    // "%RES%" names the folder of the chosen resource set ("???" while none is chosen).
    vykcom_SetResMacroSource([] {
        const std::string& root = vykcom_Screen().resourceRoot;
        return root.empty() ? std::string("???") : root;
    });
}

} // namespace

vyk_Application::vyk_Application(const char* name, LaunchCallback launch) : _name(textOrEmpty(name))
{
    applicationInstance = this;
    vykcom_ResetApplicationState();
    // The run ends through the director: a closed window, an ended director or a stop signal.
    fw::Director::getInstance()->setEndCallback([] {
        if (vykcom_AppState == vykAppState_Running) vykcom_SetAppState(vykAppState_ExitRequested);
        vykcom_Shutdown();
    });
    vykcom_InstallActivePlaceServices();
    vykcom_InstallSceneServices();
    vykcom_InstallTouchDispatch();
    vykcom_InstallPlaceContactServices();
    vykcom_InstallWeaponServices();
    vykcom_InstallCharacterServices();
    vykcom_InstallSceneLoadServices();
    vykcom_InstallArmatureServices();
    vykcom_InstallKeySocketServices();
    vykcom_InstallCharacterKeySockets();
    vykcom_InstallPlainButtonFactories();
    installApplicationServices();
    vykcom_RegisterBuiltinProcs();
    if (launch) launch();
}

vyk_Application::~vyk_Application()
{
    if (applicationInstance != this) return;
    applicationInstance = nullptr;
    // The director outlives the application: its end no longer shuts this one down, and an
    // application that never shut down leaves no delegate or state behind.
    fw::Director::getInstance()->setEndCallback(nullptr);
    vykcom_ResetApplicationState();
}

vyk_Application* vyk_Application::getInstance()
{
    return applicationInstance;
}

void vyk_Application::initGLContextAttrs()
{
    fw::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    fw::GLView::setGLContextAttrs(attrs);
}

bool vyk_Application::applicationDidFinishLaunching()
{
    vykutils_Log("...starting %s", _name.c_str());
    vykcom_CallProcByText(vykEvent_IdProg, "[idprog]", nullptr, nullptr, 0, 0, 0, 0, 0, 0);

    fw::Director* director = fw::Director::getInstance();
    fw::GLView* view = director->getOpenGLView();
    vykcom_SetVSync(true);
    vykcom_HandleCommand(_commandLine, &view, director, _name.c_str());
    platform::setMessageBoxesEnabled((vykcom_Settings().messageFlags & vykcom_MessagePopup) != 0);
    // An exit asked for on the command line has shut down already; the window is marked to
    // close, so the run loop ends before its first frame.
    if (vykcom_IsShutDown()) return true;

    vykcom_InitResourceFolders();
    vykcom_ApplySearchPaths();
    _language = getCurrentLanguage();
    vykcom_LoadLanguageFile("eng");
    vykcom_LoadSpeechFile(vykcom_SpeechFileName);

    launchProcs().background = vykcom_FindProc("appgobackground");
    launchProcs().foreground = vykcom_FindProc("appgoforeground");
    return LoadFirstScene();
}

bool vyk_Application::LoadFirstScene()
{
    const char* sceneName = nullptr;
    const char* sceneType = nullptr;
    const char* expectedName = nullptr;
    _initialised = vykcom_ApplicationLaunch(&sceneName, &sceneType, &expectedName);
    if (vykcom_IsShutDown()) return true;

    if (_initialised) {
        if (!vykcom_LoadScene(sceneName, sceneType, false, nullptr, expectedName))
            vykutils_Log("Can't load scene %s.%s", textOrEmpty(sceneName), textOrEmpty(sceneType));
    } else if (vykcom_Screen().resourceRoot.empty()) {
        platform::showMessageBox("Can't find compatibility screen resolution or resources! ",
                                 "Error #vyk-200");
    } else {
        platform::showMessageBox("Error graphic initialization!", "Error #rlu-199");
    }
    // A load may have asked for the exit: nothing more is made after the shutdown.
    if (vykcom_IsShutDown() || vykcom_GetCurrentScene()) return true;

    vykcom_LoadScene("", "rlu", true, nullptr, nullptr);
    if (vykcom_IsShutDown() || vykcom_GetCurrentScene()) return true;

    platform::showMessageBox(std::string("Scene: ") + textOrEmpty(sceneName) + "." + textOrEmpty(sceneType),
                             "Scene not created:Error #rlu-202");
    vykcom_WaitSeconds(2.0f);
    return false;
}

void vyk_Application::applicationDidEnterBackground()
{
    fw::Director::getInstance()->stopAnimation();
    callSceneEventProc(vykEvent_GoBackground, launchProcs().background);
}

void vyk_Application::applicationWillEnterForeground()
{
    fw::Director::getInstance()->startAnimation();
    callSceneEventProc(vykEvent_GoForeground, launchProcs().foreground);
}

bool vykcom_ApplicationLaunch(const char** sceneName, const char** sceneType, const char** expectedName)
{
    vykutils_Log("CC_USE_CULLING present.");
    bool result = false;
    vykcom_ClearActivePlaces(true);
    vykcom_CreateParamIndexes();
    vykcom_SetAppState(vykAppState_Launching);

    LaunchProcs& procs = launchProcs();
    procs.beforeLaunch = vykcom_FindProc("appbeforelaunch");
    procs.launch = vykcom_FindProc("applaunch");
    vykcom_SetCloseProc(vykcom_FindProc("appclose"));

    if (procs.beforeLaunch && procs.beforeLaunch->handler) {
        vykutils_Log("AppBeforeLaunch proc present...");
        callLaunchHook(vykEvent_AppBeforeLaunch, procs.beforeLaunch, sceneName, sceneType, expectedName);
    }

    vykcom_MakeConsoleDelegate();
    fw::experimental::AudioEngine::lazyInit();
    vykcom_ApplyFrameRate();

    vykcom_ProbeResourceFolders();
    result = vykcom_ChooseResolution();
    // A stop that came while a message box of the launch was up has shut down already: the
    // game's launch hook must not run after its close hook.
    if (vykcom_IsShutDown()) return result;

    if (procs.launch) {
        vykutils_Log("AppLaunch proc present...");
        callLaunchHook(vykEvent_AppLaunch, procs.launch, sceneName, sceneType, expectedName);
    } else {
        vykutils_Log("AppLaunch proc not present");
    }

    // An exit asked for by a launch hook has shut down already; the state stays closed.
    if (vykcom_IsShutDown()) return result;
    vykcom_SetAppState(vykAppState_Running);
    fw::Director::getInstance()->setDisplayStats(vykcom_Settings().information);
    vykcom_ConkeyReset();
    return result;
}
