// vyk_Pathfinder: the route search over the ways of the active places. From a start place it
// walks the way graph depth first (ways 0 to 9 of each place in order, at most 20 steps) to a
// target place and keeps the shortest path found, by a length whose every step is truncated
// to whole points. Ways lead to the place in use whose base node carries the way's tag (a
// way whose tag no such place carries is logged and not taken); a way whose target lies
// farther than its positive MaxLen is not taken; closed places are passed over, except the
// start.
//
// A place already tried at the same or a shallower level of the current branch is not tried
// again, and once the target is reached from a place the place's later ways are not tried:
// the search keeps these rules, so it finds what it always found. Before the search, two
// passes over the same ways measure for every place the fewest steps and the least length
// (in whole points) still needed to reach the target; they change neither the order nor the
// result. A start that cannot reach the target within 20 steps is answered "no path" at once.
// A branch is not descended when it cannot reach the target within the step limit, or when
// its length so far plus the least still to go reaches the best path's length: every path
// below it would be as long or longer, and an equal one never replaces the first. A branch's
// visited entries are never read outside it, so what is not descended changes nothing else.
//
// Usage: vyk_Pathfinder finder; if (finder.Find(walker, from, to, walkerNode)) read the steps
// with GetStepPlace(i) and GetStepWay(i) for i = 0, 1, ... until the place is null.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/gameplay/places/active_place_table.h"
#include "framework/base/geometry.h"
#include "framework/base/ref.h"

namespace fw {
class Node;
}
// One path: the places reached step by step (a null entry ends it), the length of each
// step, the way taken from the place before, and a distance added to the path's length.
struct vyk_PathRecord
{
    static constexpr int Size = 21;

    vyk_ActivePlace* start = nullptr;
    vyk_ActivePlace* target = nullptr;
    vyk_ActivePlace* places[Size] = {};
    float lengths[Size] = {};
    int32_t ways[Size] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    float finalDistance = 0.0f;

    void Reset() { *this = vyk_PathRecord(); }
    // The number of steps before the first empty one.
    int GetStepCount() const;
};

class vyk_Pathfinder : public fw::Ref
{
public:
    static constexpr int MaxDepth = 20;
    static constexpr int VisitedPerLevel = 10;

    vyk_Pathfinder() = default;

    void Reset();
    // Forgets the last search, then searches from start to target. True when a path was found; the best
    // path's final distance is then the distance from start to the place of walkerNode (a place node or a
    // character node), when both are given. walker is the character that will walk it.
    bool Find(fw::Ref* walker, vyk_ActivePlace* start, vyk_ActivePlace* target, fw::Node* walkerNode);

    vyk_ActivePlace* GetStart() const { return _best.start; }
    vyk_ActivePlace* GetTarget() const { return _best.target; }
    // The place of step i; null for a step after the path's end and for i outside 0..19.
    vyk_ActivePlace* GetStepPlace(int i) const;
    // The way number of step i; -1 where GetStepPlace is null.
    int GetStepWay(int i) const;
    int GetStepCount() const { return _best.GetStepCount(); }
    float GetLength() const { return GetLength(_best); }
    const vyk_PathRecord& GetBestPath() const { return _best; }

    // Every step truncated to whole points after it is added, plus the final distance.
    static float GetLength(const vyk_PathRecord& path);

    // Logs the best path as "start->target * steps#!". A search logs the best path each time it
    // keeps a shorter one, and every step it takes while the extended log is on.
    void Dump() const;

private:
    // A way that the search may take from a place: ways to no place, to the start, or
    // longer than their MaxLen are left out once and for all.
    struct Link
    {
        vyk_ActivePlace* place;
        float distance;
        int way;
    };
    struct Links
    {
        int count = 0;
        Link items[vyk_ActivePlace::WayCount];
    };

    // A way taken backward: into the place of slot into from the place of slot from, with the
    // whole points its step adds.
    struct WayInto
    {
        int into;
        int from;
        double whole;
    };
    struct WayRange
    {
        std::vector<WayInto>::const_iterator first, last;
        std::vector<WayInto>::const_iterator begin() const { return first; }
        std::vector<WayInto>::const_iterator end() const { return last; }
    };
    static constexpr int NoWay = MaxDepth + 1;
    static constexpr double Far = 1e300;

    // Measures, for every place a chain of at most MaxDepth ways from the start reaches, the
    // fewest steps and the least length still needed to the target; true when the start can
    // reach it within MaxDepth steps.
    bool prepareBounds();
    void collectRegion(vyk_ActivePlace* start, const vyk_ActivePlace* target);
    void measureToTarget(const vyk_ActivePlace* target);
    WayRange waysInto(int index) const;
    void search(vyk_ActivePlace* current, int depth);
    bool visit(int index, int depth);
    void keepIfShorter();
    void traceStep(int depth) const;
    // The links of a place and the place of a tag are asked for many times in one search;
    // both are fixed while it runs, so they are looked up once.
    const Links& linksOf(vyk_ActivePlace* current);
    vyk_ActivePlace* placeWithTag(int tag);

    // The visited table: the places tried on the current branch, level by level, and for
    // every place slot the level it stands on (-1: none).
    int16_t _visited[MaxDepth + 1][VisitedPerLevel] = {};
    int _levelCount[MaxDepth + 1] = {};
    int _topLevel = 0;
    int8_t _levelOf[vykcom_ActivePlaceSlotCount] = {};
    vyk_PathRecord _best;
    vyk_PathRecord _working;
    // The working path's length up to each step, every step truncated.
    double _prefix[MaxDepth + 1] = {};
    // The length of the best path found so far; 0 before the first.
    float _bestLength = 0.0f;
    // Whether the extended log was on when the search began.
    bool _trace = false;
    // The bounds' passes: the places reached (by slot, and in the order reached), the ways
    // among them by the place they lead into, and by slot the steps and length left.
    std::vector<uint8_t> _reached;
    std::vector<vyk_ActivePlace*> _region;
    std::vector<WayInto> _waysInto;
    std::vector<int> _stepFrontier;
    std::vector<int> _nextStepFrontier;
    std::vector<int> _stepsLeft;
    std::vector<double> _lengthLeft;
    std::unordered_map<int, Links> _links;
    std::unordered_map<int, vyk_ActivePlace*> _tagged;
};
