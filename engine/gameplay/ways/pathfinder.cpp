// The depth-first route search over the places' ways.
#include "engine/gameplay/ways/pathfinder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <queue>
#include <string>
#include <utility>

#include "engine/core/app/engine_log.h"
#include "engine/core/nodes/node_types.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/scene/node.h"

namespace {

// The way-graph tag of a place: its base node's tag.
int tagOf(const vyk_ActivePlace* place)
{
    return place && place->baseNode ? place->baseNode->getTag() : 0;
}

// The sum of the steps, truncated toward zero after every step.
double truncatedSum(const vyk_PathRecord& path, int steps)
{
    double sum = 0.0;
    for (int i = 0; i < steps && i < vyk_Pathfinder::MaxDepth && path.places[i]; ++i)
        sum = std::trunc(sum + path.lengths[i]);
    return sum;
}

} // namespace

int vyk_PathRecord::GetStepCount() const
{
    int count = 0;
    while (count < vyk_Pathfinder::MaxDepth && places[count])
        ++count;
    return count;
}

void vyk_Pathfinder::Reset()
{
    _best.Reset();
    _working.Reset();
    _bestLength = 0.0f;
}

float vyk_Pathfinder::GetLength(const vyk_PathRecord& path)
{
    return static_cast<float>(truncatedSum(path, MaxDepth) + path.finalDistance);
}

vyk_ActivePlace* vyk_Pathfinder::GetStepPlace(int i) const
{
    if (i < 0 || i >= MaxDepth || i >= _best.GetStepCount()) return nullptr;
    return _best.places[i];
}

int vyk_Pathfinder::GetStepWay(int i) const
{
    return GetStepPlace(i) ? _best.ways[i] : -1;
}

bool vyk_Pathfinder::Find(fw::Ref*, vyk_ActivePlace* start, vyk_ActivePlace* target, fw::Node* walkerNode)
{
    // Every search starts afresh: a path kept from an earlier search is no answer to this one.
    Reset();
    if (start == target) return false;
    std::fill(std::begin(_levelOf), std::end(_levelOf), int8_t(-1));
    std::fill(std::begin(_levelCount), std::end(_levelCount), 0);
    _topLevel = 0;
    _links.clear();
    _tagged.clear();
    _best.start = start;
    _best.target = target;
    _working.start = start;
    _working.target = target;
    _trace = vykutils_TraceEnabled();
    if (prepareBounds()) search(start, 0);
    if (start && walkerNode) {
        // A walker node is a character node or a place node; either leads to its place.
        const int own =
            vykcom_GetActivePlaceIndex(walkerNode, vyk_NodeType::ActivePlace | vyk_NodeType::Character);
        const fw::Vec2 walkerPosition = vyk_ActivePlace::GetWorldPos(vykcom_GetActivePlace(own));
        _best.finalDistance = vyk_ActivePlace::GetWorldPos(start).distance(walkerPosition);
    }
    // Only a path counts: the final distance alone is no way to the target.
    return _best.places[0] != nullptr && GetLength() > 0.0f;
}

const vyk_Pathfinder::Links& vyk_Pathfinder::linksOf(vyk_ActivePlace* current)
{
    auto found = _links.find(current->index);
    if (found != _links.end()) return found->second;
    Links links;
    const fw::Vec2 from = vyk_ActivePlace::GetWorldPos(current);
    for (int w = 0; w < vyk_ActivePlace::WayCount; ++w) {
        const int tag = current->ways[w].targetTag;
        // Tags below 1 mark no way: untagged nodes carry -1.
        if (tag < 1 || tag == tagOf(_working.start)) continue;
        vyk_ActivePlace* next = placeWithTag(tag);
        if (next == nullptr || next->baseNode == nullptr) {
            // A scene whose way names a tag no place carries has a broken link: say which.
            vykutils_Log("Way %d of %s leads to no place (tag %d)", w, current->name, tag);
            continue;
        }
        const float distance = from.distance(vyk_ActivePlace::GetWorldPos(next));
        const float maxLength = current->ways[w].maxLength;
        if (maxLength > 0.0f && distance > maxLength) continue;
        links.items[links.count++] = {next, distance, w};
    }
    return _links.emplace(current->index, links).first->second;
}

bool vyk_Pathfinder::prepareBounds()
{
    vyk_ActivePlace* start = _working.start;
    const vyk_ActivePlace* target = _working.target;
    if (start == nullptr || target == nullptr || target->closed) return false;
    collectRegion(start, target);
    measureToTarget(target);
    return _stepsLeft[static_cast<std::size_t>(start->index)] <= MaxDepth;
}

void vyk_Pathfinder::collectRegion(vyk_ActivePlace* start, const vyk_ActivePlace* target)
{
    _reached.assign(vykcom_ActivePlaceSlotCount, 0);
    _region.assign(1, start);
    _reached[static_cast<std::size_t>(start->index)] = 1;
    _waysInto.clear();
    std::size_t levelBegin = 0;
    for (int depth = 0; depth < MaxDepth && levelBegin < _region.size(); ++depth) {
        const std::size_t levelEnd = _region.size();
        for (std::size_t i = levelBegin; i < levelEnd; ++i) {
            vyk_ActivePlace* current = _region[i];
            // As in the search: a closed place leads nowhere, unless it is the start, and the
            // target ends every branch.
            if ((current->closed && current != start) || current->baseNode == target->baseNode) continue;
            const Links& links = linksOf(current);
            for (int k = 0; k < links.count; ++k) {
                vyk_ActivePlace* next = links.items[k].place;
                // Added to a whole sum, a step counts only in whole points; a step of no
                // number makes a length that never replaces a best one.
                const double whole = std::floor(static_cast<double>(links.items[k].distance));
                _waysInto.push_back({next->index, current->index, std::isnan(whole) ? Far : whole});
                uint8_t& reached = _reached[static_cast<std::size_t>(next->index)];
                if (reached == 0) {
                    reached = 1;
                    _region.push_back(next);
                }
            }
        }
        levelBegin = levelEnd;
    }
    std::sort(_waysInto.begin(), _waysInto.end(),
              [](const WayInto& a, const WayInto& b) { return a.into < b.into; });
}

void vyk_Pathfinder::measureToTarget(const vyk_ActivePlace* target)
{
    if (_stepsLeft.empty()) {
        _stepsLeft.resize(vykcom_ActivePlaceSlotCount);
        _lengthLeft.resize(vykcom_ActivePlaceSlotCount);
    }
    using Entry = std::pair<double, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    _stepFrontier.clear();
    for (const vyk_ActivePlace* place : _region) {
        const auto index = static_cast<std::size_t>(place->index);
        const bool isTarget = place->baseNode == target->baseNode;
        _stepsLeft[index] = isTarget ? 0 : NoWay;
        _lengthLeft[index] = isTarget ? 0.0 : Far;
        if (isTarget) {
            open.push({0.0, place->index});
            _stepFrontier.push_back(place->index);
        }
    }
    // The fewest steps, level by level.
    for (int steps = 1; steps <= MaxDepth && !_stepFrontier.empty(); ++steps) {
        _nextStepFrontier.clear();
        for (const int index : _stepFrontier)
            for (const WayInto& way : waysInto(index)) {
                int& left = _stepsLeft[static_cast<std::size_t>(way.from)];
                if (left == NoWay) {
                    left = steps;
                    _nextStepFrontier.push_back(way.from);
                }
            }
        _stepFrontier.swap(_nextStepFrontier);
    }
    // The least whole length (Dijkstra over the ways taken backward).
    while (!open.empty()) {
        const auto [length, index] = open.top();
        open.pop();
        if (length > _lengthLeft[static_cast<std::size_t>(index)]) continue;
        for (const WayInto& way : waysInto(index)) {
            double& left = _lengthLeft[static_cast<std::size_t>(way.from)];
            if (length + way.whole < left) {
                left = length + way.whole;
                open.push({left, way.from});
            }
        }
    }
}

vyk_Pathfinder::WayRange vyk_Pathfinder::waysInto(int index) const
{
    const auto range = std::equal_range(_waysInto.begin(), _waysInto.end(), WayInto{index, 0, 0.0},
                                        [](const WayInto& a, const WayInto& b) { return a.into < b.into; });
    return {range.first, range.second};
}

void vyk_Pathfinder::search(vyk_ActivePlace* current, int depth)
{
    if (depth >= MaxDepth || current == nullptr) return;
    if (current->closed && current != _working.start) return;
    if (_working.target && _working.target->closed) return;

    const Links& links = linksOf(current);
    for (int k = 0; k < links.count; ++k) {
        const Link& link = links.items[k];
        vyk_ActivePlace* next = link.place;
        if (visit(next->index, depth)) continue;

        _working.places[depth] = next;
        _working.places[depth + 1] = nullptr;
        _working.ways[depth] = link.way;
        _working.lengths[depth] = link.distance;
        _prefix[depth] = std::trunc((depth > 0 ? _prefix[depth - 1] : 0.0) + link.distance);
        if (_trace) traceStep(depth);

        if (_working.target && next->baseNode == _working.target->baseNode) {
            keepIfShorter();
            return;
        }
        // A branch that cannot reach the target within the step limit finds nothing, and one
        // whose length with the least still to go reaches the best path's cannot replace it.
        const auto slot = static_cast<std::size_t>(next->index);
        if (depth + 1 + _stepsLeft[slot] > MaxDepth) continue;
        if (_bestLength > 0.0f && _prefix[depth] + _lengthLeft[slot] >= _bestLength) continue;
        search(next, depth + 1);
    }
}

bool vyk_Pathfinder::visit(int index, int depth)
{
    // Levels above depth belong to branches that are over.
    for (int level = depth + 1; level <= _topLevel; ++level) {
        for (int k = 0; k < _levelCount[level]; ++k)
            _levelOf[_visited[level][k]] = -1;
        _levelCount[level] = 0;
    }
    if (_topLevel > depth) _topLevel = depth;
    if (depth >= MaxDepth) return false;
    // Every place still on the table stands on a level from 0 to depth.
    if (_levelOf[index] >= 0) return true;
    if (_levelCount[depth] < VisitedPerLevel) {
        _visited[depth][_levelCount[depth]++] = static_cast<int16_t>(index);
        _levelOf[index] = static_cast<int8_t>(depth);
        _topLevel = depth;
    }
    return false;
}

void vyk_Pathfinder::keepIfShorter()
{
    const float best = _bestLength;
    const float current = GetLength(_working);
    if (!(current > 0.0f) || !(best == 0.0f || std::isnan(best) || best > current)) return;
    // Only the steps up to the end of the path are copied: what lies beyond belongs to
    // branches tried earlier.
    _best.Reset();
    _bestLength = current;
    _best.start = _working.start;
    _best.target = _working.target;
    for (int i = 0; i < MaxDepth && _working.places[i]; ++i) {
        _best.places[i] = _working.places[i];
        _best.lengths[i] = _working.lengths[i];
        _best.ways[i] = _working.ways[i];
    }
    Dump();
}

vyk_ActivePlace* vyk_Pathfinder::placeWithTag(int tag)
{
    auto found = _tagged.find(tag);
    if (found == _tagged.end())
        found = _tagged.emplace(tag, vykcom_GetActivePlace(vykcom_FindActivePlaceByTagInScene(tag, nullptr)))
                    .first;
    return found->second;
}

void vyk_Pathfinder::traceStep(int depth) const
{
    std::string text(static_cast<std::size_t>(depth), '.');
    const vyk_ActivePlace* place = _working.places[depth];
    char step[128];
    std::snprintf(step, sizeof(step), "%d=%0.f:%d %s", tagOf(place), _working.lengths[depth],
                  _working.ways[depth], place ? place->name : "");
    vykutils_Trace("--(%d->%d) %s", tagOf(_working.start), tagOf(_working.target), (text + step).c_str());
}

void vyk_Pathfinder::Dump() const
{
    std::string text;
    char step[64];
    for (int i = 0; i < MaxDepth; ++i) {
        const vyk_ActivePlace* place = i < _best.GetStepCount() ? _best.places[i] : nullptr;
        std::snprintf(step, sizeof(step), "%0.f:%d>", place ? _best.lengths[i] : 0.0f, tagOf(place));
        text += step;
    }
    vykutils_Log("%d->%d * %s#!", tagOf(_best.start), tagOf(_best.target), text.c_str());
}
