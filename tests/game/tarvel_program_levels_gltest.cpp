// Each scene of the sample game in the real program, as a player first sees it: the start scene,
// and the levels A1, A2 and A3 reached as a player reaches them (START, and CONTINUE with the
// level last played in the state file). Each loads with a clean log, is drawn over the whole
// design (no black gaps where a background is missing), shows the start scene's golden title,
// A1's burning torch or a level's head-up display, and is kept as a screenshot under the build
// tree (screenshots/levels/<name>.png) to be looked at. The display's states are kept beside
// them (screenshots/display/): the paused buttons, the open menu, both chests open and the
// game-over picture, and the hero's poses at the start, running, jumping and landing in
// screenshots/hero/. `make screenshots` copies those of A1, A3 and the menu to docs/.
#include <gtest/gtest.h>

#include "game/program_window.h"
#include "game/sample_design_points.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/base/value.h"

namespace {

using namespace vyktest;

// A rectangle of design points on the screen (left, bottom, width, height).
struct ScreenArea
{
    float left, bottom, width, height;
};

// How a player reaches a scene, the scene's own log line after which it stands as the player
// first sees it (the opening camera pan over, the first scripted line said), if it has one, and
// where on the screen it shows something in fire colours, if it does.
struct SampleScene
{
    const char* name;
    int levelIndex;                // in the level table, -1 for the start scene
    const float* button;           // the start scene's button pressed, or nullptr
    const char* settledLine;       // or nullptr
    std::optional<ScreenArea> fire;
};

const SampleScene kScenes[] = {
    // The golden letters of the title.
    {"start", -1, nullptr, "text=start scene in r1280x800", ScreenArea{170, 570, 500, 110}},
    // The torch's flame, left of the hero wherever the camera's look-ahead puts the view.
    {"A1", 0, kStartButton, "text=three seconds into the level", ScreenArea{0, 200, 280, 90}},
    {"A2", 1, kContinueButton, nullptr, std::nullopt},
    {"A3", 2, kContinueButton, "text=the keeper speaks", std::nullopt},
};

// The parts of log lines that tell of data the program could not use.
const char* const kComplaints[] = {"Can't", "Cannot", "Error", "error", "arning", "not found", "Not find",
                                   "failed", "Overload"};

// The display server of the tests gives software GL no swap control, so the window's vsync
// request is refused: that line tells of the machine, not of the game's data.
const char* const kDisplayServerLine = "Error set/unset vsync";

std::vector<std::string> complaintsIn(const std::string& log)
{
    std::vector<std::string> found;
    for (const std::string& line : linesStartingWith(log, ""))
        for (const char* complaint : kComplaints)
            if (line != kDisplayServerLine && line.find(complaint) != std::string::npos) {
                found.push_back(line);
                break;
            }
    return found;
}

// The share (0 to 1) of a design rectangle's pixels within 20 of a colour.
double shareOf(const WindowPicture& picture, float left, float bottom, float width, float height,
               const int (&colour)[3])
{
    const auto [x0, y1] = windowPointOf(left, bottom);
    const auto [x1, y0] = windowPointOf(left + width, bottom + height);
    const double all = static_cast<double>(x1 - x0) * (y1 - y0);
    return all > 0 ? picture.near(left, bottom, width, height, colour) / all : 0.0;
}

// How many pixels of the area have the colours of fire or gold: strong red, some green, little
// blue (the sky, hills, grass and skin of the sample have more blue).
std::size_t firePixels(const WindowPicture& picture, const ScreenArea& area)
{
    const auto [x0, y1] = windowPointOf(area.left, area.bottom);
    const auto [x1, y0] = windowPointOf(area.left + area.width, area.bottom + area.height);
    std::size_t count = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, picture.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, picture.width); ++x) {
            const unsigned char* p = &picture.rgb[(static_cast<std::size_t>(y) * picture.width + x) * 3];
            count += p[0] > 200 && p[1] > 60 && p[2] < 110 ? 1 : 0;
        }
    return count;
}

constexpr int kBlack[] = {0, 0, 0};
constexpr int kLifeBarRed[] = {220, 30, 30};
constexpr int kPlayGreen[] = {60, 190, 90};
constexpr int kMenuPanelBlue[] = {30, 45, 90};
constexpr int kGameOverGold[] = {250, 220, 120};
constexpr int kEmptyLifeBar[] = {30, 30, 30};

class ProgramLevelsLookTest : public ProgramUserFolderTest
{
protected:
    // The program in the level (by the state file's level last played), once the level's own
    // settled line, if it has one, is logged and its head-up display shows.
    std::unique_ptr<ProgramRun> launchInto(const SampleScene& scene, const fw::ValueMap& state = {})
    {
        writeLastPlayed(scene.name, scene.levelIndex, state);
        std::unique_ptr<ProgramRun> run = launch();
        EXPECT_TRUE(xdotoolClick(run->pid(), kContinueButton[0], kContinueButton[1]));
        EXPECT_TRUE(run->waitForLine(std::string("Tarvel: hook sceneloaded ") + scene.name, kEndSeconds))
            << run->log();
        if (scene.settledLine) {
            EXPECT_TRUE(run->waitForLine(scene.settledLine, kEndSeconds)) << run->log();
        }
        EXPECT_TRUE(pollFor(kEndSeconds, [&] { return lifeBarShown(captureWindow(run->pid())); }));
        return run;
    }

    static bool lifeBarShown(const WindowPicture& picture)
    {
        return !picture.rgb.empty() && shareOf(picture, 1080, 760, 170, 10, kLifeBarRed) > 0.9;
    }

    // The window's picture once it shows what is asked, kept as screenshots/display/<name>.png.
    template <typename Shows> WindowPicture keepWhenShown(ProgramRun& run, const std::string& name, Shows shows)
    {
        WindowPicture picture;
        EXPECT_TRUE(pollFor(kEndSeconds, [&] {
            picture = captureWindow(run.pid());
            return !picture.rgb.empty() && shows(picture);
        })) << name << " did not show\n" << run.log();
        picture.save("display/" + name + ".png");
        return picture;
    }

    // A state file, as the game writes it, whose level last played is name and whose levels
    // before it (by index) are completed, with the further entries.
    void writeLastPlayed(const std::string& name, int levelIndex, const fw::ValueMap& more = {}) const
    {
        fw::ValueMap state = more;
        state["curscene"] = fw::Value(name);
        for (int before = 0; before < levelIndex; ++before)
            state[std::to_string(before) + "_opened"] = fw::Value(true);
        ASSERT_TRUE(writeStateFile(stateFile(), state));
    }
};

TEST_F(ProgramLevelsLookTest, EachSampleSceneLoadsCleanlyAndIsDrawnWhole)
{
    for (const SampleScene& scene : kScenes) {
        SCOPED_TRACE(scene.name);
        if (scene.button == kContinueButton) writeLastPlayed(scene.name, scene.levelIndex);
        std::unique_ptr<ProgramRun> run = launch();
        if (scene.button) {
            ASSERT_TRUE(xdotoolClick(run->pid(), scene.button[0], scene.button[1]));
        }
        ASSERT_TRUE(run->waitForLine(std::string("Tarvel: hook sceneloaded ") + scene.name, kEndSeconds))
            << run->log();
        ASSERT_TRUE(pollFor(kEndSeconds, [&] {
            return !linesStartingWith(run->log(), std::string("Loaded scene ") + scene.name + " ").empty();
        })) << run->log();
        if (scene.settledLine) {
            ASSERT_TRUE(run->waitForLine(scene.settledLine, kEndSeconds)) << run->log();
        }

        // The levels show their head-up display, whose full life bar (red) stands at the top
        // right; the start scene has none.
        const bool level = scene.levelIndex >= 0;
        WindowPicture picture;
        ASSERT_TRUE(pollFor(kEndSeconds, [&] {
            picture = captureWindow(run->pid());
            return !picture.rgb.empty() && (!level || shareOf(picture, 1080, 760, 170, 10, kLifeBarRed) > 0.9);
        })) << "the head-up display did not show";
        picture.save(std::string("levels/") + scene.name + ".png");

        // Backgrounds cover the whole design: hardly a pixel of it is left black.
        EXPECT_LT(shareOf(picture, 0, 0, 1280, 800, kBlack), 0.01);
        if (scene.fire) {
            EXPECT_GT(firePixels(picture, *scene.fire), 200u) << "no fire colours where expected";
        }
        closeAndExpectACleanEnd(*run);
        EXPECT_EQ(complaintsIn(run->log()), std::vector<std::string>());
    }
}

} // namespace

namespace {

TEST_F(ProgramLevelsLookTest, TheDisplayIsKeptPausedWithItsMenuWithBothChestsOpenAndAtGameOver)
{
    {
        // A2 entered with bombs, first aid kits and a shield won in A1: both chest keys open
        // their chests, which stand side by side above the middle of the screen, the red bomb
        // and the green kit in front.
        const fw::ValueMap won{{"0_black_gun;bomb1", fw::Value("3;0")}, {"0_black_gun;bomb7", fw::Value("2;0")},
                               {"0_firstaid30;", fw::Value("2;0")}, {"0_shield;", fw::Value("1;0")}};
        std::unique_ptr<ProgramRun> run = launchInto(kScenes[2], won);
        ASSERT_TRUE(focusProgram(run->pid()));
        ASSERT_TRUE(xdotoolKeys("keydown Control_L sleep 0.05 keyup Control_L"));
        ASSERT_TRUE(xdotoolKeys("keydown Control_R sleep 0.05 keyup Control_R"));
        // The left chest shows one of its two bombs in front (red or purple), the right one its kit.
        keepWhenShown(*run, "chests", [](const WindowPicture& picture) {
            const double bomb = shareOf(picture, 540, 360, 200, 150, {200, 40, 40}) +
                                shareOf(picture, 540, 360, 200, 150, {168, 70, 200});
            return bomb > 0.02 && shareOf(picture, 540, 360, 200, 150, {60, 190, 70}) > 0.02;
        });
        // Escape pauses the level (a first press may only bring back the hidden pause button):
        // the play button (green) stands at the top left with the menu, give-up and guide
        // buttons.
        const auto paused = [](const WindowPicture& picture) {
            return shareOf(picture, 25, 735, 35, 35, kPlayGreen) > 0.3;
        };
        for (int press = 0; press < 3 && !paused(captureWindow(run->pid())); ++press) {
            ASSERT_TRUE(xdotoolKeys("keydown Escape sleep 0.1 keyup Escape"));
            pollFor(3.0, [&] { return paused(captureWindow(run->pid())); });
        }
        keepWhenShown(*run, "paused", paused);
        ASSERT_TRUE(xdotoolClick(run->pid(), kPausedMenuButton[0], kPausedMenuButton[1]));
        keepWhenShown(*run, "menu", [](const WindowPicture& picture) {
            return shareOf(picture, 150, 100, 150, 100, kMenuPanelBlue) > 0.5;
        });
        closeAndExpectACleanEnd(*run);
        EXPECT_EQ(complaintsIn(run->log()), std::vector<std::string>());
    }
    {
        // A2's hero runs left into the spikes with its last life: GAME OVER shows across the
        // upper half, above the dying hero, the life bar's frame in place and empty.
        std::unique_ptr<ProgramRun> run = launchInto(kScenes[2]);
        ASSERT_TRUE(focusProgram(run->pid()));
        ASSERT_TRUE(xdotoolKeys("keydown Left"));
        const WindowPicture picture = keepWhenShown(*run, "game_over", [](const WindowPicture& shown) {
            return shareOf(shown, 440, 560, 400, 80, kGameOverGold) > 0.05;
        });
        EXPECT_TRUE(xdotoolKeys("keyup Left"));
        EXPECT_GT(shareOf(picture, 1080, 760, 170, 10, kEmptyLifeBar), 0.9) << "the life bar's empty frame";
        closeAndExpectACleanEnd(*run);
    }
}

} // namespace

namespace {

// The hero's figure in a picture of the window: the box of its blue torso and the box of its
// red arms and legs around it, in window pixels (y down). Empty when no torso shows.
struct HeroFigure
{
    int torsoLeft = 0, torsoTop = 0, torsoRight = -1, torsoBottom = -1;
    int limbsLeft = 0, limbsTop = 0, limbsRight = -1, limbsBottom = -1;

    bool found() const { return torsoRight >= torsoLeft && limbsRight >= limbsLeft; }
    int torsoWidth() const { return torsoRight - torsoLeft + 1; }
    int torsoHeight() const { return torsoBottom - torsoTop + 1; }
    // How wide the arms and legs spread, in torso widths.
    double spread() const { return found() ? (limbsRight - limbsLeft + 1.0) / torsoWidth() : 0.0; }
    // How far the limbs reach above the torso's top, in torso heights.
    double reachAbove() const { return found() ? (torsoTop - limbsTop) / static_cast<double>(torsoHeight()) : 0.0; }
};

constexpr int kHeroTorsoBlue[] = {40, 110, 220};
constexpr int kHeroLimbRed[] = {200, 70, 50};

bool nearColour(const unsigned char* p, const int (&colour)[3])
{
    return std::abs(p[0] - colour[0]) < 25 && std::abs(p[1] - colour[1]) < 25 && std::abs(p[2] - colour[2]) < 25;
}

// The hero in the play field (between the display's top and bottom rows).
HeroFigure heroFigure(const WindowPicture& picture)
{
    HeroFigure figure;
    figure.torsoLeft = picture.width;
    figure.torsoTop = picture.height;
    const int top = picture.height / 10;
    const int bottom = picture.height * 85 / 100;
    const auto pixel = [&picture](int x, int y) {
        return &picture.rgb[(static_cast<std::size_t>(y) * picture.width + x) * 3];
    };
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (nearColour(pixel(x, y), kHeroTorsoBlue)) {
                figure.torsoLeft = std::min(figure.torsoLeft, x);
                figure.torsoRight = std::max(figure.torsoRight, x);
                figure.torsoTop = std::min(figure.torsoTop, y);
                figure.torsoBottom = std::max(figure.torsoBottom, y);
            }
    if (figure.torsoRight < figure.torsoLeft) return figure;
    const int w = figure.torsoWidth();
    const int h = figure.torsoHeight();
    figure.limbsLeft = picture.width;
    figure.limbsTop = picture.height;
    for (int y = std::max(figure.torsoTop - 2 * h, 0); y < std::min(figure.torsoBottom + 2 * h, picture.height); ++y)
        for (int x = std::max(figure.torsoLeft - 3 * w, 0); x < std::min(figure.torsoRight + 3 * w, picture.width); ++x)
            if (nearColour(pixel(x, y), kHeroLimbRed)) {
                figure.limbsLeft = std::min(figure.limbsLeft, x);
                figure.limbsRight = std::max(figure.limbsRight, x);
                figure.limbsTop = std::min(figure.limbsTop, y);
                figure.limbsBottom = std::max(figure.limbsBottom, y);
            }
    return figure;
}

TEST_F(ProgramLevelsLookTest, AJumpLiftsTheHerosArmsOverItsHead)
{
    // A3 as a player comes to it: each jump lifts the hero's arms over its head, and on the way
    // down they spread to the sides. The poses are kept as screenshots/hero/<pose>.png: the
    // hero at the start, running with Right held, rising and coming down.
    std::unique_ptr<ProgramRun> run = launchInto(kScenes[3]);
    ASSERT_TRUE(focusProgram(run->pid()));
    captureWindow(run->pid()).save("hero/start.png");
    ASSERT_TRUE(xdotoolKeys("keydown Right"));
    pollFor(3.0, [&] {
        const WindowPicture picture = captureWindow(run->pid());
        const bool running = !picture.rgb.empty() && heroFigure(picture).spread() > 2.15;
        if (running) picture.save("hero/runs.png");
        return running;
    });
    ASSERT_TRUE(xdotoolKeys("keyup Right"));

    // Each jump shows both poses for a moment; jumps go on until the rise was seen.
    bool rose = false;
    bool cameDown = false;
    for (int jump = 0; jump < 10 && !(rose && cameDown); ++jump) {
        ASSERT_TRUE(xdotoolKeys("keydown Up sleep 0.1 keyup Up"));
        pollFor(1.5, [&] {
            const WindowPicture picture = captureWindow(run->pid());
            const HeroFigure figure = picture.rgb.empty() ? HeroFigure() : heroFigure(picture);
            if (!rose && figure.found() && figure.reachAbove() > 0.4) {
                picture.save("hero/jumps.png");
                rose = true;
            } else if (rose && !cameDown && figure.found() && figure.spread() > 2.2 && figure.reachAbove() < 0.2) {
                picture.save("hero/lands.png");
                cameDown = true;
            }
            return rose && cameDown;
        });
    }
    EXPECT_TRUE(rose) << "a jump lifts the hero's arms over its head";
    closeAndExpectACleanEnd(*run);
    EXPECT_EQ(complaintsIn(run->log()), std::vector<std::string>());
}

} // namespace
