// The hero's death in the real program: on level A2 the player holds the left arrow key
// (xdotool), the hero runs into the spikes behind its start, and the level is loaded again,
// with the state file as it was when the level was entered.
#include <gtest/gtest.h>

#include "game/program_window.h"
#include "game/sample_design_points.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace vyktest;

// Holds key down for seconds in the program's window, focused first as a player's click would.
bool holdKey(pid_t pid, const char* key, double seconds)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const Window window = windowOf(display, pid);
    XCloseDisplay(display);
    if (!window) return false;
    const std::string command = "xdotool windowfocus --sync " + std::to_string(window) + " keydown " + key +
                                " sleep " + std::to_string(seconds) + " keyup " + key;
    return std::system(command.c_str()) == 0;
}

TEST(ProgramDeath, RunningIntoTheSpikesOfA2LoadsTheLevelAgain)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    if (!haveXdotool()) GTEST_SKIP() << "xdotool is not installed (tools/install-deps.sh installs it)";
    const std::string home = ::testing::TempDir() + "tarvel_home_death_" + std::to_string(::getpid());
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home + "/Tarvel");
    {
        ProgramRun run({"@f1280x720"}, true, {"XDG_DATA_HOME=" + home});
        ASSERT_TRUE(run.waitForLine("text=start scene in r1280x800", kStartSeconds)) << run.log();
        ASSERT_TRUE(xdotoolClick(run.pid(), kStartButton[0], kStartButton[1]));
        ASSERT_TRUE(run.waitForLine("text=three seconds into the level", kEndSeconds)) << run.log();
        ASSERT_TRUE(playThroughA1(run, 60.0));
        ASSERT_TRUE(
            pollFor(kEndSeconds, [&] { return !linesStartingWith(run.log(), "Loaded scene A2 ").empty(); }));
        std::this_thread::sleep_for(std::chrono::seconds(1));

        ASSERT_TRUE(holdKey(run.pid(), "Left", 2.0));
        EXPECT_TRUE(run.waitForLine("Tarvel: hook beforecene A2 -> A2.rlub", kEndSeconds)) << run.log();
        EXPECT_TRUE(pollFor(kEndSeconds, [&] {
            return linesStartingWith(run.log(), "Loaded scene A2 ").size() == 2;
        })) << run.log();
        EXPECT_TRUE(pollFor(kEndSeconds, [&] { return closeWindowOf(run.pid()); }));
        EXPECT_EQ(run.waitForExit(kEndSeconds), 0) << run.log();
    }
    std::filesystem::remove_all(home);
}

using ProgramDeathSaveTest = ProgramUserFolderTest;

TEST_F(ProgramDeathSaveTest, DyingInAReplayedLevelLeavesItsSavedEndAsItWas)
{
    // A2 completed once: its end state is what A3 starts with. It is played again.
    ASSERT_TRUE(writeStateFile(stateFile(), fw::ValueMap{{"curscene", fw::Value("A2")},
                                                         {"0_opened", fw::Value(true)},
                                                         {"0_lifecount", fw::Value(3)},
                                                         {"1_opened", fw::Value(true)},
                                                         {"1_Health", fw::Value(80.0f)},
                                                         {"1_lifecount", fw::Value(2)},
                                                         {"1_money", fw::Value(35)},
                                                         {"1_shield;", fw::Value("1;0")}}));
    std::unique_ptr<ProgramRun> run = launch();
    ASSERT_TRUE(xdotoolClick(run->pid(), kContinueButton[0], kContinueButton[1]));
    ASSERT_TRUE(pollFor(kEndSeconds, [&] {
        return !linesStartingWith(run->log(), "Loaded scene A2 ").empty();
    })) << run->log();
    const std::string entered = dumpState(stateFile(), true);
    expectStateValues(entered, {"1_Health float 80.0000000", "1_lifecount int 2", "1_money int 35",
                                "1_shield; text 1;0", "curscene text A2"});
    std::this_thread::sleep_for(std::chrono::seconds(1));

    ASSERT_TRUE(holdKey(run->pid(), "Left", 2.0));
    EXPECT_TRUE(pollFor(kEndSeconds, [&] {
        return linesStartingWith(run->log(), "Loaded scene A2 ").size() >= 2;
    })) << run->log();
    EXPECT_EQ(dumpState(stateFile(), true), entered) << "the death wrote over the saved state";
    closeAndExpectACleanEnd(*run);
}

} // namespace
