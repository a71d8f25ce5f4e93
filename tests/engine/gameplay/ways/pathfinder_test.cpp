// The route search over the ways: the rules of the depth-first search (ties, MaxLen, closed
// places, 20 steps, the first arrival ending a place's ways), a found path being needed for
// success, tags below 1, ways to missing tags and cycles, and cut branches giving the same
// paths as the full search.
#include "engine/gameplay/ways/pathfinder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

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

// Without a path the search fails even when the walker's distance would give a length, and a
// way whose tag is below 1 leads nowhere, not to an untagged node's place.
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

TEST_F(PathfinderTest, TraceAndDumpLogTheSearch)
{
    WayGraph graph;
    graph.add(1, 0, 0);
    graph.add(2, 30, 40);
    graph.link(1, 0, 2);
    fw::LogCapture log;
    vyk_Pathfinder finder;
    finder.SetTrace(true);
    ASSERT_TRUE(find(finder, 1, 2));
    EXPECT_EQ(log.count("--(1->2) 2=50:0 "), 1u);
    EXPECT_EQ(log.count("1->2 * 50:2>0:0>"), 1u);
}

// A target that no way leads to is answered at once: the search tries no route at all,
// where the full search walks every route of the grid in vain.
TEST_F(PathfinderTest, AnUnreachableTargetIsAnsweredWithoutTryingARoute)
{
    WayGraph graph;
    graph.grid(5, 7);
    graph.add(99, 600, 600);
    graph.link(99, 0, 1);
    for (const bool shortcuts : {true, false}) {
        SCOPED_TRACE(shortcuts);
        fw::LogCapture log;
        vyk_Pathfinder finder;
        finder.SetPruning(shortcuts);
        finder.SetTrace(true);
        EXPECT_FALSE(find(finder, 1, 99));
        EXPECT_EQ(finder.GetStepPlace(0), nullptr);
        if (shortcuts)
            EXPECT_EQ(log.count("--(1->99)"), 0u);
        else
            EXPECT_GT(log.count("--(1->99)"), 1000u);
    }
}

// On random meshed graphs (some targets out of reach) the search with its shortcuts finds
// exactly the path of the full search.
TEST_F(PathfinderTest, CuttingBranchesKeepsEveryPath)
{
    std::mt19937 random(1234);
    for (int round = 0; round < 30; ++round) {
        WayGraph graph;
        const int count = 12;
        std::uniform_real_distribution<float> coordinate(0.0f, 500.0f);
        for (int tag = 1; tag <= count; ++tag)
            graph.add(tag, coordinate(random), coordinate(random));
        std::uniform_int_distribution<int> pick(1, count);
        for (int tag = 1; tag <= count; ++tag)
            for (int way = 0; way < 4; ++way)
                graph.link(tag, way, pick(random), way == 3 ? 250.0f : 0.0f);
        const int from = pick(random);
        const int to = pick(random);
        vyk_Pathfinder cut;
        vyk_Pathfinder full;
        full.SetPruning(false);
        ASSERT_EQ(find(cut, from, to), find(full, from, to)) << round;
        EXPECT_EQ(tagsOf(cut), tagsOf(full)) << round;
        for (int i = 0; i < vyk_Pathfinder::MaxDepth; ++i)
            EXPECT_EQ(cut.GetStepWay(i), full.GetStepWay(i)) << round;
        EXPECT_EQ(cut.GetLength(), full.GetLength()) << round;
    }
    // And on the seeded grid of the benchmark.
    WayGraph grid;
    grid.grid(5, 7);
    vyk_Pathfinder cut;
    vyk_Pathfinder full;
    full.SetPruning(false);
    ASSERT_TRUE(find(cut, 1, 25));
    ASSERT_TRUE(find(full, 1, 25));
    EXPECT_EQ(tagsOf(cut), tagsOf(full));
}

} // namespace
