// The program's log as a user reads it after a clean run of the real program, clicked through
// with xdotool: start -> A1 -> start -> QUIT. Without "@EXLOG" it is short: one summary line
// for each scene load (its places and time) and no per-row preparation lines; with "@EXLOG"
// every load lists its preparation rows, the same rows each time the same scene is loaded.
// Chipmunk's banner on standard output keeps its place among the log's lines.
#include <gtest/gtest.h>

#include "game/program_window.h"
#include "game/sample_design_points.h"

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace vyktest;

const char* const kPreparationLine = "Prepare scene parameter:";

std::vector<std::string> linesOf(const std::string& text)
{
    return linesStartingWith(text, "");
}

// The index of the first line that begins with prefix, or the number of lines.
std::size_t firstLineStartingWith(const std::vector<std::string>& lines, const std::string& prefix)
{
    std::size_t at = 0;
    while (at < lines.size() && lines[at].rfind(prefix, 0) != 0)
        ++at;
    return at;
}

// For each scene load in order, its name and the number of preparation lines written between
// its "Load scene" line and its "Loaded scene" summary.
std::vector<std::pair<std::string, int>> preparationLinesPerLoad(const std::vector<std::string>& lines)
{
    std::vector<std::pair<std::string, int>> loads;
    bool loading = false;
    for (const std::string& line : lines) {
        if (line.rfind("Load scene ", 0) == 0 && line.find(' ', 11) == std::string::npos) {
            loads.push_back({line.substr(11), 0});
            loading = true;
        } else if (line.rfind("Loaded scene ", 0) == 0) {
            loading = false;
        } else if (loading && line.rfind(kPreparationLine, 0) == 0) {
            ++loads.back().second;
        }
    }
    return loads;
}

class ProgramLogTest : public ProgramUserFolderTest
{
protected:
    // Runs the program with the extra arguments from the start scene into A1, back by A1's
    // EXIT button and its confirm, and out by QUIT; the whole log of the run.
    std::string playToQuit(const std::vector<std::string>& extraArguments)
    {
        std::vector<std::string> arguments{"@f1280x720"};
        arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
        ProgramRun run(arguments, true, {"XDG_DATA_HOME=" + home});
        const auto startSceneShows = [&](std::size_t times) {
            return pollFor(kEndSeconds, [&] {
                return linesStartingWith(run.log(), "text=start scene in r1280x800").size() == times;
            });
        };
        EXPECT_TRUE(run.waitForLine("text=start scene in r1280x800", kStartSeconds)) << run.log();
        EXPECT_TRUE(click(run, kStartButton));
        EXPECT_TRUE(run.waitForLine("Tarvel: hook sceneloaded A1", kEndSeconds)) << run.log();
        EXPECT_TRUE(run.waitForLine("text=three seconds into the level", kEndSeconds)) << run.log();
        EXPECT_TRUE(click(run, kLevelExitButton));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_TRUE(click(run, kLevelExitConfirm));
        EXPECT_TRUE(startSceneShows(2)) << run.log();
        EXPECT_TRUE(click(run, kQuitButton));
        EXPECT_EQ(run.waitForExit(kEndSeconds), 0) << run.log();
        return run.log();
    }
};

TEST_F(ProgramLogTest, ACleanRunWritesAShortLogWithOneSummaryLinePerLoad)
{
    const std::vector<std::string> lines = linesOf(playToQuit({}));
    std::ostringstream all;
    for (const std::string& line : lines)
        all << line << "\n";
    EXPECT_LT(lines.size(), 200u) << all.str();
    EXPECT_EQ(firstLineStartingWith(lines, kPreparationLine), lines.size()) << "no preparation line";

    // Each of the three loads leaves one summary line with its places and time.
    std::vector<std::string> summaries = linesStartingWith(all.str(), "Loaded scene ");
    ASSERT_EQ(summaries.size(), 3u) << all.str();
    const char* const names[] = {"start", "A1", "start"};
    for (std::size_t load = 0; load < summaries.size(); ++load) {
        SCOPED_TRACE(summaries[load]);
        const std::string& summary = summaries[load];
        EXPECT_EQ(summary.rfind(std::string("Loaded scene ") + names[load] + " file:", 0), 0u);
        const std::size_t places = summary.find(" places:");
        ASSERT_NE(places, std::string::npos);
        EXPECT_GT(std::atoi(summary.c_str() + places + 8), 5) << "the scene's places are counted";
        EXPECT_NE(summary.find(" s", places), std::string::npos) << "the load's time";
    }

    // Chipmunk's banner, when its build prints one, comes out where the first physics world is
    // made, before the first load is over, not at the exit.
    const std::size_t banner = firstLineStartingWith(lines, "Initializing cpSpace");
    if (banner < lines.size()) {
        EXPECT_LT(banner, firstLineStartingWith(lines, "Loaded scene start ")) << all.str();
    }
}

TEST_F(ProgramLogTest, TheExtendedLogListsEveryPreparationRowOfEachLoad)
{
    const std::vector<std::pair<std::string, int>> loads = preparationLinesPerLoad(linesOf(playToQuit({"@EXLOG"})));
    ASSERT_EQ(loads.size(), 3u);
    EXPECT_EQ(loads[0].first, "start");
    EXPECT_EQ(loads[1].first, "A1");
    EXPECT_EQ(loads[2].first, "start");
    // Every place of a scene goes through every row of the place table.
    EXPECT_GT(loads[0].second, 1000);
    EXPECT_GT(loads[1].second, loads[0].second) << "A1 has more places than the start scene";
    EXPECT_EQ(loads[2].second, loads[0].second) << "the same scene prepares the same rows again";
}

} // namespace
