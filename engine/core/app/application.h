// The engine's application object and the process-wide application state.
//
// The program makes one vyk_Application with its name and a launch callback, hands it the
// command line and runs it. The constructor links the built-in procs into the proc registry
// and calls the launch callback (the game fills the engine's hooks), so every proc exists
// before the run loop. applicationDidFinishLaunching then runs the launch sequence: the
// "[idprog]" hook, vertical sync, the option string (which makes the game window), the
// search folders, the language file, vykcom_ApplicationLaunch (screen resolution and the
// "appbeforelaunch" / "applaunch" hooks) and the first scene.
//
// The state word tells every part of the engine where the program is: 1 launching,
// 2 running, 3 loading a scene, 4 or 5 exit requested, 7 closing, 8 closed (0 before launch).
// Shutting down ("appclose", places cleared, scene forgotten) runs once, from the exit
// request, the director's end callback or the console close handler; after it the game
// window is marked to close, so the run loop never goes on with released game objects.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "framework/runtime/application.h"

// Values of the application state word.
enum vykcom_AppStateValue : int32_t {
    vykAppState_None = 0,
    vykAppState_Launching = 1,
    vykAppState_Running = 2,
    vykAppState_Loading = 3,
    vykAppState_ExitRequestedFlag = 4, // exit requested with the flag set
    vykAppState_ExitRequested = 5,
    vykAppState_Closing = 7,
    vykAppState_Closed = 8,
};

// The application state word (a plain integer: main thread only).
extern int32_t vykcom_AppState;

class vyk_Application : public fw::Application
{
public:
    using LaunchCallback = std::function<bool()>;

    // Links the built-in procs, installs the director's end callback, then calls launch
    // (its result is not used). Only one application exists at a time.
    vyk_Application(const char* name, LaunchCallback launch);
    ~vyk_Application() override;

    // The application alive now, or null.
    static vyk_Application* getInstance();

    // The launch sequence; false ends the run before the loop (no scene could be made).
    bool applicationDidFinishLaunching() override;
    // Stops drawing and calls "appgobackground" with the current scene.
    void applicationDidEnterBackground() override;
    // Starts drawing and calls "appgoforeground" with the current scene.
    void applicationWillEnterForeground() override;
    // 8 bits per colour and alpha, 24-bit depth, 8-bit stencil.
    void initGLContextAttrs() override;

    // True after construction; then the result of vykcom_ApplicationLaunch.
    bool IsInitialised() const { return _initialised; }
    // The option string run at launch. The text must stay alive until the run ends.
    void SetCommandLine(const char* text) { _commandLine = text; }
    const char* GetCommandLine() const { return _commandLine; }
    const std::string& GetName() const { return _name; }
    // The language the framework reported at launch.
    LanguageType GetLanguage() const { return _language; }

private:
    // Steps 9 to 13 of the launch: the first scene, else an empty one.
    bool LoadFirstScene();

    bool _initialised = true;
    const char* _commandLine = nullptr;
    std::string _name;
    LanguageType _language = LanguageType::ENGLISH;
};

// The application launch: clears the places, indexes the parameter tables, calls
// "appbeforelaunch", sets the frame interval, chooses the screen resolution and calls
// "applaunch", which writes the first scene's name, type and expected name into the three
// out-values (each may be null). True when a screen resolution was chosen. The state word is
// 1 while it runs and 2 afterwards.
bool vykcom_ApplicationLaunch(const char** sceneName, const char** sceneType, const char** expectedName);

// Ends the program: while running, the game window is asked to close (state 4 with flag,
// 5 without) and the director's end callback shuts down; in any other state the shutdown
// runs at once.
void vykcom_RequestExit(bool flag);

// Stops audio, releases the console delegate, calls "appclose", clears the place slots
// without releasing their nodes, forgets the current scene and marks the game window to
// close. Runs once; later calls do nothing.
void vykcom_Shutdown();
// True once vykcom_Shutdown has run for the current application.
bool vykcom_IsShutDown();

// Frame interval 1/rate (0 for a rate not above 1e-5), all audio paused, the current scene
// paused.
void vykcom_PauseApplication(float rate);
// Frame interval back to 1/maximum frame rate, audio and the current scene resumed.
void vykcom_ResumeApplication();

// The console close event number.
constexpr int vykcom_ConsoleCloseEvent = 2;
// The diagnostic console's control handler: the close event turns state 2 into 5 and shuts
// down. Every event counts as handled (returns 1).
int vykcom_ConsoleCloseHandler(int controlType);
// Installs vykcom_ConsoleCloseHandler as the console's close handler: on Linux the signals
// that close a terminal program (SIGHUP, SIGTERM, SIGINT) then reach it at the next event
// poll of the game window. False when the signal hooks could not be installed.
bool vykcom_InstallConsoleCloseHandler();
