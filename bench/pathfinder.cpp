// The route search on seeded square grids of places (each joined to its four neighbours), from
// one corner to the far corner (on a grid too large for 20 steps, to the place 10 rows and 10
// columns away, 20 steps off), and to a target beside the grid that no way leads to, each
// beside Dijkstra's shortest path over the same ways in the same run (the reference). The
// literal search of the tests (every branch descended, nothing cached) is measured too.
//
// Arguments of every figure: the grid's side, and 1 for the unreachable target.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <queue>
#include <utility>
#include <vector>

#include "engine/gameplay/ways/pathfinder.h"
#include "tests/engine/gameplay/ways/literal_route_search.h"
#include "tests/engine/gameplay/ways/way_graph_support.h"

namespace {

constexpr uint32_t kSeed = 2026;
// The target beside the grid: its only way leads into the grid, none leads to it.
constexpr int kOutsideTag = 9999;

// The grid of the state's arguments; answers the target's tag.
int makeGraph(vyktest::WayGraph& graph, const benchmark::State& state)
{
    const auto size = static_cast<int>(state.range(0));
    graph.grid(size, kSeed);
    if (state.range(1) == 0) {
        const int far = std::min(size - 1, vyk_Pathfinder::MaxDepth / 2);
        return vyktest::WayGraph::gridTag(size, far, far);
    }
    graph.add(kOutsideTag, size * 100.0f + 100.0f, size * 100.0f + 100.0f);
    graph.link(kOutsideTag, 0, size * size);
    return kOutsideTag;
}

// Runs search(from, to), which answers the length found, on the state's grid.
template <typename Search>
void searchOnGrid(benchmark::State& state, Search search)
{
    vyktest::WayGraph graph;
    const int target = makeGraph(graph, state);
    vyk_ActivePlace* from = vyktest::WayGraph::place(1);
    vyk_ActivePlace* to = vyktest::WayGraph::place(target);
    float length = 0.0f;
    for (auto _ : state)
        benchmark::DoNotOptimize(length = search(from, to));
    state.counters["length"] = length;
}

void BM_PathfinderFind(benchmark::State& state)
{
    searchOnGrid(state, [](vyk_ActivePlace* from, vyk_ActivePlace* to) {
        vyk_Pathfinder finder;
        finder.Find(nullptr, from, to, nullptr);
        return finder.GetLength();
    });
}

void BM_LiteralSearch(benchmark::State& state)
{
    searchOnGrid(state, [](vyk_ActivePlace* from, vyk_ActivePlace* to) {
        vyktest::LiteralRouteSearch search;
        search.find(from, to);
        return vyk_Pathfinder::GetLength(search.best);
    });
}

// Dijkstra over the places' ways (a heap of distances), from the first place to the target.
void BM_DijkstraReference(benchmark::State& state)
{
    vyktest::WayGraph graph;
    const int target = makeGraph(graph, state);
    std::vector<std::vector<std::pair<int, float>>> edges(kOutsideTag + 1);
    for (int tag = 1; tag <= kOutsideTag; ++tag) {
        const vyk_ActivePlace* place = vyktest::WayGraph::place(tag);
        if (place == nullptr) continue;
        for (const vyk_ActivePlaceWay& way : place->ways) {
            const vyk_ActivePlace* next =
                way.targetTag >= 1 ? vyktest::WayGraph::place(way.targetTag) : nullptr;
            if (next == nullptr) continue;
            const float distance =
                vyk_ActivePlace::GetWorldPos(place).distance(vyk_ActivePlace::GetWorldPos(next));
            if (way.maxLength <= 0.0f || distance <= way.maxLength)
                edges[tag].push_back({way.targetTag, distance});
        }
    }
    float length = 0.0f;
    for (auto _ : state) {
        std::vector<float> best(kOutsideTag + 1, std::numeric_limits<float>::infinity());
        using Entry = std::pair<float, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        best[1] = 0.0f;
        open.push({0.0f, 1});
        while (!open.empty()) {
            const auto [distance, tag] = open.top();
            open.pop();
            if (tag == target) break;
            if (distance > best[tag]) continue;
            for (const auto& [next, step] : edges[tag])
                if (distance + step < best[next]) {
                    best[next] = distance + step;
                    open.push({best[next], next});
                }
        }
        benchmark::DoNotOptimize(best.data());
        length = best[target];
    }
    state.counters["length"] = length;
}

// 6 x 6, 10 x 10 and 20 x 20 to the far target; the same grids to the unreachable target.
void gridCases(benchmark::internal::Benchmark* bench)
{
    bench->Args({6, 0})->Args({10, 0})->Args({20, 0})->Args({6, 1})->Args({10, 1})->Args({20, 1});
}

BENCHMARK(BM_PathfinderFind)->Apply(gridCases)->Unit(benchmark::kMicrosecond);
// The larger grids to the unreachable target, and the 20 x 20 grid, are left out: the literal
// search takes seconds to minutes there.
BENCHMARK(BM_LiteralSearch)
    ->Args({6, 0})
    ->Args({10, 0})
    ->Args({6, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DijkstraReference)->Apply(gridCases)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
