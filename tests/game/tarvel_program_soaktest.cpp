// Soak of the real program: tarvel_release "@f1280x720" under Xvfb, in a fresh user folder,
// played with real X key and pointer events (xdotool) for VYK_SOAK_SECONDS seconds (600 when
// unset; `make soak` and CI set it), from the seed VYK_SOAK_SEED (35 when unset). A tour
// through the levels by holding right opens the run; then the seeded script draws, by weight,
// actions that fit the scene the log names as running (moves, jumps, fire, chest keys, pause,
// the start scene's buttons, leaving a level). A new action is one row of the action table.
//
// The run holds when:
// - the program stays alive and answers input: in a level, pause key presses darken the window
//   under the pause curtain and the next press lifts it again (one check in a row may go
//   unanswered, say under a game-over layer; two may not, nor the last one of the run);
// - no error line reaches the log;
// - its resident memory, sampled every 10 s, stays below 1.05 x the highest sample of the first
//   minute (or of the tour, when that takes longer), so what grows after is no cache filling;
// - it closes cleanly at the end.
// The figures go to standard output.
#include <gtest/gtest.h>

#include "game/program_window.h"
#include "game/sample_design_points.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <random>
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

// Log lines that are errors, and the ones that are known and harmless here: the X server of
// the tests gives software GL no swap control, so the window's vsync request is refused.
const char* const kErrorMarks[] = {"Error",       "ERROR",         "Cannot load",
                                   "cannot load", "runtime error", "Sanitizer"};
const char* const kHarmlessErrors[] = {"Error set/unset vsync"};

// The number the environment variable holds when it lies within [low, high], else fallback.
double numberFromEnvironment(const char* name, double low, double high, double fallback)
{
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    return end && *end == '\0' && value >= low && value <= high ? value : fallback;
}

// Follows the program's log as it grows: the scene running, the scene loads, error lines.
class LogFollower
{
public:
    explicit LogFollower(std::string path) : _path(std::move(path)) {}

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
    const std::map<std::string, int>& loadsPerScene() const { return _loadsPerScene; }
    const std::vector<std::string>& errors() const { return _errors; }
    int heroLifeLines() const { return _heroLifeLines; }

private:
    void line(const std::string& text)
    {
        static const std::string loaded = "Tarvel: hook sceneloaded ";
        if (text.rfind(loaded, 0) == 0) {
            _scene = text.substr(loaded.size());
            ++_loads;
            ++_loadsPerScene[_scene];
        }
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
    std::size_t _offset = 0;
    std::string _partial;
    std::string _scene;
    int _loads = 0;
    std::map<std::string, int> _loadsPerScene;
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

// What a pause check saw; inconclusive when the scene changed meanwhile or the window was dark.
enum class Answer { Answered, Unanswered, Inconclusive };

// The driver: the program, its log, the random source and the xdotool commands.
class Soak
{
public:
    Soak(ProgramRun& run, unsigned seed) : _run(run), _log(run.logPath()), _random(seed) {}

    ProgramRun& run() { return _run; }
    LogFollower& log() { return _log; }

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
        Display* display = XOpenDisplay(nullptr);
        const Window window = display ? windowOf(display, _run.pid()) : 0;
        if (display) XCloseDisplay(display);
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

private:
    ProgramRun& _run;
    LogFollower _log;
    std::mt19937 _random;
};

// Where an action fits: the start scene, or any other scene (a level).
enum class Where { Start, Level };

struct Action
{
    const char* name;
    Where where;
    int weight;
    std::function<void(Soak&)> act;
};

const std::vector<Action>& actionTable()
{
    static const std::vector<Action> table = {
        {"run right", Where::Level, 8, [](Soak& s) { s.hold("Right", s.between(0.5, 3.0)); }},
        {"run left", Where::Level, 3, [](Soak& s) { s.hold("Left", s.between(0.3, 1.5)); }},
        {"jump", Where::Level, 4, [](Soak& s) { s.hold("Up", 0.15); }},
        {"run and jump", Where::Level, 4,
         [](Soak& s) {
             s.xdotool("keydown Right sleep 0.4 keydown Up sleep 0.2 keyup Up sleep 0.8 keyup Right");
         }},
        {"fire", Where::Level, 4, [](Soak& s) { s.hold("Shift_L", 0.1); }},
        {"left chest's next item", Where::Level, 1, [](Soak& s) { s.hold("Control_L", 0.1); }},
        {"right chest's next item", Where::Level, 1, [](Soak& s) { s.hold("Control_R", 0.1); }},
        {"use the chest item", Where::Level, 1, [](Soak& s) { s.hold("Shift_R", 0.1); }},
        {"walk by a touch", Where::Level, 1, [](Soak& s) { s.click(kOpenGround); }},
        {"leave by EXIT", Where::Level, 1,
         [](Soak& s) {
             s.click(kLevelExitButton);
             s.rest(0.5);
             s.click(kLevelExitConfirm);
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
         }},
        {"START", Where::Start, 2, [](Soak& s) { s.click(kStartButton); }},
        {"CONTINUE", Where::Start, 2, [](Soak& s) { s.click(kContinueButton); }},
        {"MENU", Where::Start, 1, [](Soak& s) { s.click(kMenuButton); }},
        {"pause key on the start scene", Where::Start, 1, [](Soak& s) { s.hold("Escape", 0.1); }},
    };
    return table;
}

// Opens the run: START, then right held through each level until the start scene runs again
// or the tour's time is up: in A1 with a throw after each run, which breaks the crates behind
// the barrier that stops the hero (a jump would float the hero, which gravity leaves alone
// there, over the door), in the other levels with jumps.
void tour(Soak& soak)
{
    ASSERT_TRUE(soak.click(kStartButton));
    const SteadyClock::time_point end =
        SteadyClock::now() +
        std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(kTourSeconds));
    while (SteadyClock::now() < end && soak.run().running()) {
        soak.log().poll();
        if (soak.log().loads() > 1 && soak.log().scene() == "start") return;
        if (soak.log().scene() == "start") {
            soak.rest(0.5);
        } else if (soak.log().scene() == "A1") {
            soak.hold("Right", 1.5);
            tapFireKey();
        } else {
            soak.xdotool("keydown Right sleep 1.5 keydown Up sleep 0.2 keyup Up sleep 0.3 keyup Right");
        }
    }
}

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
    ProgramRun run({"@f1280x720"}, true, {"XDG_DATA_HOME=" + home});
    const SteadyClock::time_point start = SteadyClock::now();
    const auto elapsed = [&] { return std::chrono::duration<double>(SteadyClock::now() - start).count(); };
    MemorySampler memory(run.pid());
    Soak soak(run, seed);
    ASSERT_TRUE(run.waitForLine("text=start scene in r1280x800", kStartSeconds)) << run.log();

    tour(soak);
    const double tourEnd = elapsed();

    std::map<std::string, int> done;
    const std::vector<Action>& table = actionTable();
    while (elapsed() < duration && run.running() && soak.unansweredInARow < 2) {
        soak.log().poll();
        const Where where = soak.log().scene() == "start" ? Where::Start : Where::Level;
        std::vector<const Action*> fitting;
        std::vector<int> weights;
        for (const Action& action : table)
            if (action.where == where) {
                fitting.push_back(&action);
                weights.push_back(action.weight);
            }
        const Action* action = soak.pick(fitting, weights);
        action->act(soak);
        ++done[action->name];
        soak.rest(soak.between(0.1, 0.6));
    }
    ASSERT_TRUE(run.running()) << "the program ended after " << elapsed() << " s:\n"
                               << lastLines(run.log(), 80);
    EXPECT_LT(soak.unansweredInARow, 2) << "two pause checks in a row got no answer";

    // A last pause check, so every run shows the program answering at its end.
    Answer last = Answer::Inconclusive;
    for (int attempt = 0; attempt < 5 && last != Answer::Answered; ++attempt) {
        soak.log().poll();
        if (soak.log().scene() == "start") {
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
    for (const auto& [name, count] : done)
        std::printf("soak: action %s x %d\n", name.c_str(), count);
    std::printf("soak: pause checks answered %d, unanswered %d, inconclusive %d\n",
                soak.answers[Answer::Answered], soak.answers[Answer::Unanswered],
                soak.answers[Answer::Inconclusive]);
    std::printf("soak: hero life lines %d\n", soak.log().heroLifeLines());
    std::printf("soak: resident memory (s:MB)");
    for (const MemorySampler::Sample& sample : samples)
        std::printf(" %.0f:%.1f", sample.seconds, sample.kilobytes / 1024.0);
    std::printf("\nsoak: highest in the first %.0f s %.1f MB, highest after %.1f MB (%+.1f%%)\n", baselineEnd,
                baseline / 1024.0, highestAfter / 1024.0,
                baseline > 0 ? 100.0 * (static_cast<double>(highestAfter) / baseline - 1.0) : 0.0);

    EXPECT_GT(baseline, 0) << "no memory sample in the first minute";
    EXPECT_GT(highestAfter, 0) << "no memory sample after the first minute";
    EXPECT_LT(static_cast<double>(highestAfter), kAllowedGrowth * static_cast<double>(baseline));
    EXPECT_TRUE(soak.log().errors().empty())
        << soak.log().errors().size() << " error lines, the first: " << soak.log().errors().front();
    EXPECT_GE(soak.log().loadsPerScene().size(), 3u)
        << "the play saw the start scene and at least two levels";
    EXPECT_EQ(exitStatus, 0) << "the program did not close cleanly";
    std::filesystem::remove_all(home);
}

} // namespace
