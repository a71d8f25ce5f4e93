// The hero's death in the real program: on level A2 the player holds the left arrow key
// (xdotool), the hero runs into the spikes by the level's left end, the view turns to the dying
// hero, which is drawn inside the window but kept off centre so that the view shows nothing past
// the level's end, and the level is loaded again, with the state file as it was when the level
// was entered.
#include <gtest/gtest.h>

#include "game/program_window.h"
#include "game/sample_design_points.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace vyktest;

// The blue of the hero's body and the brown of A2's dirt under its grass.
constexpr unsigned long kHeroBlue = 0x286edc;
constexpr unsigned long kDirtBrown = 0x825a32;

// How many pixels of a piece of the window, given as a design rectangle (left, bottom, width,
// height) of the 1280 x 800 design, lie within 20 of the colour in each channel.
std::size_t pixelsNear(pid_t pid, float left, float bottom, float width, float height, unsigned long colour)
{
    const auto [x0, y1] = windowPointOf(left, bottom);
    const auto [x1, y0] = windowPointOf(left + width, bottom + height);
    std::size_t count = 0;
    for (unsigned long pixel : pixelsOf(pid, x0, y0, x1 - x0, y1 - y0)) {
        bool close = true;
        for (int shift : {16, 8, 0})
            close = close && std::abs(static_cast<int>((pixel >> shift) & 0xff) -
                                      static_cast<int>((colour >> shift) & 0xff)) < 20;
        count += close ? 1 : 0;
    }
    return count;
}

// The hero's blue in the left half of the design above the grass, where the spikes are (the
// shield and the crystal, also blue, lie in the right half).
std::size_t heroPixelsInTheLeftHalf(pid_t pid) { return pixelsNear(pid, 0.0f, 100.0f, 640.0f, 400.0f, kHeroBlue); }

// Whether the level's dirt fills a band across the bottom of the window, between the display's
// bomb and energy corners: a view that reached past the level's left end would show sky and
// black there.
bool dirtAcrossTheBottom(pid_t pid)
{
    constexpr float Left = 80.0f, Width = 950.0f, Bottom = 45.0f, Height = 20.0f;
    const std::size_t area = static_cast<std::size_t>(Width * 0.9f) * static_cast<std::size_t>(Height * 0.9f);
    return pixelsNear(pid, Left, Bottom, Width, Height, kDirtBrown) > area * 8 / 10;
}

TEST(ProgramDeath, RunningIntoTheSpikesOfA2ShowsTheDyingHeroAndLoadsTheLevelAgain)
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

        ASSERT_TRUE(dirtAcrossTheBottom(run.pid())) << "the level's dirt along the bottom of the window";
        ASSERT_TRUE(focusProgram(run.pid()) && xdotoolKeys("keydown Left"));
        // Until the level is loaded again, the window is watched for the dying hero, which
        // blinks as it loses its lives; wherever it is seen, the dirt is seen across the bottom.
        std::size_t mostSeen = 0;
        int pastTheEnd = 0;
        const auto reloaded = [&] { return linesStartingWith(run.log(), "Loaded scene A2 ").size() == 2; };
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kEndSeconds);
        while (!reloaded() && std::chrono::steady_clock::now() < end) {
            const std::size_t seen = heroPixelsInTheLeftHalf(run.pid());
            mostSeen = std::max(mostSeen, seen);
            if (seen > 20 && !dirtAcrossTheBottom(run.pid())) ++pastTheEnd;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(xdotoolKeys("keyup Left"));
        EXPECT_TRUE(reloaded()) << run.log();
        EXPECT_TRUE(ProgramRun::hasLine(run.log(), "Tarvel: hook beforecene A2 -> A2.rlub")) << run.log();
        // Any of its blue there is the hero: the sky, the hills and the game-over picture have none.
        EXPECT_GT(mostSeen, 20u) << "the dying hero is drawn in the window";
        EXPECT_EQ(pastTheEnd, 0) << "frames with the hero that showed past the level's left end";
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

    ASSERT_TRUE(focusProgram(run->pid()) && xdotoolKeys("keydown Left sleep 2 keyup Left"));
    EXPECT_TRUE(pollFor(kEndSeconds, [&] {
        return linesStartingWith(run->log(), "Loaded scene A2 ").size() >= 2;
    })) << run->log();
    EXPECT_EQ(dumpState(stateFile(), true), entered) << "the death wrote over the saved state";
    closeAndExpectACleanEnd(*run);
}

} // namespace
