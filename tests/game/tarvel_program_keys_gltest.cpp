// The hero of level A1 steered from the keyboard of the game program (game/program_run.h) with
// xdotool key events, as a player's keys reach it through the window's raw keyboard input:
// holding Right runs the hero over the bombs box, whose pickup logs itself, up to the barrier
// before the crates; from there the fire key (LEFT_SHIFT) throws one of the box's three bombs,
// which breaks the crates (logged) and takes one from the display's bomb count; Up lifts the
// hero off the ground. Keys that no control takes (X, Alt, Return) leave the keyboard on the
// hero, a game pad (the stand-in of game/program_pad.h) keeps the hero when a keyboard joins
// beside it, and a keyboard keeps the hero when a pad joins, which then runs the level's second
// player character, the buddy. Two keyboards (program_keyboards.h) each keep their character:
// the first runs the hero, a second one plugged in during play joins and runs the buddy, and
// neither takes the other's character, also after the level is played again from the menu. A
// program stopped now and then for a second while the hero runs still leaves it standing at
// the barrier.
#include <gtest/gtest.h>

#include "game/program_keyboards.h"
#include "game/program_pad.h"
#include "game/program_window.h"
#include "game/sample_design_points.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace vyktest;

struct Colour
{
    int red, green, blue;
};
// The display's bomb count (light blue digits), the hero's shirt and the barrier's iron post.
constexpr Colour BombCountColour{140, 220, 255};
constexpr Colour HeroShirtColour{200, 70, 50};
constexpr Colour BarrierPostColour{95, 95, 110};

// For each column of a width x height piece of the program's window, top left corner at
// (left, top), how many of its pixels lie within 12 of the colour in each channel; empty when
// the window or its picture cannot be had.
std::vector<std::size_t> pixelsNearColourPerColumn(pid_t pid, int left, int top, int width, int height, Colour colour)
{
    std::vector<std::size_t> counts;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return counts;
    if (const Window window = windowOf(display, pid)) {
        if (XImage* image = XGetImage(display, window, left, top, width, height, AllPlanes, ZPixmap)) {
            counts.assign(static_cast<std::size_t>(width), 0);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const unsigned long pixel = XGetPixel(image, x, y);
                    const int r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
                    counts[static_cast<std::size_t>(x)] += std::abs(r - colour.red) <= 12 &&
                                                                   std::abs(g - colour.green) <= 12 &&
                                                                   std::abs(b - colour.blue) <= 12
                                                               ? 1
                                                               : 0;
                }
            XDestroyImage(image);
        }
    }
    XCloseDisplay(display);
    return counts;
}

// How many pixels of the piece lie near the colour.
std::size_t pixelsNearColour(pid_t pid, int left, int top, int width, int height, Colour colour)
{
    const std::vector<std::size_t> counts = pixelsNearColourPerColumn(pid, left, top, width, height, colour);
    return std::accumulate(counts.begin(), counts.end(), std::size_t{0});
}

// The program in a fresh user folder (XDG_DATA_HOME, removed at the end), started, on level
// A1 once its opening camera pan is over, its window holding the input focus.
class ProgramOnLevelA1 : public ProgramUserFolderTest
{
protected:
    void SetUp() override
    {
        ProgramUserFolderTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        pad = std::make_unique<StandInPad>(home);
        run = launch(pad->environment());
        ASSERT_TRUE(xdotoolClick(run->pid(), kStartButton[0], kStartButton[1]));
        ASSERT_TRUE(run->waitForLine("Tarvel: hook sceneloaded A1", kEndSeconds)) << run->log();
        ASSERT_TRUE(run->waitForLine("text=three seconds into the level", kEndSeconds)) << run->log();
        ASSERT_TRUE(focusProgram(run->pid()));
    }

    void TearDown() override
    {
        if (run) {
            ::kill(run->pid(), SIGTERM);
            EXPECT_EQ(run->waitForExit(kEndSeconds), 0);
            run.reset();
        }
        ProgramUserFolderTest::TearDown();
    }

    std::unique_ptr<StandInPad> pad; // unplugged unless a test plugs it in
    std::unique_ptr<ProgramRun> run;
};

TEST_F(ProgramOnLevelA1, HoldingRightRunsTheHeroOverTheBombsBox)
{
    // The hero stands 340 points left of the box; the held key runs it there.
    EXPECT_FALSE(ProgramRun::hasLine(run->log(), "text=bombs taken"));
    ASSERT_TRUE(xdotoolKeys("keydown Right"));
    const bool taken = run->waitForLine("text=bombs taken", kEndSeconds);
    ASSERT_TRUE(xdotoolKeys("keyup Right"));
    EXPECT_TRUE(taken) << run->log();
}

TEST_F(ProgramOnLevelA1, TheFireKeyThrowsABombOverTheBarrierOntoTheCratesAndUpLiftsTheHero)
{
    // Right held runs the hero up to the barrier before the crates, which stops it there.
    ASSERT_TRUE(xdotoolKeys("keydown Right"));
    const bool atBarrier = run->waitForLine("text=the hero stands at the barrier", kEndSeconds);
    ASSERT_TRUE(xdotoolKeys("keyup Right"));
    ASSERT_TRUE(atBarrier) << run->log();

    // The box's three bombs show as the display's bomb count at the bottom left; one throw
    // breaks the crates, and the count shows one bomb less.
    std::size_t countShown = 0;
    ASSERT_TRUE(pollFor(kEndSeconds, [&] {
        countShown = pixelsNearColour(run->pid(), 120, 695, 30, 25, BombCountColour);
        return countShown > 10;
    })) << "the count shows 3";
    ASSERT_TRUE(fireUntilLine(*run, "text=crate worn", kEndSeconds)) << run->log();
    EXPECT_TRUE(run->waitForLine("text=crate broken", kEndSeconds)) << run->log();
    EXPECT_EQ(linesStartingWith(run->log(), "text=crate worn").size(), 1u);
    EXPECT_TRUE(pollFor(kEndSeconds, [&] {
        const std::size_t now = pixelsNearColour(run->pid(), 120, 695, 30, 25, BombCountColour);
        return now > 10 && now != countShown;
    })) << "the count shows 2";

    // Up lifts the hero: its red shirt leaves the ground's band of the window, and the level's
    // gravity brings it back down.
    const auto shirtOnGround = [&] { return pixelsNearColour(run->pid(), 64, 560, 1152, 100, HeroShirtColour); };
    const std::size_t onGround = shirtOnGround();
    ASSERT_GT(onGround, 20u) << "the hero stands on the ground";
    ASSERT_TRUE(xdotoolKeys("key Up"));
    EXPECT_TRUE(pollFor(kEndSeconds, [&] { return shirtOnGround() < onGround / 2; })) << "the hero rose";
    EXPECT_TRUE(pollFor(kEndSeconds, [&] { return shirtOnGround() > onGround / 2; })) << "and landed again";
}

TEST_F(ProgramOnLevelA1, KeysThatNoControlTakesLeaveTheKeyboardOnTheHero)
{
    // X, Alt (xdotool releases it twice) and Return, between two short runs and after them:
    // Right held then runs the hero on to the bombs box.
    ASSERT_TRUE(xdotoolKeys("keydown Right sleep 0.1 key x alt Return keyup Right"));
    ASSERT_TRUE(xdotoolKeys("key x alt Return"));
    EXPECT_FALSE(ProgramRun::hasLine(run->log(), "text=bombs taken")) << "the short run stops before the box";
    ASSERT_TRUE(xdotoolKeys("keydown Right"));
    const bool taken = run->waitForLine("text=bombs taken", kEndSeconds);
    ASSERT_TRUE(xdotoolKeys("keyup Right"));
    EXPECT_TRUE(taken) << run->log();
}

TEST_F(ProgramOnLevelA1, APadKeepsTheHeroWhenAKeyboardJoinsBesideIt)
{
    // The pad, plugged in, joins at its first press and runs the hero to the bombs box.
    ASSERT_TRUE(pad->set({}));
    ASSERT_TRUE(run->waitForLine("Game controller connected id:1", kEndSeconds)) << run->log();
    ASSERT_TRUE(pad->set({SDL_CONTROLLER_BUTTON_DPAD_RIGHT}));
    const bool taken = run->waitForLine("text=bombs taken", kEndSeconds);
    ASSERT_TRUE(pad->set({}));
    ASSERT_TRUE(taken) << run->log();

    // A keyboard joins beside it with a key that no control takes; the pad's stick still runs
    // the hero on to the barrier.
    ASSERT_TRUE(xdotoolKeys("key x"));
    ASSERT_TRUE(pad->set({}, 32767));
    const bool atBarrier = run->waitForLine("text=the hero stands at the barrier", kEndSeconds);
    ASSERT_TRUE(pad->set({}));
    EXPECT_TRUE(atBarrier) << run->log();
}

// Log lines of A1: only the hero takes pickups, and whoever meets the barrier logs the meeting
// (its line names the hero, whose meeting it is meant for).
const std::string kBombsTaken = "text=bombs taken";
const std::string kFirstAidTaken = "text=first aid taken";
const std::string kBarrierMet = "text=the hero stands at the barrier";

// How many lines of the program's log are line.
std::size_t linesOf(const ProgramRun& run, const std::string& line)
{
    const std::vector<std::string> starting = linesStartingWith(run.log(), line);
    return static_cast<std::size_t>(std::count(starting.begin(), starting.end(), line));
}

// Holds the key on the keyboard until the log holds line count times, then lets go; true when
// it came in time.
bool holdUntil(ProgramRun& run, TestKeyboard& keyboard, KeySym key, const std::string& line,
               std::size_t count)
{
    if (!keyboard.down(key)) return false;
    const bool shown = pollFor(kEndSeconds, [&] { return linesOf(run, line) >= count; });
    return keyboard.up(key) && shown;
}

// Plays the level again from the menu: Escape pauses it (a first press may only bring back
// the hidden pause button), the display's menu button opens the menu, whose grid shows its
// locked icons, and its replay button loads the level again. True once the level's opening
// camera pan is over for the loads-th time.
bool replayFromTheMenu(ProgramRun& run, TestKeyboard& keyboard, std::size_t loads)
{
    const auto menuShown = [&] {
        const WindowPicture picture = captureWindow(run.pid());
        return lockPixels(picture, 2, 1) > 1000 && lockPixels(picture, 2, 2) > 1000;
    };
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
        if (!keyboard.tap(XK_Escape)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        shown = xdotoolClick(run.pid(), kPausedMenuButton[0], kPausedMenuButton[1]) &&
                pollFor(3.0, menuShown);
    }
    if (!shown || !xdotoolClick(run.pid(), kReplayButton[0], kReplayButton[1])) return false;
    const auto panOver = [&] { return linesOf(run, "text=three seconds into the level") >= loads; };
    return pollFor(kEndSeconds, panOver) && focusProgram(run.pid());
}

TEST_F(ProgramOnLevelA1, TwoKeyboardsEachKeepTheirCharacterWhenTheOtherJoinsAndOnAReplay)
{
    // The buddy starts at the first coin, between the hero's start and the bombs box; the hero
    // and the buddy pass through each other.
    std::unique_ptr<TestKeyboard> first = TestKeyboard::core();
    ASSERT_NE(first, nullptr);

    // The first keyboard joins and runs the hero over the bombs box.
    ASSERT_TRUE(holdUntil(*run, *first, XK_Right, kBombsTaken, 1)) << run->log();

    // A second keyboard is plugged in; with Right held it joins and runs the buddy on to the
    // barrier. The hero stays where it stopped: on its way to the barrier it would take the
    // first aid.
    std::unique_ptr<TestKeyboard> second =
        TestKeyboard::added("Tarvel test keyboard " + std::to_string(::getpid()));
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->id(), first->id());
    ASSERT_TRUE(holdUntil(*run, *second, XK_Right, kBarrierMet, 1)) << run->log();
    EXPECT_EQ(linesOf(*run, kFirstAidTaken), 0u) << run->log();

    // The first keyboard still runs the hero, on over the first aid.
    ASSERT_TRUE(holdUntil(*run, *first, XK_Right, kFirstAidTaken, 1)) << run->log();

    // The level played again: each keyboard steers the new character of its old one's name.
    // The second runs the buddy to the barrier while the hero stays at its start, before the
    // bombs box; then the first runs the hero over it.
    ASSERT_TRUE(replayFromTheMenu(*run, *first, 2)) << run->log();
    const std::size_t barrierMeetings = linesOf(*run, kBarrierMet);
    ASSERT_TRUE(holdUntil(*run, *second, XK_Right, kBarrierMet, barrierMeetings + 1)) << run->log();
    EXPECT_EQ(linesOf(*run, kBombsTaken), 1u) << run->log();
    EXPECT_TRUE(holdUntil(*run, *first, XK_Right, kBombsTaken, 2)) << run->log();
}

TEST_F(ProgramOnLevelA1, AKeyboardKeepsTheHeroWhenAPadJoinsBesideIt)
{
    std::unique_ptr<TestKeyboard> keyboard = TestKeyboard::core();
    ASSERT_NE(keyboard, nullptr);
    ASSERT_TRUE(holdUntil(*run, *keyboard, XK_Right, kBombsTaken, 1)) << run->log();

    // The pad, plugged in, joins with its D-pad held right and runs the buddy on to the
    // barrier; the hero, which would take the first aid on its way there, stays.
    ASSERT_TRUE(pad->set({}));
    ASSERT_TRUE(run->waitForLine("Game controller connected id:1", kEndSeconds)) << run->log();
    ASSERT_TRUE(pad->set({SDL_CONTROLLER_BUTTON_DPAD_RIGHT}));
    const bool met = pollFor(kEndSeconds, [&] { return linesOf(*run, kBarrierMet) >= 1; });
    ASSERT_TRUE(pad->set({}));
    ASSERT_TRUE(met) << run->log();
    EXPECT_EQ(linesOf(*run, kFirstAidTaken), 0u) << run->log();

    EXPECT_TRUE(holdUntil(*run, *keyboard, XK_Right, kFirstAidTaken, 1)) << run->log();
}

TEST_F(ProgramOnLevelA1, StalledFramesDoNotCarryTheRunningHeroThroughTheBarrier)
{
    // Right held runs the hero from the first aid toward the barrier; on the way the program
    // is stopped for a second, four times, so each first frame after a stop covers a second.
    ASSERT_TRUE(xdotoolKeys("keydown Right"));
    const bool running = run->waitForLine("text=first aid taken", kEndSeconds);
    for (int stall = 0; running && stall < 4; ++stall) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        ASSERT_EQ(::kill(run->pid(), SIGSTOP), 0);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        ASSERT_EQ(::kill(run->pid(), SIGCONT), 0);
    }
    const bool atBarrier = running && run->waitForLine("text=the hero stands at the barrier", kEndSeconds);
    // Held on for a while, the key would run a hero that got through on to the crates.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_TRUE(xdotoolKeys("keyup Right"));
    ASSERT_TRUE(running) << run->log();
    EXPECT_TRUE(atBarrier) << run->log();

    // The hero's shirt stands left of the post in the window's ground band: most of its pixels
    // lie left of the post's columns (the pulsing crates beyond may show a few of its colour).
    std::vector<std::size_t> shirt;
    int postLeft = -1;
    ASSERT_TRUE(pollFor(kEndSeconds, [&] {
        const std::vector<std::size_t> post = pixelsNearColourPerColumn(run->pid(), 0, 450, 1280, 210, BarrierPostColour);
        shirt = pixelsNearColourPerColumn(run->pid(), 0, 450, 1280, 210, HeroShirtColour);
        const auto first = std::find_if(post.begin(), post.end(), [](std::size_t count) { return count >= 40; });
        postLeft = first == post.end() ? -1 : static_cast<int>(first - post.begin());
        return postLeft >= 0 && std::accumulate(shirt.begin(), shirt.end(), std::size_t{0}) > 20;
    })) << "the post and the hero are in sight";
    const std::size_t left = std::accumulate(shirt.begin(), shirt.begin() + postLeft, std::size_t{0});
    const std::size_t right = std::accumulate(shirt.begin() + postLeft, shirt.end(), std::size_t{0});
    EXPECT_GT(left, right) << "the hero stands at the barrier, not past it";
}

} // namespace
