// The route search on a seeded 6 x 6 grid of places (each joined to its four neighbours) from
// one corner to the other, beside Dijkstra's shortest path over the same ways in the same run
// (the reference). The search is also measured without cutting hopeless branches, as the
// depth-first search was first written.
#include <benchmark/benchmark.h>

#include <functional>
#include <limits>
#include <queue>
#include <utility>
#include <vector>

#include "engine/gameplay/ways/pathfinder.h"
#include "tests/engine/gameplay/ways/way_graph_support.h"

namespace {

constexpr int kSize = 6;
constexpr uint32_t kSeed = 2026;

void findOnGrid(benchmark::State& state, bool pruning)
{
    vyktest::WayGraph graph;
    graph.grid(kSize, kSeed);
    vyk_ActivePlace* from = vyktest::WayGraph::place(1);
    vyk_ActivePlace* to = vyktest::WayGraph::place(kSize * kSize);
    float length = 0.0f;
    for (auto _ : state) {
        vyk_Pathfinder finder;
        finder.SetPruning(pruning);
        benchmark::DoNotOptimize(finder.Find(nullptr, from, to, nullptr));
        length = finder.GetLength();
    }
    state.counters["length"] = length;
}

void BM_PathfinderFind(benchmark::State& state)
{
    findOnGrid(state, true);
}

void BM_PathfinderFindUncut(benchmark::State& state)
{
    findOnGrid(state, false);
}

// Dijkstra over the places' ways (a heap of distances), from the first to the last place.
void BM_DijkstraReference(benchmark::State& state)
{
    vyktest::WayGraph graph;
    graph.grid(kSize, kSeed);
    const int count = kSize * kSize;
    std::vector<std::vector<std::pair<int, float>>> edges(count + 1);
    for (int tag = 1; tag <= count; ++tag) {
        const vyk_ActivePlace* place = vyktest::WayGraph::place(tag);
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
        std::vector<float> best(count + 1, std::numeric_limits<float>::infinity());
        using Entry = std::pair<float, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        best[1] = 0.0f;
        open.push({0.0f, 1});
        while (!open.empty()) {
            const auto [distance, tag] = open.top();
            open.pop();
            if (tag == count) break;
            if (distance > best[tag]) continue;
            for (const auto& [next, step] : edges[tag])
                if (distance + step < best[next]) {
                    best[next] = distance + step;
                    open.push({best[next], next});
                }
        }
        benchmark::DoNotOptimize(best.data());
        length = best[count];
    }
    state.counters["length"] = length;
}

BENCHMARK(BM_PathfinderFind);
BENCHMARK(BM_PathfinderFindUncut);
BENCHMARK(BM_DijkstraReference);

} // namespace

BENCHMARK_MAIN();
