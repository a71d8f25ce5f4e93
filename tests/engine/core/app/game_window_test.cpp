// The game window's headless parts: the one-shot poll callback and the window makers behind
// the option string (warning, default sizes, raw-input hook).
#include "engine/core/app/game_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/app/option_string_settings.h"
#include "engine/core/app/option_string_window.h"
#include "framework/base/autorelease_pool.h"
#include "framework/window/glview_headless.h"
#include "platform/message_box.h"

namespace {

// Drives the one-shot poll queue and the window makers without a display, and judges both by text
// they leave behind. Callables in PollCallback append to runs, so the vector shows what ran and in
// which order. WindowMakers installs a factory that writes its arguments into made and returns
// headless views, so tests compare the chosen sizes and flags with expected strings. Both fixtures
// register lambdas that capture this in process-wide state, so TearDown has to clear the queue and
// the factory before the fixture is destroyed.
class PollCallback : public ::testing::Test
{
protected:
    void TearDown() override { vykcom_SetPollCallback({}); }
    std::vector<std::string> runs;
};

TEST_F(PollCallback, CallablesQueuedBeforeAPollEachRunOnceInOrder)
{
    vykcom_RunPollCallback();
    EXPECT_TRUE(runs.empty()) << "an empty queue is skipped";

    vykcom_SetPollCallback([this] { runs.push_back("first"); });
    vykcom_SetPollCallback([this] { runs.push_back("second"); });
    // Index 0 goes ahead of the two callables already queued; 99 lies past the end and is placed
    // last, which gives front, first, second, back.
    vykcom_InsertPollCallback(0, [this] { runs.push_back("front"); });
    vykcom_InsertPollCallback(99, [this] { runs.push_back("back"); });
    EXPECT_EQ(vykcom_PollCallbackCount(), 4u);
    vykcom_RunPollCallback();
    // The second poll checks the one-shot rule: if callables stayed queued, runs would hold eight
    // entries instead of four.
    vykcom_RunPollCallback();
    EXPECT_EQ(runs, (std::vector<std::string>{"front", "first", "second", "back"}));
    EXPECT_FALSE(vykcom_HasPollCallback());

    vykcom_SetPollCallback([this] { runs.push_back("dropped"); });
    vykcom_SetPollCallback({});
    vykcom_RunPollCallback();
    EXPECT_EQ(runs.back(), "back") << "an empty callable empties the queue";
}

TEST_F(PollCallback, ACallableSetWhileOneRunsWaitsForTheNextPoll)
{
    vykcom_SetPollCallback([this] {
        runs.push_back("load");
        EXPECT_FALSE(vykcom_HasPollCallback()) << "the running poll took its callables out";
        // Queued from inside the running callable, so the first poll must leave runs at load alone
        // and the second adds start.
        vykcom_SetPollCallback([this] { runs.push_back("start"); });
    });
    vykcom_RunPollCallback();
    EXPECT_EQ(runs, std::vector<std::string>{"load"});
    vykcom_RunPollCallback();
    EXPECT_EQ(runs, (std::vector<std::string>{"load", "start"}));
}

class WindowMakers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        oldBox = platform::setMessageBoxHandler(
            [this](const std::string& text, const std::string& title) { boxes.push_back(title + "|" + text); });
        vykcom_GLViewFactory factory;
        factory.createWithRect = [this](const std::string& name, const fw::Rect& frame, float zoom,
                                        bool resizable) -> fw::GLView* {
            made.push_back(name + (resizable ? " resizable " : " fixed ") + std::to_string(int(frame.size.width)) +
                           "x" + std::to_string(int(frame.size.height)) + " zoom " + std::to_string(int(zoom)));
            return fw::GLViewHeadless::createWithRect(name, frame, zoom);
        };
        factory.createWithFullScreen = [this](const std::string& name) -> fw::GLView* {
            made.push_back(name + " full screen");
            // The full screen maker receives just a name, so the fake picks its own frame size;
            // sizes passed to vykcom_CreateGLView cannot reach it.
            return fw::GLViewHeadless::createWithRect(name, fw::Rect(0, 0, 1920, 1080));
        };
        vykcom_SetGLViewFactory(factory);
        vykcom_OptionServices services;
        services.hookRawInput = [this](fw::GLView*) { made.push_back("raw input"); };
        vykcom_SetOptionServices(services);
    }
    void TearDown() override
    {
        vykcom_SetGLViewFactory({});
        vykcom_ResetOptionSettings();
        platform::setMessageBoxHandler(oldBox);
        fw::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    std::vector<std::string> made;
    std::vector<std::string> boxes;
    platform::MessageBoxHandler oldBox;
};

TEST_F(WindowMakers, SizesWarningsAndTheRawInputHook)
{
    struct Case
    {
        int width, height;
        bool fullScreen;
        std::vector<std::string> made;
        bool warned;
    };
    // Width and height fall back separately in a window: 800 x 0 becomes 800x768. In full screen
    // the warning needs both sizes, so 1920 x 1080 warns and 1920 x 0 does not.
    const Case cases[] = {
        {1920, 1080, true, {"T full screen", "raw input"}, true},
        {0, 0, true, {"T full screen", "raw input"}, false},
        {1920, 0, true, {"T full screen", "raw input"}, false},
        {0, 0, false, {"T resizable 1024x768 zoom 1", "raw input"}, false},
        {800, 0, false, {"T resizable 800x768 zoom 1", "raw input"}, false},
        {640, 480, false, {"T resizable 640x480 zoom 1", "raw input"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.fullScreen ? " full" : ""));
        made.clear();
        boxes.clear();
        fw::GLView* view = vykcom_CreateGLView("T", c.width, c.height, c.fullScreen, true);
        EXPECT_NE(view, nullptr);
        EXPECT_EQ(made, c.made);
        EXPECT_EQ(boxes.size(), c.warned ? 1u : 0u);
        // The size check above is non-fatal, so the empty test keeps boxes[0] from being read when
        // the expected warning did not come.
        if (c.warned && !boxes.empty()) {
            EXPECT_EQ(boxes[0], "Warning|Can't change video resolution in fullscreen mode. Using current resolution.");
        }
    }

    made.clear();
    EXPECT_NE(vykcom_CreateDefaultGLView("T"), nullptr);
    EXPECT_EQ(made, std::vector<std::string>{"T resizable 960x640 zoom 1"}) << "the default window gets no hook";

    // With an empty factory both makers return null instead of calling an empty function.
    vykcom_SetGLViewFactory({});
    EXPECT_EQ(vykcom_CreateGLView("T", 640, 480, false, false), nullptr);
    EXPECT_EQ(vykcom_CreateFullScreenGLView("T"), nullptr);
}

} // namespace
