// The game program as a user starts it (game/program_run.h): without "@f" it refuses to
// start; with "@f1280x720" it runs the launch hooks in order, moves the application state word
// through its values and shuts down once when its window is closed, or destroyed by another
// client, or it gets SIGTERM; a click on the start scene's MOVIE button plays the movie over
// the scene; in the sample level the turret and the mortar hit their targets. Its message
// boxes: tarvel_program_boxes_gltest.cpp; the game's progress and settings kept across runs:
// tarvel_program_progress_gltest.cpp.
#include <gtest/gtest.h>

#include "game/program_run.h"
#include "game/sample_design_points.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace vyktest;

// Destroys the program's window from this client, as a window tool's "close" does. False
// when the program has no window.
bool destroyWindowOf(pid_t pid)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const Window window = windowOf(display, pid);
    if (window) XDestroyWindow(display, window);
    XSync(display, False);
    XCloseDisplay(display);
    return window != 0;
}

// The pixels of the lower left corner (width x height) of the program's window.
std::vector<unsigned long> lowerLeftCornerOf(pid_t pid, int width, int height)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return {};
    XWindowAttributes attributes;
    const Window window = windowOf(display, pid);
    const bool known = window && XGetWindowAttributes(display, window, &attributes);
    XCloseDisplay(display);
    return known ? pixelsOf(pid, 0, attributes.height - height, width, height) : std::vector<unsigned long>();
}

// A left click of the pointer at (x, y) of the program's window, through the XTEST extension.
// False when the program has no window.
bool clickAt(pid_t pid, int x, int y)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    const Window window = windowOf(display, pid);
    const bool found = window && XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y,
                                                       &rootX, &rootY, &child);
    if (found) {
        XTestFakeMotionEvent(display, -1, rootX, rootY, 0);
        XFlush(display);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        XTestFakeButtonEvent(display, 1, True, 0);
        XFlush(display);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        XTestFakeButtonEvent(display, 1, False, 0);
    }
    XFlush(display);
    XCloseDisplay(display);
    return found;
}

// How many pixels of a piece of the program's window lie within 16 of a colour in each channel.
std::size_t pixelsNearColour(pid_t pid, int left, int top, int width, int height, int red, int green,
                             int blue)
{
    std::size_t count = 0;
    for (unsigned long pixel : pixelsOf(pid, left, top, width, height)) {
        const int r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
        count += std::abs(r - red) < 16 && std::abs(g - green) < 16 && std::abs(b - blue) < 16 ? 1 : 0;
    }
    return count;
}

// The program started with "@f1280x720" until its first scene runs.
class RunningProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
        run = std::make_unique<ProgramRun>(std::vector<std::string>{"@f1280x720"}, true);
        ASSERT_TRUE(run->waitForLine("Application state 3 -> 2", kStartSeconds))
            << "the first scene did not start:\n"
            << run->log();
    }

    // The whole launch: "...starting", the hooks in order with the shells made, the state word
    // through launching, running, loading and running again.
    void expectLaunch(const std::string& log)
    {
        const std::vector<std::string> launch = {"...starting Tarvel",
                                                 "Tarvel: hook [idprog]",
                                                 "Tarvel: hook appbeforelaunch",
                                                 "Tarvel: hook applaunch",
                                                 "Tarvel: g_GameStateShell",
                                                 "Tarvel: g_pMenuShell",
                                                 "Tarvel: g_GameStateShell->LoadGameState",
                                                 "Start scene start"};
        std::vector<std::string> seen;
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);)
            if (std::find(launch.begin(), launch.end(), line) != launch.end()) seen.push_back(line);
        EXPECT_EQ(seen, launch);
        EXPECT_TRUE(ProgramRun::hasLine(log, "Load scene start")) << "the first scene is the game's";
    }

    // The state word's moves from launch to the shutdown, and one shutdown.
    void expectStatesAndOneShutdown(const std::string& log)
    {
        const std::vector<std::string> states = {"Application state 0 -> 1", "Application state 1 -> 2",
                                                 "Application state 2 -> 3", "Application state 3 -> 2",
                                                 "Application state 2 -> 5", "Application state 5 -> 7",
                                                 "Application state 7 -> 8"};
        EXPECT_EQ(linesStartingWith(log, "Application state "), states);
        EXPECT_EQ(linesStartingWith(log, "Application shutdown").size(), 1u);
    }

    std::unique_ptr<ProgramRun> run;
};

TEST(TarvelProgram, RefusesToStartWithoutTheWindowOption)
{
    // Without a display the message box is written to standard error as "[title] text".
    const std::vector<std::vector<std::string>> commandLines = {{}, {"@F1280x720"}, {"-f1280x720", "f@"}};
    for (const auto& arguments : commandLines) {
        ProgramRun run(arguments, false);
        const int status = run.waitForExit(kEndSeconds);
        const std::string log = run.log();
        EXPECT_NE(status, 0);
        EXPECT_NE(status, -1) << "the program did not end by itself";
        EXPECT_TRUE(ProgramRun::hasLine(log, "[Application close] Resource must be defined by execute "
                                             "parameters. (Examle: Tarvel.exe @f1920x1080)"))
            << log;
        EXPECT_EQ(log.find("...starting"), std::string::npos) << "nothing was made";
    }
}

TEST_F(RunningProgram, StopSignalShutsDownOnceAndEndsCleanly)
{
    ASSERT_EQ(::kill(run->pid(), SIGTERM), 0);
    EXPECT_EQ(run->waitForExit(kEndSeconds), 0);
    const std::string log = run->log();
    expectLaunch(log);
    expectStatesAndOneShutdown(log);
}

TEST_F(RunningProgram, ClosingTheWindowShutsDownOnceAndEndsCleanly)
{
    bool closed = false;
    for (int attempt = 0; attempt < 100 && !closed; ++attempt) {
        closed = closeWindowOf(run->pid());
        if (!closed) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(closed) << "the program's window was not found";
    EXPECT_EQ(run->waitForExit(kEndSeconds), 0);
    const std::string log = run->log();
    expectLaunch(log);
    expectStatesAndOneShutdown(log);
}

TEST_F(RunningProgram, AWindowDestroyedByAnotherClientClosesTheProgramCleanly)
{
    bool destroyed = false;
    ASSERT_TRUE(pollFor(kEndSeconds, [&] { return destroyed = destroyed || destroyWindowOf(run->pid()); }))
        << "the program's window was not found";
    EXPECT_EQ(run->waitForExit(kEndSeconds), 0);
    const std::string log = run->log();
    EXPECT_EQ(log.find("X Error"), std::string::npos) << log;
    expectLaunch(log);
    expectStatesAndOneShutdown(log);
}

TEST(TarvelProgram, ExitOptionEndsTheProgramBeforeItsLoop)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    ProgramRun run({"@f1280x720", "@EXIT"}, true);
    EXPECT_EQ(run.waitForExit(kStartSeconds), 0);
    const std::string log = run.log();
    EXPECT_EQ(linesStartingWith(log, "Application shutdown").size(), 1u) << log;
    EXPECT_EQ(linesStartingWith(log, "Tarvel: hook applaunch").size(), 0u) << "the launch did not run";
    const std::vector<std::string> states = {"Application state 0 -> 7", "Application state 7 -> 8"};
    EXPECT_EQ(linesStartingWith(log, "Application state "), states);
}

TEST_F(RunningProgram, ResourceMacroNamesTheChosenSet)
{
    // The start scene's init proc logs its text with "%RES%" in it at the first event poll.
    EXPECT_TRUE(run->waitForLine("text=start scene in r1280x800", kEndSeconds)) << run->log();
    ASSERT_EQ(::kill(run->pid(), SIGTERM), 0);
    EXPECT_EQ(run->waitForExit(kEndSeconds), 0);
}

TEST(TarvelProgram, StopSignalBeforeTheFirstPollRunsNoSceneWorkAfterTheShutdown)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    ProgramRun run({"@f1280x720"}, true);
    // Sent while the launch runs: the signal waits for the first event poll, where the start
    // scene's deferred start waits too.
    ASSERT_TRUE(run.waitForLine("...starting Tarvel", kStartSeconds)) << run.log();
    ASSERT_EQ(::kill(run.pid(), SIGTERM), 0);
    EXPECT_EQ(run.waitForExit(kStartSeconds), 0);
    const std::string log = run.log();
    const std::vector<std::string> states = {"Application state 0 -> 1", "Application state 1 -> 2",
                                             "Application state 2 -> 3", "Application state 3 -> 2",
                                             "Application state 2 -> 5", "Application state 5 -> 7",
                                             "Application state 7 -> 8"};
    EXPECT_EQ(linesStartingWith(log, "Application state "), states) << log;
    EXPECT_TRUE(linesStartingWith(log, "text=start scene in").empty()) << "the scene's init proc ran";
}

TEST(TarvelProgram, InformationOptionShowsTheFrameStatisticsInTheLowerLeftCorner)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    constexpr int kWidth = 240;
    constexpr int kHeight = 60;
    auto corner = [](const std::vector<std::string>& arguments) {
        ProgramRun run(arguments, true);
        EXPECT_TRUE(run.waitForLine("Application state 3 -> 2", kStartSeconds)) << run.log();
        // Frames are drawn and the statistics renewed meanwhile.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        std::vector<unsigned long> pixels = lowerLeftCornerOf(run.pid(), kWidth, kHeight);
        ::kill(run.pid(), SIGTERM);
        EXPECT_EQ(run.waitForExit(kEndSeconds), 0);
        return pixels;
    };
    const std::vector<unsigned long> plain = corner({"@f1280x720"});
    const std::vector<unsigned long> withStatistics = corner({"@f1280x720", "@INFOON"});
    ASSERT_EQ(plain.size(), static_cast<std::size_t>(kWidth * kHeight));
    ASSERT_EQ(withStatistics.size(), plain.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < plain.size(); ++i)
        differing += plain[i] != withStatistics[i] ? 1 : 0;
    EXPECT_GT(differing, 100u) << "no text in the corner";
}

TEST_F(RunningProgram, TheStartScenesMovieButtonPlaysTheMovieOverTheScene)
{
    auto pixelsNear = [this](int left, int top, int width, int height, int red, int green, int blue) {
        return pixelsNearColour(run->pid(), left, top, width, height, red, green, blue);
    };
    // The movie's panel, purple, shows in the middle of the window while the movie plays.
    auto panelPixels = [&] { return pixelsNear(490, 210, 300, 300, 150, 90, 200); };
    // The yellow arrows of the skip picture, on the movie's button at (100, 100).
    auto skipArrowPixels = [&] { return pixelsNear(111, 608, 87, 44, 250, 220, 80); };
    // The green of the MOVIE button (144 x 50 pixels) on the start scene.
    auto buttonPixels = [&] { return pixelsNear(802, 479, 144, 50, 60, 160, 90); };
    ASSERT_TRUE(run->waitForLine("text=start scene in r1280x800", kEndSeconds)) << run->log();
    EXPECT_EQ(panelPixels(), 0u);
    EXPECT_GT(buttonPixels(), 3000u);

    const auto [x, y] = windowPointOf(900, 240); // the MOVIE button
    ASSERT_TRUE(clickAt(run->pid(), x, y));
    EXPECT_TRUE(pollFor(kEndSeconds, [&] { return panelPixels() > 500; })) << run->log();
    EXPECT_GT(skipArrowPixels(), 150u) << "the launch named the skip picture";
    // The intro and the outro play out in a few seconds, and the start scene is back.
    EXPECT_TRUE(pollFor(kEndSeconds, [&] { return panelPixels() == 0; })) << run->log();
    EXPECT_GT(buttonPixels(), 3000u);

    ASSERT_EQ(::kill(run->pid(), SIGTERM), 0);
    EXPECT_EQ(run->waitForExit(kEndSeconds), 0);
    const std::string log = run->log();
    EXPECT_EQ(log.find("Can't load"), std::string::npos) << log;
    expectStatesAndOneShutdown(log);
}

TEST_F(RunningProgram, TheSampleLevelsExitButtonReturnsToTheStartSceneOnceConfirmed)
{
    ASSERT_TRUE(run->waitForLine("text=start scene in r1280x800", kEndSeconds)) << run->log();
    const auto [startX, startY] = windowPointOf(kStartButton[0], kStartButton[1]);
    ASSERT_TRUE(clickAt(run->pid(), startX, startY));
    ASSERT_TRUE(run->waitForLine("Tarvel: hook sceneloaded A1", kEndSeconds)) << run->log();

    // The exit button (design points 40..200 by 672..728, green) stays in the top-left corner
    // while the camera moves; its confirm button (dark green) hangs on its top-right corner,
    // 200..280 by 728..756 beyond it, hidden until the first tap.
    auto quitPixels = [&] { return pixelsNearColour(run->pid(), 100, 65, 144, 50, 60, 160, 90); };
    auto confirmPixels = [&] { return pixelsNearColour(run->pid(), 244, 39, 72, 26, 30, 100, 50); };
    ASSERT_TRUE(pollFor(kEndSeconds, [&] { return quitPixels() > 3000; })) << run->log();
    EXPECT_LT(confirmPixels(), 100u);

    const auto [quitX, quitY] = windowPointOf(80, 686);
    ASSERT_TRUE(clickAt(run->pid(), quitX, quitY));
    EXPECT_TRUE(pollFor(kEndSeconds, [&] { return confirmPixels() > 1000; })) << "the confirm button shows";
    EXPECT_EQ(run->waitForExit(2.0), -1) << "the first tap does nothing more";

    const auto [confirmX, confirmY] = windowPointOf(240, 742);
    ASSERT_TRUE(clickAt(run->pid(), confirmX, confirmY));
    EXPECT_TRUE(pollFor(kEndSeconds, [&] {
        return linesStartingWith(run->log(), "Tarvel: hook sceneloaded start").size() == 2;
    })) << run->log();
    ASSERT_EQ(::kill(run->pid(), SIGTERM), 0);
    EXPECT_EQ(run->waitForExit(kEndSeconds), 0);
}

TEST_F(RunningProgram, TheSampleLevelsTurretAndMortarHitTheirTargets)
{
    ASSERT_TRUE(run->waitForLine("text=start scene in r1280x800", kEndSeconds)) << run->log();
    const auto [startX, startY] = windowPointOf(kStartButton[0], kStartButton[1]);
    ASSERT_TRUE(clickAt(run->pid(), startX, startY));
    ASSERT_TRUE(run->waitForLine("Tarvel: hook sceneloaded A1", kEndSeconds)) << run->log();

    // The turret's blaster pellets hurt the raider, the mortar's exploding bolts the target crate.
    EXPECT_TRUE(run->waitForLine("text=raider hit", kEndSeconds)) << run->log();
    EXPECT_TRUE(run->waitForLine("text=target hit", kEndSeconds)) << run->log();
    ASSERT_EQ(::kill(run->pid(), SIGTERM), 0);
    EXPECT_EQ(run->waitForExit(kEndSeconds), 0);
    const std::string log = run->log();
    for (const char* refused : {"Can't load", "Cannot load", "Can't create"})
        EXPECT_EQ(log.find(refused), std::string::npos) << refused << "\n" << log;
}

// A1's head-up display in the program's window at a window size: the design's 1280 x 800
// points shown whole (scale s, centred), so each bar stands at the same design points.
class ProgramHud : public ::testing::TestWithParam<std::pair<int, int>>
{
protected:
    // The window rectangle (left, top, width, height) of a design rectangle.
    std::vector<int> windowRect(float left, float bottom, float width, float height) const
    {
        const auto [w, h] = GetParam();
        const float s = std::min(w / 1280.0f, h / 800.0f);
        const float ox = (w - 1280.0f * s) / 2;
        const float oy = (h - 800.0f * s) / 2;
        return {static_cast<int>(ox + left * s), static_cast<int>(h - (oy + (bottom + height) * s)),
                static_cast<int>(width * s), static_cast<int>(height * s)};
    }

    // How much of a design rectangle shows a colour, 0 to 1.
    double shareOf(pid_t pid, float left, float bottom, float width, float height, int r, int g, int b) const
    {
        const std::vector<int> rect = windowRect(left, bottom, width, height);
        const double all = static_cast<double>(rect[2]) * rect[3];
        return pixelsNearColour(pid, rect[0], rect[1], rect[2], rect[3], r, g, b) / all;
    }
};

TEST_P(ProgramHud, TheLevelShowsItsBarsAtTheirCorners)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    const auto [w, h] = GetParam();
    ProgramRun run({"@f" + std::to_string(w) + "x" + std::to_string(h)}, true);
    ASSERT_TRUE(run.waitForLine("text=start scene in r1280x800", kStartSeconds)) << run.log();
    const std::vector<int> start = windowRect(kStartButton[0], kStartButton[1], 0, 0);
    ASSERT_TRUE(clickAt(run.pid(), start[0], start[1]));
    ASSERT_TRUE(run.waitForLine("Tarvel: hook sceneloaded A1", kEndSeconds)) << run.log();

    // Design points of a 1280 x 800 view: the life bar (red, full) at the top right, the
    // life-count bar (yellow, three lives of ten) under it, the energy bar (blue, 20 of 100,
    // filled from its right end) at the bottom right; without touch controls no pause button
    // (blue-grey) at the top left.
    EXPECT_TRUE(pollFor(kEndSeconds, [&] { return shareOf(run.pid(), 1080, 760, 170, 10, 220, 30, 30) > 0.9; }))
        << "life bar";
    EXPECT_GT(shareOf(run.pid(), 1222, 742, 40, 6, 240, 200, 20), 0.9) << "life-count bar";
    EXPECT_LT(shareOf(run.pid(), 1080, 742, 100, 6, 240, 200, 20), 0.1) << "no more than three lives";
    EXPECT_GT(shareOf(run.pid(), 1235, 20, 25, 10, 30, 90, 230), 0.9) << "energy bar";
    EXPECT_LT(shareOf(run.pid(), 1080, 20, 100, 10, 30, 90, 230), 0.1) << "a fifth of the energy bar";
    EXPECT_LT(shareOf(run.pid(), 25, 735, 35, 35, 90, 90, 200), 0.1) << "no pause button";
    // The money counter's pink digits ("0000$", in its own font) end 30 points left of the
    // life bar.
    EXPECT_GT(shareOf(run.pid(), 995, 778, 53, 15, 255, 120, 220), 0.1) << "money digits";
    EXPECT_LT(shareOf(run.pid(), 900, 778, 55, 15, 255, 120, 220), 0.02) << "nothing left of the money";
    // The chests' icons show the first item of each chest, which the state reader made
    // current: the first bullet kind (a red bomb) at the bottom left, the first first-aid kit
    // (a green case) at the bottom right above the energy bar, its count "0" (light blue) to
    // its left. Each icon's item covers a box 10 x 7 points with its colour (read 1 point inside it), 26 points in from
    // the icon's left and 11 up from its bottom; the left icon's top holds the bomb's cap and
    // fuse, not its colour.
    EXPECT_GT(shareOf(run.pid(), 34, 24, 8, 5, 200, 40, 40), 0.9) << "left chest icon";
    EXPECT_GT(shareOf(run.pid(), 1240, 54, 8, 5, 60, 190, 70), 0.9) << "right chest icon";
    EXPECT_LT(shareOf(run.pid(), 15, 62, 44, 10, 200, 40, 40), 0.1) << "the left chest's top";
    EXPECT_GT(shareOf(run.pid(), 1189, 65, 12, 14, 140, 220, 255), 0.1) << "right chest count";
    EXPECT_LT(shareOf(run.pid(), 1120, 40, 60, 64, 140, 220, 255), 0.02) << "nothing left of the count";
    ASSERT_EQ(::kill(run.pid(), SIGTERM), 0);
    EXPECT_EQ(run.waitForExit(kEndSeconds), 0);
    EXPECT_EQ(run.log().find("Cannot load"), std::string::npos) << run.log();
    for (const char* font : {"number_count.fnt", "numbers_white.fnt", "tarvel.fnt"})
        EXPECT_EQ(run.log().find(std::string("Font ") + font + " not found"), std::string::npos) << run.log();
}

INSTANTIATE_TEST_SUITE_P(TwoWindowSizes, ProgramHud,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(1920, 1080)));

} // namespace
