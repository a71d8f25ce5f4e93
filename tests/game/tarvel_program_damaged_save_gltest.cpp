// A save the game cannot read, in the real program clicked with xdotool: a state file cut by
// one byte is kept aside beside it at the launch, the player is told once in a message box,
// and START saves the new state as usual; the next start reads the new file, shows no box and
// leaves the kept copy as it was.
#include <gtest/gtest.h>

#include "game/program_window.h"
#include "game/sample_design_points.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace vyktest;

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// True when the X server has the font SDL draws its own message box with; without it SDL
// can only hand the box to the desktop's dialog program, which a test machine may lack.
bool serverDrawsBoxes()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    int count = 0;
    char** fonts = XListFonts(display, "-*-*-medium-r-normal--*-120-*-*-*-*-*-*", 1, &count);
    if (fonts) XFreeFontNames(fonts);
    XCloseDisplay(display);
    return count > 0;
}

using ProgramDamagedSaveTest = ProgramUserFolderTest;

TEST_F(ProgramDamagedSaveTest, ADamagedSaveIsKeptAsideThePlayerToldOnceAndTheGameSavesAnew)
{
    // A first session leaves a good state file: A1 entered.
    {
        std::unique_ptr<ProgramRun> run = launch();
        ASSERT_TRUE(xdotoolClick(run->pid(), kStartButton[0], kStartButton[1]));
        ASSERT_TRUE(run->waitForLine("Tarvel: hook sceneloaded A1", kEndSeconds)) << run->log();
        closeAndExpectACleanEnd(*run);
    }
    const std::string whole = readBytes(stateFile());
    ASSERT_FALSE(whole.empty());
    const std::string cut = whole.substr(0, whole.size() - 1);
    writeBytes(stateFile(), cut);
    const std::string kept = stateFile() + ".damaged-1";

    const bool boxShown = serverDrawsBoxes();
    {
        std::vector<std::string> arguments{"@f1280x720"};
        if (!boxShown) arguments.push_back("@NOPOPUPMSG");
        // No dialog program on the PATH: SDL draws the box itself, in a window of its own.
        ProgramRun run(arguments, true, {"XDG_DATA_HOME=" + home, "PATH=" + ::testing::TempDir()});
        ASSERT_TRUE(run.waitForLine("Damaged state file " + stateFile() + " kept as " + kept, kStartSeconds))
            << run.log();
        if (boxShown) {
            bool closed = false;
            EXPECT_TRUE(pollFor(kEndSeconds, [&] { return closed = closed || closeWindowTitled("Saved game"); }))
                << "the player was not told";
        }
        ASSERT_TRUE(run.waitForLine("text=start scene in r1280x800", kStartSeconds)) << run.log();
        EXPECT_EQ(readBytes(kept), cut);
        ASSERT_TRUE(xdotoolClick(run.pid(), kStartButton[0], kStartButton[1]));
        ASSERT_TRUE(run.waitForLine("Tarvel: hook sceneloaded A1", kEndSeconds)) << run.log();
        EXPECT_EQ(dumpState(stateFile(), true), "curscene text A1\n");
        closeAndExpectACleanEnd(run);
    }
    {
        std::unique_ptr<ProgramRun> run = launch();
        closeAndExpectACleanEnd(*run);
        const std::string log = run->log();
        EXPECT_TRUE(ProgramRun::hasLine(log, stateFile() + " loaded 1 records")) << log;
        EXPECT_EQ(log.find("Damaged state file"), std::string::npos) << log;
        EXPECT_EQ(readBytes(kept), cut);
        EXPECT_FALSE(std::filesystem::exists(stateFile() + ".damaged-2"));
    }
}

} // namespace
