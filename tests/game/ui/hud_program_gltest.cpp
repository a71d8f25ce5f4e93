// The head-up display in the real program's window under each screen policy: A1 played in a
// 1280 x 720, a 1920 x 1080 and a tall 720 x 1080 window, first under the SHOW_ALL the launch
// sets, then under NO_BORDER and FIXED_HEIGHT typed in the developer console. Each picture is
// kept under the build tree (screenshots/hud/) and read where the display must stand inside
// the visible part of the design: the red life bar at the top right and the energy bar's frame
// at the bottom right.
#include <gtest/gtest.h>

#include "game/program_window.h"
#include "game/sample_design_points.h"

#include <algorithm>
#include <string>
#include <thread>

namespace {

using namespace vyktest;

constexpr float kDesignWidth = 1280;
constexpr float kDesignHeight = 800;
constexpr int kLifeRed[] = {220, 30, 30};
constexpr int kFrameDark[] = {30, 30, 30};
constexpr int kFrameGrey[] = {200, 200, 200};

enum class Policy { ShowAll, NoBorder, FixedHeight };

// How design points fall on a window of width x height pixels under a policy.
struct ScreenMap
{
    float width;
    float height;
    Policy policy;

    float scale() const
    {
        const float x = width / kDesignWidth;
        const float y = height / kDesignHeight;
        if (policy == Policy::ShowAll) return std::min(x, y);
        if (policy == Policy::NoBorder) return std::max(x, y);
        return y;
    }
    float designWidth() const { return policy == Policy::FixedHeight ? width / scale() : kDesignWidth; }
    // The visible part of the design: its bottom left corner and size.
    float left() const { return policy == Policy::NoBorder ? (kDesignWidth - width / scale()) / 2 : 0; }
    float bottom() const { return policy == Policy::NoBorder ? (kDesignHeight - height / scale()) / 2 : 0; }
    float visibleWidth() const { return policy == Policy::ShowAll ? kDesignWidth : width / scale(); }
    float visibleHeight() const { return policy == Policy::NoBorder ? height / scale() : kDesignHeight; }

    // The window pixel (from the top left) of a design point.
    std::pair<int, int> pixelOf(float x, float y) const
    {
        const float s = scale();
        const float offsetX = (width - designWidth() * s) / 2;
        const float offsetY = (height - kDesignHeight * s) / 2;
        return {static_cast<int>(offsetX + x * s), static_cast<int>(height - offsetY - y * s)};
    }
};

// The share (0..1) of the pixels of a design rectangle near one of the colours.
template <std::size_t N>
double shareNear(const WindowPicture& picture, const ScreenMap& map, float left, float bottom, float w, float h,
                 const int (*const (&colours)[N])[3])
{
    const auto [x0, y1] = map.pixelOf(left, bottom);
    const auto [x1, y0] = map.pixelOf(left + w, bottom + h);
    std::size_t near = 0;
    std::size_t all = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, picture.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, picture.width); ++x) {
            ++all;
            const unsigned char* p = &picture.rgb[(static_cast<std::size_t>(y) * picture.width + x) * 3];
            for (const int(*colour)[3] : colours) {
                bool close = true;
                for (int c = 0; c < 3; ++c)
                    close = close && std::abs(p[c] - (*colour)[c]) < 20;
                if (close) {
                    ++near;
                    break;
                }
            }
        }
    const double area = static_cast<double>(std::max(x1 - x0, 1)) * std::max(y1 - y0, 1);
    return static_cast<double>(near) / std::max(area, static_cast<double>(all));
}

class HudProgramTest : public ProgramUserFolderTest
{
protected:
    // A left click at the design point under the map.
    static bool clickAt(ProgramRun& run, const ScreenMap& map, float x, float y)
    {
        const Window window = programWindow(run.pid());
        if (!window) return false;
        const auto [px, py] = map.pixelOf(x, y);
        return xdotoolKeys("mousemove --window " + std::to_string(window) + " " + std::to_string(px) + " " +
                           std::to_string(py) + " sleep 0.2 mousedown 1 sleep 0.2 mouseup 1");
    }

    // Opens the developer console with its row of touches in the screen's quarters (upper
    // left, upper right, lower right) and runs line in it.
    static bool runConsoleLine(ProgramRun& run, const ScreenMap& map, const std::string& line, bool open)
    {
        if (open) {
            for (const char letter : std::string("abcabccbac")) {
                const float x = letter == 'a' ? 320 : 960;
                const float y = letter == 'c' ? 200 : 560;
                if (!clickAt(run, map, x, y)) return false;
            }
        }
        // The console's box stands at three quarters of the height, over design x 400.
        if (!focusProgram(run.pid()) || !clickAt(run, map, 400, kDesignHeight * 0.75f)) return false;
        return xdotoolKeys("key --repeat 24 BackSpace") && xdotoolKeys("type '" + line + "'") &&
               xdotoolKeys("key Return") &&
               run.waitForLine("Handle command " + line, kEndSeconds);
    }

    // The life bar and the energy bar's frame inside the visible rectangle.
    static void expectDisplayInView(ProgramRun& run, const ScreenMap& map, const std::string& name)
    {
        SCOPED_TRACE(name);
        const float l = map.left();
        const float b = map.bottom();
        const float w = map.visibleWidth();
        const float h = map.visibleHeight();
        WindowPicture picture;
        const int(*const red[])[3] = {&kLifeRed};
        const int(*const frame[])[3] = {&kFrameDark, &kFrameGrey};
        // The life bar (200 x 20, its right end at w - 15, its top at h - 25) fills from the
        // right: its right quarter is red while the hero has a quarter of its health.
        const auto lifeShare = [&] { return shareNear(picture, map, l + w - 60, b + h - 42, 40, 14, red); };
        // The energy bar's frame (210 x 30, right end at w - 15, bottom at 10): its border and
        // the dark inside around the bar.
        const auto frameShare = [&] { return shareNear(picture, map, l + w - 225, b + 10, 210, 30, frame); };
        pollFor(kEndSeconds, [&] {
            picture = captureWindow(run.pid());
            return lifeShare() > 0.8 && frameShare() > 0.3;
        });
        picture.save("hud/" + name + ".png");
        EXPECT_GT(lifeShare(), 0.8) << "the life bar at the top right";
        EXPECT_GT(frameShare(), 0.3) << "the energy bar's frame at the bottom right";
    }
};

TEST_F(HudProgramTest, TheDisplayStandsInTheVisiblePartUnderEveryPolicyAndWindowShape)
{
    const std::pair<int, int> windows[] = {{1280, 720}, {1920, 1080}, {720, 1080}};
    for (const auto& [width, height] : windows) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        SCOPED_TRACE(size);
        ProgramRun run({"@f" + size}, true, {"XDG_DATA_HOME=" + home});
        const ScreenMap showAll{static_cast<float>(width), static_cast<float>(height), Policy::ShowAll};
        ASSERT_TRUE(run.waitForLine("text=start scene in r1280x800", kStartSeconds)) << run.log();
        ASSERT_TRUE(clickAt(run, showAll, kStartButton[0], kStartButton[1]));
        ASSERT_TRUE(run.waitForLine("Tarvel: hook sceneloaded A1", kEndSeconds)) << run.log();
        ASSERT_TRUE(run.waitForLine("text=three seconds into the level", kEndSeconds)) << run.log();
        expectDisplayInView(run, showAll, size + "_show_all");

        const ScreenMap noBorder{showAll.width, showAll.height, Policy::NoBorder};
        ASSERT_TRUE(runConsoleLine(run, showAll, "@RESNOBORDER", true)) << run.log();
        expectDisplayInView(run, noBorder, size + "_no_border");

        const ScreenMap fixedHeight{showAll.width, showAll.height, Policy::FixedHeight};
        ASSERT_TRUE(runConsoleLine(run, noBorder, "@RESFIXHEIGHT", false)) << run.log();
        expectDisplayInView(run, fixedHeight, size + "_fixed_height");
        closeAndExpectACleanEnd(run);
    }
}

} // namespace
