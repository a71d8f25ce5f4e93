// The sample game played end to end as a player plays it: the real program in a 1280 x 720
// window of its own user folder, steered with real X key and mouse events (xdotool, XTEST).
// On the start scene the menu sets the music to 30%; START opens A1, where Right held runs the
// hero over the pickups up to the barrier before the crates, one bomb breaks them, and Right
// held again runs it on to the priced door, which opens A2. The state file and the settings file hold what the player did; after a
// hard kill (SIGKILL) and a restart the menu's grid shows A2 open and CONTINUE brings the
// player back to A2 with the money and chest items left there.
// Every step waits on a log line or a pixel and is kept as a screenshot under the build tree
// (screenshots/e2e/), with the logs beside it. Set VYK_E2E_PROGRAM to play another build of
// the program (the sanitizer build in CI).
#include <gtest/gtest.h>

#include "game/program_window.h"
#include "game/sample_design_points.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "framework/base/file_utils.h"
#include "framework/base/value.h"

namespace {

using namespace vyktest;

// The music slider's progress shows orange from the left end of its track to the ball.
constexpr int kProgressOrange[] = {250, 170, 40};
constexpr float kMusicVolume = 0.3f;
// The display's money at the top right (pink digits) and the left chest's item at the bottom
// left (the bomb bullet's red box), as design rectangles.
constexpr int kMoneyPink[] = {255, 120, 220};
constexpr int kBulletRed[] = {200, 40, 40};

// How the display shows the money and the left chest's item: the pixels of their colours.
struct DisplayShown
{
    std::size_t money = 0;
    std::size_t leftChest = 0;

    explicit DisplayShown(const WindowPicture& picture)
        : money(picture.near(950, 766, 100, 31, kMoneyPink)), leftChest(picture.near(0, 6, 79, 74, kBulletRed))
    {
    }
    bool operator==(const DisplayShown& other) const { return money == other.money && leftChest == other.leftChest; }
};

// Seconds a sanitizer build may need for the level's walks and loads.
constexpr double kPlaySeconds = 90.0;
// Seconds from a throw at the barrier to its bomb's hit on the crates, on a slow machine.
constexpr double kFireSeconds = 10.0;

// Log lines that fail the play-through wherever they appear.
const char* const kFaultMarks[] = {"Cannot load", "Error", "AddressSanitizer", "LeakSanitizer",
                                   "UndefinedBehaviorSanitizer", "runtime error:"};
// The one error line the display server itself causes: Xvfb's GL refuses a swap interval, so
// the launch cannot switch vertical sync.
const char* const kDisplayServerLine = "Error set/unset vsync";

// A sanitizer build of the program leaves out the leaks of Debian's system libraries.
const std::string kLeakSuppressions =
    "LSAN_OPTIONS=print_suppressions=0:suppressions=" + std::string(VYK_FIXTURES_DIR) + "/sanitizers/system_leaks.supp";

std::string programUnderTest()
{
    const char* program = std::getenv("VYK_E2E_PROGRAM");
    return program ? program : "";
}

std::size_t musicProgress(const WindowPicture& picture, float from, float to)
{
    return picture.near(kTrackLeft + from * kTrackWidth, kMusicButton[1] - 4.0f, (to - from) * kTrackWidth, 8.0f,
                        kProgressOrange);
}

class PlayThrough : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display: Xvfb (xvfb-run) is not installed or not used";
        if (!haveXdotool()) GTEST_SKIP() << "xdotool is not installed (tools/install-deps.sh installs it)";
        home = ::testing::TempDir() + "tarvel_e2e_" + std::to_string(::getpid());
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home + "/Tarvel");
        std::filesystem::remove_all(std::string(VYK_BUILD_DIR) + "/screenshots/e2e");
    }
    void TearDown() override
    {
        if (!home.empty()) std::filesystem::remove_all(home);
    }

    // The program in a 1280 x 720 window with pop-up messages off and the extended log on,
    // once its start scene runs.
    std::unique_ptr<ProgramRun> launch()
    {
        auto run = std::make_unique<ProgramRun>(std::vector<std::string>{"@f1280x720@NOPOPUPMSG@EXLOG"}, true,
                                                std::vector<std::string>{"XDG_DATA_HOME=" + home, kLeakSuppressions},
                                                programUnderTest());
        EXPECT_TRUE(run->waitForLine("text=start scene in r1280x800", kStartSeconds)) << run->log();
        return run;
    }

    // Keeps the window's picture as the step's screenshot and returns it.
    static WindowPicture shot(ProgramRun& run, const std::string& step)
    {
        WindowPicture picture = captureWindow(run.pid());
        EXPECT_GT(picture.width, 0) << "no picture of the window at " << step;
        if (picture.width > 0) picture.save("e2e/" + step + ".png");
        return picture;
    }

    // Polls the window's picture until done holds for it; the last picture taken.
    template <typename Done> static WindowPicture waitForPicture(ProgramRun& run, Done done)
    {
        WindowPicture picture;
        EXPECT_TRUE(pollFor(kEndSeconds, [&] {
            picture = captureWindow(run.pid());
            return picture.width > 0 && done(picture);
        }));
        return picture;
    }

    // Keeps the run's log beside the screenshots and fails on any fault line in it.
    static void checkLog(const ProgramRun& run, const std::string& name)
    {
        const std::string log = run.log();
        const std::string folder = std::string(VYK_BUILD_DIR) + "/screenshots/e2e";
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/" + name + ".log") << log;
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);) {
            if (line == kDisplayServerLine) continue;
            for (const char* mark : kFaultMarks)
                EXPECT_EQ(line.find(mark), std::string::npos) << "fault line in the " << name << " log: " << line;
        }
    }

    std::string stateFile() const { return home + "/Tarvel/Tarvel.st"; }
    std::string settingsFile() const { return home + "/Tarvel/Tarvel.set"; }

    std::string home;
};

TEST_F(PlayThrough, FinishesA1AndFindsA2MoneyAndChestsAgainAfterAHardKill)
{
    std::optional<DisplayShown> firstRunDisplay; // A2's display as the first run showed it
    {
        std::unique_ptr<ProgramRun> run = launch();
        shot(*run, "01_start");

        // The menu: A1 open, A2 locked; the music slider set to 30%.
        ASSERT_TRUE(click(*run, kMenuButton));
        waitForPicture(*run, [](const WindowPicture& p) { return lockPixels(p, 1) > 1000; });
        shot(*run, "02_menu");
        ASSERT_TRUE(click(*run, kMusicButton));
        const float thirtyPercent[] = {kTrackLeft + kMusicVolume * kTrackWidth, kMusicButton[1]};
        ASSERT_TRUE(click(*run, thirtyPercent));
        waitForPicture(*run, [](const WindowPicture& p) {
            return musicProgress(p, 0.02f, 0.25f) > 100 && musicProgress(p, 0.4f, 0.95f) == 0;
        });
        shot(*run, "03_music_at_30");
        ASSERT_TRUE(click(*run, kCloseButton));
        waitForPicture(*run, [](const WindowPicture& p) { return lockPixels(p, 1) == 0; });

        // START: A1, its opening pan over.
        ASSERT_TRUE(click(*run, kStartButton));
        ASSERT_TRUE(run->waitForLine("Tarvel: hook sceneloaded A1", kEndSeconds)) << run->log();
        ASSERT_TRUE(run->waitForLine("text=three seconds into the level", kEndSeconds)) << run->log();
        shot(*run, "04_A1");

        // Right held runs the hero over the coins, the bombs box and the first aid up to the
        // barrier, which stops it and logs the meeting; the fire key throws the left chest's
        // first bomb over the barrier onto the crates, which break and take the barrier with
        // them; Right held again runs the hero on to the door, which takes its price and opens
        // A2.
        ASSERT_TRUE(focusProgram(run->pid()));
        ASSERT_TRUE(xdotoolKeys("keydown Right"));
        const bool atBarrier = run->waitForLine("text=the hero stands at the barrier", kPlaySeconds);
        ASSERT_TRUE(xdotoolKeys("keyup Right"));
        ASSERT_TRUE(atBarrier) << run->log();
        for (const char* pickup : {"text=bombs taken", "text=first aid taken"})
            EXPECT_TRUE(ProgramRun::hasLine(run->log(), pickup)) << pickup << " in\n" << run->log();
        shot(*run, "05_at_the_barrier");
        ASSERT_TRUE(fireUntilLine(*run, "text=crate worn", kFireSeconds)) << run->log();
        ASSERT_TRUE(run->waitForLine("text=crate broken", kPlaySeconds)) << run->log();
        EXPECT_EQ(linesStartingWith(run->log(), "text=crate worn").size(), 1u) << "one bomb broke the crates";
        shot(*run, "06_crates_broken");

        ASSERT_TRUE(xdotoolKeys("keydown Right"));
        const bool opened = run->waitForLine("Tarvel: hook sceneloaded A2", kPlaySeconds);
        ASSERT_TRUE(xdotoolKeys("keyup Right"));
        ASSERT_TRUE(opened) << run->log();
        ASSERT_TRUE(pollFor(kEndSeconds, [&] { return !linesStartingWith(run->log(), "Loaded scene A2 ").empty(); }));
        firstRunDisplay.emplace(shot(*run, "07_A2"));
        EXPECT_GT(firstRunDisplay->money, 100u) << "the money shows";
        EXPECT_GT(firstRunDisplay->leftChest, 500u) << "the left chest's item (a red bomb) shows";

        // Two coins of 15 less the door's 20; two of the box's three bombs left; the box's bomb7
        // bullet in the left chest, its shield and the first aid in the right one.
        const std::string dump = dumpState(stateFile(), true);
        for (const char* line : {"0_opened bool true", "0_money int 10", "0_Art0 int 2", "0_black_gun;bomb7 text 1;0",
                                 "0_shield; text 1;0", "0_firstaid30; text 1;0", "0_ChestLeft_cur text black_gun;bomb1",
                                 "curscene text A2"})
            EXPECT_TRUE(ProgramRun::hasLine(dump, line)) << line << " in\n" << dump;

        // The start scene wrote its volumes when it was left.
        const fw::ValueMap settings = fw::FileUtils::getInstance()->getValueMapFromFile(settingsFile());
        const auto music = settings.find("MusicVolume");
        ASSERT_NE(music, settings.end());
        EXPECT_NEAR(music->second.asFloat(), kMusicVolume, 0.03f);

        ASSERT_EQ(::kill(run->pid(), SIGKILL), 0);
        EXPECT_EQ(run->waitForExit(kEndSeconds), -1) << "ended by the signal";
        checkLog(*run, "first_run");
    }
    {
        // After the restart the grid shows A2 open and A3 still locked.
        std::unique_ptr<ProgramRun> run = launch();
        ASSERT_TRUE(click(*run, kMenuButton));
        const WindowPicture grid = waitForPicture(*run, [](const WindowPicture& p) { return lockPixels(p, 2) > 1000; });
        shot(*run, "08_menu_after_restart");
        EXPECT_EQ(lockPixels(grid, 0), 0u);
        EXPECT_EQ(lockPixels(grid, 1), 0u) << "A2 shows open";
        ASSERT_TRUE(click(*run, kCloseButton));
        waitForPicture(*run, [](const WindowPicture& p) { return lockPixels(p, 2) == 0; });

        // CONTINUE opens A2, whose display reads the money and the left chest's item A1 left
        // and shows them as the first run did.
        ASSERT_TRUE(click(*run, kContinueButton));
        ASSERT_TRUE(run->waitForLine("Tarvel: hook sceneloaded A2", kPlaySeconds)) << run->log();
        EXPECT_TRUE(ProgramRun::hasLine(run->log(), "Tarvel: LoadLastPlayedScene A2")) << run->log();
        for (const char* line : {"State get: 0_money=10", "State get: 0_ChestLeft_cur=black_gun;bomb1"})
            EXPECT_TRUE(run->waitForLine(line, kEndSeconds)) << line << " in\n" << run->log();
        waitForPicture(*run, [&](const WindowPicture& p) { return DisplayShown(p) == *firstRunDisplay; });
        const DisplayShown continued(shot(*run, "09_A2_continued"));
        EXPECT_EQ(continued.money, firstRunDisplay->money) << "the same money shows";
        EXPECT_EQ(continued.leftChest, firstRunDisplay->leftChest) << "the same left-chest item shows";

        closeAndExpectACleanEnd(*run);
        checkLog(*run, "second_run");
    }
}

} // namespace
