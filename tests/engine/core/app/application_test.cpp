// The application object on a headless director: the launch sequence with its hooks and the
// state word, the launch failures and their message boxes, the exit request while running,
// during a scene load and from the command line, and the one shutdown.
#include "engine/core/app/application.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "engine/core/app/application_state.h"
#include "engine/core/app/dev_console.h"
#include "engine/core/app/game_window.h"
#include "engine/core/app/option_string_settings.h"
#include "engine/core/app/resources.h"
#include "engine/core/input/key_sockets.h"
#include "engine/core/input/raw_input_devices.h"
#include "engine/core/scene/scene_loading.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/effects/speech_file.h"
#include "engine/gameplay/effects/speech_registry.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/procs/proc_text.h"
#include "engine/proc_hook.h"
#include "framework/base/file_utils.h"
#include "framework/base/log_capture.h"
#include "platform/message_box.h"
#include "platform/raw_input.h"
#include "support/headless_director.h"

namespace {

namespace fs = std::filesystem;

// Every test here drives the application through one path: makeApplication stores a launch
// callback, applicationDidFinishLaunching runs it to bind the recording hooks, and the hooks
// append what they see to this list. The hooks are plain functions with no fixture pointer, so the
// list and the two launch names live at file level and SetUp resets them before each test. A check
// then compares the list, the message boxes gathered by the fixture and the state word. SetUp has
// to put the headless director and the resource root in place before an application is launched,
// and extra hooks have to be queued before that launch.
std::vector<std::string> calls;
// What the "applaunch" hook writes into the out-values; null writes nothing.
const char* launchSceneName = nullptr;
const char* launchSceneType = nullptr;

// Reads the state word while the hook is running, so one string comparison checks both the order
// of the calls and the state each one saw, as in "appclose state 7".
std::string stateNote()
{
    return " state " + std::to_string(vykcom_AppState);
}

// A wrong code or a non-null argument puts " bad arguments" in front of the state note. The
// recorded string then no longer equals the expected one, and the test fails without an assertion
// inside the hook.
int32_t recordIdProg(uint32_t code, void* argument, vyk_ActivePlace*, fw::ValueMap* params, intptr_t,
                     intptr_t, intptr_t, intptr_t)
{
    const bool bare = code == vykEvent_IdProg && !argument && !params;
    calls.push_back(std::string("[idprog]") + (bare ? "" : " bad arguments") + stateNote());
    return 0;
}

// Both launch hooks get extra0 = 0 and the addresses of the three out-values.
int32_t recordLaunchHook(const char* name, uint32_t expectedCode, uint32_t code, intptr_t extra0,
                         intptr_t extra1, intptr_t extra2, intptr_t extra3)
{
    // The out-value addresses travel as integers, so a missing one shows as zero here. It is only
    // recorded, not refused.
    const bool wordsGiven = extra0 == 0 && extra1 && extra2 && extra3;
    calls.push_back(std::string(name) + (code == expectedCode && wordsGiven ? "" : " bad arguments") +
                    stateNote());
    return 0;
}

int32_t recordBeforeLaunch(uint32_t code, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t extra0,
                           intptr_t extra1, intptr_t extra2, intptr_t extra3)
{
    return recordLaunchHook("appbeforelaunch", vykEvent_AppBeforeLaunch, code, extra0, extra1, extra2,
                            extra3);
}

// Plays the game's part in choosing the first scene: extra1 and extra3 point at words that receive
// the scene name, extra2 at the word for its type. The addresses are tested again before each
// write because recordLaunchHook notes a zero address but does not stop the call.
int32_t recordLaunch(uint32_t code, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t extra0, intptr_t extra1,
                     intptr_t extra2, intptr_t extra3)
{
    recordLaunchHook("applaunch", vykEvent_AppLaunch, code, extra0, extra1, extra2, extra3);
    if (launchSceneName && extra1) *reinterpret_cast<const char**>(extra1) = launchSceneName;
    if (launchSceneType && extra2) *reinterpret_cast<const char**>(extra2) = launchSceneType;
    if (launchSceneName && extra3) *reinterpret_cast<const char**>(extra3) = launchSceneName;
    return 0;
}

// Leaves its entry with the prefix "appclose" even when the code is wrong, so closeCalls counts
// the call while an exact comparison still fails.
int32_t recordClose(uint32_t code, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t, intptr_t, intptr_t,
                    intptr_t)
{
    calls.push_back(std::string("appclose") + (code == vykEvent_AppClose ? "" : " bad code") + stateNote());
    return 0;
}

int32_t recordSceneLoaded(uint32_t, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t, intptr_t, intptr_t,
                          intptr_t)
{
    calls.push_back("sceneloaded" + stateNote());
    return 0;
}

// Bound by the deferred-work test alone. Its entry would appear in the list if the scene's start
// ran after the shutdown.
int32_t recordBeforeScene(uint32_t, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t, intptr_t, intptr_t,
                          intptr_t)
{
    calls.push_back("beforecene" + stateNote());
    return 0;
}

// Asks for the exit from inside the load, while the loader is still on the call stack. The entry's
// text must not contain "sceneloaded", since the test searches the recorded calls for that word to
// prove the load stopped.
int32_t exitWhileLoading(uint32_t, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t, intptr_t, intptr_t,
                         intptr_t)
{
    calls.push_back("scenebeforeload asks for the exit" + stateNote());
    vykcom_RequestExit(false);
    return 0;
}

// Owns the director, the application and the hooks of one test. One test also calls TearDown and
// SetUp itself between two passes, so both must work more than once on the same object.
class ApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        calls.clear();
        launchSceneName = "start";
        launchSceneType = "rlub";
        // The handler captures this fixture, so the previous one is kept and put back in TearDown;
        // otherwise a later box would write into a destroyed object.
        previousBoxHandler =
            platform::setMessageBoxHandler([this](const std::string& text, const std::string& title) {
                boxes.push_back(title + ": " + text);
            });
        // The frame size matters to the tests: it matches the resource set r1280x800 and appears
        // in the text of the missing-resources note.
        headless = std::make_unique<fwtest::HeadlessDirector>(1280.0f, 800.0f);
        // Gives the headless view the step that runs the one-shot poll callback, so deferred work
        // can run when the view polls.
        headless->view()->setPollHook([] { vykcom_RunPollCallback(); });
        vykcom_ResetResources();
        useResourceRoot(VYK_DATA_DIR);
    }

    void TearDown() override
    {
        // Drops work still waiting for a poll before the scene, the application and the director
        // it could use are released.
        vykcom_SetPollCallback({});
        vykcom_TeardownScene(nullptr);
        app.reset();
        headless.reset();
        vykcom_SetCurrentScene(nullptr);
        vykcom_ResetApplicationState();
        vykcom_ResetOptionSettings();
        vykcom_ResetResources();
        vykcom_ClearSpeeches();
        fw::FileUtils::destroyInstance();
        platform::setMessageBoxHandler(previousBoxHandler);
        // The name stays empty unless the test asked for an empty root, so other tests delete
        // nothing.
        if (!emptyRoot.empty()) fs::remove_all(emptyRoot);
    }

    // Points the file utilities at the folder first, then sets up the resource folders and the
    // search paths from it. The slash is appended here, so callers pass the folder without one.
    static void useResourceRoot(const std::string& folder)
    {
        fw::FileUtils::getInstance()->setDefaultResourceRootPath(folder + "/");
        vykcom_InitResourceFolders();
        vykcom_ApplySearchPaths();
    }

    // A resource root without any resolution folder.
    void useEmptyResourceRoot()
    {
        // The process id keeps test processes running side by side out of each other's folder. A
        // second call in one process gets the same folder, which create_directories accepts when
        // it already exists.
        emptyRoot = (fs::temp_directory_path() / ("application_test_" + std::to_string(::getpid()))).string();
        fs::create_directories(emptyRoot);
        useResourceRoot(emptyRoot);
    }

    // The application with the recording hooks (and extraHooks) bound by its launch callback,
    // as a game binds its hooks: after the built-in procs are linked.
    void makeApplication(const char* commandLine = "")
    {
        // The lambda runs at launch, not at construction, so it reads extraHooks as it stands
        // then. Each launch appends to hooks, which is why the looping tests that relaunch within
        // one fixture life clear the list between cases.
        app = std::make_unique<vyk_Application>("AppTest", [this] {
            hooks.push_back(std::make_unique<vyktest::ProcHook>("[idprog]", recordIdProg));
            hooks.push_back(std::make_unique<vyktest::ProcHook>("appbeforelaunch", recordBeforeLaunch));
            hooks.push_back(std::make_unique<vyktest::ProcHook>("applaunch", recordLaunch));
            hooks.push_back(std::make_unique<vyktest::ProcHook>("appclose", recordClose));
            hooks.push_back(std::make_unique<vyktest::ProcHook>("sceneloaded", recordSceneLoaded));
            for (const auto& [name, handler] : extraHooks)
                hooks.push_back(std::make_unique<vyktest::ProcHook>(name, handler));
            return true;
        });
        app->SetCommandLine(commandLine);
    }

    // rfind with position 0 can match only at the start of the string, so this is a prefix test:
    // "appclose state 7" counts, and a name in the middle of an entry does not.
    int closeCalls() const
    {
        int count = 0;
        for (const std::string& call : calls)
            count += call.rfind("appclose", 0) == 0 ? 1 : 0;
        return count;
    }

    std::unique_ptr<fwtest::HeadlessDirector> headless;
    std::unique_ptr<vyk_Application> app;
    // Declared after app: the hooks are put back before the application goes.
    std::vector<std::unique_ptr<vyktest::ProcHook>> hooks;
    // Name and handler pairs that a test adds before the launch; they are bound after the five
    // standard hooks.
    std::vector<std::pair<const char*, vyk_ProcHandler>> extraHooks;
    // Each entry is the title, a colon and space, then the text, in the order the boxes came up.
    std::vector<std::string> boxes;
    platform::MessageBoxHandler previousBoxHandler;
    std::string emptyRoot;
};

TEST_F(ApplicationTest, LaunchRunsTheHooksInOrderAndLoadsTheFirstScene)
{
    makeApplication();
    EXPECT_EQ(vyk_Application::getInstance(), app.get());
    EXPECT_EQ(vykcom_AppState, vykAppState_None);

    EXPECT_TRUE(app->applicationDidFinishLaunching());

    // The number in each entry is the state word at that moment: 0 for the first proc, 1 for both
    // launch hooks and 3 once the scene is loaded.
    const std::vector<std::string> expected = {"[idprog] state 0", "appbeforelaunch state 1",
                                               "applaunch state 1", "sceneloaded state 3"};
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(app->IsInitialised());
    EXPECT_EQ(vykcom_AppState, vykAppState_Running);
    ASSERT_NE(vykcom_GetCurrentScene(), nullptr);
    EXPECT_EQ(vykcom_GetCurrentScene()->GetSceneName(), "start");
    EXPECT_NE(vykcom_ConsoleCommands(), nullptr) << "the launch makes the console delegate";
    EXPECT_NE(vykcom_FindSpeech("keeper_greeting"), nullptr) << "the launch loads the sample game's speeches";
    EXPECT_FLOAT_EQ(headless->director()->getAnimationInterval(), 1.0f / 60.0f);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ApplicationTest, LaunchWithoutAFirstSceneMakesAnEmptyOne)
{
    // With both names null, recordLaunch leaves the out-values as the application set them. The
    // result is an unnamed scene and no message box, which separates this choice from a failed
    // launch.
    launchSceneName = nullptr;
    launchSceneType = nullptr;
    makeApplication();

    EXPECT_TRUE(app->applicationDidFinishLaunching());

    ASSERT_NE(vykcom_GetCurrentScene(), nullptr);
    EXPECT_EQ(vykcom_GetCurrentScene()->GetSceneName(), "");
    EXPECT_EQ(vykcom_AppState, vykAppState_Running);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ApplicationTest, NoResolutionFitsShowsItsMessagesAndRunsAnEmptyScene)
{
    struct Case
    {
        // Decides which error follows the common note: vyk-200 when no resolution was chosen
        // earlier, rlu-199 when one was.
        bool resolutionChosenBefore;
        std::vector<std::string> boxes;
    };
    // The frame size as the framework's value text of a float.
    const std::string note =
        "Note: Can't find compability resources. For resolution: 1280.0000000x800.0000000";
    const Case cases[] = {
        {false, {note, "Error #vyk-200: Can't find compatibility screen resolution or resources! "}},
        {true, {note, "Error #rlu-199: Error graphic initialization!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resolutionChosenBefore ? "a resource root chosen before" : "no resource root");
        vykcom_ResetResources();
        if (c.resolutionChosenBefore) {
            // The choice is made while the search paths still lead to the sample data. The root is
            // swapped for the empty one afterwards, so the launch has an earlier choice but finds
            // no resources.
            ASSERT_TRUE(vykcom_SelectResolution(vykcom_FindResolution("r1280x800")));
        }
        useEmptyResourceRoot();
        boxes.clear();
        makeApplication();

        EXPECT_TRUE(app->applicationDidFinishLaunching());

        EXPECT_EQ(boxes, c.boxes);
        // The launch returned true and the state is running, yet the application does not count as
        // initialised. A caller cannot take one for the other.
        EXPECT_FALSE(app->IsInitialised());
        ASSERT_NE(vykcom_GetCurrentScene(), nullptr) << "an empty scene runs instead";
        EXPECT_EQ(vykcom_GetCurrentScene()->GetSceneName(), "");
        EXPECT_EQ(vykcom_AppState, vykAppState_Running);
        // Assigning a new application over the old pointer would construct the second while the
        // first still lived, so the first is destroyed here.
        app.reset();
        hooks.clear();
    }
}

TEST_F(ApplicationTest, NoSceneAtAllEndsTheLaunch)
{
    makeApplication();
    // Starts as true, so the false checked below must have come from the launch.
    bool launched = true;
    {
        // Loads asked for here wait for the next poll, so neither the first scene nor the
        // empty one is made during the launch.
        const vykcom_SceneLoadDeferScope deferred;
        launched = app->applicationDidFinishLaunching();
    }
    // The scope has ended but a load may still be waiting for a poll; dropping it keeps a scene
    // from appearing after the launch has given up.
    vykcom_SetPollCallback({});

    EXPECT_FALSE(launched);
    // One box is expected although two scenes were not made. It names the requested one, with name
    // "start" and type "rlub" joined by a dot.
    EXPECT_EQ(boxes, std::vector<std::string>{"Scene not created:Error #rlu-202: Scene: start.rlub"});
    EXPECT_EQ(vykcom_GetCurrentScene(), nullptr);
}

TEST_F(ApplicationTest, ExitRequestWhileRunningClosesTheViewAndTheDirectorsEndShutsDownOnce)
{
    const struct
    {
        bool flag;
        int32_t state;
    } cases[] = {{true, vykAppState_ExitRequestedFlag}, {false, vykAppState_ExitRequested}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag ? "with flag" : "without flag");
        // Each case ends with a purged director, so the next needs a fresh one. The old one is
        // released first because make_unique would otherwise build the new director beside it.
        headless.reset();
        headless = std::make_unique<fwtest::HeadlessDirector>(1280.0f, 800.0f);
        calls.clear();
        makeApplication();
        ASSERT_TRUE(app->applicationDidFinishLaunching());

        // While the application runs, the request sets the state word and asks the view to close;
        // the flag selects which of the two exit states is stored.
        vykcom_RequestExit(c.flag);
        EXPECT_EQ(vykcom_AppState, c.state);
        EXPECT_TRUE(headless->view()->windowShouldClose());
        EXPECT_EQ(closeCalls(), 0) << "the shutdown waits for the end of the run loop";
        EXPECT_NE(vykcom_GetCurrentScene(), nullptr);

        // Plays the end of the run loop, and it is this step that triggers the shutdown.
        headless->director()->purgeDirector();
        EXPECT_EQ(closeCalls(), 1);
        EXPECT_EQ(vykcom_AppState, vykAppState_Closed);
        EXPECT_EQ(vykcom_GetCurrentScene(), nullptr);
        EXPECT_EQ(vykcom_ConsoleCommands(), nullptr) << "the shutdown releases the console delegate";
        app.reset();
        hooks.clear();
    }
}

TEST_F(ApplicationTest, ConsoleCloseThenDirectorEndShutsDownOnce)
{
    makeApplication();
    ASSERT_TRUE(app->applicationDidFinishLaunching());

    EXPECT_EQ(vykcom_ConsoleCloseHandler(1), 1) << "other events are handled and change nothing";
    EXPECT_EQ(vykcom_AppState, vykAppState_Running);

    // Unlike an exit request, the close event shuts down inside the call: the hook has run and the
    // state is closed before the handler returns.
    EXPECT_EQ(vykcom_ConsoleCloseHandler(vykcom_ConsoleCloseEvent), 1);
    EXPECT_EQ(calls.back(), "appclose state 7");
    EXPECT_EQ(vykcom_AppState, vykAppState_Closed);
    EXPECT_TRUE(headless->view()->windowShouldClose()) << "nothing runs on the released game objects";

    // Two more ways to reach the shutdown follow, the director's end and a direct call, and the
    // count must stay at one.
    headless->director()->purgeDirector();
    vykcom_Shutdown();
    EXPECT_EQ(closeCalls(), 1);
    EXPECT_EQ(vykcom_AppState, vykAppState_Closed);
}

TEST_F(ApplicationTest, ExitRequestedDuringTheFirstSceneLoadShutsDownAndEndsTheRun)
{
    // Has to be queued before the launch, because the launch callback is what binds it.
    extraHooks.emplace_back("scenebeforeload", exitWhileLoading);
    makeApplication();

    // The launch still reports true, and the run ends through the view's close request checked
    // below.
    EXPECT_TRUE(app->applicationDidFinishLaunching());

    EXPECT_EQ(closeCalls(), 1);
    EXPECT_EQ(vykcom_AppState, vykAppState_Closed) << "the load does not bring the state word back";
    EXPECT_EQ(vykcom_GetCurrentScene(), nullptr);
    EXPECT_TRUE(headless->view()->windowShouldClose());
    EXPECT_TRUE(boxes.empty()) << "no empty scene and no failure message after the shutdown";
    for (const std::string& call : calls)
        EXPECT_EQ(call.find("sceneloaded"), std::string::npos) << "the load stopped: " << call;

    headless->director()->purgeDirector();
    EXPECT_EQ(closeCalls(), 1);
}

TEST_F(ApplicationTest, ExitOnTheCommandLineShutsDownBeforeTheLaunch)
{
    makeApplication("@EXIT");

    // The option is acted on after the built-in proc has run but before "appbeforelaunch", so the
    // list holds a single entry.
    EXPECT_TRUE(app->applicationDidFinishLaunching());

    // The launch never looked up "appclose": the shutdown has no game hook to call yet.
    EXPECT_EQ(calls, std::vector<std::string>{"[idprog] state 0"});
    EXPECT_EQ(vykcom_AppState, vykAppState_Closed);
    EXPECT_TRUE(headless->view()->windowShouldClose());
    EXPECT_EQ(vykcom_GetCurrentScene(), nullptr);
}

TEST_F(ApplicationTest, PauseAndResumeSetTheFrameInterval)
{
    makeApplication();
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    fw::Director* director = headless->director();

    // The argument works as a frame rate: 4 gives an interval of 1/4 = 0.25 seconds, while 0 gives
    // an interval of 0 instead of a division by zero.
    vykcom_PauseApplication(0.0f);
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 0.0f);
    vykcom_PauseApplication(4.0f);
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 0.25f);
    vykcom_ResumeApplication();
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 60.0f);
}

TEST_F(ApplicationTest, GLContextAttributes)
{
    makeApplication();
    // Called without a launch; the values are read back from the view class, not from the
    // application.
    app->initGLContextAttrs();
    const fw::GLContextAttrs attrs = fw::GLView::getGLContextAttrs();
    EXPECT_EQ(attrs.redBits, 8);
    EXPECT_EQ(attrs.greenBits, 8);
    EXPECT_EQ(attrs.blueBits, 8);
    EXPECT_EQ(attrs.alphaBits, 8);
    EXPECT_EQ(attrs.depthBits, 24);
    EXPECT_EQ(attrs.stencilBits, 8);
}

// Ignores its arguments and records nothing, so the test judges the handler by whether its socket
// exists.
bool consumeEverything(float, int, vyk_ConkeySocketHandler*) { return true; }

// The launch resets the key sockets: the devices are listed, the raw keyboard switch takes its
// start value (on unless option N turned it off), the bindings start empty; the shutdown
// releases every key handler.
TEST_F(ApplicationTest, LaunchResetsTheKeySocketsAndTheShutdownReleasesTheHandlers)
{
    for (const bool rawOff : {false, true}) {
        auto backend = std::make_unique<platform::ScriptedRawInput>();
        // Ownership moves to the platform two lines below. This plain pointer stays usable until
        // the backend is replaced at the end of the pass.
        platform::ScriptedRawInput* raw = backend.get();
        // The device number 21 is 0x15 in hexadecimal, which is the id the log line is searched
        // for.
        raw->devices = {{21, platform::RawDeviceType::Keyboard, "/dev/input/event21"}};
        platform::setRawInputBackend(std::move(backend));
        vykcom_ResetRawInput();
        makeApplication(rawOff ? "@NOLOWINPUT@INFODEVICES" : "@INFODEVICES");
        vykcom_Settings().inputDeviceKinds = vykDeviceKind_Keyboard;
        vykcom_ConkeyRegisterHandler(124 | vykConkey_KeyboardBit, consumeEverything, 0, 0.0f, nullptr);

        // Must exist before the launch, since the device line is written during it.
        fw::LogCapture log;
        ASSERT_TRUE(app->applicationDidFinishLaunching());
        EXPECT_EQ(log.count("name:Keyboard sys.name:/dev/input/event21 id:0x15"), 1u)
            << "the option string reaches the device table through the services the application installs";
        EXPECT_EQ(raw->listCalls, 3) << "once for the option, twice for the launch's reset";
        EXPECT_EQ(vykcom_GetRawInputDevices().count(vykcom_MakeDeviceKey(21, vykDeviceKind_Keyboard)), 1u);
        EXPECT_EQ(platform::isRawKeyboardRegistered(), !rawOff);
        EXPECT_EQ(vykcom_GetRawKeyboardSwitch(), !rawOff);
        EXPECT_TRUE(vykcom_GetConkeyBindings().empty());

        // Pressing the key after the launch creates the socket. Without this step the null check
        // after the shutdown would pass even if nothing had been released.
        vykcom_ConkeyInput(vykcom_MakeDeviceKey(0, vykDeviceKind_Keyboard), 124 | vykConkey_KeyboardBit, true, 1.0f);
        EXPECT_NE(vykcom_FindConkeySocket(vykcom_MakeDeviceKey(0, vykDeviceKind_Keyboard), 124 | vykConkey_KeyboardBit),
                  nullptr);
        vykcom_Shutdown();
        EXPECT_EQ(vykcom_FindConkeySocket(vykcom_MakeDeviceKey(0, vykDeviceKind_Keyboard), 124 | vykConkey_KeyboardBit),
                  nullptr)
            << "the shutdown releases the handlers and their sockets";

        // Ends the pass by hand so the next one starts from a fresh fixture. SetUp comes last
        // because the test framework runs TearDown once more after the body and needs live objects
        // to take down.
        TearDown();
        vykcom_ResetRawInput();
        // Removes the scripted backend after the application that used it is gone; raw must not be
        // used from here on.
        platform::setRawInputBackend(nullptr);
        SetUp();
    }
}

// The game window's event poll handles a stop signal (the console close) before the one-shot
// callback; work deferred before the stop (the scene's start, a load) must not run after it.
TEST_F(ApplicationTest, AStopMeetingDeferredWorkInOnePollRunsNothingAfterTheShutdown)
{
    extraHooks.emplace_back("beforecene", recordBeforeScene);
    makeApplication();
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    EXPECT_EQ(vykutils_GetResMacro(), "r1280x800") << "%RES% names the chosen resource set";

    // Stands for work that was deferred before the stop arrived; it is stored now and would run at
    // the next poll.
    vykcom_SetPollCallback([] { vykcom_LoadScene("start", "rlub", false, nullptr, nullptr); });
    // Forgets the launch's entries, so whatever the list holds later came from the stop or from
    // work after it.
    calls.clear();
    vykcom_ConsoleCloseHandler(vykcom_ConsoleCloseEvent);
    // Comes after the close handler, in the order of the window's own poll. If the stored load
    // still ran, its hooks would add entries behind "appclose state 7".
    vykcom_RunPollCallback();
    EXPECT_EQ(calls, std::vector<std::string>{"appclose state 7"});
    EXPECT_EQ(vykcom_AppState, vykAppState_Closed);

    // A direct request must be refused as well, since it does not pass through the poll callback
    // that was just tested.
    EXPECT_EQ(vykcom_LoadScene("start", "rlub", false, nullptr, nullptr), nullptr);
    EXPECT_EQ(calls.size(), 1u) << "a load asked for after the shutdown calls no hook";
    EXPECT_EQ(vykcom_AppState, vykAppState_Closed);
    EXPECT_EQ(vykcom_GetCurrentScene(), nullptr);
}

// A stop that comes while a launch message box is up is answered by the box with the
// console's close handler (as the platform's box does): the launch ends there.
TEST_F(ApplicationTest, AStopDuringALaunchBoxEndsTheLaunchThere)
{
    useEmptyResourceRoot();
    // Replaces the handler from SetUp without touching previousBoxHandler, so TearDown still
    // restores the one from before the test.
    platform::setMessageBoxHandler([this](const std::string& text, const std::string& title) {
        boxes.push_back(title + ": " + text);
        vykcom_ConsoleCloseHandler(vykcom_ConsoleCloseEvent);
    });
    makeApplication();

    EXPECT_TRUE(app->applicationDidFinishLaunching());

    // The same empty root gives two boxes when nothing interrupts the launch. Here the stop
    // arrives in the first, so the error box does not follow.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Note: ", 0), 0u);
    // The box comes up between the two launch hooks, so "appbeforelaunch" has run and "applaunch"
    // has not.
    const std::vector<std::string> expected = {"[idprog] state 0", "appbeforelaunch state 1",
                                               "appclose state 7"};
    EXPECT_EQ(calls, expected) << "no launch hook and no scene after the close hook";
    EXPECT_EQ(vykcom_AppState, vykAppState_Closed);
    EXPECT_EQ(vykcom_GetCurrentScene(), nullptr);
}

} // namespace
