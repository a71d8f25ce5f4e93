// The engine in a real desktop window (Xvfb, Mesa's software GL): the option string opens
// the game window windowed and full screen; the console opens after the ten touches of its
// code, runs the lines typed into it and closes on an empty line; the screen metrics follow
// a resize and a zoom; the GL version and vertical sync come from the window's context; the
// diagnostic console's close request ends the run through the close handler.
#include "engine/core/app/game_window.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/app/application.h"
#include "engine/core/app/application_state.h"
#include "engine/core/app/dev_console.h"
#include "engine/core/app/option_string.h"
#include "engine/core/app/option_string_settings.h"
#include "engine/core/app/option_string_window.h"
#include "engine/core/app/resources.h"
#include "engine/core/input/input_layer.h"
#include "engine/core/input/raw_input_devices.h"
#include "engine/core/scene/vyk_scene.h"
#include "framework/base/autorelease_pool.h"
#include "framework/base/file_utils.h"
#include "framework/base/log.h"
#include "framework/render/glprogram_cache.h"
#include "framework/render/texture_cache.h"
#include "framework/runtime/director.h"
#include "platform/gl_info.h"
#include "platform/message_box.h"
#include "platform/swap_interval.h"

namespace {

namespace fs = std::filesystem;

class GameWindowGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vykcom_ResetDevConsole();
        vykcom_ResetOptionSettings();
        vykcom_ResetResources();
        vykcom_ResetApplicationState();
        oldSink = fw::setLogSink([this](const std::string& line) { log.push_back(line); });
        oldBox = platform::setMessageBoxHandler(
            [this](const std::string& text, const std::string& title) { boxes.push_back(title + "|" + text); });
        vykcom_SetGLViewFactory(vykcom_GameWindowFactory());
        commands = std::make_unique<Cvykcom_Commands>();

        // A folder of this test program's own: display tests run side by side, and another's
        // clean-up must not take this one's resource folder away.
        root = fs::temp_directory_path() / ("vyk_game_window_gltest_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "r960x640");
        fw::FileUtils::getInstance()->setDefaultResourceRootPath(root.string() + "/");
        vykcom_InitResourceFolders();
        vykcom_ApplySearchPaths();
    }

    void TearDown() override
    {
        vykcom_SetCurrentScene(nullptr);
        commands.reset();
        fw::Director::destroyInstance();
        fw::PoolManager::getInstance()->getCurrentPool()->clear();
        fw::TextureCache::destroyInstance();
        fw::GLProgramCache::destroyInstance();
        fw::safeRelease(window);
        vykcom_SetGLViewFactory({});
        vykcom_ResetDevConsole();
        vykcom_ResetOptionSettings();
        vykcom_ResetResources();
        vykcom_ResetApplicationState();
        fw::FileUtils::destroyInstance();
        fw::setLogSink(oldSink);
        platform::setMessageBoxHandler(oldBox);
        fs::remove_all(root);
    }

    // Runs a command line as the launch does, and keeps the game window it made.
    void launch(const char* commandLine)
    {
        fw::GLView* view = nullptr;
        vykcom_HandleCommand(commandLine, &view, fw::Director::getInstance(), "Tarvel");
        window = dynamic_cast<vyk_GLViewImpl*>(view);
        ASSERT_NE(window, nullptr) << "every game window is the engine's window class";
        window->retain();
    }

    // A running scene with its input layer and console box, and the resource set probed and
    // chosen for the window's frame.
    void startScene()
    {
        vyk_MLayer* layer = nullptr;
        vyk_Scene* scene = nullptr;
        ASSERT_EQ(vykcom_CreateSceneAndLayer(&layer, &scene, "console", fw::ValueMap{}), 0);
        fw::Director::getInstance()->runWithScene(scene);
        frame();
        vykcom_ProbeResourceFolders();
        ASSERT_TRUE(vykcom_ChooseResolution());
    }

    // One turn of the run loop: draw, then the event poll.
    void frame()
    {
        fw::Director::getInstance()->mainLoop();
        window->pollEvents();
    }

    void push(SDL_Event event)
    {
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    // A left click at a design point of the 960 x 640 window (one pixel per point, y up).
    void touch(const fw::Vec2& point)
    {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event{};
            event.type = type;
            event.button.windowID = SDL_GetWindowID(window->getWindow());
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = 1;
            event.button.x = static_cast<Sint32>(point.x);
            event.button.y = static_cast<Sint32>(640.0f - point.y);
            push(event);
        }
        frame();
    }

    void press(SDL_Keycode key)
    {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event{};
            event.type = type;
            event.key.windowID = SDL_GetWindowID(window->getWindow());
            event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = key;
            push(event);
        }
        frame();
    }

    void type(const char* text)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = SDL_GetWindowID(window->getWindow());
        std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
        push(event);
        frame();
    }

    // Taps the console box, clears its line, types text and confirms it with Enter.
    void enterLine(const char* text)
    {
        touch(fw::Vec2(480, 480));
        ASSERT_TRUE(vykcom_ConsoleCommandEdit()->isEditing());
        for (int guard = 0; *vykcom_ConsoleCommandEdit()->getText() && guard < 64; ++guard)
            press(SDLK_BACKSPACE);
        if (*text) type(text);
        press(SDLK_RETURN);
    }

    // Draws frames until the window's frame has the size, or about two seconds passed.
    bool waitForFrameSize(float width, float height)
    {
        for (int tries = 0; tries < 200; ++tries) {
            frame();
            const fw::Size size = window->getFrameSize();
            if (size.width == width && size.height == height) return true;
            SDL_Delay(10);
        }
        return false;
    }

    bool logged(const std::string& text) const
    {
        for (const std::string& line : log)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    vyk_GLViewImpl* window = nullptr;
    std::unique_ptr<Cvykcom_Commands> commands;
    fs::path root;
    std::vector<std::string> log;
    std::vector<std::string> boxes;
    fw::LogSink oldSink;
    platform::MessageBoxHandler oldBox;
};

void expectSize(const fw::Size& actual, float width, float height, const char* what)
{
    EXPECT_FLOAT_EQ(actual.width, width) << what;
    EXPECT_FLOAT_EQ(actual.height, height) << what;
}

TEST_F(GameWindowGL, WindowedConsoleRunsTypedOptionsAndMetricsFollowResizeAndZoom)
{
    launch("@f960x640@name=Console Test");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(window->isFullScreen());
    EXPECT_EQ(fw::Director::getInstance()->getOpenGLView(), window);
    expectSize(window->getFrameSize(), 960, 640, "window frame");
    EXPECT_STREQ(SDL_GetWindowTitle(window->getWindow()), "CONSOLE TEST");
    EXPECT_TRUE(SDL_GetWindowFlags(window->getWindow()) & SDL_WINDOW_RESIZABLE);
    startScene();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(vykcom_Screen().resourceRoot, "r960x640");

    // The context reports its version; vertical sync goes through its swap interval.
    const std::string glVersion = platform::glVersionString();
    EXPECT_FALSE(glVersion.empty());
    for (int interval : {0, 1}) {
        const bool set = vykcom_SetVSync(interval == 1);
        EXPECT_EQ(logged("Error set/unset vsync"), !set);
        if (set) {
            EXPECT_EQ(platform::getSwapInterval(), interval);
        }
    }

    // Keys reach the game through raw keyboards, as the launch sets it by default; the
    // console still takes its editing keys below.
    ASSERT_TRUE(vykcom_SetRawKeyboard(true, false));
    EXPECT_TRUE(window->areKeyEventsSuppressed());

    // Nine touches of the code leave the console shut; the tenth opens it.
    const std::string code = vykcom_ConsoleAccessCode;
    const auto pointOf = [](char letter) {
        return letter == 'a' ? fw::Vec2(240, 480) : letter == 'b' ? fw::Vec2(720, 480) : fw::Vec2(720, 160);
    };
    for (int i = 0; i < 9; ++i)
        touch(pointOf(code[i]));
    EXPECT_FALSE(vykcom_IsConsoleOpen());
    touch(pointOf(code[9]));
    ASSERT_TRUE(vykcom_IsConsoleOpen());
    fw::ui::EditBox* box = vykcom_ConsoleCommandEdit();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_STREQ(box->getText(), "INFOSYS");

    // The default line shows the system information with the context's GL version.
    touch(fw::Vec2(480, 480));
    ASSERT_TRUE(box->isEditing());
    EXPECT_TRUE(SDL_IsTextInputActive());
    press(SDLK_RETURN);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("System|VYK v.:1.2.517", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find("Open GL v.:" + glVersion + "\n"), std::string::npos) << boxes[0];

    // A typed option runs: the policy becomes FIXED_HEIGHT at the resource size.
    enterLine("@resfixheight");
    EXPECT_TRUE(logged("Handle command @resfixheight"));
    EXPECT_EQ(window->getResolutionPolicy(), fw::ResolutionPolicy::FIXED_HEIGHT);
    EXPECT_TRUE(vykcom_IsConsoleOpen());

    enterLine("");
    EXPECT_FALSE(vykcom_IsConsoleOpen());
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(vykcom_SetRawKeyboard(false, false));

    // A resize reaches the screen metrics through the window's size callback.
    SDL_SetWindowSize(window->getWindow(), 1280, 800);
    ASSERT_TRUE(waitForFrameSize(1280, 800));
    const vykcom_ScreenMetrics& screen = vykcom_Screen();
    expectSize(screen.frameSize, 1280, 800, "frame after resize");
    expectSize(screen.visibleSize, 1024, 640, "fixed height keeps 640 points high");
    expectSize(screen.visibleHalf, 512, 320, "visible half");
    expectSize(screen.screenSize, 960, 640, "screen stays the resource size");

    vykcom_ChangeZoom(2.0f, 2.0f);
    // 640 / 2 points high; fixed height widens the design to the window's shape.
    expectSize(window->getDesignResolutionSize(), 512, 320, "design size over the zoom");
    expectSize(screen.visibleSize, 512, 320, "visible at zoom 2");
    expectSize(screen.zoomedVisibleSize, 1024, 640, "zoomed visible");
}

TEST_F(GameWindowGL, FullScreenAtTheDesktopModeAndTheConsoleCloseEndsTheRun)
{
    launch("@f+");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(boxes.empty()) << "no warning without a size";
    EXPECT_TRUE(window->isFullScreen());
    EXPECT_TRUE(SDL_GetWindowFlags(window->getWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0) << SDL_GetError();
    EXPECT_TRUE(waitForFrameSize(static_cast<float>(desktop.w), static_cast<float>(desktop.h)))
        << window->getFrameSize().width << " x " << window->getFrameSize().height;
    EXPECT_FALSE(platform::glVersionString().empty());

    // The program's terminal is the diagnostic console: closing it (SIGHUP) asks the running
    // application to exit; the handler runs on the main thread at the next event poll.
    vykcom_SetAppState(vykAppState_Running);
    vykcom_OpenDebugConsole();
    ASSERT_FALSE(logged("Could not set console handler"));
    EXPECT_FALSE(window->windowShouldClose());
    std::raise(SIGHUP);
    EXPECT_EQ(vykcom_AppState, vykAppState_Running) << "the signal only records the request";
    window->pollEvents();
    EXPECT_EQ(vykcom_AppState, vykAppState_Closed);
    EXPECT_TRUE(window->windowShouldClose());
    for (int signal : {SIGHUP, SIGTERM, SIGINT})
        std::signal(signal, SIG_DFL);
}

} // namespace
