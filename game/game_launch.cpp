// The game's launch: program entry, launch callback and the launch hooks.
#include "game/game_launch.h"

#include <memory>

#include "engine/core/application.h"
#include "engine/core/engine_log.h"
#include "engine/core/option_string_settings.h"
#include "engine/core/resources.h"
#include "engine/gameplay/active_place.h"
#include "platform/message_box.h"

// Checks the command line, makes the engine's application and runs it, handing it a launch
// callback that binds a table of handlers to hook names. The engine then reaches the game through
// those names. Handlers that have something to tell write it through addresses passed in their
// extra arguments, while their return value stays vykProcResult_False; the one real yes or no
// answer is that of the "checkggchar" hook.
const char* const GameProgramName = "Tarvel";
std::string StateFileName = "Tarvel.st";

namespace {

// The first scene of the game.
const char* const StartSceneName = "start";
const char* const StartSceneType = "rlub";

// Stores the pointer itself, not a copy, so text must outlive every reader; the callers here pass
// string literals. An address of 0 means the caller does not want that answer.
void writeOutText(intptr_t address, const char* text)
{
    if (address) *reinterpret_cast<const char**>(address) = text;
}

struct HookBinding
{
    const char* name;
    vyk_ProcHandler handler;
};

// In the order the game binds them.
const HookBinding gameHooks[] = {
    {"[idprog]", GameProcIdProg},
    {"appbeforelaunch", GameProcAppBeforeLaunch},
    {"applaunch", GameProcAppLaunch},
    {"checkggchar", GameProcCheckGGChar},
    {"sceneenter", GameProcEmpty},
    {"sceneexit", GameProcEmpty},
    {"TouchBeg", GameProcEmpty},
    {"TouchMove", GameProcEmpty},
    {"TouchEnd", GameProcEmpty},
    {"MouseScroll", GameProcEmpty},
};

} // namespace

// Returns 1 when the start is refused or the application did not initialise, else the status of
// the run. The checks come in that order, so a refused command line never makes an application.
int GameProgramEntry(const std::string& commandLine)
{
    // The window option is looked for as written: "@F" does not count here.
    if (commandLine.find("@f") == std::string::npos) {
        platform::showMessageBox("Resource must be defined by execute parameters. (Examle: Tarvel.exe @f1920x1080)",
                                 "Application close");
        return 1;
    }
    // Owned here, so the application is destroyed on every way out, after the failure message as
    // well as after the run.
    auto application = std::make_unique<vyk_Application>(GameProgramName, GameLaunchCallback);
    if (!application->IsInitialised()) {
        platform::showMessageBox("Application initialization not successfully.", "Error");
        return 1;
    }
    // Must come before run. The pointer stays valid throughout the run because the caller's string
    // outlives this call.
    application->SetCommandLine(commandLine.c_str());
    return application->run();
}

bool GameLaunchCallback()
{
    return RegisterGameProcs();
}

bool RegisterGameProcs()
{
    // Several names may share one handler, as the scene and touch hooks do with GameProcEmpty.
    for (const HookBinding& hook : gameHooks)
        vykcom_SetProcFunction(hook.name, hook.handler);
    return true;
}

int32_t GameProcEmpty(uint32_t, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t, intptr_t, intptr_t, intptr_t)
{
    return vykProcResult_False;
}

int32_t GameProcIdProg(uint32_t, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t extra0, intptr_t extra1,
                       intptr_t, intptr_t)
{
    writeOutText(extra0, GameProgramName);
    writeOutText(extra1, GameProgramName);
    return vykProcResult_False;
}

int32_t GameProcAppBeforeLaunch(uint32_t, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t, intptr_t, intptr_t,
                                intptr_t)
{
    vykcom_SetResolutionPolicy(2, 0.0f, 0.0f);
    // Raw input lists keyboards (2) and game pads (8).
    vykcom_SetInputDeviceKinds(0, 10);
    vykcom_SetLocalPlayers(5, 5);
    return vykProcResult_False;
}

// The scene is answered on a relaunch too; only the log line is kept for the first launch. The
// scene name and the expected name both receive "start".
int32_t GameProcAppLaunch(uint32_t, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t relaunch, intptr_t sceneName,
                          intptr_t sceneType, intptr_t expectedName)
{
    writeOutText(sceneName, StartSceneName);
    writeOutText(sceneType, StartSceneType);
    writeOutText(expectedName, StartSceneName);
    if (relaunch == 0) vykutils_Log("Start scene %s", StartSceneName);
    return vykProcResult_False;
}

// A missing place counts as not having the name.
int32_t GameProcCheckGGChar(uint32_t, void*, vyk_ActivePlace* place, fw::ValueMap*, intptr_t, intptr_t, intptr_t,
                            intptr_t)
{
    return place && place->HasGGName() ? vykProcResult_True : vykProcResult_False;
}
