// The game's menu in the real program's window, clicked and keyed with xdotool: opened by the
// start scene's MENU button and over a paused A1, each kept as a screenshot under the build
// tree (screenshots/) and read at known pixels: the lock's gold body shows on a locked level
// icon and not on the open one. The music slider set in one run is written at the close and
// shows again in the next run.
#include <gtest/gtest.h>

#include "game/program_run.h"

#include <X11/Xutil.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "framework/base/file_utils.h"
#include "framework/base/value.h"
#include "framework/render/image.h"

namespace {

using namespace vyktest;

// Design points of the start scene's buttons, and of the menu's controls (its 1000 x 640
// background centred on the 1280 x 800 design).
constexpr float kStartButton[] = {900, 160};
constexpr float kMenuButton[] = {900, 400};
constexpr float kCloseButton[] = {1108, 688};
constexpr float kMusicButton[] = {190, 464};
// The music slider's track runs from x 282 to 582 at the music button's height.
constexpr float kTrackLeft = 282;
constexpr float kTrackWidth = 300;
// The display's menu button while paused, below the play button at the top left.
constexpr float kPausedMenuButton[] = {43, 646};
// The lock's gold body and the progress bar's orange.
constexpr int kLockGold[] = {235, 180, 40};
constexpr int kProgressOrange[] = {250, 170, 40};

// The program's window as RGB rows, top to bottom.
struct WindowPicture
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    // How many pixels of the design rectangle (left, bottom, width, height) lie within 20 of
    // the colour in each channel.
    std::size_t near(float left, float bottom, float w, float h, const int (&colour)[3]) const
    {
        const auto [x0, y1] = windowPointOf(left, bottom);
        const auto [x1, y0] = windowPointOf(left + w, bottom + h);
        std::size_t count = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, width); ++x) {
                const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
                bool close = true;
                for (int c = 0; c < 3; ++c)
                    close = close && std::abs(p[c] - colour[c]) < 20;
                count += close ? 1 : 0;
            }
        return count;
    }

    // Keeps the picture as a PNG under the build tree's screenshots/ folder.
    void save(const std::string& name) const
    {
        const std::string folder = std::string(VYK_BUILD_DIR) + "/screenshots";
        std::filesystem::create_directories(folder);
        std::vector<unsigned char> rgba;
        for (std::size_t i = 0; i < rgb.size(); i += 3)
            rgba.insert(rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 255});
        EXPECT_TRUE(fw::Image::savePixelsToPNG(folder + "/" + name, rgba.data(), width, height)) << name;
    }
};

WindowPicture captureWindow(pid_t pid)
{
    WindowPicture picture;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return picture;
    XWindowAttributes attributes;
    const Window window = windowOf(display, pid);
    if (window && XGetWindowAttributes(display, window, &attributes)) {
        if (XImage* image =
                XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap)) {
            picture.width = attributes.width;
            picture.height = attributes.height;
            for (int y = 0; y < picture.height; ++y)
                for (int x = 0; x < picture.width; ++x) {
                    const unsigned long pixel = XGetPixel(image, x, y);
                    picture.rgb.insert(picture.rgb.end(), {static_cast<unsigned char>(pixel >> 16),
                                                           static_cast<unsigned char>(pixel >> 8),
                                                           static_cast<unsigned char>(pixel)});
                }
            XDestroyImage(image);
        }
    }
    XCloseDisplay(display);
    return picture;
}

bool click(ProgramRun& run, const float (&point)[2])
{
    return xdotoolClick(run.pid(), point[0], point[1]);
}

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

// The design rectangle of the lock's gold body on the level icon in column (0..2) of the
// grid's first row: icons of 200 x 160 from x 340, the row's top at y 655, the body 72 to 128
// across and 72 to 118 down from the icon's top left corner.
std::size_t lockPixels(const WindowPicture& picture, int column)
{
    return picture.near(340.0f + 200.0f * column + 76.0f, 655.0f - 114.0f, 48.0f, 38.0f, kLockGold);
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
        return captureWindow(run.pid()).near(kTrackLeft + from * kTrackWidth, kMusicButton[1] - 4.0f,
                                             (to - from) * kTrackWidth, 8.0f, kProgressOrange);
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
