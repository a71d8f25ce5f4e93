// The application's life after launch: the state word, pausing, the exit request, the
// shutdown and the console's close handler.
#include "engine/core/app/application.h"

#include "engine/core/app/application_state.h"
#include "engine/core/app/dev_console.h"
#include "engine/core/app/engine_log.h"
#include "engine/core/app/game_window.h"
#include "engine/core/app/option_string_settings.h"
#include "engine/core/input/key_sockets.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "framework/audio/audio_engine.h"
#include "framework/runtime/director.h"
#include "framework/window/glview.h"
#include "platform/console.h"

int32_t vykcom_AppState = vykAppState_None;

namespace {

bool shutDown = false;
vyk_ActiveProcEntry* closeProc = nullptr;
// The console delegate made by the launch; deleted by the shutdown.
Cvykcom_Commands* consoleDelegate = nullptr;

void releaseConsoleDelegate()
{
    delete consoleDelegate;
    consoleDelegate = nullptr;
}

// Makes the run loop end at its next turn. The game window has its own close request; any
// other view (a headless one) is ended, which closes it the same way.
void markViewToClose()
{
    fw::GLView* view = fw::Director::getInstance()->getOpenGLView();
    if (!view) return;
    if (auto* window = dynamic_cast<vyk_GLViewImpl*>(view))
        window->SetCloseRequest();
    else
        view->end();
}

} // namespace

void vykcom_SetAppState(int32_t state)
{
    if (vykcom_AppState == state) return;
    vykutils_Log("Application state %d -> %d", static_cast<int>(vykcom_AppState), static_cast<int>(state));
    vykcom_AppState = state;
}

void vykcom_ResetApplicationState()
{
    vykcom_AppState = vykAppState_None;
    shutDown = false;
    closeProc = nullptr;
    releaseConsoleDelegate();
}

void vykcom_MakeConsoleDelegate()
{
    if (!consoleDelegate && !vykcom_ConsoleCommands()) consoleDelegate = new Cvykcom_Commands();
}

void vykcom_SetCloseProc(vyk_ActiveProcEntry* entry)
{
    closeProc = entry;
}

bool vykcom_IsShutDown()
{
    return shutDown;
}

void vykcom_PauseApplication(float rate)
{
    fw::Director::getInstance()->setAnimationInterval(rate > 0.00001f ? 1.0f / rate : 0.0f);
    fw::experimental::AudioEngine::pauseAll();
    if (vyk_Scene* scene = vykcom_GetCurrentScene()) scene->PauseScene();
}

void vykcom_ResumeApplication()
{
    vykcom_ApplyFrameRate();
    fw::experimental::AudioEngine::resumeAll();
    if (vyk_Scene* scene = vykcom_GetCurrentScene()) scene->ResumeScene();
}

void vykcom_RequestExit(bool flag)
{
    if (vykcom_AppState != vykAppState_Running) {
        vykcom_Shutdown();
        return;
    }
    markViewToClose();
    vykcom_SetAppState(flag ? vykAppState_ExitRequestedFlag : vykAppState_ExitRequested);
}

void vykcom_Shutdown()
{
    // Once only: the state word alone is no guard, since a scene load that was under way
    // when the exit came restores the state it found when it ends.
    if (shutDown || vykcom_AppState == vykAppState_Closing || vykcom_AppState == vykAppState_Closed) return;
    shutDown = true;
    vykutils_Log("Application shutdown");
    vykcom_SetAppState(vykAppState_Closing);
    fw::experimental::AudioEngine::stopAll();
    releaseConsoleDelegate();
    if (closeProc && closeProc->handler)
        vykcom_CallProcRecord(vykEvent_AppClose, closeProc, nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 0);
    vykcom_ClearActivePlaces(false);
    vykcom_SetCurrentScene(nullptr);
    vykcom_SetAppState(vykAppState_Closed);
    vykcom_ConkeyClearHandlers();
    // Nothing of the game runs after this: the run loop ends at its next turn.
    markViewToClose();
}

int vykcom_ConsoleCloseHandler(int controlType)
{
    if (controlType == vykcom_ConsoleCloseEvent) {
        if (vykcom_AppState == vykAppState_Running) vykcom_SetAppState(vykAppState_ExitRequested);
        vykcom_Shutdown();
    }
    return 1;
}

bool vykcom_InstallConsoleCloseHandler()
{
    return platform::setConsoleCloseHandler([](int controlType) { vykcom_ConsoleCloseHandler(controlType); });
}
