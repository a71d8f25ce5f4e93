// A priced exit reached by touch walks in the real program: CONTINUE opens A2 with the money A1
// left, and the player clicks the ground again and again (xdotool) while the hero walks over
// the level's coin to the door. The door takes its price, and the clicks that come while the
// hero walks into it neither freeze it nor keep A3 from loading.
#include <gtest/gtest.h>

#include "game/program_window.h"
#include "game/sample_design_points.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace vyktest;

using ProgramExitTest = ProgramUserFolderTest;

TEST_F(ProgramExitTest, ClicksOnTheGroundWhileTheHeroWalksIntoAPaidDoorStillOpenTheNextLevel)
{
    // A1 completed with 10 left: the coin of A2 makes 25, the door takes 20.
    ASSERT_TRUE(writeStateFile(stateFile(), fw::ValueMap{{"curscene", fw::Value("A2")},
                                                         {"0_opened", fw::Value(true)},
                                                         {"0_money", fw::Value(10)}}));
    std::unique_ptr<ProgramRun> run = launch();
    ASSERT_TRUE(xdotoolClick(run->pid(), kContinueButton[0], kContinueButton[1]));
    ASSERT_TRUE(run->waitForLine("Tarvel: hook sceneloaded A2", kEndSeconds)) << run->log();
    ASSERT_TRUE(
        pollFor(kEndSeconds, [&] { return !linesStartingWith(run->log(), "Loaded scene A2 ").empty(); }));
    std::this_thread::sleep_for(std::chrono::seconds(1));

    for (int click = 0;
         click < 16 && !ProgramRun::hasLine(run->log(), "Tarvel: hook beforecene A2 -> A3.rlub"); ++click)
        ASSERT_TRUE(xdotoolClick(run->pid(), kOpenGround[0], kOpenGround[1]));
    EXPECT_TRUE(run->waitForLine("Tarvel: hook sceneloaded A3", 60.0)) << "A3 after the paid door in\n"
                                                                       << run->log();
    expectStateValues(dumpState(stateFile(), true),
                      {"1_money int 5", "1_opened bool true", "curscene text A3"});
    closeAndExpectACleanEnd(*run);
}

} // namespace
