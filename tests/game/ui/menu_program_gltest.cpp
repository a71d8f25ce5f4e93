// The game's menu in the real program's window, clicked and keyed with xdotool: opened by the
// start scene's MENU button and over a paused A1, each kept as a screenshot under the build
// tree (screenshots/) and read at known pixels: the lock's gold body shows on a locked level
// icon and not on the open one. The music slider set in one run is written at the close and
// shows again in the next run.
#include <gtest/gtest.h>

#include "game/program_window.h"
#include "game/sample_design_points.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "framework/base/file_utils.h"
#include "framework/base/value.h"

namespace {

using namespace vyktest;

bool pressKey(ProgramRun& run, const char* key)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const Window window = windowOf(display, run.pid());
    XCloseDisplay(display);
    if (!window) return false;
    const std::string command = "xdotool windowfocus --sync " + std::to_string(window) + " key --window " +
                                std::to_string(window) + " " + key;
    return std::system(command.c_str()) == 0;
}

class MenuProgramTest : public ProgramUserFolderTest
{
protected:
    // Waits until the menu's grid shows: the lock on the second icon.
    static WindowPicture menuShown(ProgramRun& run)
    {
        WindowPicture picture;
        pollFor(kEndSeconds, [&] {
            picture = captureWindow(run.pid());
            return lockPixels(picture, 1) > 1000;
        });
        return picture;
    }
};

TEST_F(MenuProgramTest, TheMenuShowsTheGridWithItsLocksOnStartAndOverAPausedLevel)
{
    std::unique_ptr<ProgramRun> run = launch();
    ASSERT_TRUE(click(*run, kMenuButton));
    WindowPicture onStart = menuShown(*run);
    onStart.save("menu_start.png");
    // A1 is open (no lock), A2 and A3 are locked.
    EXPECT_EQ(lockPixels(onStart, 0), 0u);
    EXPECT_GT(lockPixels(onStart, 1), 1000u);
    EXPECT_GT(lockPixels(onStart, 2), 1000u);

    // Closed, then START: A1 plays. Two presses of ESCAPE bring the pause button back and pause;
    // the display's menu button then opens the menu over the paused level.
    ASSERT_TRUE(click(*run, kCloseButton));
    EXPECT_TRUE(pollFor(kEndSeconds, [&] { return lockPixels(captureWindow(run->pid()), 1) == 0; }));
    ASSERT_TRUE(click(*run, kStartButton));
    ASSERT_TRUE(run->waitForLine("Tarvel: hook sceneloaded A1", kEndSeconds)) << run->log();
    ASSERT_TRUE(run->waitForLine("text=three seconds into the level", kEndSeconds)) << run->log();
    ASSERT_TRUE(pressKey(*run, "Escape"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(pressKey(*run, "Escape"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(click(*run, kPausedMenuButton));
    WindowPicture overLevel = menuShown(*run);
    overLevel.save("menu_paused_A1.png");
    EXPECT_EQ(lockPixels(overLevel, 0), 0u);
    EXPECT_GT(lockPixels(overLevel, 1), 1000u);
    closeAndExpectACleanEnd(*run);
    EXPECT_EQ(run->log().find("Cannot load"), std::string::npos) << run->log();
}

TEST_F(MenuProgramTest, TheMusicSliderIsWrittenAtTheCloseAndShowsAgainAfterARestart)
{
    // The slider's progress shows orange from the track's left end to the ball.
    auto progress = [](ProgramRun& run, float from, float to) {
        return sliderProgressPixels(captureWindow(run.pid()), kMusicButton[1], from, to);
    };
    {
        std::unique_ptr<ProgramRun> run = launch();
        ASSERT_TRUE(click(*run, kMenuButton));
        menuShown(*run);
        ASSERT_TRUE(click(*run, kMusicButton));
        const float quarter[] = {kTrackLeft + 0.25f * kTrackWidth, kMusicButton[1]};
        ASSERT_TRUE(click(*run, quarter));
        EXPECT_TRUE(pollFor(kEndSeconds, [&] { return progress(*run, 0.45f, 0.95f) == 0; }))
            << "the ball went back to a quarter";
        closeAndExpectACleanEnd(*run);
    }
    const fw::ValueMap settings = fw::FileUtils::getInstance()->getValueMapFromFile(settingsFile());
    const auto music = settings.find("MusicVolume");
    ASSERT_NE(music, settings.end());
    EXPECT_NEAR(music->second.asFloat(), 0.25f, 0.02f);
    {
        std::unique_ptr<ProgramRun> run = launch();
        ASSERT_TRUE(click(*run, kMenuButton));
        menuShown(*run);
        ASSERT_TRUE(click(*run, kMusicButton));
        EXPECT_TRUE(pollFor(kEndSeconds, [&] { return progress(*run, 0.02f, 0.12f) > 100; }))
            << "the progress up to a quarter";
        EXPECT_EQ(progress(*run, 0.45f, 0.95f), 0u);
        closeAndExpectACleanEnd(*run);
    }
}

} // namespace
