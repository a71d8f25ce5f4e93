// Soak of the real program: tarvel_release "@f1280x720" under Xvfb, in a fresh user folder,
// played with real X key and pointer events (xdotool) and a stand-in game pad for
// VYK_SOAK_SECONDS seconds (600 when unset; `make soak` and CI set it), from the seed
// VYK_SOAK_SEED (35 when unset). A tour opens the run: the menu once, then the three levels
// played to their doors. Then the seeded script plays actions that fit the scene the log names
// as running, each action of the table once first, then drawn by weight: moves, jumps, fire,
// chest keys, pause, the start scene's buttons, leaving a level, the menu with its sliders, its
// level grid and its replay button, deaths in A2 with and without its respawn flag taken, and
// stray input: keys that no control takes (X, Alt, Return), misfires, a pad beside the keyboard,
// a second keyboard beside the first and the program stopped for a second, and touch walks into
// the priced doors of A2 and A3. A new action is one row of the action table.
//
// The run holds when:
// - every action that has something to show showed it: a scene load, the respawn line or the
//   level loaded again for a death in the log, the menu's grid and the slider's progress in the
//   window's picture; three such actions in a row that show nothing end the run, as a script
//   that stopped acting; each action of the table was played through (not cut short by a scene
//   load it did not ask for; the script plays on past its time, for at most three minutes,
//   until each has been), and each one that shows something showed it at least once;
// - the program stays alive and answers input: in a level, pause key presses darken the window
//   under the pause curtain and the next press lifts it again (one check in a row may go
//   unanswered, say under a game-over layer; two may not, nor the last one of the run);
// - after each piece of stray input the hero still answers the keyboard: a jump or a run moves
//   it in the window (again one check in a row may go unanswered, two may not);
// - every door paid by a touch walk leads to the scene after its level;
// - no error line reaches the log;
// - its resident memory, sampled every 10 s, stays below 1.05 x the highest sample of the first
//   minute (or of the tour, when that takes longer), so what grows after is no cache filling;
// - it closes cleanly at the end.
// The figures go to standard output.
#include <gtest/gtest.h>

#include "game/program_keyboards.h"
#include "game/program_pad.h"
#include "game/program_window.h"
#include "game/sample_design_points.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <signal.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace vyktest;
using SteadyClock = std::chrono::steady_clock;

constexpr double kSampleSeconds = 10.0;
constexpr double kFirstMinute = 60.0;
constexpr double kTourSeconds = 150.0;
constexpr double kAllowedGrowth = 1.05;
// How long an action waits for what it shows: a scene load, a line, a picture.
constexpr double kLoadSeconds = 20.0;
constexpr double kShowSeconds = 8.0;
// Actions in a row that show nothing before the run counts the script as stopped.
constexpr int kMissesInARow = 3;
// The longest the script plays on past its time until each action has been played through.
constexpr double kCoverageSeconds = 180.0;

// The levels of the menu grid's first row, in column order.
const char* const kGridLevels[] = {"A1", "A2", "A3"};

// Log lines that are errors, and the ones that are known and harmless here: the X server of
// the tests gives software GL no swap control, so the window's vsync request is refused.
const char* const kErrorMarks[] = {"Error",       "ERROR",         "Cannot load",
                                   "cannot load", "runtime error", "Sanitizer"};
const char* const kHarmlessErrors[] = {"Error set/unset vsync"};
const std::string kRespawnLine = "Tarvel: hero back at the respawn point";
const std::string kA2AgainLine = "Tarvel: hook beforecene A2 -> A2.rlub";

// The number the environment variable holds when it lies within [low, high], else fallback.
double numberFromEnvironment(const char* name, double low, double high, double fallback)
{
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    return end && *end == '\0' && value >= low && value <= high ? value : fallback;
}

// Follows the program's log as it grows: the scene running, the scene loads begun and
// finished, the game's own lines counted, error lines.
class LogFollower
{
public:
    explicit LogFollower(std::string path) : _path(std::move(path)), _start(SteadyClock::now()) {}

    void poll()
    {
        std::ifstream file(_path, std::ios::binary);
        file.seekg(static_cast<std::streamoff>(_offset));
        std::string chunk((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        _offset += chunk.size();
        _partial += chunk;
        std::size_t start = 0;
        for (std::size_t end; (end = _partial.find('\n', start)) != std::string::npos; start = end + 1)
            line(_partial.substr(start, end - start));
        _partial.erase(0, start);
    }

    const std::string& scene() const { return _scene; }
    int loads() const { return _loads; }
    // Whether the last scene load finished: its "Loaded scene" line came after its hook.
    bool loadFinished() const { return _finishedLoads >= _loads; }
    const std::map<std::string, int>& loadsPerScene() const { return _loadsPerScene; }
    // Each scene load seen: the seconds since the follower began, and the scene.
    const std::vector<std::pair<double, std::string>>& loadTimes() const { return _loadTimes; }
    const std::vector<std::string>& errors() const { return _errors; }
    int heroLifeLines() const { return _heroLifeLines; }
    // How often the game's line (one beginning "Tarvel: " or "text=") came.
    int count(const std::string& text) const
    {
        const auto found = _counts.find(text);
        return found == _counts.end() ? 0 : found->second;
    }

private:
    void line(const std::string& text)
    {
        static const std::string loaded = "Tarvel: hook sceneloaded ";
        if (text.rfind(loaded, 0) == 0) {
            _scene = text.substr(loaded.size());
            ++_loads;
            ++_loadsPerScene[_scene];
            _loadTimes.emplace_back(std::chrono::duration<double>(SteadyClock::now() - _start).count(), _scene);
        }
        if (text.rfind("Loaded scene ", 0) == 0) ++_finishedLoads;
        if (text.rfind("Tarvel: ", 0) == 0 || text.rfind("text=", 0) == 0) ++_counts[text];
        if (text == "text=hero lost a life" || text == "text=hero died") ++_heroLifeLines;
        const bool harmless = std::find(std::begin(kHarmlessErrors), std::end(kHarmlessErrors), text) !=
                              std::end(kHarmlessErrors);
        if (harmless) return;
        for (const char* mark : kErrorMarks)
            if (text.find(mark) != std::string::npos) {
                _errors.push_back(text);
                return;
            }
    }

    std::string _path;
    SteadyClock::time_point _start;
    std::size_t _offset = 0;
    std::string _partial;
    std::string _scene;
    int _loads = 0;
    int _finishedLoads = 0;
    std::map<std::string, int> _loadsPerScene;
    std::vector<std::pair<double, std::string>> _loadTimes;
    std::map<std::string, int> _counts;
    std::vector<std::string> _errors;
    int _heroLifeLines = 0;
};

// The last lines of a text.
std::string lastLines(const std::string& text, int count)
{
    std::size_t at = text.size();
    for (int n = 0; n <= count && at != std::string::npos && at > 0; ++n)
        at = text.rfind('\n', at - 1);
    return at == std::string::npos ? text : text.substr(at + 1);
}

// The program's resident memory in kB, or 0 when it cannot be read.
long residentKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// Samples the resident memory every 10 s on a thread of its own, from the program's start.
class MemorySampler
{
public:
    struct Sample
    {
        double seconds;
        long kilobytes;
    };

    explicit MemorySampler(pid_t pid) : _pid(pid), _thread([this] { sample(); }) {}
    ~MemorySampler()
    {
        _stop = true;
        _thread.join();
    }

    std::vector<Sample> samples()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _samples;
    }

private:
    void sample()
    {
        const SteadyClock::time_point start = SteadyClock::now();
        for (int n = 0; !_stop; ++n) {
            const SteadyClock::time_point at = start + std::chrono::duration_cast<SteadyClock::duration>(
                                                           std::chrono::duration<double>(n * kSampleSeconds));
            while (!_stop && SteadyClock::now() < at)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (_stop) return;
            const long kilobytes = residentKilobytes(_pid);
            std::lock_guard<std::mutex> lock(_mutex);
            if (kilobytes > 0) _samples.push_back({n * kSampleSeconds, kilobytes});
        }
    }

    pid_t _pid;
    std::atomic<bool> _stop{false};
    std::mutex _mutex;
    std::vector<Sample> _samples;
    std::thread _thread;
};

// The mean brightness (0 to 1) of the program's window, from every 8th pixel; -1 when it cannot
// be read.
double windowBrightness(pid_t pid)
{
    const std::vector<unsigned long> pixels = pixelsOf(pid, 0, 0, 1280, 720);
    if (pixels.empty()) return -1.0;
    double sum = 0.0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 8, ++count)
        sum +=
            static_cast<double>(((pixels[i] >> 16) & 0xff) + ((pixels[i] >> 8) & 0xff) + (pixels[i] & 0xff));
    return sum / (3.0 * 255.0 * static_cast<double>(count));
}

// Whether the menu shows: the locks on two icons of the grid that no play opens (the sample
// ships three levels, so the sixth and ninth stay locked).
bool menuShown(const WindowPicture& picture)
{
    return lockPixels(picture, 2, 1) > 1000 && lockPixels(picture, 2, 2) > 1000;
}

// What a pause check saw; inconclusive when the scene changed meanwhile or the window was dark.
enum class Answer { Answered, Unanswered, Inconclusive };

// What an action showed: what it was for (Shown), nothing of it (Missed), nothing to show
// (Sent: moves and keys that no line or picture tells; only their sending is known), or nothing
// that counts (Interrupted: a scene load the action did not ask for came first, say the end of
// a walk that an earlier touch began).
enum class Outcome { Shown, Missed, Sent, Interrupted };

// The driver: the program, its log, the random source and the xdotool commands.
class Soak
{
public:
    Soak(ProgramRun& run, unsigned seed) : _run(run), _log(run.logPath()), _random(seed) {}

    ProgramRun& run() { return _run; }
    LogFollower& log() { return _log; }
    bool inLevel() const { return !_log.scene().empty() && _log.scene() != "start"; }

    double between(double low, double high)
    {
        return std::uniform_real_distribution<double>(low, high)(_random);
    }
    template <typename T> const T& pick(const std::vector<T>& items, const std::vector<int>& weights)
    {
        return items[std::discrete_distribution<std::size_t>(weights.begin(), weights.end())(_random)];
    }

    // One xdotool command line; keys go to the window under the pointer, so the pointer rests
    // on the window first.
    bool xdotool(const std::string& commands)
    {
        const Window window = programWindow(_run.pid());
        if (!window) return false;
        const std::string line = "xdotool mousemove --window " + std::to_string(window) + " 640 360 " +
                                 commands + " >/dev/null 2>&1";
        return std::system(line.c_str()) == 0;
    }

    bool hold(const std::string& key, double seconds)
    {
        return xdotool("keydown " + key + " sleep " + std::to_string(seconds) + " keyup " + key);
    }

    bool click(const float (&point)[2]) { return xdotoolClick(_run.pid(), point[0], point[1]); }

    void rest(double seconds)
    {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        _log.poll();
    }

    // Reads the log until done answers true or the seconds have passed; its last answer.
    template <typename Done> bool waitFor(double seconds, Done done)
    {
        return pollFor(seconds, [&] {
            _log.poll();
            return done();
        });
    }

    // Waits for a scene load after the loads counted before to finish, then lets the scene
    // settle; true when the scene then running is the one named (any, when empty).
    bool waitForLoad(int loadsBefore, const std::string& scene)
    {
        const bool loaded =
            waitFor(kLoadSeconds, [&] { return _log.loads() > loadsBefore && _log.loadFinished(); });
        rest(1.0);
        return loaded && (scene.empty() || _log.scene() == scene);
    }

    // Shown when shown; else Interrupted when a scene load came since the loads counted
    // before, Missed when none did.
    Outcome judged(bool shown, int loadsBefore)
    {
        _log.poll();
        if (shown) return Outcome::Shown;
        return _log.loads() != loadsBefore ? Outcome::Interrupted : Outcome::Missed;
    }

    // Opens the menu: on the start scene by its MENU button, in a level by the display's menu
    // button, which shows while the level is paused (a pause key press pauses, or brings back a
    // hidden pause button first).
    bool openMenu()
    {
        _log.poll();
        const auto shown = [&] { return menuShown(captureWindow(_run.pid())); };
        if (!inLevel()) return click(kMenuButton) && pollFor(kShowSeconds, shown);
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (click(kPausedMenuButton) && pollFor(3.0, shown)) return true;
            hold("Escape", 0.1);
            rest(0.5);
        }
        return false;
    }

    // Closes the menu with its close button; a level, which the menu found paused, is resumed.
    bool closeMenu()
    {
        click(kCloseButton);
        const bool closed = pollFor(kShowSeconds, [&] { return !menuShown(captureWindow(_run.pid())); });
        if (inLevel()) hold("Escape", 0.1);
        rest(0.3);
        return closed;
    }

    // Sets the slider of the menu's volume button to a drawn fraction of its track: the slider
    // shows its progress up to there and none beyond.
    Outcome setSlider(const float (&button)[2])
    {
        const int loads = _log.loads();
        if (!openMenu()) return judged(false, loads);
        click(button);
        rest(0.5);
        const float fraction = static_cast<float>(between(0.2, 0.8));
        const float at[] = {kTrackLeft + fraction * kTrackWidth, button[1]};
        click(at);
        const bool set = pollFor(kShowSeconds, [&] {
            const WindowPicture picture = captureWindow(_run.pid());
            return sliderProgressPixels(picture, button[1], 0.02f, fraction - 0.08f) > 50 &&
                   sliderProgressPixels(picture, button[1], fraction + 0.08f, 0.98f) == 0;
        });
        click(button);
        rest(0.3);
        return judged(closeMenu() && set, loads);
    }

    // The menu opened, then closed again.
    Outcome openAndCloseMenu()
    {
        const int loads = _log.loads();
        return judged(openMenu() && closeMenu(), loads);
    }

    // Opens a level through the menu's grid: one drawn from the open icons of its first row, or
    // the one named. Shown once that level runs.
    Outcome openLevelFromGrid(const std::string& wanted = {})
    {
        const int loadsBefore = _log.loads();
        if (!openMenu()) return judged(false, loadsBefore);
        const WindowPicture grid = captureWindow(_run.pid());
        std::vector<int> open;
        for (int column = 0; column < 3; ++column)
            if (lockPixels(grid, column) < 100 && (wanted.empty() || wanted == kGridLevels[column]))
                open.push_back(column);
        if (open.empty()) {
            closeMenu();
            return judged(false, loadsBefore);
        }
        const int column = pick(open, std::vector<int>(open.size(), 1));
        const float icon[] = {kFirstLevelIcon[0] + kLevelIconSpacing * static_cast<float>(column),
                              kFirstLevelIcon[1]};
        const int loads = _log.loads();
        if (loads != loadsBefore) return Outcome::Interrupted;
        click(icon);
        return waitForLoad(loads, kGridLevels[column]) ? Outcome::Shown : Outcome::Missed;
    }

    // The menu's replay button in a level: the same level loads again.
    Outcome replay()
    {
        const std::string level = _log.scene();
        const int loadsBefore = _log.loads();
        if (!openMenu()) return judged(false, loadsBefore);
        const int loads = _log.loads();
        if (loads != loadsBefore) return Outcome::Interrupted;
        click(kReplayButton);
        return waitForLoad(loads, level) ? Outcome::Shown : Outcome::Missed;
    }

    // A2 fresh from the grid, the hero at its start; with the flag taken when asked (the hero
    // runs right past it). Then the hero runs left into the spikes until the death shows: the
    // hero back at the flag, or A2 loaded again. Shown when the death ended the way the flag
    // says.
    Outcome deathInA2(bool withRespawnPoint)
    {
        const Outcome fresh = openLevelFromGrid("A2");
        if (fresh != Outcome::Shown) return fresh;
        if (withRespawnPoint) {
            hold("Right", 0.7);
            rest(0.5);
        }
        const int respawns = _log.count(kRespawnLine);
        const int reloads = _log.count(kA2AgainLine);
        const int loads = _log.loads();
        xdotool("keydown Left");
        waitFor(kShowSeconds,
                [&] { return _log.count(kRespawnLine) > respawns || _log.count(kA2AgainLine) > reloads; });
        xdotool("keyup Left");
        const bool respawned = _log.count(kRespawnLine) > respawns;
        const bool reloaded = _log.count(kA2AgainLine) > reloads && waitForLoad(loads, "A2");
        if (!reloaded && _log.loads() != loads) return Outcome::Interrupted;
        return (withRespawnPoint ? respawned && !reloaded : reloaded && !respawned) ? Outcome::Shown
                                                                                    : Outcome::Missed;
    }

    // Pause key presses in a level: the window darkens under the pause curtain (the first press
    // may only bring back a hidden pause button), and the next press lifts it again.
    Answer pauseAndResume()
    {
        _log.poll();
        const int loads = _log.loads();
        const double before = windowBrightness(_run.pid());
        // A window too dark to darken further (a fade, a load) says nothing either way.
        if (before < 0.05) return Answer::Inconclusive;
        const auto sceneChanged = [&] {
            _log.poll();
            return _log.loads() != loads;
        };
        bool dark = false;
        for (int press = 0; press < 2 && !dark && !sceneChanged(); ++press) {
            hold("Escape", 0.1);
            dark = pollFor(8.0, [&] { return windowBrightness(_run.pid()) < 0.65 * before; });
        }
        if (sceneChanged()) return Answer::Inconclusive;
        if (!dark) return Answer::Unanswered;
        hold("Escape", 0.1);
        const bool light = pollFor(8.0, [&] { return windowBrightness(_run.pid()) > 0.85 * before; });
        if (sceneChanged()) return Answer::Inconclusive;
        return light ? Answer::Answered : Answer::Unanswered;
    }

    std::map<Answer, int> answers;
    int unansweredInARow = 0;
    // The hero checks after stray input, and the pad plugged in beside the keyboard.
    std::map<Answer, int> heroAnswers;
    int heroUnansweredInARow = 0;
    StandInPad* pad = nullptr;
    // A keyboard beside xdotool's, added at its first use and removed with the soak.
    std::unique_ptr<TestKeyboard> secondKeyboard;

private:
    ProgramRun& _run;
    LogFollower _log;
    std::mt19937 _random;
};

// A click that leads to a scene load: shown when one follows.
Outcome clickToLoad(Soak& soak, const float (&point)[2])
{
    const int loads = soak.log().loads();
    soak.click(point);
    return soak.waitForLoad(loads, "") ? Outcome::Shown : Outcome::Missed;
}

Outcome sent(bool ok)
{
    return ok ? Outcome::Sent : Outcome::Missed;
}

// ---- Stray input and the hero's answer ----------------------------------------------------

// The hero's red shirt in the window: where the middle of its pixels lies, and how many there
// are (none when the hero is not to be seen).
struct HeroSpot
{
    std::size_t pixels = 0;
    double x = 0.0;
    double y = 0.0;
};

constexpr int kHeroShirt[] = {200, 70, 50};

HeroSpot heroSpot(pid_t pid)
{
    const WindowPicture picture = captureWindow(pid);
    HeroSpot spot;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const unsigned char* p = &picture.rgb[(static_cast<std::size_t>(y) * picture.width + x) * 3];
            bool close = true;
            for (int c = 0; c < 3; ++c)
                close = close && std::abs(p[c] - kHeroShirt[c]) <= 12;
            if (!close) continue;
            ++spot.pixels;
            spot.x += x;
            spot.y += y;
        }
    if (spot.pixels > 0) {
        spot.x /= static_cast<double>(spot.pixels);
        spot.y /= static_cast<double>(spot.pixels);
    }
    return spot;
}

// Whether the hero answers the keyboard: Up makes it jump, else Right held makes it run; either
// moves its shirt in the window (the camera follows it with a lag). Inconclusive when the hero
// cannot be seen or the scene changed meanwhile.
Answer heroAnswers(Soak& soak)
{
    soak.rest(0.3);
    const int loads = soak.log().loads();
    const HeroSpot before = heroSpot(soak.run().pid());
    if (before.pixels < 20) return Answer::Inconclusive;
    const auto moved = [&] {
        const HeroSpot now = heroSpot(soak.run().pid());
        return now.pixels >= 20 && std::hypot(now.x - before.x, now.y - before.y) > 8.0;
    };
    soak.xdotool("keydown Up sleep 0.15 keyup Up");
    bool answered = pollFor(3.0, moved);
    if (!answered) {
        soak.xdotool("keydown Right");
        answered = pollFor(3.0, moved);
        soak.xdotool("keyup Right");
    }
    soak.log().poll();
    if (soak.log().loads() != loads) return Answer::Inconclusive;
    return answered ? Answer::Answered : Answer::Unanswered;
}

// Counts the hero's answer after the stray input named; Shown when it answered.
Outcome checkHero(Soak& soak, const char* after)
{
    const Answer answer = heroAnswers(soak);
    ++soak.heroAnswers[answer];
    if (answer == Answer::Unanswered) {
        ++soak.heroUnansweredInARow;
        std::printf("soak: the hero did not answer the keyboard after %s in %s\n", after,
                    soak.log().scene().c_str());
    } else if (answer == Answer::Answered) {
        soak.heroUnansweredInARow = 0;
    }
    return answer == Answer::Answered ? Outcome::Shown
                                      : answer == Answer::Unanswered ? Outcome::Missed : Outcome::Sent;
}

// X, Alt and Return, which no control takes, while Right is held and after.
Outcome strayKeys(Soak& soak)
{
    soak.xdotool("keydown Right sleep 0.2 key x alt Return keyup Right");
    soak.xdotool("key x alt Return");
    return checkHero(soak, "keys no control takes");
}

// The fire key four times in quick succession: the shots the pause between throws or a used-up
// bomb count refuses misfire.
Outcome misfires(Soak& soak)
{
    soak.xdotool("key --delay 250 Shift_L Shift_L Shift_L Shift_L");
    return checkHero(soak, "misfires");
}

// The stand-in pad plugged in (on its first use) runs right with its D-pad and presses START,
// which no control takes; the keyboard then still steers the hero.
Outcome padBesideTheKeyboard(Soak& soak)
{
    if (!soak.pad) return Outcome::Missed;
    const auto connected = [&] { return ProgramRun::hasLine(soak.run().log(), "Game controller connected id:1"); };
    if (!connected()) {
        soak.pad->set({});
        if (!pollFor(kShowSeconds, connected)) return Outcome::Missed;
    }
    soak.pad->set({SDL_CONTROLLER_BUTTON_DPAD_RIGHT});
    soak.rest(0.8);
    soak.pad->set({});
    soak.rest(0.3);
    soak.pad->set({SDL_CONTROLLER_BUTTON_START});
    soak.rest(0.3);
    soak.pad->set({});
    return checkHero(soak, "the pad");
}

// A second keyboard, plugged in at its first use, runs right and presses X and Return, which
// no control takes; the first keyboard then still steers the hero. In A1 the second keyboard
// steers the buddy; in the other levels, which have one player character, it shares the hero.
Outcome secondKeyboardBesideTheFirst(Soak& soak)
{
    if (!soak.secondKeyboard)
        soak.secondKeyboard = TestKeyboard::added("Tarvel soak keyboard " + std::to_string(::getpid()));
    if (!soak.secondKeyboard) return Outcome::Missed;
    TestKeyboard& keyboard = *soak.secondKeyboard;
    keyboard.down(XK_Right);
    soak.rest(0.8);
    keyboard.up(XK_Right);
    keyboard.tap(XK_x);
    keyboard.tap(XK_Return);
    return checkHero(soak, "a second keyboard");
}

// The program stopped for about a second while Right is held, as a busy machine may stop it.
Outcome stoppedForASecond(Soak& soak)
{
    soak.xdotool("keydown Right");
    ::kill(soak.run().pid(), SIGSTOP);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ::kill(soak.run().pid(), SIGCONT);
    soak.xdotool("keyup Right");
    return checkHero(soak, "a stop");
}

// The touch walks into priced doors: how many doors were paid, and how many of those never
// led to the scene after their level.
struct PricedDoorTally
{
    int paid = 0;
    int notLeft = 0;
};

PricedDoorTally& pricedDoorTally()
{
    static PricedDoorTally tally;
    return tally;
}

// The scene a priced door leads to from each level that the touch walks play.
const std::map<std::string, std::string> kSceneAfterDoor = {{"A2", "A3"}, {"A3", "start"}};

// A2 or A3 fresh from the grid, then the ground clicked 16 times, about 0.4 s apart, as a player
// taps the way along: the hero walks over the level's coins into its priced door, and the clicks
// go on while it walks in. A paid door must lead to the next scene: shown when it did, counted
// as a door not left when it did not. Without the money the door refuses, and nothing shows.
Outcome touchWalksIntoAPricedDoor(Soak& soak)
{
    const std::string level = soak.pick(std::vector<std::string>{"A2", "A3"}, {1, 1});
    const std::string next = kSceneAfterDoor.at(level);
    const Outcome fresh = soak.openLevelFromGrid(level);
    if (fresh != Outcome::Shown) return fresh;
    const std::string completedLine = "Tarvel: level " + level + " completed, on to " + next;
    const int completedBefore = soak.log().count(completedLine);
    const int loads = soak.log().loads();
    for (int click = 0; click < 16 && soak.log().loads() == loads; ++click)
        soak.click(kOpenGround);
    soak.rest(0.5);
    if (soak.log().count(completedLine) == completedBefore)
        return soak.log().loads() != loads ? Outcome::Interrupted : Outcome::Sent;
    ++pricedDoorTally().paid;
    if (soak.waitForLoad(loads, next)) return Outcome::Shown;
    ++pricedDoorTally().notLeft;
    std::printf("soak: the paid door of %s did not lead to %s\n", level.c_str(), next.c_str());
    return Outcome::Missed;
}

// Where an action fits: the start scene, a level (any scene but start) or either.
enum class Where { Start, Level, Any };

struct Action
{
    const char* name;
    Where where;
    int weight;
    std::function<Outcome(Soak&)> act;
};

const std::vector<Action>& actionTable()
{
    static const std::vector<Action> table = {
        {"run right", Where::Level, 8, [](Soak& s) { return sent(s.hold("Right", s.between(0.5, 3.0))); }},
        {"run left", Where::Level, 3, [](Soak& s) { return sent(s.hold("Left", s.between(0.3, 1.5))); }},
        {"jump", Where::Level, 4, [](Soak& s) { return sent(s.hold("Up", 0.15)); }},
        {"run and jump", Where::Level, 4,
         [](Soak& s) {
             return sent(
                 s.xdotool("keydown Right sleep 0.4 keydown Up sleep 0.2 keyup Up sleep 0.8 keyup Right"));
         }},
        {"fire", Where::Level, 4, [](Soak& s) { return sent(s.hold("Shift_L", 0.1)); }},
        {"left chest's next item", Where::Level, 1, [](Soak& s) { return sent(s.hold("Control_L", 0.1)); }},
        {"right chest's next item", Where::Level, 1, [](Soak& s) { return sent(s.hold("Control_R", 0.1)); }},
        {"use the chest item", Where::Level, 1, [](Soak& s) { return sent(s.hold("Shift_R", 0.1)); }},
        {"keys no control takes", Where::Level, 1, strayKeys},
        {"misfires", Where::Level, 1, misfires},
        {"a pad beside the keyboard", Where::Level, 1, padBesideTheKeyboard},
        {"a second keyboard beside the first", Where::Level, 1, secondKeyboardBesideTheFirst},
        {"the program stopped for a second", Where::Level, 1, stoppedForASecond},
        {"walk by a touch", Where::Level, 1, [](Soak& s) { return sent(s.click(kOpenGround)); }},
        {"leave by EXIT", Where::Level, 1,
         [](Soak& s) {
             const int loads = s.log().loads();
             s.click(kLevelExitButton);
             s.rest(0.5);
             s.click(kLevelExitConfirm);
             return s.judged(s.waitForLoad(loads, "start"), loads);
         }},
        {"pause and resume", Where::Level, 2,
         [](Soak& s) {
             const Answer answer = s.pauseAndResume();
             ++s.answers[answer];
             if (answer == Answer::Unanswered) {
                 ++s.unansweredInARow;
                 std::printf("soak: no answer to the pause key in %s\n", s.log().scene().c_str());
             } else if (answer == Answer::Answered) {
                 s.unansweredInARow = 0;
             }
             return answer == Answer::Answered ? Outcome::Shown : Outcome::Sent;
         }},
        {"menu opened and closed", Where::Any, 1, [](Soak& s) { return s.openAndCloseMenu(); }},
        {"music slider", Where::Any, 1, [](Soak& s) { return s.setSlider(kMusicButton); }},
        {"sound slider", Where::Any, 1, [](Soak& s) { return s.setSlider(kSoundButton); }},
        {"level from the grid", Where::Any, 2, [](Soak& s) { return s.openLevelFromGrid(); }},
        {"replay", Where::Level, 1, [](Soak& s) { return s.replay(); }},
        {"touch walks into a priced door", Where::Any, 2, touchWalksIntoAPricedDoor},
        {"death in A2 without the respawn point", Where::Any, 1, [](Soak& s) { return s.deathInA2(false); }},
        {"death in A2 at the respawn point", Where::Any, 1, [](Soak& s) { return s.deathInA2(true); }},
        {"START", Where::Start, 2, [](Soak& s) { return clickToLoad(s, kStartButton); }},
        {"CONTINUE", Where::Start, 2, [](Soak& s) { return clickToLoad(s, kContinueButton); }},
        {"pause key on the start scene", Where::Start, 1,
         [](Soak& s) { return sent(s.hold("Escape", 0.1)); }},
    };
    return table;
}

// Opens the run: the menu with both slider panels shown once, so that its pictures are loaded
// as early as the levels' are; then START, and each level played to its door until the start
// scene runs again or the tour's time is up. In A1 right held runs the hero to the barrier and a
// throw breaks the crates behind it; in the other levels right held runs it into the door (a jump
// might carry it over).
void tour(Soak& soak)
{
    ASSERT_TRUE(soak.openMenu()) << "the menu did not show";
    soak.click(kMusicButton);
    soak.click(kSoundButton);
    ASSERT_TRUE(soak.closeMenu()) << "the menu did not close";
    ASSERT_TRUE(soak.click(kStartButton));
    const SteadyClock::time_point end =
        SteadyClock::now() +
        std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(kTourSeconds));
    while (SteadyClock::now() < end && soak.run().running()) {
        soak.log().poll();
        if (soak.log().loads() > 1 && soak.log().scene() == "start") return;
        if (!soak.inLevel()) {
            soak.rest(0.5);
            continue;
        }
        const bool inA1 = soak.log().scene() == "A1";
        soak.hold("Right", 1.5);
        if (inA1) soak.hold("Shift_L", 0.1);
    }
}

// What the script did with one action.
struct Tally
{
    int played = 0;
    int shown = 0;
    int missed = 0;
    int interrupted = 0;

    int playedThrough() const { return played - interrupted; }
};

TEST(ProgramSoak, ASeededPlayKeepsTheProgramAliveAnsweringAndItsMemoryFlat)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    if (!haveXdotool()) GTEST_SKIP() << "xdotool is not installed (tools/install-deps.sh installs it)";
    const double duration = numberFromEnvironment("VYK_SOAK_SECONDS", 30.0, 24 * 3600.0, 600.0);
    const unsigned seed =
        static_cast<unsigned>(numberFromEnvironment("VYK_SOAK_SEED", 0.0, 4294967295.0, 35.0));

    const std::string home = ::testing::TempDir() + "tarvel_soak_" + std::to_string(::getpid());
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home + "/Tarvel");
    StandInPad pad(home);
    std::vector<std::string> environment = pad.environment();
    environment.push_back("XDG_DATA_HOME=" + home);
    ProgramRun run({"@f1280x720"}, true, environment);
    const SteadyClock::time_point start = SteadyClock::now();
    const auto elapsed = [&] { return std::chrono::duration<double>(SteadyClock::now() - start).count(); };
    MemorySampler memory(run.pid());
    Soak soak(run, seed);
    soak.pad = &pad;
    ASSERT_TRUE(run.waitForLine("text=start scene in r1280x800", kStartSeconds)) << run.log();

    tour(soak);
    const double tourEnd = elapsed();

    // Each action is played through once (an interrupted one is played again) before any is
    // drawn by weight: first those of the scene running (start or level), then those that fit
    // either, so that none waits for a scene that a draw may not bring back soon.
    std::map<std::string, Tally> tallies;
    int missedInARow = 0;
    const std::vector<Action>& table = actionTable();
    const auto everyActionPlayedThrough = [&] {
        return std::all_of(table.begin(), table.end(),
                           [&](const Action& action) { return tallies[action.name].playedThrough() > 0; });
    };
    while (run.running() && soak.unansweredInARow < 2 && soak.heroUnansweredInARow < 2 &&
           missedInARow < kMissesInARow) {
        if (elapsed() >= duration && (everyActionPlayedThrough() || elapsed() >= duration + kCoverageSeconds))
            break;
        soak.log().poll();
        const Where where = soak.inLevel() ? Where::Level : Where::Start;
        std::vector<const Action*> fitting;
        std::vector<int> weights;
        for (const Where tier : {where, Where::Any}) {
            for (const Action& action : table)
                if (action.where == tier && tallies[action.name].playedThrough() == 0) {
                    fitting.push_back(&action);
                    weights.push_back(1);
                }
            if (!fitting.empty()) break;
        }
        if (fitting.empty())
            for (const Action& action : table)
                if (action.where == where || action.where == Where::Any) {
                    fitting.push_back(&action);
                    weights.push_back(action.weight);
                }
        const Action* action = soak.pick(fitting, weights);
        const Outcome outcome = action->act(soak);
        Tally& tally = tallies[action->name];
        ++tally.played;
        if (outcome == Outcome::Shown) {
            ++tally.shown;
            missedInARow = 0;
        } else if (outcome == Outcome::Missed) {
            ++tally.missed;
            ++missedInARow;
            std::printf("soak: %s showed nothing in %s at %.0f s\n", action->name, soak.log().scene().c_str(),
                        elapsed());
        } else if (outcome == Outcome::Interrupted) {
            ++tally.interrupted;
        }
        soak.rest(soak.between(0.1, 0.6));
    }
    ASSERT_TRUE(run.running()) << "the program ended after " << elapsed() << " s:\n"
                               << lastLines(run.log(), 80);
    EXPECT_LT(soak.unansweredInARow, 2) << "two pause checks in a row got no answer";
    EXPECT_LT(soak.heroUnansweredInARow, 2) << "the hero twice in a row did not answer after stray input";
    EXPECT_LT(missedInARow, kMissesInARow)
        << "the script stopped acting: " << missedInARow << " actions in a row showed nothing";

    // A last pause check, so every run shows the program answering at its end.
    Answer last = Answer::Inconclusive;
    for (int attempt = 0; attempt < 5 && last != Answer::Answered; ++attempt) {
        soak.log().poll();
        if (!soak.inLevel()) {
            soak.click(kContinueButton);
            soak.rest(3.0);
            continue;
        }
        last = soak.pauseAndResume();
        ++soak.answers[last];
    }
    EXPECT_EQ(last, Answer::Answered) << "the pause key got no answer at the end";

    const std::vector<MemorySampler::Sample> samples = memory.samples();
    const double baselineEnd = std::max(kFirstMinute, tourEnd);
    long baseline = 0;
    long highestAfter = 0;
    for (const MemorySampler::Sample& sample : samples) {
        long& highest = sample.seconds <= baselineEnd ? baseline : highestAfter;
        highest = std::max(highest, sample.kilobytes);
    }

    closeWindowOf(run.pid());
    const int exitStatus = run.waitForExit(kEndSeconds);
    soak.log().poll();

    std::printf("soak: %.0f s, seed %u, tour %.0f s\n", elapsed(), seed, tourEnd);
    for (const auto& [scene, count] : soak.log().loadsPerScene())
        std::printf("soak: scene %s loaded %d times\n", scene.c_str(), count);
    std::printf("soak: scene loads (s:scene)");
    for (const auto& [seconds, scene] : soak.log().loadTimes()) std::printf(" %.0f:%s", seconds, scene.c_str());
    std::printf("\n");
    for (const auto& [name, tally] : tallies)
        std::printf("soak: action %s x %d (shown %d, missed %d, interrupted %d)\n", name.c_str(),
                    tally.played, tally.shown, tally.missed, tally.interrupted);
    std::printf("soak: pause checks answered %d, unanswered %d, inconclusive %d\n",
                soak.answers[Answer::Answered], soak.answers[Answer::Unanswered],
                soak.answers[Answer::Inconclusive]);
    std::printf("soak: hero checks after stray input answered %d, unanswered %d, inconclusive %d\n",
                soak.heroAnswers[Answer::Answered], soak.heroAnswers[Answer::Unanswered],
                soak.heroAnswers[Answer::Inconclusive]);
    std::printf("soak: hero life lines %d, respawns %d\n", soak.log().heroLifeLines(),
                soak.log().count(kRespawnLine));
    std::printf("soak: priced doors paid by touch walks %d, not left %d\n", pricedDoorTally().paid,
                pricedDoorTally().notLeft);
    std::printf("soak: resident memory (s:MB)");
    for (const MemorySampler::Sample& sample : samples)
        std::printf(" %.0f:%.1f", sample.seconds, sample.kilobytes / 1024.0);
    std::printf("\nsoak: highest in the first %.0f s %.1f MB, highest after %.1f MB (%+.1f%%)\n", baselineEnd,
                baseline / 1024.0, highestAfter / 1024.0,
                baseline > 0 ? 100.0 * (static_cast<double>(highestAfter) / baseline - 1.0) : 0.0);

    for (const Action& action : table) {
        const Tally& tally = tallies[action.name];
        EXPECT_GT(tally.playedThrough(), 0) << action.name << " was never played through";
        if (tally.missed > 0) {
            EXPECT_GT(tally.shown, 0) << action.name << " never showed what it was for";
        }
    }
    EXPECT_EQ(pricedDoorTally().notLeft, 0) << "a paid door did not lead on";
    EXPECT_GT(baseline, 0) << "no memory sample in the first minute";
    EXPECT_GT(highestAfter, 0) << "no memory sample after the first minute";
    EXPECT_LT(static_cast<double>(highestAfter), kAllowedGrowth * static_cast<double>(baseline));
    EXPECT_TRUE(soak.log().errors().empty())
        << soak.log().errors().size() << " error lines, the first: " << soak.log().errors().front();
    EXPECT_GE(soak.log().loadsPerScene().size(), 4u) << "the play saw the start scene and the three levels";
    EXPECT_EQ(exitStatus, 0) << "the program did not close cleanly";
    std::filesystem::remove_all(home);
}

} // namespace
