// Scene loading of a generated scene of 2500 places, each with a value for every index pair of
// every one of the 160 place rows in its adjust file: the whole load (teardown of the previous
// load, node tree, both parameter passes, start on the director) beside the bare read and
// unpack of the same two files. The same places chained, each the parent of the next (and so
// hung into the "Base" slot of the one before, over 5000 levels deep), load beside them.
//
// The loader's fixed 0.2 s settle wait is a deliberate pause, not work: the bench gives it a
// clock that has always run out, so it draws no frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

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

struct Fixture
{
    std::string folder;
    std::string scenePath;
    std::string adjustPath;
    fw::GLViewHeadless* view = nullptr;
    std::unique_ptr<vyk_Application> application;

    Fixture()
    {
        fw::setLogSink([](const std::string&) {});
        folder = (fs::temp_directory_path() / "vyk_bench_scene_load").string();
        fs::create_directories(folder + "/scenes");
        fs::create_directories(folder + "/r1280x800");
        scenePath = folder + "/scenes/bench.rlub";
        adjustPath = folder + "/r1280x800/bench.adjb";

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

        std::size_t placeKeys = 0;
        const fw::ValueMap scene{{"Nodes", fw::Value(makeNodes(false))}};
        const fw::ValueMap chainedScene{{"Nodes", fw::Value(makeNodes(true))}};
        const fw::ValueMap adjust = makeAdjust(placeKeys);
        fw::Data sceneData;
        fw::Data chainedSceneData;
        fw::Data adjustData;
        vykutils_ValueMapToData(&scene, sceneData, true, false);
        vykutils_ValueMapToData(&chainedScene, chainedSceneData, true, false);
        vykutils_ValueMapToData(&adjust, adjustData, true, false);
        fw::FileUtils::getInstance()->writeDataToFile(sceneData, scenePath);
        fw::FileUtils::getInstance()->writeDataToFile(adjustData, adjustPath);
        fw::FileUtils::getInstance()->writeDataToFile(chainedSceneData, folder + "/scenes/benchchain.rlub");
        fw::FileUtils::getInstance()->writeDataToFile(adjustData, folder + "/r1280x800/benchchain.adjb");
        std::fprintf(stderr, "%d places, %zu place values (%zu per place); files %zu + %zu bytes\n", kPlaceCount,
                     placeKeys, placeKeys / kPlaceCount, sceneData.getSize(), adjustData.getSize());

        fw::FileUtils::getInstance()->setDefaultResourceRootPath(folder + "/");
        vykcom_InitResourceFolders();
        vykcom_ApplySearchPaths();
        vykcom_SelectResolution(vykcom_FindResolution("r1280x800"));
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

void LoadChainedScene(benchmark::State& state)
{
    loadRepeatedly(state, "benchchain");
    const vyk_ActivePlace* last = vykcom_GetActivePlace(kPlaceCount - 1);
    if (!last || last->parentIndex != kPlaceCount - 2) state.SkipWithError("the places were not chained");
}

void BareReadAndUnpack(benchmark::State& state)
{
    const Fixture& f = fixture();
    fw::FileUtils* files = fw::FileUtils::getInstance();
    for (auto _ : state) {
        fw::ValueMap scene;
        fw::ValueMap adjust;
        const fw::Data sceneData = files->getDataFromFile(f.scenePath);
        const fw::Data adjustData = files->getDataFromFile(f.adjustPath);
        if (!vykutils_DataToValueMap(sceneData, scene) || !vykutils_DataToValueMap(adjustData, adjust))
            state.SkipWithError("unpacking failed");
        benchmark::DoNotOptimize(adjust.size());
        state.PauseTiming();
        scene.clear();
        adjust.clear();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(LoadScene)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(LoadChainedScene)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BareReadAndUnpack)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
