// Frame cost of the sample game's levels. Every level of the level table whose scene the sample
// data holds is loaded headless as the program loads it (the game's launch callback, its hooks,
// the hero and the display, the sample resources), then plays 600 frames of 1/60 s of one
// scripted play: the hero runs right, jumps every 1.5 s and fires every second, each key pressed
// and released through the headless window's key queue, so it travels the engine's input path
// (input layer, key sockets, the game's key table, the hero's handlers). Each frame is one turn
// of the program's run loop (the director's frame, the event poll and the engine's poll
// callback), timed alone; the figures are their mean and 99th percentile. A play that reaches
// the level's exit loads the level again and goes on ("exits" counts them); the frame that
// left the level is not counted.
//
// The reference, measured in the same run on the same level freshly loaded: its bare parts,
// 600 frames of its physics world stepped alone as the scene steps it, and of its particle
// systems and skeletons updated alone, with nothing drawn, scheduled or dispatched. "ratio" is
// the mean frame over the mean of the parts' frame.
//
// The log goes nowhere (its lines are counted), message boxes are counted and dismissed, and
// the loader's settle wait gets a clock that has always run out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/app/application.h"
#include "engine/core/app/application_state.h"
#include "engine/core/app/game_window.h"
#include "engine/core/app/resources.h"
#include "engine/core/input/input_enabling.h"
#include "engine/core/scene/scene_loading.h"
#include "engine/core/scene/vyk_scene.h"
#include "framework/base/autorelease_pool.h"
#include "framework/base/file_utils.h"
#include "framework/base/log.h"
#include "framework/particles/particle_system.h"
#include "framework/physics/physics_world.h"
#include "framework/runtime/director.h"
#include "framework/runtime/event_keyboard.h"
#include "framework/spine/skeleton_animation.h"
#include "framework/window/glview_headless.h"
#include "game/app/game_hooks.h"
#include "game/app/game_launch.h"
#include "game/state/game_state_shell.h"
#include "game/state/level_table.h"
#include "platform/message_box.h"

namespace {

namespace fs = std::filesystem;
using Key = fw::EventKeyboard::KeyCode;
using Clock = std::chrono::steady_clock;

constexpr int kFrames = 600;
constexpr float kFrameSeconds = 1.0f / 60.0f;

long logLines = 0;
long messageBoxes = 0;

// The game as the program launches it, on a headless 1280 x 800 view with a scripted clock.
struct Game
{
    std::string writable;
    fw::GLViewHeadless* view = nullptr;
    std::unique_ptr<vyk_Application> application;
    double clock = 0.0;

    Game()
    {
        fw::setLogSink([](const std::string&) { ++logLines; });
        platform::setMessageBoxHandler([](const std::string&, const std::string&) { ++messageBoxes; });
        writable = (fs::temp_directory_path() / ("tarvel_bench_level_frame_" + std::to_string(::getpid())))
                       .string() +
                   "/";
        fs::create_directories(writable);

        fw::Director* director = fw::Director::getInstance();
        view = fw::GLViewHeadless::createWithRect("bench", fw::Rect(0.0f, 0.0f, 1280.0f, 800.0f));
        view->retain();
        view->setDesignResolutionSize(1280.0f, 800.0f, fw::ResolutionPolicy::SHOW_ALL);
        view->setPollHook([] { vykcom_RunPollCallback(); });
        director->setOpenGLView(view);
        director->setFrameClock([this] { return clock; });
        application = std::make_unique<vyk_Application>("Tarvel", GameLaunchCallback);
        vykcom_SetAppState(vykAppState_Running);
        vykcom_SetSleepTillClock([] {
            static double waited = 0.0;
            return waited += 1.0;
        });

        fw::FileUtils::getInstance()->setDefaultResourceRootPath(std::string(VYK_DATA_DIR) + "/");
        vykcom_InitResourceFolders();
        vykcom_ApplySearchPaths();
        vykcom_SelectResolution(vykcom_FindResolution("r1280x800"));
        fw::FileUtils::getInstance()->setWritablePath(writable);
        EnsureGameStateShell();
    }

    ~Game()
    {
        vykcom_SetPollCallback({});
        vykcom_TeardownScene(nullptr);
        ReleaseGameStateShell();
        ResetGameGlobals();
        application.reset();
        fw::Director::destroyInstance();
        view->release();
        fw::PoolManager::getInstance()->getCurrentPool()->clear();
        vykcom_SetCurrentScene(nullptr);
        vykcom_SetSleepTillClock({});
        fs::remove_all(writable);
    }

    // One turn of the run loop, as the program's application runs it.
    void frame()
    {
        clock += kFrameSeconds;
        fw::Director* director = fw::Director::getInstance();
        director->mainLoop();
        if (!director->isPurged()) view->pollEvents();
    }

    // Loads the level as a player reaches it, every level before it completed, and runs its
    // first frame (the loader's deferred start); null when the level did not load.
    vyk_Scene* load(const std::string& name)
    {
        for (int index = 0; index < FindLevelIndex(name); ++index)
            g_GameStateShell->SetLevelOpened(GetLevelEntry(index).sceneName, true);
        vyk_Scene* scene = vykcom_LoadScene(name.c_str(), "rlub", false, nullptr, nullptr);
        if (scene) frame();
        return vykcom_GetCurrentScene() == scene ? scene : nullptr;
    }
};

Game* game = nullptr;

// The scripted play: the keys held at each frame. Right is held throughout, up for a jump
// every 1.5 s, left shift (fire) for a shot every second.
struct Play
{
    struct Control
    {
        Key key;
        bool (*held)(int frame);
        bool down = false;
    };
    std::vector<Control> controls{
        {Key::KEY_RIGHT_ARROW, [](int) { return true; }},
        {Key::KEY_UP_ARROW, [](int frame) { return frame % 90 >= 30 && frame % 90 < 36; }},
        {Key::KEY_LEFT_SHIFT, [](int frame) { return frame % 60 >= 45 && frame % 60 < 47; }},
    };

    // Queues the presses and releases that bring the keys to what the frame holds.
    void queue(fw::GLViewHeadless* view, int frame)
    {
        for (Control& control : controls)
            if (control.held(frame) != control.down) {
                control.down = !control.down;
                view->queueKey(control.key, control.down);
            }
    }

    // Lets every held key go (queued), so that a level loaded next starts with none held.
    void releaseAll(fw::GLViewHeadless* view)
    {
        for (Control& control : controls)
            if (control.down) {
                control.down = false;
                view->queueKey(control.key, false);
            }
    }
};

// The level's particle systems and skeletons, held for the parts' run.
struct Parts
{
    fw::PhysicsWorld* world = nullptr;
    std::vector<fw::Node*> particles;
    std::vector<fw::Node*> skeletons;

    explicit Parts(vyk_Scene* scene)
    {
        world = scene->getPhysicsWorld();
        collect(scene);
    }
    ~Parts()
    {
        for (fw::Node* node : particles)
            node->release();
        for (fw::Node* node : skeletons)
            node->release();
    }
    Parts(const Parts&) = delete;
    Parts& operator=(const Parts&) = delete;

    void collect(fw::Node* node)
    {
        if (dynamic_cast<fw::ParticleSystem*>(node)) {
            node->retain();
            particles.push_back(node);
        }
        if (dynamic_cast<fw::spine::SkeletonAnimation*>(node)) {
            node->retain();
            skeletons.push_back(node);
        }
        for (fw::Node* child : node->getChildren())
            collect(child);
    }

    // One frame of the parts, each part's time added to its total.
    void step()
    {
        Clock::time_point start = Clock::now();
        if (world) world->update(kFrameSeconds);
        physicsSeconds += lap(start);
        for (fw::Node* node : particles)
            node->update(kFrameSeconds);
        particleSeconds += lap(start);
        for (fw::Node* node : skeletons)
            node->update(kFrameSeconds);
        skeletonSeconds += lap(start);
    }

    // Seconds since start; start moves to now.
    static double lap(Clock::time_point& start)
    {
        const Clock::time_point now = Clock::now();
        const double took = std::chrono::duration<double>(now - start).count();
        start = now;
        return took;
    }

    double physicsSeconds = 0.0;
    double particleSeconds = 0.0;
    double skeletonSeconds = 0.0;
};

double seconds(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double>(end - start).count();
}

double mean(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : std::accumulate(values.begin(), values.end(), 0.0) / values.size();
}

double percentile99(std::vector<double> values)
{
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * 99 / 100)];
}

void levelFrame(benchmark::State& state, const std::string& level)
{
    std::vector<double> frames;
    std::vector<double> parts;
    std::size_t particleSystems = 0;
    std::size_t skeletons = 0;
    int exits = 0;
    long playLogLines = 0;
    double physicsSeconds = 0.0;
    double particleSeconds = 0.0;
    double skeletonSeconds = 0.0;
    for (auto _ : state) {
        vyk_Scene* scene = game->load(level);
        if (!scene) {
            state.SkipWithError("the level did not load");
            return;
        }
        // The play holds right, so it reaches the level's exit: the frame that leaves the level
        // is not one of its frames, and the level is loaded again (untimed) for the rest.
        Play play;
        double played = 0.0;
        int frame = 0;
        while (frame < kFrames) {
            play.queue(game->view, frame);
            const long linesBefore = logLines;
            const Clock::time_point start = Clock::now();
            game->frame();
            const double took = seconds(start, Clock::now());
            if (vykcom_GetCurrentScene() != scene) {
                if (++exits > kFrames / 10) {
                    state.SkipWithError("the play leaves the level over and over");
                    return;
                }
                play.releaseAll(game->view);
                game->frame();
                scene = game->load(level);
                if (!scene) {
                    state.SkipWithError("the level did not load again after its exit");
                    return;
                }
                continue;
            }
            frames.push_back(took);
            playLogLines += logLines - linesBefore;
            played += took;
            ++frame;
        }
        play.releaseAll(game->view);
        game->frame();
        state.SetIterationTime(played);

        vyk_Scene* fresh = game->load(level);
        if (!fresh) {
            state.SkipWithError("the level did not load again");
            return;
        }
        Parts alone(fresh);
        particleSystems = alone.particles.size();
        skeletons = alone.skeletons.size();
        for (int frame = 0; frame < kFrames; ++frame) {
            const Clock::time_point start = Clock::now();
            alone.step();
            parts.push_back(seconds(start, Clock::now()));
        }
        physicsSeconds += alone.physicsSeconds;
        particleSeconds += alone.particleSeconds;
        skeletonSeconds += alone.skeletonSeconds;
    }
    const double frameMean = mean(frames);
    const double partsMean = mean(parts);
    state.counters["frame_mean_ms"] = frameMean * 1e3;
    state.counters["frame_p99_ms"] = percentile99(frames) * 1e3;
    state.counters["parts_mean_ms"] = partsMean * 1e3;
    state.counters["parts_p99_ms"] = percentile99(parts) * 1e3;
    state.counters["ratio"] = partsMean > 0.0 ? frameMean / partsMean : 0.0;
    const double partFrames = static_cast<double>(std::max<std::size_t>(parts.size(), 1));
    state.counters["physics_ms"] = physicsSeconds * 1e3 / partFrames;
    state.counters["particles_ms"] = particleSeconds * 1e3 / partFrames;
    state.counters["skeletons_ms"] = skeletonSeconds * 1e3 / partFrames;
    state.counters["particle_systems"] = static_cast<double>(particleSystems);
    state.counters["skeletons"] = static_cast<double>(skeletons);
    state.counters["exits"] = static_cast<double>(exits);
    state.counters["log_lines_per_frame"] =
        static_cast<double>(playLogLines) / static_cast<double>(frames.size());
}

// The levels of the table whose scene the sample data holds, in play order.
std::vector<std::string> shippedLevels()
{
    std::vector<std::string> levels;
    for (int index = 0; index < LevelTableSize; ++index) {
        const LevelEntry& entry = GetLevelEntry(index);
        if (entry.flag == 0) continue;
        if (fs::exists(std::string(VYK_DATA_DIR) + "/scenes/" + entry.sceneName + ".rlub"))
            levels.push_back(entry.sceneName);
    }
    return levels;
}

} // namespace

int main(int argc, char** argv)
{
    // Silent sound unless told otherwise, as the tests play: the frames measure the game, not
    // the machine's sound device.
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const std::vector<std::string> levels = shippedLevels();
    if (levels.empty()) std::fprintf(stderr, "no level of the table is in %s/scenes\n", VYK_DATA_DIR);
    for (const std::string& level : levels)
        benchmark::RegisterBenchmark(("LevelFrame/" + level).c_str(), levelFrame, level)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    game = new Game();
    benchmark::RunSpecifiedBenchmarks();
    delete game;
    benchmark::Shutdown();
    std::fprintf(stderr, "message boxes: %ld\n", messageBoxes);
    return 0;
}
