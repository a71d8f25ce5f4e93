// Scene loading of generated scenes of 2500 places: the whole load (teardown of the previous
// load, node tree, both parameter passes, start on the director) beside the bare read and
// unpack of the same two files. The log is dropped, except in one case of the chained load
// that writes it to a file as the program does, beside the same load with the log dropped. Two adjust files: a dense one with a value for every index
// pair of every one of the 160 place rows of every place (the worst case), and a sparse one
// with what a designer writes (a name, a position, a rotation and a group per place). Each
// loads with the places under the root and chained, each the parent of the next (and so hung
// into the "Base" slot of the one before, over 5000 levels deep).
//
// The loader's fixed 0.2 s settle wait is a deliberate pause, not work: the bench gives it a
// clock that has always run out, so it draws no frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/core/app/application.h"
#include "engine/core/app/application_state.h"
#include "engine/core/app/game_window.h"
#include "engine/core/app/resources.h"
#include "engine/core/data/packed_data.h"
#include "engine/core/input/input_enabling.h"
#include "engine/core/scene/param_tables.h"
#include "engine/core/scene/scene_loading.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/base/autorelease_pool.h"
#include "framework/base/file_utils.h"
#include "framework/base/log.h"
#include "framework/runtime/director.h"
#include "framework/window/glview_headless.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPlaceCount = vykcom_ActivePlaceSlotCount;
constexpr int kFirstTag = 1000;

// The node list: 2500 plain nodes, node i with place i and tag 1000 + i; under the root, or
// chained: node i the child of node i - 1.
std::string makeNodes(bool chained)
{
    std::string nodes;
    for (int index = 0; index < kPlaceCount; ++index) {
        if (index) nodes += ';';
        const std::string parent = chained && index > 0 ? std::to_string(kFirstTag + index - 1) + ",Place" +
                                                              std::to_string(index - 1)
                                                        : "-1,";
        nodes += "Place" + std::to_string(index) + ":" + std::to_string(index) + "," +
                 std::to_string(kFirstTag + index) + "," + std::to_string(index % 7) + "," + parent + ",0";
    }
    return nodes;
}

// Every place row with every index pair for every place, holding the row's default.
fw::ValueMap makeAdjust(std::size_t& placeKeys)
{
    fw::ValueMap adjust;
    fw::ValueVector index;
    const vyk_ParamDesc* rows = vykcom_ActivePlaceParams();
    placeKeys = 0;
    for (int place = 0; place < kPlaceCount; ++place) {
        const int tag = kFirstTag + place;
        index.emplace_back(tag);
        for (int row = 0; row < vykcom_ActivePlaceParamCount; ++row) {
            const std::string pattern = std::to_string(tag) + "_" + rows[row].name;
            for (int i = 0; i <= rows[row].maxI; ++i)
                for (int j = 0; j <= rows[row].maxJ; ++j) {
                    char key[vykcom_ParamKeySize];
                    vykcom_FormatParamKey(pattern.c_str(), i, j, key, sizeof key);
                    adjust[key] = rows[row].defaultValue;
                    ++placeKeys;
                }
        }
    }
    adjust["Index"] = fw::Value(std::move(index));
    adjust["SceneName"] = fw::Value("bench");
    return adjust;
}

// A few rows per place, as a level designer writes them.
fw::ValueMap makeSparseAdjust(std::size_t& placeKeys)
{
    fw::ValueMap adjust;
    fw::ValueVector index;
    placeKeys = 0;
    for (int place = 0; place < kPlaceCount; ++place) {
        const int tag = kFirstTag + place;
        const std::string prefix = std::to_string(tag) + "_";
        index.emplace_back(tag);
        adjust[prefix + "Name"] = fw::Value("place" + std::to_string(place));
        adjust[prefix + "NodePlace_X"] = fw::Value(static_cast<float>(place % 50) * 10.0f);
        adjust[prefix + "NodePlace_Y"] = fw::Value(static_cast<float>(place / 50) * 10.0f);
        adjust[prefix + "NodeRotate"] = fw::Value(static_cast<float>(place % 360));
        adjust[prefix + "Group"] = fw::Value(place % 4);
        placeKeys += 5;
    }
    adjust["Index"] = fw::Value(std::move(index));
    adjust["SceneName"] = fw::Value("bench");
    return adjust;
}

struct Fixture
{
    std::string folder;
    fw::GLViewHeadless* view = nullptr;
    std::unique_ptr<vyk_Application> application;

    Fixture()
    {
        fw::setLogSink([](const std::string&) {});
        folder = (fs::temp_directory_path() / "vyk_bench_scene_load").string();
        fs::create_directories(folder + "/scenes");
        fs::create_directories(folder + "/r1280x800");

        fw::Director* director = fw::Director::getInstance();
        view = fw::GLViewHeadless::createWithRect("bench", fw::Rect(0.0f, 0.0f, 1280.0f, 800.0f));
        view->retain();
        view->setDesignResolutionSize(1280.0f, 800.0f, fw::ResolutionPolicy::SHOW_ALL);
        director->setOpenGLView(view);
        application = std::make_unique<vyk_Application>("bench", nullptr);
        vykcom_SetAppState(vykAppState_Running);
        vykcom_SetSleepTillClock([] {
            static double clock = 0.0;
            return clock += 1.0;
        });

        const fw::Data flatNodes = pack({{"Nodes", fw::Value(makeNodes(false))}});
        const fw::Data chainedNodes = pack({{"Nodes", fw::Value(makeNodes(true))}});
        std::size_t denseKeys = 0;
        std::size_t sparseKeys = 0;
        const fw::Data dense = pack(makeAdjust(denseKeys));
        const fw::Data sparse = pack(makeSparseAdjust(sparseKeys));
        writeScene("bench", flatNodes, dense);
        writeScene("benchchain", chainedNodes, dense);
        writeScene("sparse", flatNodes, sparse);
        writeScene("sparsechain", chainedNodes, sparse);
        std::fprintf(stderr,
                     "%d places; dense: %zu place values (%zu per place), sparse: %zu; files: nodes %zu, "
                     "dense %zu, sparse %zu bytes\n",
                     kPlaceCount, denseKeys, denseKeys / kPlaceCount, sparseKeys, flatNodes.getSize(),
                     dense.getSize(), sparse.getSize());

        fw::FileUtils::getInstance()->setDefaultResourceRootPath(folder + "/");
        vykcom_InitResourceFolders();
        vykcom_ApplySearchPaths();
        vykcom_SelectResolution(vykcom_FindResolution("r1280x800"));
    }

    std::string scenePath(const std::string& name) const { return folder + "/scenes/" + name + ".rlub"; }
    std::string adjustPath(const std::string& name) const { return folder + "/r1280x800/" + name + ".adjb"; }

    static fw::Data pack(const fw::ValueMap& map)
    {
        fw::Data data;
        vykutils_ValueMapToData(&map, data, true, false);
        return data;
    }

    void writeScene(const std::string& name, const fw::Data& nodes, const fw::Data& adjust) const
    {
        fw::FileUtils::getInstance()->writeDataToFile(nodes, scenePath(name));
        fw::FileUtils::getInstance()->writeDataToFile(adjust, adjustPath(name));
    }
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

// One turn of the run loop outside the measured time: the frame, the pool drained, the
// loader's deferred scene start.
void settle()
{
    fw::Director::getInstance()->mainLoop();
    vykcom_RunPollCallback();
}

void loadRepeatedly(benchmark::State& state, const char* name)
{
    fixture();
    for (auto _ : state) {
        vyk_Scene* scene = vykcom_LoadScene(name, "rlub", false, nullptr, nullptr);
        if (!scene || !vykcom_GetActivePlace(kPlaceCount - 1)) state.SkipWithError("the scene did not load");
        benchmark::DoNotOptimize(scene);
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
}

void LoadScene(benchmark::State& state)
{
    loadRepeatedly(state, "bench");
}

// Whether the places of the last load hang each under the one before.
void checkChained(benchmark::State& state)
{
    const vyk_ActivePlace* last = vykcom_GetActivePlace(kPlaceCount - 1);
    if (!last || last->parentIndex != kPlaceCount - 2) state.SkipWithError("the places were not chained");
}

void LoadChainedScene(benchmark::State& state)
{
    loadRepeatedly(state, "benchchain");
    checkChained(state);
}

// The chained load with the program's own log: every line goes to the console, here standard
// error sent to a file, as `tarvel_release 2>log` does. The file is emptied between loads.
void LoadChainedSceneLogToFile(benchmark::State& state)
{
    fixture();
    const std::string logPath = (fs::temp_directory_path() / "vyk_bench_scene_load.log").string();
    const int logFile = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int savedError = ::dup(STDERR_FILENO);
    if (logFile < 0 || savedError < 0 || ::dup2(logFile, STDERR_FILENO) < 0) {
        state.SkipWithError("the log file cannot be opened");
        return;
    }
    const fw::LogSink dropped = fw::setLogSink({});
    off_t written = 0;
    for (auto _ : state) {
        vyk_Scene* scene = vykcom_LoadScene("benchchain", "rlub", false, nullptr, nullptr);
        if (!scene || !vykcom_GetActivePlace(kPlaceCount - 1)) state.SkipWithError("the scene did not load");
        fw::flushLog();
        state.PauseTiming();
        settle();
        written = ::lseek(logFile, 0, SEEK_END);
        if (::ftruncate(logFile, 0) != 0 || ::lseek(logFile, 0, SEEK_SET) != 0)
            state.SkipWithError("the log file cannot be emptied");
        state.ResumeTiming();
    }
    fw::setLogSink(dropped);
    ::dup2(savedError, STDERR_FILENO);
    ::close(savedError);
    ::close(logFile);
    std::remove(logPath.c_str());
    state.counters["log_bytes"] = static_cast<double>(written);
    checkChained(state);
}

void LoadSparseScene(benchmark::State& state)
{
    loadRepeatedly(state, "sparse");
}

void LoadSparseChainedScene(benchmark::State& state)
{
    loadRepeatedly(state, "sparsechain");
    checkChained(state);
}

void readAndUnpackRepeatedly(benchmark::State& state, const std::string& name)
{
    const Fixture& f = fixture();
    fw::FileUtils* files = fw::FileUtils::getInstance();
    for (auto _ : state) {
        fw::ValueMap scene;
        fw::ValueMap adjust;
        const fw::Data sceneData = files->getDataFromFile(f.scenePath(name));
        const fw::Data adjustData = files->getDataFromFile(f.adjustPath(name));
        if (!vykutils_DataToValueMap(sceneData, scene) || !vykutils_DataToValueMap(adjustData, adjust))
            state.SkipWithError("unpacking failed");
        benchmark::DoNotOptimize(adjust.size());
        state.PauseTiming();
        scene.clear();
        adjust.clear();
        state.ResumeTiming();
    }
}

void BareReadAndUnpack(benchmark::State& state)
{
    readAndUnpackRepeatedly(state, "bench");
}

void BareReadAndUnpackSparse(benchmark::State& state)
{
    readAndUnpackRepeatedly(state, "sparse");
}

} // namespace

BENCHMARK(LoadScene)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(LoadChainedScene)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(LoadChainedSceneLogToFile)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BareReadAndUnpack)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(LoadSparseScene)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(LoadSparseChainedScene)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BareReadAndUnpackSparse)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
