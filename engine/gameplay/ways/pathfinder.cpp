// The depth-first route search over the places' ways.
#include "engine/gameplay/ways/pathfinder.h"

#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/nodes/node_types.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/base/log.h"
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
    std::memset(_visited, 0, sizeof(_visited));
    _positions.clear();
    _tagged.clear();
    _best.start = start;
    _best.target = target;
    _working.start = start;
    _working.target = target;
    search(start, 0);
    if (start && walkerNode) {
        // A walker node is a character node or a place node; either leads to its place.
        const int own =
            vykcom_GetActivePlaceIndex(walkerNode, vyk_NodeType::ActivePlace | vyk_NodeType::Character);
        const fw::Vec2 walkerPosition = vyk_ActivePlace::GetWorldPos(vykcom_GetActivePlace(own));
        _best.finalDistance = positionOf(start).distance(walkerPosition);
    }
    // Only a path counts: the final distance alone is no way to the target.
    return _best.places[0] != nullptr && GetLength() > 0.0f;
}

void vyk_Pathfinder::search(vyk_ActivePlace* current, int depth)
{
    if (depth >= MaxDepth || current == nullptr) return;
    if (current->closed && current != _working.start) return;
    if (_working.target && _working.target->closed) return;

    for (int w = 0; w < vyk_ActivePlace::WayCount; ++w) {
        const int tag = current->ways[w].targetTag;
        // Tags below 1 mark no way: untagged nodes carry -1.
        if (tag < 1 || tag == tagOf(_working.start)) continue;
        vyk_ActivePlace* next = placeWithTag(tag);
        if (next == nullptr) continue;
        const float distance = positionOf(current).distance(positionOf(next));
        const float maxLength = current->ways[w].maxLength;
        if (maxLength > 0.0f && distance > maxLength) continue;
        if (next->baseNode == nullptr || visit(next->baseNode, depth)) continue;

        _working.places[depth] = next;
        _working.places[depth + 1] = nullptr;
        _working.ways[depth] = w;
        _working.lengths[depth] = distance;
        if (_trace) traceStep(depth);

        if (_working.target && next->baseNode == _working.target->baseNode) {
            keepIfShorter();
            return;
        }
        // A branch whose length already reaches the best path's cannot replace it.
        const float best = GetLength(_best);
        if (_pruning && best > 0.0f && truncatedSum(_working, depth + 1) >= best) continue;
        search(next, depth + 1);
    }
}

bool vyk_Pathfinder::visit(const fw::Node* node, int depth)
{
    for (int level = depth + 1; level <= MaxDepth; ++level)
        std::memset(_visited[level], 0, sizeof(_visited[level]));
    if (depth >= MaxDepth) return false;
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

void vyk_Pathfinder::keepIfShorter()
{
    const float best = GetLength(_best);
    const float current = GetLength(_working);
    if (current <= 0.0f || !(best == 0.0f || std::isnan(best) || best > current)) return;
    // Only the steps up to the end of the path are copied: what lies beyond belongs to
    // branches tried earlier.
    _best.Reset();
    _best.start = _working.start;
    _best.target = _working.target;
    _best.finalDistance = _working.finalDistance;
    for (int i = 0; i < MaxDepth && _working.places[i]; ++i) {
        _best.places[i] = _working.places[i];
        _best.lengths[i] = _working.lengths[i];
        _best.ways[i] = _working.ways[i];
    }
    if (_trace) Dump();
}

const fw::Vec2& vyk_Pathfinder::positionOf(vyk_ActivePlace* place)
{
    auto found = _positions.find(place);
    if (found == _positions.end())
        found = _positions.emplace(place, vyk_ActivePlace::GetWorldPos(place)).first;
    return found->second;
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
    fw::log("--(%d->%d) %s", tagOf(_working.start), tagOf(_working.target), (text + step).c_str());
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
    fw::log("%d->%d * %s#!", tagOf(_best.start), tagOf(_best.target), text.c_str());
}
