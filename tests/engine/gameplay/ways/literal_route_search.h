// LiteralRouteSearch: the route search over the places' ways written step by step from its
// rules, with no shortcut and no cache: every way looked up anew at every step, the visited
// table kept as base-node pointers, ten per level, every branch descended to the depth limit.
// Tests compare the engine's search with it path for path; the benchmark measures it beside
// the engine's search.
#pragma once

#include <cmath>
#include <cstring>

#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/ways/pathfinder.h"
#include "framework/scene/node.h"

namespace vyktest {

class LiteralRouteSearch
{
public:
    // The best path from start to target (empty when there is none), and whether its length is
    // above 0.
    bool find(vyk_ActivePlace* start, vyk_ActivePlace* target)
    {
        best = vyk_PathRecord();
        working = vyk_PathRecord();
        if (start == target) return false;
        std::memset(_visited, 0, sizeof(_visited));
        search(start, target, start, 0);
        return vyk_Pathfinder::GetLength(best) > 0.0f;
    }

    vyk_PathRecord best;
    vyk_PathRecord working;

private:
    static constexpr int Depth = vyk_Pathfinder::MaxDepth;
    static constexpr int PerLevel = vyk_Pathfinder::VisitedPerLevel;

    static int tagOf(const vyk_ActivePlace* place)
    {
        return place && place->baseNode ? place->baseNode->getTag() : 0;
    }

    void search(vyk_ActivePlace* start, vyk_ActivePlace* target, vyk_ActivePlace* current, int depth)
    {
        if (depth >= Depth || current == nullptr) return;
        if (current->closed && current != start) return;
        if (target && target->closed) return;
        for (int w = 0; w < vyk_ActivePlace::WayCount; ++w) {
            const int tag = current->ways[w].targetTag;
            // Tags below 1 mark no way (untagged nodes carry -1), as in the engine.
            if (tag < 1 || tag == tagOf(start)) continue;
            vyk_ActivePlace* next = vykcom_GetActivePlace(vykcom_FindActivePlaceByTagInScene(tag, nullptr));
            if (next == nullptr) continue;
            const float d = vyk_ActivePlace::GetWorldPos(current).distance(vyk_ActivePlace::GetWorldPos(next));
            const float maxLength = current->ways[w].maxLength;
            if (maxLength > 0.0f && d > maxLength) continue;
            if (next->baseNode == nullptr || visit(next->baseNode, depth)) continue;
            working.start = start;
            working.target = target;
            working.places[depth] = next;
            working.places[depth + 1] = nullptr;
            working.ways[depth] = w;
            working.lengths[depth] = d;
            if (target && next->baseNode == target->baseNode) {
                keepIfShorter();
                return;
            }
            search(start, target, next, depth + 1);
        }
    }

    bool visit(const fw::Node* node, int depth)
    {
        for (int level = depth + 1; level <= Depth; ++level)
            for (const fw::Node*& entry : _visited[level])
                entry = nullptr;
        if (depth > Depth - 1) return false;
        for (int level = 0; level <= depth; ++level)
            for (const fw::Node* entry : _visited[level])
                if (entry == node) return true;
        for (const fw::Node*& entry : _visited[depth])
            if (entry == nullptr) {
                entry = node;
                break;
            }
        return false;
    }

    void keepIfShorter()
    {
        const float b = vyk_Pathfinder::GetLength(best);
        const float c = vyk_Pathfinder::GetLength(working);
        if (c > 0.0f && (b == 0.0f || std::isnan(b) || b > c)) best = working;
    }

    const fw::Node* _visited[Depth + 1][PerLevel] = {};
};

} // namespace vyktest
