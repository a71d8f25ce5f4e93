// The game's progress and settings as a player keeps them across runs of the real program,
// clicked through with xdotool: start -> A1 -> A2 -> A3 -> start, with the state file looked at
// after each step through the project's state_dump tool and the hooks' order in the log; after a
// restart CONTINUE opens the level last entered with what the player had when it was entered.
// In A3 the keeper says a line of the speech file that the launch loaded.
// Money, energy, the counts of both chests and their current items go with the player from
// level to level and across the restart.
// The volumes of the settings file survive a level, the start scene and a restart.
#include <gtest/gtest.h>

#include "game/program_window.h"
#include "game/sample_design_points.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/base/file_utils.h"
#include "framework/base/value.h"

namespace {

using namespace vyktest;

// The "key type" lines of the keys a level of the given index leaves in the state file: the
// hero's, the money and bombs, and both chests' items with their current ones.
std::string levelKeys(int level)
{
    const std::string prefix = std::to_string(level) + "_";
    std::string text;
    for (const char* line :
         {"Art0 int", "ChestLeft_cur text", "ChestRight_cur text", "DefenseLife float", "DefenseLife2 float",
          "Electro float", "Energy float", "Fireskin float", "Health float", "SuperShield float",
          "black_gun;bomb1 text", "black_gun;bomb3 text", "black_gun;bomb5 text", "black_gun;bomb7 text",
          "black_gun;bomb8 text", "firstaid30; text", "firstaid50; text", "lifecount int", "money int",
          "opened bool", "shield; text"})
        text += prefix + line + "\n";
    return text;
}

// The lines of a level's keys for what A1's pickups put in the chests (a bomb7 bullet on the
// left, a shield and a first aid on the right) with the chests' current items, and its energy (20 to start,
// 30 picked up).
std::vector<std::string> carriedValues(int level)
{
    const std::string prefix = std::to_string(level) + "_";
    std::vector<std::string> lines;
    for (const char* line : {"black_gun;bomb7 text 1;0", "black_gun;bomb5 text 0;0", "shield; text 1;0",
                             "firstaid30; text 1;0", "ChestLeft_cur text black_gun;bomb1",
                             "ChestRight_cur text firstaid30;", "Energy float 50.0000000"})
        lines.push_back(prefix + line);
    return lines;
}

// The state reader's log lines as the next level reads what the level of the given index left:
// the money, the energy, both chests' counts and their current items (A1's pickups, carried on
// through A2).
void expectValuesRead(ProgramRun& run, int level, int money)
{
    const std::string prefix = "State get: " + std::to_string(level) + "_";
    for (const std::string& line : {"money=" + std::to_string(money), std::string("Energy=50.000000"),
                                   std::string("black_gun;bomb7=1;0"), std::string("shield;=1;0"),
                                   std::string("ChestLeft_cur=black_gun;bomb1"),
                                   std::string("ChestRight_cur=firstaid30;")})
        EXPECT_TRUE(run.waitForLine(prefix + line, kEndSeconds)) << prefix + line << " in\n" << run.log();
}

// The hook lines of the scene changes and the close, in order.
std::vector<std::string> sceneHooks(const std::string& log)
{
    std::vector<std::string> seen;
    for (const std::string& line : linesStartingWith(log, "Tarvel: hook "))
        if (line.rfind("Tarvel: hook beforecene", 0) == 0 || line.rfind("Tarvel: hook sceneloaded", 0) == 0 ||
            line == "Tarvel: hook appclose")
            seen.push_back(line);
    return seen;
}

// How often the start scene was loaded so far.
std::size_t startLoads(const ProgramRun& run)
{
    return linesStartingWith(run.log(), "Tarvel: hook sceneloaded start").size();
}

// The program tests of the progress, with the level walked through.
class ProgramProgressTest : public ProgramUserFolderTest
{
protected:
    // Clicks the level's ground once its opening camera pan is over: the hero walks over the
    // pickups to the priced door, which leads to the next scene.
    static void walkThroughTheLevel(ProgramRun& run)
    {
        ASSERT_TRUE(click(run, kOpenGround));
    }
};

TEST_F(ProgramProgressTest, LevelsPlayedAreSavedStepByStepAndContinuedAfterARestart)
{
    {
        std::unique_ptr<ProgramRun> run = launch();
        EXPECT_FALSE(std::filesystem::exists(stateFile())) << "nothing is written at the first load";

        // start -> A1: the level is recorded as the one last entered.
        ASSERT_TRUE(click(*run, kStartButton));
        ASSERT_TRUE(run->waitForLine("Tarvel: hook sceneloaded A1", kEndSeconds)) << run->log();
        EXPECT_EQ(dumpState(stateFile(), false), "curscene text\n");
        EXPECT_EQ(dumpState(stateFile(), true), "curscene text A1\n");

        // A1 -> A2 (steered by keys): two coins of 15, a box of three bombs, a bullet, a shield
        // and 30 energy and a first aid are taken, one bomb breaks the crates behind the barrier,
        // the door takes 20 of the money; A2 reads what A1 left.
        ASSERT_TRUE(run->waitForLine("text=three seconds into the level", kEndSeconds)) << run->log();
        ASSERT_TRUE(playThroughA1(*run, 60.0));
        EXPECT_EQ(dumpState(stateFile(), false), levelKeys(0) + "curscene text\n");
        expectStateValues(dumpState(stateFile(), true),
                          {"0_money int 10", "0_Art0 int 2", "0_opened bool true", "0_lifecount int 3",
                           "curscene text A2"});
        expectStateValues(dumpState(stateFile(), true), carriedValues(0));
        expectValuesRead(*run, 0, 10);

        // A2 -> A3: a coin and two bombs more, and the door's 20 again.
        ASSERT_TRUE(pollFor(kEndSeconds, [&] { return !linesStartingWith(run->log(), "Loaded scene A2 ").empty(); }));
        std::this_thread::sleep_for(std::chrono::seconds(1));
        walkThroughTheLevel(*run);
        ASSERT_TRUE(run->waitForLine("Tarvel: hook sceneloaded A3", 60.0)) << run->log();
        EXPECT_EQ(dumpState(stateFile(), false), levelKeys(0) + levelKeys(1) + "curscene text\n");
        expectStateValues(dumpState(stateFile(), true), {"0_money int 10", "1_money int 5", "1_Art0 int 4",
                                                         "1_opened bool true", "curscene text A3"});
        expectStateValues(dumpState(stateFile(), true), carriedValues(1));
        expectValuesRead(*run, 1, 5);

        // A3 -> start: the keeper greets the hero, two coins of 15 are taken and the door takes
        // its 20; the level after A3 is not shipped, so the door leads back to the start scene.
        ASSERT_TRUE(run->waitForLine("text=the keeper speaks", kEndSeconds)) << run->log();
        walkThroughTheLevel(*run);
        ASSERT_TRUE(pollFor(60.0, [&] { return startLoads(*run) == 2; })) << run->log();
        EXPECT_EQ(dumpState(stateFile(), false), levelKeys(0) + levelKeys(1) + levelKeys(2) + "curscene text\n");
        expectStateValues(dumpState(stateFile(), true), {"1_money int 5", "2_money int 15", "2_Art0 int 4",
                                                         "2_opened bool true", "curscene text A3"});
        expectStateValues(dumpState(stateFile(), true), carriedValues(2));

        closeAndExpectACleanEnd(*run);
        const std::string log = run->log();
        EXPECT_TRUE(ProgramRun::hasLine(log, "text=lightning strikes")) << log;
        EXPECT_EQ(log.find("Not find speech"), std::string::npos) << "the launch loaded the speech file:\n" << log;
        const std::vector<std::string> hooks = {
            "Tarvel: hook beforecene (none) -> start.rlub", "Tarvel: hook sceneloaded start",
            "Tarvel: hook beforecene start -> A1.rlub",     "Tarvel: hook sceneloaded A1",
            "Tarvel: hook beforecene A1 -> A2.rlub",        "Tarvel: hook sceneloaded A2",
            "Tarvel: hook beforecene A2 -> A3.rlub",        "Tarvel: hook sceneloaded A3",
            "Tarvel: hook beforecene A3 -> start.rlub",     "Tarvel: hook sceneloaded start",
            "Tarvel: hook appclose",
        };
        EXPECT_EQ(sceneHooks(log), hooks);
    }
    {
        // After a restart CONTINUE opens A3, with the money, energy and chests A2 left.
        std::unique_ptr<ProgramRun> run = launch();
        ASSERT_TRUE(click(*run, kContinueButton));
        ASSERT_TRUE(run->waitForLine("Tarvel: hook sceneloaded A3", kEndSeconds)) << run->log();
        EXPECT_TRUE(ProgramRun::hasLine(run->log(), "Tarvel: LoadLastPlayedScene A3")) << run->log();
        expectValuesRead(*run, 1, 5);

        // Leaving A3 by its EXIT button (confirmed) saves what the player has there: still 5,
        // and the chests and energy as A1 left them.
        ASSERT_TRUE(pollFor(kEndSeconds, [&] { return !linesStartingWith(run->log(), "Loaded scene A3 ").empty(); }));
        std::this_thread::sleep_for(std::chrono::seconds(1));
        ASSERT_TRUE(click(*run, kLevelExitButton));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_TRUE(click(*run, kLevelExitConfirm));
        ASSERT_TRUE(pollFor(kEndSeconds, [&] { return startLoads(*run) == 2; })) << run->log();
        expectStateValues(dumpState(stateFile(), true), {"2_money int 5", "curscene text A3"});
        expectStateValues(dumpState(stateFile(), true), carriedValues(2));
        closeAndExpectACleanEnd(*run);
    }
}

// The sound and music volumes of the settings file, as the player's last session left them.
fw::ValueMap readSettings(const std::string& path)
{
    return fw::FileUtils::getInstance()->getValueMapFromFile(path);
}

void expectVolumes(const fw::ValueMap& settings, float sound, float music)
{
    const auto soundValue = settings.find("SoundVolume");
    const auto musicValue = settings.find("MusicVolume");
    ASSERT_NE(soundValue, settings.end());
    ASSERT_NE(musicValue, settings.end());
    EXPECT_FLOAT_EQ(soundValue->second.asFloat(), sound);
    EXPECT_FLOAT_EQ(musicValue->second.asFloat(), music);
}

TEST_F(ProgramProgressTest, TheVolumesSurviveALevelTheStartSceneAndARestart)
{
    // The file is written from the volumes each scene holds when it is left and at the close,
    // so what it reads back is what the program applied to the scenes. Neither volume is a
    // scene's own default, which a lost file would bring back.
    ASSERT_TRUE(fw::FileUtils::getInstance()->writeValueMapToFile(
        fw::ValueMap{{"SoundVolume", fw::Value(0.25f)}, {"MusicVolume", fw::Value(0.35f)}}, settingsFile()));
    {
        std::unique_ptr<ProgramRun> run = launch();
        ASSERT_TRUE(click(*run, kStartButton));
        ASSERT_TRUE(run->waitForLine("Tarvel: hook sceneloaded A1", kEndSeconds)) << run->log();
        ASSERT_TRUE(run->waitForLine("text=three seconds into the level", kEndSeconds)) << run->log();
        expectVolumes(readSettings(settingsFile()), 0.25f, 0.35f);

        ASSERT_TRUE(click(*run, kLevelExitButton));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_TRUE(click(*run, kLevelExitConfirm));
        ASSERT_TRUE(pollFor(kEndSeconds, [&] { return startLoads(*run) == 2; })) << run->log();
        closeAndExpectACleanEnd(*run);
        expectVolumes(readSettings(settingsFile()), 0.25f, 0.35f);
    }
    {
        // Quitting from the start scene at once keeps them too.
        std::unique_ptr<ProgramRun> run = launch();
        closeAndExpectACleanEnd(*run);
        expectVolumes(readSettings(settingsFile()), 0.25f, 0.35f);
    }
}

} // namespace
