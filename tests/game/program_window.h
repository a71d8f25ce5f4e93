// What the program tests see of and send to the game program's window beyond program_run.h's
// clicks: its picture (read at known pixels and kept as a screenshot under the build tree), the
// locks of the menu's level grid, the keyboard focus and key presses, and the state file as the
// project's state_dump tool prints it, and state files written as the game writes them.
#pragma once

#include "game/program_run.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/data/packed_data.h"
#include "framework/base/file_utils.h"
#include "framework/base/value.h"
#include "framework/render/image.h"
#include "game/sample_design_points.h"

namespace vyktest {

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

    // Keeps the picture as a PNG under the build tree's screenshots/ folder (name may hold a
    // subfolder).
    void save(const std::string& name) const
    {
        const std::filesystem::path path = std::string(VYK_BUILD_DIR) + "/screenshots/" + name;
        std::filesystem::create_directories(path.parent_path());
        std::vector<unsigned char> rgba;
        for (std::size_t i = 0; i < rgb.size(); i += 3)
            rgba.insert(rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 255});
        EXPECT_TRUE(fw::Image::savePixelsToPNG(path.string(), rgba.data(), width, height)) << name;
    }
};

inline WindowPicture captureWindow(pid_t pid)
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

// The lock's gold body, drawn on a locked level icon of the menu's grid.
constexpr int kLockGold[] = {235, 180, 40};

// The pixels of the lock's gold body on the level icon in column (0..2) of the menu grid's
// row (0 the first): icons of 200 x 160 from design x 340, the first row's top at y 655, the
// body 72 to 128 across and 72 to 118 down from the icon's top left corner.
inline std::size_t lockPixels(const WindowPicture& picture, int column, int row = 0)
{
    return picture.near(340.0f + 200.0f * column + 76.0f, 655.0f - 160.0f * row - 114.0f, 48.0f, 38.0f,
                        kLockGold);
}

// A menu slider's progress bar, orange from its track's left end to the ball.
constexpr int kProgressOrange[] = {250, 170, 40};

// The progress pixels of the slider whose track lies at height trackY, between the fractions
// from and to of the track.
inline std::size_t sliderProgressPixels(const WindowPicture& picture, float trackY, float from, float to)
{
    return picture.near(kTrackLeft + from * kTrackWidth, trackY - 4.0f, (to - from) * kTrackWidth, 8.0f,
                        kProgressOrange);
}

// The program's window, or 0.
inline Window programWindow(pid_t pid)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    const Window window = windowOf(display, pid);
    XCloseDisplay(display);
    return window;
}

// Gives the program's window the input focus, once: a focus change while a key is down lets
// the engine forget the key.
inline bool focusProgram(pid_t pid)
{
    const Window window = programWindow(pid);
    return window && std::system(("xdotool windowfocus --sync " + std::to_string(window)).c_str()) == 0;
}

// Runs the xdotool key steps; they go to the focused window.
inline bool xdotoolKeys(const std::string& steps)
{
    return std::system(("xdotool " + steps).c_str()) == 0;
}

// A press and release of LEFT_SHIFT, the fire key.
inline bool tapFireKey() { return xdotoolKeys("keydown Shift_L sleep 0.05 keyup Shift_L"); }

// Taps the fire key until the program logs line within perTap seconds of a tap, at most three
// taps: on a heavily loaded machine a tap can reach the program without making a shot, and
// only a tap that showed nothing in the log is sent again. True once the line is logged.
inline bool fireUntilLine(ProgramRun& run, const std::string& line, double perTap)
{
    for (int tap = 0; tap < 3; ++tap) {
        if (!tapFireKey()) return false;
        if (run.waitForLine(line, perTap)) return true;
    }
    return false;
}

// Plays A1 through once the level's opening pan is over: Right held runs the hero up to the
// barrier, which stops it and logs the meeting; a bomb thrown from there breaks the crates
// beyond it; Right held again runs the hero on to the door, until A2 loads. False (with the log
// reported) when a step does not come within seconds.
inline bool playThroughA1(ProgramRun& run, double seconds)
{
    if (!focusProgram(run.pid()) || !xdotoolKeys("keydown Right")) return false;
    const bool stopped = run.waitForLine("text=the hero stands at the barrier", seconds);
    const bool released = xdotoolKeys("keyup Right");
    EXPECT_TRUE(stopped) << "the barrier stops the hero in\n" << run.log();
    const bool broken = stopped && released && fireUntilLine(run, "text=crate broken", seconds);
    EXPECT_TRUE(broken) << "a bomb breaks the crates in\n" << run.log();
    if (!broken || !xdotoolKeys("keydown Right")) return false;
    const bool opened = run.waitForLine("Tarvel: hook sceneloaded A2", seconds);
    EXPECT_TRUE(xdotoolKeys("keyup Right"));
    EXPECT_TRUE(opened) << "the door opens A2 in\n" << run.log();
    return opened;
}

// tapFireKey, then 0.7 s for the shot pause.
inline bool pressFireKey()
{
    const bool sent = tapFireKey();
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    return sent;
}

// What the state_dump tool prints for a state file ("key type" lines, sorted; with values
// "key type value"); empty when the file cannot be read.
inline std::string dumpState(const std::string& path, bool withValues)
{
    std::string text;
    const std::string command = std::string(VYK_BUILD_DIR) + "/tools/state_dump " + (withValues ? "--values " : "") +
                                "'" + path + "' 2>/dev/null";
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof(buffer), pipe))
            text += buffer;
        ::pclose(pipe);
    }
    return text;
}

// Whether the state_dump with values holds each of the lines.
inline void expectStateValues(const std::string& dump, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        EXPECT_TRUE(ProgramRun::hasLine(dump, line)) << line << " in\n" << dump;
}

// Writes state as the game writes its state file at path (packed, compressed and scrambled).
inline bool writeStateFile(const std::string& path, const fw::ValueMap& state)
{
    fw::Data data;
    return vykutils_ValueMapToData(&state, data, true, true) &&
           fw::FileUtils::getInstance()->writeDataToFile(data, path);
}

} // namespace vyktest
