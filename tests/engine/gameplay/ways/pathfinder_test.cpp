// The route search over the ways: the rules of the depth-first search (ties, MaxLen, closed
// places, 20 steps, the first arrival ending a place's ways), a found path being needed for
// success, tags below 1, ways to missing tags and cycles, the search log as tracing, and the
// same paths as the literal search on random graphs.
#include "engine/gameplay/ways/pathfinder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "engine/core/app/option_string_settings.h"
#include "engine/gameplay/ways/literal_route_search.h"
#include "engine/gameplay/ways/way_graph_support.h"
#include "framework/base/log_capture.h"
#include "tests/support/headless_director.h"

namespace {

using vyktest::WayGraph;

class PathfinderTest : public fwtest::HeadlessDirectorTest
{
protected:
    // The tags of the places of the best path.
    static std::vector<int> tagsOf(const vyk_Pathfinder& finder)
    {
        std::vector<int> tags;
        for (int i = 0; finder.GetStepPlace(i); ++i)
            tags.push_back(finder.GetStepPlace(i)->baseNode->getTag());
        return tags;
    }
    static bool find(vyk_Pathfinder& finder, int from, int to)
    {
        return finder.Find(nullptr, WayGraph::place(from), WayGraph::place(to), nullptr);
    }
};

TEST_F(PathfinderTest, StartEqualToTargetFindsNothing)
{
    WayGraph graph;
    graph.add(1, 0, 0);
    graph.add(2, 50, 0);
    graph.link(1, 0, 2);
    vyk_Pathfinder finder;
    EXPECT_FALSE(find(finder, 1, 1));
    EXPECT_EQ(finder.GetStepPlace(0), nullptr);
    EXPECT_EQ(finder.GetStepWay(0), -1);
    EXPECT_TRUE(find(finder, 1, 2));
    EXPECT_EQ(tagsOf(finder), std::vector<int>{2});
    EXPECT_FLOAT_EQ(finder.GetLength(), 50.0f);
}

// Two routes of 10.6 + 10.6 and 10.9 + 10.2 points: both are 20 once every step is truncated,
// so the route found first (through way 0 of the start) stays.
TEST_F(PathfinderTest, TruncatedTiesKeepTheRouteFoundFirst)
{
    for (const bool upperFirst : {true, false}) {
        WayGraph graph;
        graph.add(1, 0, 0);
        graph.add(2, 10.25f, std::sqrt(10.6f * 10.6f - 10.25f * 10.25f)); // 10.6 from both ends
        graph.add(3, 10.6102f, -std::sqrt(10.9f * 10.9f - 10.6102f * 10.6102f));
        graph.add(9, 20.5f, 0);
        graph.link(1, upperFirst ? 0 : 1, 2);
        graph.link(1, upperFirst ? 1 : 0, 3);
        graph.link(2, 0, 9);
        graph.link(3, 0, 9);
        vyk_Pathfinder finder;
        ASSERT_TRUE(find(finder, 1, 9));
        EXPECT_EQ(tagsOf(finder), (std::vector<int>{upperFirst ? 2 : 3, 9})) << upperFirst;
        EXPECT_FLOAT_EQ(finder.GetLength(), 20.0f);
    }
}

TEST_F(PathfinderTest, MaxLenClosedPlacesAndTheTwentyStepLimit)
{
    struct Case
    {
        const char* name;
        float maxLength; // of the direct way 1 -> 9 (100 points)
        int closedTag;   // 0: none
        bool found;
        std::vector<int> path;
    };
    // 1 -> 9 directly (way 0) or 1 -> 2 -> 9 (way 1, then way 0 of 2).
    const Case cases[] = {
        {"no limit", 0.0f, 0, true, {9}},        {"limit above", 100.5f, 0, true, {9}},
        {"limit below", 99.0f, 0, true, {2, 9}}, {"closed middle", 99.0f, 2, false, {}},
        {"closed start", 0.0f, 1, true, {9}},    {"closed target", 0.0f, 9, false, {}},
    };
    for (const Case& c : cases) {
        WayGraph graph;
        graph.add(1, 0, 0);
        graph.add(2, 50, 60);
        graph.add(9, 100, 0);
        graph.link(1, 0, 9, c.maxLength);
        graph.link(1, 1, 2);
        graph.link(2, 0, 9);
        if (c.closedTag) WayGraph::place(c.closedTag)->closed = 1;
        vyk_Pathfinder finder;
        EXPECT_EQ(find(finder, 1, 9), c.found) << c.name;
        EXPECT_EQ(tagsOf(finder), c.path) << c.name;
    }

    // A chain: the 20th place is reached, the 21st is not.
    WayGraph chain;
    for (int tag = 1; tag <= 22; ++tag) {
        chain.add(tag, tag * 10.0f, 0);
        if (tag > 1) chain.link(tag - 1, 0, tag);
    }
    vyk_Pathfinder finder;
    EXPECT_TRUE(find(finder, 1, 21));
    EXPECT_EQ(finder.GetStepCount(), 20);
    EXPECT_EQ(finder.GetStepWay(19), 0);
    EXPECT_EQ(finder.GetStepPlace(20), nullptr);
    EXPECT_FALSE(find(finder, 1, 22));
}

// Reaching the target through way 0 of a place ends that place's search: the shorter route
// behind its way 1 is never tried.
TEST_F(PathfinderTest, FirstArrivalEndsThePlacesWays)
{
    WayGraph graph;
    graph.add(1, 0, 0);
    graph.add(2, 100, 300); // 1 -> 2 -> 9: 316 + 300
    graph.add(3, 50, 0);    // 1 -> 3 -> 9: 50 + 50
    graph.add(9, 100, 0);
    graph.link(1, 0, 2);
    graph.link(1, 1, 3);
    graph.link(2, 0, 9);
    graph.link(3, 0, 9);
    vyk_Pathfinder finder;
    ASSERT_TRUE(find(finder, 1, 9));
    EXPECT_EQ(tagsOf(finder), (std::vector<int>{3, 9}));

    // From 2 the target comes through way 0 at once; way 1 to 3 is not explored.
    graph.link(2, 1, 3);
    ASSERT_TRUE(find(finder, 2, 9));
    EXPECT_EQ(tagsOf(finder), std::vector<int>{9});
}

// Without a path the search fails even when the walker's distance would give a length, a way
// whose tag is below 1 leads nowhere, not to an untagged node's place, and a path whose length
// is no number is not kept.
TEST_F(PathfinderTest, OnlyARealPathSucceedsAndTagsBelowOneAreNoWay)
{
    WayGraph graph;
    graph.add(1, 0, 0);
    graph.add(2, 100, 0);
    vyk_ActivePlace* walkerPlace = graph.add(7, 300, 400);
    graph.add(-1, 20, 0); // an untagged node's place
    graph.add(3, 40, 0);
    graph.link(1, 0, 3);
    graph.place(1)->ways[1].targetTag = -1;
    vyk_Pathfinder finder;
    EXPECT_FALSE(finder.Find(nullptr, graph.place(1), graph.place(2), walkerPlace->baseNode));
    EXPECT_EQ(finder.GetStepPlace(0), nullptr);
    EXPECT_FLOAT_EQ(finder.GetBestPath().finalDistance, 500.0f);

    graph.place(1)->ways[0].targetTag = 0;
    graph.place(1)->ways[1].targetTag = -1;
    EXPECT_FALSE(find(finder, 1, 3));
    EXPECT_EQ(finder.GetStepPlace(0), nullptr);

    // A step to a place at no number has a length of no number: no path either.
    graph.add(5, std::nanf(""), 0);
    graph.link(1, 2, 5);
    EXPECT_FALSE(find(finder, 1, 5));
    EXPECT_EQ(finder.GetStepPlace(0), nullptr);
}

// A way to a tag that no place carries is logged and passed over; ways that lead back to
// places of the branch do not trap the search.
TEST_F(PathfinderTest, MissingTagsAndCyclesAreLoggedAndSafe)
{
    WayGraph graph;
    graph.add(1, 0, 0);
    graph.add(2, 100, 0);
    graph.add(3, 200, 0);
    graph.add(4, 300, 0);
    graph.link(1, 0, 2);
    graph.link(2, 0, 1);
    graph.link(2, 1, 3);
    graph.link(2, 2, 99);
    graph.link(3, 0, 2);
    graph.link(3, 1, 1);
    fw::LogCapture log;
    vyk_Pathfinder finder;
    EXPECT_FALSE(find(finder, 1, 4));
    EXPECT_EQ(finder.GetStepPlace(0), nullptr);
    EXPECT_EQ(log.count("leads to no place (tag 99)"), 1u);

    graph.link(3, 2, 4);
    ASSERT_TRUE(find(finder, 1, 4));
    EXPECT_EQ(tagsOf(finder), (std::vector<int>{2, 3, 4}));
    EXPECT_FLOAT_EQ(finder.GetLength(), 300.0f);
}

// The steps of a search are logged only while the extended log is on; the best path is logged
// each time a shorter one is kept, and by Dump, with the extended log on or off.
TEST_F(PathfinderTest, TheSearchLogIsTracing)
{
    WayGraph graph;
    graph.add(1, 0, 0);
    graph.add(2, 30, 40);
    graph.link(1, 0, 2);
    const uint32_t flags = vykcom_Settings().messageFlags;
    for (const bool extended : {false, true}) {
        SCOPED_TRACE(extended);
        vykcom_Settings().messageFlags = extended ? flags | vykcom_MessageExtLog : flags & ~vykcom_MessageExtLog;
        fw::LogCapture log;
        vyk_Pathfinder finder;
        ASSERT_TRUE(find(finder, 1, 2));
        EXPECT_EQ(log.count("--(1->2) 2=50:0 "), extended ? 1u : 0u);
        EXPECT_EQ(log.count("1->2 * 50:2>0:0>"), 1u);
        finder.Dump();
        EXPECT_EQ(log.count("1->2 * 50:2>0:0>"), 2u);
    }
    vykcom_Settings().messageFlags = flags;
}

// A target that no way leads to is answered without trying a route: no step is logged even
// with the extended log on, where the literal search walks every route of the grid in vain.
TEST_F(PathfinderTest, AnUnreachableTargetIsAnsweredWithoutTryingARoute)
{
    WayGraph graph;
    graph.grid(5, 7);
    graph.add(99, 600, 600);
    graph.link(99, 0, 1);
    const uint32_t flags = vykcom_Settings().messageFlags;
    vykcom_Settings().messageFlags = flags | vykcom_MessageExtLog;
    fw::LogCapture log;
    vyk_Pathfinder finder;
    EXPECT_FALSE(find(finder, 1, 99));
    vykcom_Settings().messageFlags = flags;
    EXPECT_EQ(finder.GetStepPlace(0), nullptr);
    EXPECT_EQ(log.count("--(1->99)"), 0u);
}

// The kinds of way graph the search is checked on against the literal search.
enum class GraphKind { Grid, Chain, Mesh, Unreachable, EqualRoutes, Count };

// A random graph of the kind; answers the start's and the target's tags. Some places are
// closed, some ways have a MaxLen or lead to no place, to the start or back.
std::pair<int, int> makeRandomGraph(WayGraph& graph, GraphKind kind, std::mt19937& random)
{
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    auto chance = [&random](double p) { return std::bernoulli_distribution(p)(random); };
    auto coordinate = [&random] { return std::uniform_real_distribution<float>(0.0f, 400.0f)(random); };
    int count = 0;
    switch (kind) {
    case GraphKind::Grid: {
        const int side = pick(2, 5);
        graph.grid(side, static_cast<uint32_t>(random()));
        count = side * side;
        break;
    }
    case GraphKind::Chain: {
        // Up to 24 places in a line: the far end may lie beyond the 20-step limit.
        count = pick(3, 24);
        for (int tag = 1; tag <= count; ++tag) {
            graph.add(tag, tag * 25.0f + coordinate() / 40.0f, coordinate() / 40.0f);
            int way = 0;
            if (tag < count) graph.link(tag, way++, tag + 1);
            if (tag > 1 && chance(0.5)) graph.link(tag, way++, tag - 1);
            if (chance(0.2)) graph.link(tag, way++, pick(1, count));
        }
        break;
    }
    case GraphKind::Mesh:
    case GraphKind::Unreachable: {
        count = pick(3, 7);
        for (int tag = 1; tag <= count; ++tag)
            graph.add(tag, coordinate(), coordinate());
        const int ways = kind == GraphKind::Mesh ? pick(2, 6) : 3;
        for (int tag = 1; tag <= count; ++tag)
            for (int way = 0; way < ways; ++way) {
                const int roll = pick(0, 19);
                const int to = roll == 0 ? 0 : roll == 1 ? 77 : pick(1, count);
                graph.link(tag, pick(0, vyk_ActivePlace::WayCount - 1), to, chance(0.2) ? 200.0f : 0.0f);
            }
        if (kind == GraphKind::Unreachable) {
            // A target whose ways lead into the mesh, and to which no way leads.
            graph.add(count + 1, coordinate(), coordinate());
            graph.link(count + 1, 0, 1);
            return {pick(1, count), count + 1};
        }
        break;
    }
    case GraphKind::EqualRoutes: {
        // Places on a lattice of 30 points with ways along its lines and diagonals: whole
        // lengths (30, or 42 after truncation), so many routes tie.
        const int side = pick(2, 4);
        count = side * side;
        for (int tag = 1; tag <= count; ++tag)
            graph.add(tag, ((tag - 1) % side) * 30.0f, ((tag - 1) / side) * 30.0f);
        for (int tag = 1; tag <= count; ++tag) {
            const int column = (tag - 1) % side;
            const int row = (tag - 1) / side;
            int way = 0;
            for (const auto& [dr, dc] : {std::pair{0, 1}, {1, 0}, {1, 1}, {0, -1}, {-1, 0}, {-1, -1}}) {
                const int r = row + dr;
                const int c = column + dc;
                if (r >= 0 && c >= 0 && r < side && c < side && chance(0.8))
                    graph.link(tag, way++, r * side + c + 1);
            }
        }
        break;
    }
    case GraphKind::Count:
        break;
    }
    for (int tag = 1; tag <= count; ++tag)
        if (chance(0.08)) WayGraph::place(tag)->closed = 1;
    return {pick(1, count), pick(1, count)};
}

// On 10,000 random way graphs the search finds exactly the path of the literal search: the
// same success, places, ways, step lengths and length.
TEST_F(PathfinderTest, FindsThePathOfTheLiteralSearch)
{
    fw::LogCapture log;
    std::mt19937 random(2026);
    int found = 0;
    for (int round = 0; round < 10000; ++round) {
        const auto kind = static_cast<GraphKind>(round % static_cast<int>(GraphKind::Count));
        WayGraph graph;
        const auto [from, to] = makeRandomGraph(graph, kind, random);
        vyktest::LiteralRouteSearch literal;
        vyk_Pathfinder finder;
        const bool expected = literal.find(WayGraph::place(from), WayGraph::place(to));
        ASSERT_EQ(find(finder, from, to), expected) << "round " << round;
        const vyk_PathRecord& path = finder.GetBestPath();
        ASSERT_EQ(path.GetStepCount(), literal.best.GetStepCount()) << "round " << round;
        for (int i = 0; i < path.GetStepCount(); ++i) {
            ASSERT_EQ(path.places[i], literal.best.places[i]) << "round " << round << " step " << i;
            ASSERT_EQ(path.ways[i], literal.best.ways[i]) << "round " << round << " step " << i;
            ASSERT_EQ(path.lengths[i], literal.best.lengths[i]) << "round " << round << " step " << i;
        }
        ASSERT_EQ(finder.GetLength(), vyk_Pathfinder::GetLength(literal.best)) << "round " << round;
        found += expected ? 1 : 0;
    }
    // The rounds hold both answers in number.
    EXPECT_GT(found, 3000);
    EXPECT_LT(found, 9000);
}

} // namespace
