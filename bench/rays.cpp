// Rays and radar of places: 200 places with two rays each, all cast as one frame's ray-cast
// steps do, and 50 radar steps, in a prepared scene of 1000 boxes whose places come from scene
// rows. Each figure stands beside bare Chipmunk queries of the same segments and rectangles
// in the same space, measured in the same run.
#include <benchmark/benchmark.h>
#include <chipmunk/chipmunk.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/app/application.h"
#include "engine/core/app/application_state.h"
#include "engine/core/input/input_layer.h"
#include "engine/core/nodes/scene_coordinates.h"
#include "engine/core/scene/scene_loading.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/base/log.h"
#include "framework/physics/physics_body.h"
#include "framework/physics/physics_world.h"
#include "framework/runtime/director.h"
#include "framework/window/glview_headless.h"
#include "platform/message_box.h"

namespace {

constexpr int kBoxes = 1000;
constexpr int kRayPlaces = 200;
constexpr int kRadars = 50;
constexpr int kColumns = 40;
constexpr float kSpacing = 30.0f;
constexpr float kRayLength = 200.0f;
constexpr float kRadarSize = 200.0f;

// Box i, then the ray places, then the radars, each on the grid of the boxes.
fw::Vec2 gridPlace(int i, float shift)
{
    // Index 85 is in column 5 of row 2, so it lies at (40 + 150, 40 + 60) = (190, 100) before the
    // shift, which moves both axes alike.
    return fw::Vec2(40.0f + static_cast<float>(i % kColumns) * kSpacing + shift,
                    40.0f + static_cast<float>(i / kColumns) * kSpacing + shift);
}

// The scene: the boxes, the ray places and the radars as places set up by their rows.
struct RayScene
{
    vyk_Scene* scene = nullptr;
    std::vector<vyk_ActivePlace*> rayPlaces;
    std::vector<vyk_ActivePlace*> radars;
    // Borrowed from the physics world through a box's body; nothing here frees it.
    cpSpace* space = nullptr;

    RayScene()
    {
        // The last argument of 0 keeps a driver already set in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // Log lines and message boxes are swallowed, so neither can disturb the output or hold up
        // the run.
        fw::setLogSink([](const std::string&) {});
        platform::setMessageBoxHandler([](const std::string&, const std::string&) {});
        fw::GLViewHeadless* view = fw::GLViewHeadless::createWithRect("rays", fw::Rect(0, 0, 1280, 800));
        view->setDesignResolutionSize(1280, 800, fw::ResolutionPolicy::SHOW_ALL);
        fw::Director::getInstance()->setOpenGLView(view);
        application = std::make_unique<vyk_Application>("rays", nullptr);
        vykcom_SetAppState(vykAppState_Running);

        vyk_MLayer* layer = nullptr;
        vykcom_CreateSceneAndLayer(&layer, &scene, "rays", fw::ValueMap());
        // A scene that cannot be set up ends the process, since timings of an empty scene would
        // look like valid figures.
        if (!scene) std::abort();
        scene->SetWorldLayer(layer);
        if (!vykcom_CreateSceneRoot(scene, "/bench/scenes", "rays")) std::abort();

        const int total = kBoxes + kRayPlaces + kRadars;
        std::string nodes;
        fw::ValueMap adjust;
        for (int i = 0; i < total; ++i) {
            // The tag links a node row to its adjust values. For i = 3 the row is
            // "P3:3,1003,0,-1,,0" and the keys begin with "1003_".
            const int tag = 1000 + i;
            const std::string name = "P" + std::to_string(i);
            // The separator is written before every row but the first, so the list has no trailing
            // one.
            if (i) nodes += ';';
            nodes += name + ":" + std::to_string(i) + "," + std::to_string(tag) + ",0,-1,,0";
            const std::string key = std::to_string(tag) + "_";
            fw::Vec2 at = gridPlace(i, 0.0f);
            adjust[key + "Name"] = fw::Value(name);
            if (i < kBoxes) {
                // Boxes 12 wide at a spacing of 30 leave gaps of 18, wide enough for rays to start
                // between them.
                adjust[key + "Touch_W"] = fw::Value(12);
                adjust[key + "Touch_H"] = fw::Value(12);
                adjust[key + "PhysicsBody"] = fw::Value("Box");
            } else if (i < kBoxes + kRayPlaces) {
                // Between two boxes of a row: one ray along the row, one up the column beside it.
                at = gridPlace((i - kBoxes) * 5, 0.0f) + fw::Vec2(kSpacing * 0.5f, 3.0f);
                const std::string length = std::to_string(kRayLength);
                // Two pairs of points, relative to the place: (0,0) to (200,0), and (-15,0) to
                // (-15,200). The place stands 15 to the right of a box's column, so the -15 puts
                // the second ray back on that column.
                adjust[key + "PhysicsRayCastVertexArray"] =
                    fw::Value("0,0;" + length + ",0;-15,0;-15," + length);
            } else {
                // A stride of 20 spreads the 50 radars over all 1000 grid places, as the stride of
                // 5 does for the 200 ray places. The shift of 15 on both axes centres a radar
                // between four boxes, the first at (55, 55).
                at = gridPlace((i - kBoxes - kRayPlaces) * 20, kSpacing * 0.5f);
                adjust[key + "PhysicsRadarInterval"] = fw::Value(1.0f);
                adjust[key + "PhysicsRadarSize"] = fw::Value(std::to_string(kRadarSize));
                adjust[key + "PhysicsRadarProc"] = fw::Value("noactive:{}");
            }
            adjust[key + "NodePlace_X"] = fw::Value(at.x);
            adjust[key + "NodePlace_Y"] = fw::Value(at.y);
        }
        // The rows are turned into nodes first, then the adjust map keyed by their tags is handed
        // over, and the scene is prepared last, with both in place.
        scene->InitNodesList(nodes);
        scene->HandleNodeList();
        scene->FreeNodesList();
        scene->GetAdjustMap() = std::move(adjust);
        if (!vykcom_PrepareScene(scene, layer, "")) std::abort();
        // The scene runs: its bodies join the world, and one step puts them where their nodes are.
        scene->getPhysicsWorld()->setAutoStep(false);
        fw::Director::getInstance()->runWithScene(scene);
        fw::Director::getInstance()->drawScene();
        scene->getPhysicsWorld()->step(1.0f / 60.0f);

        // Boxes are not collected, as the benchmarks reach them only through queries. Indices 1000
        // to 1199 are ray places and 1200 to 1249 radars.
        for (int i = kBoxes; i < total; ++i) {
            vyk_ActivePlace* place =
                vykcom_GetActivePlace(vykcom_FindActivePlaceByName(("P" + std::to_string(i)).c_str()));
            if (!place) std::abort();
            (i < kBoxes + kRayPlaces ? rayPlaces : radars).push_back(place);
        }
        fw::PhysicsBody* body =
            vykcom_GetActivePlace(vykcom_FindActivePlaceByName("P0"))->baseNode->getPhysicsBody();
        if (!body) std::abort();
        // A Chipmunk body has no space until it is added to one, so the null check also confirms
        // that the scene's bodies have joined the world.
        space = cpBodyGetSpace(body->getChipmunkBody());
        if (!space) std::abort();
    }

    // Kept as a member so that the application lives as long as the places the benchmarks use.
    std::unique_ptr<vyk_Application> application;
};

RayScene& rayScene()
{
    // Built by the first benchmark that asks, ahead of its loop, and shared by the rest, so all
    // four figures query one scene and one space.
    static RayScene made;
    return made;
}

// What the bare ray query keeps: the nearest fraction and every hit, as a place's ray does.
struct BareRay
{
    // A hit's fraction runs from 0 at the segment's start to 1 at its end, so 1.0 stands for
    // nothing nearer found yet.
    cpFloat nearest = 1.0;
    std::vector<cpVect> hits;
};

void BM_PlaceRays(benchmark::State& state)
{
    RayScene& made = rayScene();
    long hits = 0;
    for (auto _ : state) {
        for (vyk_ActivePlace* place : made.rayPlaces) {
            place->UpdateRayCasts();
            // The tally runs inside the timed loop, as in the bare version, and divided by the
            // iterations it gives the hits of one frame. Comparing that counter with the bare one
            // shows whether both figures did the same work.
            for (const vyk_activeplace_RayCast& ray : place->rayCasts)
                hits += static_cast<long>(ray.hits.size());
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hits/frame"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void BM_BareChipmunkRays(benchmark::State& state)
{
    RayScene& made = rayScene();
    // The same segments in world coordinates, as the places' rays hold them.
    std::vector<std::pair<cpVect, cpVect>> segments;
    for (vyk_ActivePlace* place : made.rayPlaces) {
        // The update runs once before the ends are read, so firstWorld and secondWorld hold
        // current values. With two rays a place this collects 400 segments, all outside the timed
        // loop.
        place->UpdateRayCasts();
        for (const vyk_activeplace_RayCast& ray : place->rayCasts) {
            const fw::Vec2 a = vykcom_WorldToSceneAdd(ray.firstWorld);
            const fw::Vec2 b = vykcom_WorldToSceneAdd(ray.secondWorld);
            segments.emplace_back(cpv(a.x, a.y), cpv(b.x, b.y));
        }
    }
    long hits = 0;
    BareRay result;
    for (auto _ : state) {
        for (const auto& [a, b] : segments) {
            // The result is reused for each segment, so it must be reset here. Clearing keeps the
            // vector's storage, which spares an allocation per segment.
            result.nearest = 1.0;
            result.hits.clear();
            // The radius of 0 makes the query a thin line, and the filter lets every shape
            // through.
            cpSpaceSegmentQuery(
                made.space, a, b, 0.0, CP_SHAPE_FILTER_ALL,
                [](cpShape*, cpVect point, cpVect, cpFloat alpha, void* data) {
                    // Chipmunk takes a plain function pointer, so the lambda captures nothing and
                    // gets its result through the data pointer. Hits come in no promised order,
                    // which is why the nearest is kept by comparison.
                    auto* found = static_cast<BareRay*>(data);
                    if (alpha < found->nearest) found->nearest = alpha;
                    found->hits.push_back(point);
                },
                &result);
            hits += static_cast<long>(result.hits.size());
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hits/frame"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void BM_PlaceRadars(benchmark::State& state)
{
    RayScene& made = rayScene();
    for (auto _ : state) {
        // One iteration steps all 50 radars by direct calls, so no scheduler time is measured and
        // the work matches the 50 rectangles of the bare figure.
        for (vyk_ActivePlace* place : made.radars)
            place->RadarStep(0.0f, 146);
    }
}

void BM_BareChipmunkRadars(benchmark::State& state)
{
    RayScene& made = rayScene();
    // The same rectangles, queried with a box shape as the physics world queries them.
    std::vector<cpBB> boxes;
    // The rectangles are worked out once before the loop, so the bare figure times the queries and
    // not the conversion of coordinates.
    const fw::Vec2 layer = made.scene->GetWorldLayerPosition();
    for (vyk_ActivePlace* place : made.radars) {
        const fw::Vec2 centre = vykcom_NodeToScenePositionAR(place->baseNode, false, fw::Vec2()) + layer;
        // Half of the side of 200, so each rectangle reaches 100 units from its centre in every
        // direction.
        const cpFloat half = kRadarSize * 0.5;
        boxes.push_back(cpBBNew(centre.x - half, centre.y - half, centre.x + half, centre.y + half));
    }
    std::vector<cpShape*> found;
    long count = 0;
    for (auto _ : state) {
        for (const cpBB& box : boxes) {
            found.clear();
            // The probe is tied to the static body but not added to the space, so the query cannot
            // find it and freeing it needs no removal.
            cpShape* probe = cpBoxShapeNew2(cpSpaceGetStaticBody(made.space), box, 0.0);
            // A shape outside the space has not had its world-space corners and bounds computed,
            // and the query depends on them. The box is already in world coordinates, so the
            // identity transform leaves it in place.
            cpShapeUpdate(probe, cpTransformIdentity);
            cpSpaceShapeQuery(
                made.space, probe,
                [](cpShape* shape, cpContactPointSet*, void* data) {
                    static_cast<std::vector<cpShape*>*>(data)->push_back(shape);
                },
                &found);
            // Making and freeing the probe belong to the timed work, once for each rectangle.
            cpShapeFree(probe);
            count += static_cast<long>(found.size());
        }
    }
    benchmark::DoNotOptimize(count);
    state.counters["found/frame"] = static_cast<double>(count) / static_cast<double>(state.iterations());
}

// Each figure is followed by its bare reference, with one unit for all, so neighbouring rows can
// be read against each other.
BENCHMARK(BM_PlaceRays)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareChipmunkRays)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlaceRadars)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareChipmunkRadars)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
