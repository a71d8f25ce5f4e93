// The hero of level A1 steered from the keyboard of the game program (game/program_run.h) with
// xdotool key events, as a player's keys reach it through the window's raw keyboard input:
// holding Right runs the hero over the bombs box, whose pickup logs itself.
#include <gtest/gtest.h>

#include "game/program_run.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vyktest;

// Gives the program's window the input focus and runs the xdotool steps (key events go to the
// focused window); false when the program has no window or xdotool failed.
bool xdotoolKeys(pid_t pid, const std::string& steps)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const Window window = windowOf(display, pid);
    XCloseDisplay(display);
    if (!window) return false;
    const std::string command = "xdotool windowfocus --sync " + std::to_string(window) + " " + steps;
    return std::system(command.c_str()) == 0;
}

TEST(ProgramKeys, HoldingRightRunsTheHeroOverTheBombsBox)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    if (!haveXdotool()) GTEST_SKIP() << "xdotool is not installed (tools/install-deps.sh installs it)";
    const std::string home = ::testing::TempDir() + "tarvel_keys_" + std::to_string(::getpid());
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home + "/Tarvel");
    {
        ProgramRun run({"@f1280x720"}, true, {"XDG_DATA_HOME=" + home});
        ASSERT_TRUE(run.waitForLine("text=start scene in r1280x800", kStartSeconds)) << run.log();
        ASSERT_TRUE(xdotoolClick(run.pid(), 900, 160)); // START
        ASSERT_TRUE(run.waitForLine("Tarvel: hook sceneloaded A1", kEndSeconds)) << run.log();
        ASSERT_TRUE(run.waitForLine("text=three seconds into the level", kEndSeconds)) << run.log();
        EXPECT_FALSE(ProgramRun::hasLine(run.log(), "text=bombs taken"));

        // The hero stands 340 points left of the box; the held key runs it there.
        ASSERT_TRUE(xdotoolKeys(run.pid(), "keydown Right"));
        const bool taken = run.waitForLine("text=bombs taken", kEndSeconds);
        ASSERT_TRUE(xdotoolKeys(run.pid(), "keyup Right"));
        EXPECT_TRUE(taken) << run.log();

        ASSERT_EQ(::kill(run.pid(), SIGTERM), 0);
        EXPECT_EQ(run.waitForExit(kEndSeconds), 0);
    }
    std::filesystem::remove_all(home);
}

} // namespace
