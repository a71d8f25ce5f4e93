// The option string: parsing, every option letter and word with good and malformed values,
// the game's "excommand" hook and the relaunch after a change of resource set.
#include "engine/core/app/option_string.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/app/language.h"
#include "engine/core/app/option_string_settings.h"
#include "engine/core/app/option_string_window.h"
#include "engine/core/app/resources.h"
#include "engine/gameplay/procs/proc_registry.h"
#include "engine/proc_hook.h"
#include "framework/audio/audio_engine.h"
#include "framework/base/autorelease_pool.h"
#include "framework/base/configuration.h"
#include "framework/base/file_utils.h"
#include "framework/base/log.h"
#include "framework/runtime/director.h"
#include "framework/scene/node.h"
#include "framework/scene/scene.h"
#include "framework/window/glview_headless.h"
#include "platform/message_box.h"

namespace {

using fw::experimental::AudioEngine;

using vyktest::ProcHook;

// Feeds option strings to vykcom_HandleCommand and compares their effects with expected ones. The
// Setup bits say what exists beforehand: prepare builds it, run passes the text together with
// _view, and the fake window factory and services write their calls into _calls, while message
// boxes and log lines go to _boxes and _log. The table test rebuilds the fixture before every row;
// the later tests send several commands through one state to check what persists. Director,
// settings, resources and audio limit are process-wide, so SetUp and TearDown reset or restore
// them.
enum Setup : unsigned {
    kNothing = 0,
    kWindow = 1,    // a window exists before the string runs
    kScene = 2,     // a scene is running (implies a window)
    kNoFactory = 4, // no window can be made
    kResources = 8, // the resource set r1024x768 is chosen (implies a window)
};

// SetUp and TearDown are also called by hand from the table test, so they must work repeatedly on
// one object: SetUp assigns the recording members anew instead of relying on their construction.
class Options : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A director left from earlier could still hold a view, and then the rows that expect a
        // new window would start from the wrong state.
        fw::Director::destroyInstance();
        fw::PoolManager::getInstance()->getCurrentPool()->clear();
        vykcom_ResetOptionSettings();
        vykcom_ResetResources();
        vykcom_LanguageMap().clear();
        fw::FileUtils::getInstance()->setSearchPaths({std::string(VYK_FIXTURES_DIR) + "/lang"});
        // The SOUNDMAXINSTANCE option changes this limit in the audio engine itself, so the old
        // value is kept for TearDown.
        _maxAudio = AudioEngine::getMaxAudioInstance();
        _calls.clear();
        _log.clear();
        _boxes.clear();
        _view = nullptr;
        _oldSink = fw::setLogSink([this](const std::string& line) { _log.push_back(line); });
        _oldBox = platform::setMessageBoxHandler([this](const std::string& text, const std::string& title) {
            _boxes.push_back(title + "|" + text);
        });
        installFactory();
        installServices();
    }

    void TearDown() override
    {
        fw::Director::destroyInstance();
        fw::PoolManager::getInstance()->getCurrentPool()->clear();
        // Pairs with the retain in prepare. Setting the pointer to null keeps a later TearDown on
        // the same object from releasing the node twice.
        if (_debugLayer) _debugLayer->release();
        _debugLayer = nullptr;
        // The factory's lambdas capture this, so they must not stay installed after the fixture is
        // gone.
        vykcom_SetGLViewFactory({});
        vykcom_ResetOptionSettings();
        vykcom_ResetResources();
        vykcom_LanguageMap().clear();
        AudioEngine::setMaxAudioInstance(_maxAudio);
        fw::FileUtils::destroyInstance();
        fw::setLogSink(_oldSink);
        platform::setMessageBoxHandler(_oldBox);
    }

    void installFactory()
    {
        vykcom_GLViewFactory factory;
        factory.createWithRect = [this](const std::string& name, const fw::Rect& frame, float zoom,
                                        bool resizable) {
            // The table compares this text whole, for example "window Tarvel 800x600 zoom 1.0
            // resizable", so a change of format here must be made in the expected strings too.
            _calls.push_back(fw::StringUtils::format("window %s %.0fx%.0f zoom %.1f%s", name.c_str(),
                                                     frame.size.width, frame.size.height, zoom,
                                                     resizable ? " resizable" : ""));
            return static_cast<fw::GLView*>(fw::GLViewHeadless::createWithRect(name, frame, zoom));
        };
        factory.createWithFullScreen = [this](const std::string& name) {
            _calls.push_back("fullscreen " + name);
            return static_cast<fw::GLView*>(
                fw::GLViewHeadless::createWithRect(name, fw::Rect(0.0f, 0.0f, 2560.0f, 1440.0f)));
        };
        vykcom_SetGLViewFactory(factory);
    }

    void installServices()
    {
        vykcom_OptionServices services;
        services.requestExit = [this](bool flag) { _calls.push_back(flag ? "exit true" : "exit false"); };
        services.loadScene = [this](const std::string& name, const std::string& type) {
            _calls.push_back("load " + name + "." + type);
        };
        // A reload of the running scene therefore shows up as "load level1.rlub", while a scene
        // named by the SCENE option is recorded with the type rlu.
        services.runningSceneFile = [](std::string& name, std::string& type) {
            name = "level1";
            type = "rlub";
            return true;
        };
        services.pauseScenePhysics = [this]() { _calls.push_back("pause physics"); };
        // Hands out the node made by prepare. The rows with just a window expect no "debug layer"
        // entry, so the option must not ask for the layer when no scene runs.
        services.sceneDebugDrawLayer = [this]() {
            _calls.push_back("debug layer");
            return _debugLayer;
        };
        services.openDebugConsole = [this]() { _calls.push_back("console"); };
        services.hookRawInput = [this](fw::GLView*) { _calls.push_back("raw input hook"); };
        services.rebuildKeySockets = [this]() { _calls.push_back("rebuild key sockets"); };
        services.enumRawInputDevices = [this]() { _calls.push_back("enum devices"); };
        services.logInputDevices = [this]() { _calls.push_back("log devices"); };
        services.logPlayersInfo = [this]() { _calls.push_back("log players"); };
        vykcom_SetOptionServices(services);
    }

    void prepare(unsigned setup)
    {
        // Undoes what SetUp installed, so prepare has to run after SetUp.
        if (setup & kNoFactory) vykcom_SetGLViewFactory({});
        if (setup & (kWindow | kScene | kResources)) {
            // The name OLD tells this window from one the command makes, which would be called
            // Tarvel or take its name from the string.
            _view = fw::GLViewHeadless::createWithRect("OLD", fw::Rect(0.0f, 0.0f, 1024.0f, 768.0f));
            _view->setDesignResolutionSize(1024.0f, 768.0f, fw::ResolutionPolicy::SHOW_ALL);
            director()->setOpenGLView(_view);
        }
        if (setup & kScene) {
            _debugLayer = fw::Node::create();
            // The extra reference keeps the node alive beyond the autorelease pool until TearDown
            // releases it.
            _debugLayer->retain();
            director()->runWithScene(fw::Scene::create());
            // runWithScene leaves the scene waiting; one turn of the main loop makes it the
            // running one, which the scene options look for.
            director()->mainLoop();
        }
        // Comes after the view is set on the director, because a chosen resource set also
        // determines the view's design size and policy.
        if (setup & kResources) vykcom_SelectResolution(vykcom_FindResolution("r1024x768"));
    }

    // The view is passed by address: a null _view asks for a window and receives the one made, or
    // stays null when no maker is installed; an existing one is kept.
    void run(const char* text) { vykcom_HandleCommand(text, &_view, director(), "Tarvel"); }

    fw::Director* director() const { return fw::Director::getInstance(); }

    // Matches part of a line, so expected texts may leave out prefixes and values that vary, such
    // as the pointer after "[Default] ptr:".
    bool logged(const std::string& text) const
    {
        for (const std::string& line : _log)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    fw::GLView* _view = nullptr;
    fw::Node* _debugLayer = nullptr;
    int _maxAudio = 0;
    std::vector<std::string> _calls;
    std::vector<std::string> _log;
    std::vector<std::string> _boxes;
    fw::LogSink _oldSink;
    platform::MessageBoxHandler _oldBox;
};

TEST_F(Options, ParsingUpperCasesSplitsTrimsAndKeepsTheLastOfAKey)
{
    struct Case
    {
        const char* text;
        fw::ValueMap expected;
    };
    const Case cases[] = {
        {"@f1920x1080", {{"F", fw::Value("1920X1080")}}},
        {"@NOLOWINPUT@NAME=x", {{"N", fw::Value("AME=X")}}},
        {"  @f 800x600  @name=Hero One ", {{"F", fw::Value("800X600")}, {"N", fw::Value("AME=HERO ONE")}}},
        {"dEBUG@@@ @\t@I", {{"D", fw::Value("EBUG")}, {"I", fw::Value("")}}},
        {"", {}},
        {"@@", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const fw::ValueMap options = vykcom_ParseOptionString(c.text);
        // Stops on a wrong count; together with the lookups below it also rules out extra keys.
        ASSERT_EQ(options.size(), c.expected.size());
        for (const auto& entry : c.expected) {
            ASSERT_EQ(options.count(entry.first), 1u) << entry.first;
            EXPECT_EQ(options.at(entry.first).asString(), entry.second.asString()) << entry.first;
        }
    }
    EXPECT_TRUE(vykcom_ParseOptionString(nullptr).empty());
}

TEST_F(Options, EveryOptionWithGoodAndMalformedValues)
{
    using Check = std::function<void(fw::GLView * view)>;
    // The calls and boxes lists are compared whole, so an empty list is a check too: the option
    // must not have called a maker or service, or shown a box. A null logLine or check leaves that
    // part untested.
    struct Case
    {
        const char* text;
        unsigned setup;
        std::vector<std::string> calls; // window makers and services, in order
        std::vector<std::string> boxes; // "title|text"
        const char* logLine;            // a line that must be logged, or null
        Check check;                    // further settings, or null
    };
    // Rows that expect this text list no "raw input hook" after it, because the default window is
    // made without the hook.
    const std::string defaultWindow = "window Tarvel 960x640 zoom 1.0 resizable";
    // A row below keeps the c_str() of this string, so it must be a named local that lives as long
    // as the table.
    const std::string firstResourcePath = std::string("0)") + VYK_FIXTURES_DIR + "/lang/";
    // The inner lambda outlives this call, so it copies the expected value. It ignores the view
    // and reads the director, which lets it serve the row where no window exists and _view is
    // null.
    const auto contentScale = [](float expected) {
        return [expected](fw::GLView*) {
            EXPECT_FLOAT_EQ(fw::Director::getInstance()->getContentScaleFactor(), expected);
        };
    };
    // Reads the view directly, so it suits just the rows that have a window.
    const auto frameZoom = [](float expected) {
        return [expected](fw::GLView* view) { EXPECT_FLOAT_EQ(view->getFrameZoomFactor(), expected); };
    };
    // Checks the policy in two places, the view and the screen metrics, because a policy word has
    // to keep them equal.
    const auto policy = [](fw::ResolutionPolicy expected) {
        return [expected](fw::GLView* view) {
            EXPECT_EQ(view->getResolutionPolicy(), expected);
            EXPECT_EQ(vykcom_Screen().policy, static_cast<int>(expected));
        };
    };
    const Case cases[] = {
        // Window
        {"@f1920x1080",
         kNothing,
         {"window Tarvel 1920x1080 zoom 1.0 resizable", "raw input hook"},
         {},
         nullptr,
         [](fw::GLView* view) {
             // A fatal check inside a lambda leaves the lambda alone, which is enough here to keep
             // the lines below from using a null view.
             ASSERT_NE(view, nullptr);
             EXPECT_EQ(fw::Director::getInstance()->getOpenGLView(), view);
             EXPECT_FLOAT_EQ(view->getFrameSize().width, 1920.0f);
         }},
        {"@F1920X1080+",
         kNothing,
         {"fullscreen Tarvel", "raw input hook"},
         {"Warning|Can't change video resolution in fullscreen mode. Using current resolution."},
         nullptr,
         nullptr},
        {"@F+", kNothing, {"fullscreen Tarvel", "raw input hook"}, {}, nullptr, nullptr},
        {"@F0X0+", kNothing, {"fullscreen Tarvel", "raw input hook"}, {}, nullptr, nullptr},
        {"@F0X0", kNothing, {defaultWindow}, {"0X0|Parameter:f not correct 0X0"}, nullptr, nullptr},
        {"@F-5X600", kNothing, {defaultWindow}, {"-5X600|Parameter:f not correct -5X600"}, nullptr, nullptr},
        {"@F1920", kNothing, {defaultWindow}, {"1920|Parameter:f not correct 1920"}, nullptr, nullptr},
        {"@FABC", kNothing, {defaultWindow}, {"ABC|Parameter:f not correct ABC"}, nullptr, nullptr},
        {"@F", kNothing, {defaultWindow}, {"|Parameter:f not correct "}, nullptr, nullptr},
        {"",
         kNothing,
         {defaultWindow},
         {},
         nullptr,
         [](fw::GLView* view) { EXPECT_EQ(fw::Director::getInstance()->getOpenGLView(), view); }},
        {"@F800X600",
         kWindow,
         {},
         {},
         "View already created, parameter f 800X600 ignored",
         [](fw::GLView* view) { EXPECT_EQ(view->getViewName(), "OLD"); }},
        {"@F800X600",
         kNoFactory,
         {},
         {},
         "No game window maker installed",
         [](fw::GLView* view) { EXPECT_EQ(view, nullptr); }},
        // Raw input and names
        {"@NOLOWINPUT",
         kWindow,
         {},
         {},
         nullptr,
         [](fw::GLView*) { EXPECT_FALSE(vykcom_Settings().rawInputEnabled); }},
        {"@NOLOWINPUT@NAME=X",
         kWindow,
         {},
         {},
         nullptr,
         [](fw::GLView* view) {
             // NAME replaced NOLOWINPUT under their common key N, so the switch was not seen and
             // raw input stays on.
             EXPECT_TRUE(vykcom_Settings().rawInputEnabled);
             EXPECT_EQ(view->getViewName(), "X");
         }},
        {" @f 800x600 @name=Hero One ",
         kNothing,
         {"window Tarvel 800x600 zoom 1.0 resizable", "raw input hook"},
         {},
         nullptr,
         [](fw::GLView* view) { EXPECT_EQ(view->getViewName(), "HERO ONE"); }},
        {"@NAME", kWindow, {}, {}, nullptr, [](fw::GLView* view) { EXPECT_EQ(view->getViewName(), ""); }},
        {"@NAME=", kWindow, {}, {}, nullptr, [](fw::GLView* view) { EXPECT_EQ(view->getViewName(), ""); }},
        {"@NAME: Two Words ",
         kWindow,
         {},
         {},
         nullptr,
         [](fw::GLView* view) { EXPECT_EQ(view->getViewName(), "TWO WORDS"); }},
        {"@NAME=X", kNoFactory, {}, {}, "Param @Nxxx error: GLView not created!", nullptr},
        {"@NOPOPUPMSG",
         kWindow,
         {},
         {},
         "Popup message disabled",
         [](fw::GLView*) {
             // The flags start at 1, and the rows below show EXLOG giving 3 and EXWRN giving 5;
             // this option clears them to 0 and also turns boxes off in the platform layer.
             EXPECT_EQ(vykcom_Settings().messageFlags, 0u);
             EXPECT_FALSE(platform::areMessageBoxesEnabled());
         }},
        // The switch holds for boxes of options tested before it.
        {"@F0X0@NOPOPUPMSG", kNothing, {defaultWindow}, {}, "Popup message disabled", nullptr},
        // Content scale and frame zoom
        {"@C2", kWindow, {}, {}, "Set 2 Result - Content scale:2.0", contentScale(2.0f)},
        {"@C0.5X", kWindow, {}, {}, nullptr, contentScale(0.5f)},
        {"@CABC", kWindow, {}, {}, nullptr, contentScale(1.0f)},
        {"@C", kWindow, {}, {"|Parameter:c not correct "}, nullptr, contentScale(1.0f)},
        {"@C0", kWindow, {}, {"0|Parameter:c not correct 0"}, nullptr, contentScale(1.0f)},
        {"@C-2", kWindow, {}, {"-2|Parameter:c not correct -2"}, nullptr, contentScale(1.0f)},
        {"@CINF", kWindow, {}, {"INF|Parameter:c not correct INF"}, nullptr, contentScale(1.0f)},
        {"@C2", kNoFactory, {}, {"2|Parameter:c not correct 2"}, "GLView not created!", contentScale(1.0f)},
        {"@Z1.5", kWindow, {}, {}, "Set 1.5 Result - Frame zoom:1.5", frameZoom(1.5f)},
        {"@Z", kWindow, {}, {"|Parameter:z not correct "}, nullptr, frameZoom(1.0f)},
        {"@Z0", kWindow, {}, {"0|Parameter:z not correct 0"}, nullptr, frameZoom(1.0f)},
        {"@Z-1", kWindow, {}, {"-1|Parameter:z not correct -1"}, nullptr, frameZoom(1.0f)},
        // Factors that would draw nothing are held to the range that draws.
        {"@Z0.0001", kWindow, {}, {}, "Set 0.0001 Result - Frame zoom:0.1", frameZoom(0.1f)},
        {"@Z1E9", kWindow, {}, {}, nullptr, frameZoom(10.0f)},
        {"@C0.0001", kWindow, {}, {}, nullptr, contentScale(0.1f)},
        {"@C500", kWindow, {}, {}, nullptr, contentScale(10.0f)},
        // Debug
        {"@DEBUG2",
         kWindow,
         {"console"},
         {},
         nullptr,
         [](fw::GLView*) {
             EXPECT_TRUE(vykcom_Settings().debug);
             EXPECT_TRUE(fw::Director::getInstance()->isDisplayStats());
             // The value 2 has no BH in it, so debug mode comes on without a draw layer being
             // fetched.
             EXPECT_EQ(vykcom_Settings().debugDrawLayer, nullptr);
         }},
        {"@DEBUGBH",
         kWindow,
         {"console"},
         {},
         nullptr,
         [](fw::GLView*) { EXPECT_EQ(vykcom_Settings().debugDrawLayer, nullptr); }},
        {"@DEBUGBH",
         kScene,
         {"debug layer", "console"},
         {},
         nullptr,
         [](fw::GLView*) {
             // With a running scene, BH stores the layer but leaves it hidden. The fatal check
             // guards the call on the pointer below.
             ASSERT_NE(vykcom_Settings().debugDrawLayer, nullptr);
             EXPECT_FALSE(vykcom_Settings().debugDrawLayer->isVisible());
         }},
        {"@DEBU", kWindow, {}, {}, nullptr, [](fw::GLView*) { EXPECT_FALSE(vykcom_Settings().debug); }},
        // Exit and log flags
        {"@EXIT", kWindow, {"exit false"}, {}, nullptr, nullptr},
        {"@EXLOG",
         kWindow,
         {},
         {},
         "Extended log on",
         [](fw::GLView*) { EXPECT_EQ(vykcom_Settings().messageFlags, 3u); }},
        {"@EXWRN",
         kWindow,
         {},
         {},
         "Extended warning log on",
         [](fw::GLView*) { EXPECT_EQ(vykcom_Settings().messageFlags, 5u); }},
        {"@EXTRA",
         kWindow,
         {},
         {},
         nullptr,
         [](fw::GLView*) { EXPECT_EQ(vykcom_Settings().messageFlags, 1u); }},
        // Physics
        {"@PHYSIC:PAUSE",
         kWindow,
         {},
         {},
         nullptr,
         [](fw::GLView*) { EXPECT_TRUE(vykcom_Settings().physicsPausedByCommand); }},
        {"@PHYSICS:GRAVITY, PAUSE",
         kScene,
         {"pause physics"},
         {},
         nullptr,
         [](fw::GLView*) { EXPECT_TRUE(vykcom_Settings().physicsPausedByCommand); }},
        {"@PHYSIC:PAUSED",
         kScene,
         {},
         {},
         nullptr,
         [](fw::GLView*) { EXPECT_FALSE(vykcom_Settings().physicsPausedByCommand); }},
        {"@PHYSIC", kScene, {}, {}, nullptr, nullptr},
        // Language: the upper-cased name still finds eng.lng, then the scene is made again as
        // the file and type it came from.
        {"@Leng",
         kScene,
         {"load level1.rlub"},
         {},
         nullptr,
         [](fw::GLView*) { EXPECT_EQ(vykcom_GetStringParam("title"), "The Long Road"); }},
        {"@LENG", kWindow, {}, {}, nullptr, [](fw::GLView*) { EXPECT_TRUE(vykcom_LanguageMap().empty()); }},
        {"@L", kScene, {}, {}, "no language name", nullptr},
        // Settings and scenes
        {"@SET:SOUNDMAXINSTANCE=8;LOCALPLAYERS=2",
         kWindow,
         {"rebuild key sockets", "log players"},
         {},
         nullptr,
         [](fw::GLView*) {
             // The audio engine takes 8, while the next rows show 99 and a value that is no
             // number, read as 0, being logged as refused.
             EXPECT_EQ(AudioEngine::getMaxAudioInstance(), 8);
             EXPECT_EQ(vykcom_Settings().localPlayers, 2);
             EXPECT_EQ(vykcom_Settings().firstPlayerOffset, 0);
         }},
        {"@SET:SOUNDMAXINSTANCE=99", kWindow, {}, {}, "Cannot set sound max. instance 99", nullptr},
        {"@SET:SOUNDMAXINSTANCE=many", kWindow, {}, {}, "Cannot set sound max. instance 0", nullptr},
        {"@SET:LOCALPLAYERS;VOLUME=3",
         kWindow,
         {},
         {},
         nullptr,
         [](fw::GLView*) { EXPECT_EQ(vykcom_Settings().localPlayers, 1); }},
        {"@SET", kWindow, {}, {}, nullptr, nullptr},
        {"@SCENE=Level2", kScene, {"load LEVEL2.rlu"}, {}, nullptr, nullptr},
        {"@SCENE=LEVEL2", kWindow, {}, {}, nullptr, nullptr},
        {"@SCENE", kScene, {}, {}, nullptr, nullptr},
        {"@SCENE= =X", kScene, {}, {}, nullptr, nullptr},
        // Information
        {"@INFOON",
         kWindow,
         {},
         {},
         nullptr,
         [](fw::GLView*) {
             // INFOON sets the flag and the director's statistics display together.
             EXPECT_TRUE(vykcom_Settings().information);
             EXPECT_TRUE(fw::Director::getInstance()->isDisplayStats());
         }},
        {"@INFOOFF",
         kWindow,
         {},
         {},
         nullptr,
         [](fw::GLView*) { EXPECT_FALSE(fw::Director::getInstance()->isDisplayStats()); }},
        {"@INFOAP", kWindow, {}, {}, "[Default] ptr:", nullptr},
        {"@INFOGG", kWindow, {}, {}, "Main GG:(0) not defined", nullptr},
        {"@INFOPLAYERS", kWindow, {"log players"}, {}, nullptr, nullptr},
        {"@INFODEVICES", kWindow, {"enum devices", "log devices"}, {}, nullptr, nullptr},
        {"@IRESPATHS", kWindow, {}, {}, firstResourcePath.c_str(), nullptr},
        {"@IRESPATHS2", kWindow, {}, {}, nullptr, nullptr},
        {"@INFOX", kWindow, {}, {}, nullptr, nullptr},
        // Resolution policy words
        {"@RESFIXHEI", kResources, {}, {}, nullptr, policy(fw::ResolutionPolicy::FIXED_HEIGHT)},
        {"@RESFIXHEIGHT", kResources, {}, {}, nullptr, policy(fw::ResolutionPolicy::FIXED_HEIGHT)},
        {"@RESFIXWIDTH", kResources, {}, {}, nullptr, policy(fw::ResolutionPolicy::FIXED_WIDTH)},
        {"@RESNOBORDER", kResources, {}, {}, nullptr, policy(fw::ResolutionPolicy::NO_BORDER)},
        {"@RESFIT", kResources, {}, {}, nullptr, policy(fw::ResolutionPolicy::EXACT_FIT)},
        // Video
        {"@VIDEO:VSYNCNO,MAXFPS30",
         kWindow,
         {},
         {},
         "Error set/unset vsync",
         [](fw::GLView*) {
             // The two words are handled separately: the vsync change fails here with a log line,
             // yet MAXFPS30 still applies and gives an interval of 1/30 second. In the rows below
             // a missing number means 0 and an interval of 0, and without a window the limit stays
             // at 60.
             EXPECT_EQ(vykcom_Settings().maxFps, 30);
             EXPECT_FLOAT_EQ(fw::Director::getInstance()->getAnimationInterval(), 1.0f / 30.0f);
         }},
        {"@VIDEO: MAXFPS1200000",
         kWindow,
         {},
         {},
         "MaxFPS=1200",
         [](fw::GLView*) { EXPECT_EQ(vykcom_Settings().maxFps, 1200); }},
        {"@VIDEO:MAXFPS",
         kWindow,
         {},
         {},
         "MaxFPS=0",
         [](fw::GLView*) { EXPECT_FLOAT_EQ(fw::Director::getInstance()->getAnimationInterval(), 0.0f); }},
        {"@VIDEO", kWindow, {}, {}, nullptr, [](fw::GLView*) { EXPECT_EQ(vykcom_Settings().maxFps, 60); }},
        {"@VIDEO:MAXFPS30",
         kNoFactory,
         {},
         {},
         nullptr,
         [](fw::GLView*) { EXPECT_EQ(vykcom_Settings().maxFps, 60); }},
        // Adjust edit and unknown keys
        {"@ADJEDIT@F640X480",
         kNothing,
         {"window Tarvel 640x480 zoom 1.0 resizable", "raw input hook"},
         {},
         "Adjust edit flag set",
         nullptr},
        {"@QWERTY@1234@#", kWindow, {}, {}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // Names the setup beside the text, since some strings, such as @DEBUGBH, occur in several
        // rows with different setups.
        SCOPED_TRACE(std::string("\"") + c.text + "\" setup " + std::to_string(c.setup));
        // TearDown must come first: it closes the SetUp done by the test framework or by the
        // previous row. Without it SetUp would save this fixture's own log sink and box handler as
        // the old ones, and they would stay installed after the test. The last row is closed by
        // the framework's own TearDown.
        TearDown();
        SetUp();
        prepare(c.setup);
        run(c.text);
        // These checks are non-fatal, so one failing row does not hide the results of the rows
        // after it.
        EXPECT_EQ(_calls, c.calls);
        EXPECT_EQ(_boxes, c.boxes);
        // A null pointer must not reach logged, which would build a std::string from it.
        if (c.logLine) {
            EXPECT_TRUE(logged(c.logLine)) << c.logLine;
        }
        // Rows without further settings hold an empty function, and calling that would throw.
        if (c.check) c.check(_view);
    }
}

TEST_F(Options, InformationBoxesNameTheSystemAndTheResources)
{
    prepare(kScene);
    // Chosen by hand because the kScene setup makes a window and a scene but no resource set, and
    // the second box has to name one.
    vykcom_SelectResolution(vykcom_FindResolution("r1024x768"));
    run("@INFOSYS");
    run("@INFOVIDEO");
    ASSERT_EQ(_boxes.size(), 2u);
    // rfind with position 0 can match just at the start of the text, so a result of 0 means the
    // box begins with this title and version line.
    EXPECT_EQ(_boxes[0].rfind("System|VYK v.:1.2.517 release date:Sun Aug 13 15:57:33 2017\n", 0), 0u)
        << _boxes[0];
    EXPECT_NE(_boxes[0].find(std::string("\nCocos v.:") + fw::cocos2dVersion() + "\nChipmunk (2D phys) v.:7.0.1\n"),
              std::string::npos)
        << _boxes[0];
    EXPECT_NE(_boxes[0].find("\nOpen GL v.:(no GL context)\n"), std::string::npos) << "headless: no context";
    // The limit is read from the engine at run time, so the check does not depend on its default.
    EXPECT_NE(_boxes[0].find("Sound system: Max.audio instance " +
                             std::to_string(AudioEngine::getMaxAudioInstance())),
              std::string::npos);
    EXPECT_NE(
        _boxes[1].find("Resources path:r1024x768 \nResourse size:1024x768 \nVirtual screen size: 1024x768"),
        std::string::npos)
        << _boxes[1];
    // The graphics information differs between machines, so the expected start is built from the
    // same configuration object.
    EXPECT_EQ(_boxes[1].rfind("Resources and video|" + fw::Configuration::getInstance()->getInfo() + "\n", 0), 0u)
        << _boxes[1];
}

TEST_F(Options, PolicyWordsChangeThePolicyAtTheResourceSize)
{
    prepare(kResources);
    // prepare has already set SHOW_ALL, so the policy is moved away first; otherwise the next
    // command could do nothing and still pass.
    run("@RESFIT");
    run("@resshowall");
    EXPECT_EQ(_view->getResolutionPolicy(), fw::ResolutionPolicy::SHOW_ALL);
    run("@RESSMALL");
    // The policy number is 2, that of SHOW_ALL set just before, and the lines below find the
    // resource set and design width as they were, so RESSMALL disturbs none of them.
    EXPECT_EQ(vykcom_Screen().policy, 2);
    EXPECT_EQ(vykcom_Screen().resourceRoot, "r1024x768");
    EXPECT_FLOAT_EQ(_view->getDesignResolutionSize().width, 1024.0f);
}

TEST_F(Options, ExtendedLogTogglesAcrossCommands)
{
    prepare(kWindow);
    run("@EXLOG");
    // The settings outlive a command, so the second EXLOG finds the extended log on and takes the
    // flags from 3 back to 1; the lower case makes no difference.
    run("@exlog");
    EXPECT_EQ(vykcom_Settings().messageFlags, vykcom_MessagePopup);
    EXPECT_TRUE(logged("Extended log off"));
}

// The hook is a plain function with a fixed signature and cannot capture, so the test passes its
// answer in and gets the options out through these globals.
int32_t g_hookAnswer = 0;
fw::ValueMap g_hookOptions;

int32_t exCommandHook(uint32_t code, void*, vyk_ActivePlace*, fw::ValueMap* params, intptr_t, intptr_t,
                      intptr_t, intptr_t)
{
    EXPECT_EQ(code, 0x1000fu);
    // Copies the map, so the test can look at the options after the command has returned; a null
    // pointer counts as no options.
    g_hookOptions = params ? *params : fw::ValueMap();
    return g_hookAnswer;
}

TEST_F(Options, GameHookSeesTheOptionsFirstAndMayStopThem)
{
    // The hook belongs to this object's scope and so covers both runs below.
    ProcHook hook("excommand", exCommandHook);
    g_hookAnswer = -1;
    run("@NOLOWINPUT@F800X600@GIVEMONEY=100");
    EXPECT_TRUE(_calls.empty()) << "no window when the hook stops the string";
    // The string contains NOLOWINPUT, so raw input still being on shows that the answer -1 stopped
    // the whole string and not just the window.
    EXPECT_TRUE(vykcom_Settings().rawInputEnabled);
    // The keys are N, F and G. The hook also gets the G option, split after its first letter like
    // the rest, so a game can add words of its own.
    ASSERT_EQ(g_hookOptions.size(), 3u);
    EXPECT_EQ(g_hookOptions["G"].asString(), "IVEMONEY=100");

    // The same string runs again with the answer 0, and now both the switch and the window option
    // take effect.
    g_hookAnswer = 0;
    run("@NOLOWINPUT@F800X600@GIVEMONEY=100");
    EXPECT_FALSE(vykcom_Settings().rawInputEnabled);
    EXPECT_EQ(_calls.front(), "window Tarvel 800x600 zoom 1.0 resizable");
}

// Lets a test choose the scene the hook names. The hook hands out this pointer itself, so it must
// point to text that outlives the call, as a string literal does.
const char* g_relaunchName = "start";

// Plays the game's launch procedure for a relaunch. The name and type arguments are addresses of
// character pointers carried as integers, and the hook answers by writing its own pointers through
// them; start and rlub lead to "load start.rlub".
int32_t appLaunchHook(uint32_t code, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t relaunch, intptr_t name,
                      intptr_t type, intptr_t expected)
{
    EXPECT_EQ(code, 0x10010u);
    EXPECT_EQ(relaunch, 1);
    EXPECT_EQ(expected, 0);
    *reinterpret_cast<const char**>(name) = g_relaunchName;
    *reinterpret_cast<const char**>(type) = "rlub";
    return 0;
}

TEST_F(Options, PopupSwitchTypedInTheConsoleHoldsForTheNextBox)
{
    // The existing window keeps the later commands from making one, so the parameter errors are
    // what could put a box on screen.
    prepare(kWindow);
    run("@NOPOPUPMSG");
    // Z and C without a value each raise a "not correct" box in the table above, so an empty
    // _boxes shows the switch lasting beyond the command that set it.
    run("@Z");
    run("@C");
    EXPECT_TRUE(_boxes.empty());
}

// A resource tree in a temporary folder holding the folders of the given sets.
class ResourceTree
{
public:
    // The process id in the path keeps test programs running side by side from sharing, and
    // deleting, one another's folders.
    explicit ResourceTree(const std::vector<std::string>& folders)
        : _root(::testing::TempDir() + "option_sets_" + std::to_string(::getpid()))
    {
        for (const std::string& folder : folders)
            std::filesystem::create_directories(_root + "/" + folder);
        // Choosing a set replaces the search paths: the tree is the resource root instead.
        fw::FileUtils::getInstance()->setDefaultResourceRootPath(_root + "/");
    }
    // Removes the folders but leaves the resource root set; the fixture's TearDown drops that by
    // destroying the file utilities.
    ~ResourceTree() { std::filesystem::remove_all(_root); }

private:
    std::string _root;
};

TEST_F(Options, ResourceSetWithoutItsFolderIsRefused)
{
    // This set is selected directly, before the tree exists, so it needs no folder there and
    // serves as the one that must be kept.
    prepare(kResources);
    ResourceTree tree({"r1920x1080"});
    // With this hook in place a relaunch would record "load start.rlub", so the empty _calls below
    // is real evidence that none took place.
    ProcHook hook("applaunch", appLaunchHook);
    run("@RR960X640");
    EXPECT_EQ(vykcom_Screen().resourceRoot, "r1024x768");
    EXPECT_TRUE(logged("Resource folder r960x640 not found, resource set kept"));
    EXPECT_TRUE(_calls.empty()) << "no relaunch";
    // A set whose folder exists is accepted under the same conditions, so the refusal above was
    // due to the missing folder.
    run("@RR1920X1080");
    EXPECT_EQ(vykcom_Screen().resourceRoot, "r1920x1080");
}

TEST_F(Options, NewResourceSetRelaunchesTheGame)
{
    prepare(kScene);
    ResourceTree tree({"r1920x1080", "r960x640", "rSRC"});
    run("@RR1920X1080");
    EXPECT_EQ(vykcom_Screen().resourceRoot, "r1920x1080");
    // No hook is installed yet, so the outcome depends on whether the program has a launch
    // procedure of its own; either line proves that the relaunch was attempted.
    EXPECT_TRUE(logged("...AppLaunch not found.") || logged("...AppLaunch found."));

    // Forgets what the first relaunch recorded, because the list is compared whole below.
    _calls.clear();
    ProcHook hook("applaunch", appLaunchHook);
    run("@RR960X640");
    EXPECT_EQ(vykcom_Screen().resourceRoot, "r960x640");
    // The existing window is kept and its design size follows the new set, from 1920 to 960 wide.
    EXPECT_EQ(_view->getDesignResolutionSize().width, 960.0f);
    EXPECT_TRUE(logged("...AppLaunch found."));
    EXPECT_TRUE(logged("Loading scene start.rlub..."));
    EXPECT_EQ(_calls, std::vector<std::string>{"load start.rlub"});

    // A hook that names no scene loads nothing.
    _calls.clear();
    g_relaunchName = "";
    run("@RRSRC");
    // The global is shared with the other test that uses this hook, so it gets its usual name back
    // before the checks.
    g_relaunchName = "start";
    // The set still changes when the hook names no scene; it is just the loading that is skipped.
    EXPECT_EQ(vykcom_Screen().resourceRoot, "rSRC");
    EXPECT_TRUE(_calls.empty());
}

} // namespace
