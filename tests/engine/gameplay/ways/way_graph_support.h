// WayGraph: places joined by ways, made directly in the active-place table under one holder
// node that serves as the scene's layers, for tests and benchmarks of the route search.
// Places are named by their node tags; positions are in the holder's space.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>

#include "engine/core/nodes/node_types.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/base/autorelease_pool.h"
#include "framework/scene/node.h"

namespace vyktest {

class WayGraph
{
public:
    WayGraph()
    {
        vykcom_ClearActivePlaces(false);
        _holder = fw::Node::create();
        _holder->retain();
        fw::Node* holder = _holder;
        vykcom_SetPlaceSceneSource([holder] {
            vykcom_PlaceScene scene;
            scene.tree = holder;
            scene.rootLayer = holder;
            scene.layers.inputLayer = holder;
            scene.layers.worldLayer = holder;
            return scene;
        });
    }
    ~WayGraph()
    {
        vykcom_SetPlaceSceneSource(nullptr);
        vykcom_ClearActivePlaces(true);
        _holder->release();
        fw::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    WayGraph(const WayGraph&) = delete;
    WayGraph& operator=(const WayGraph&) = delete;

    // A place whose base node has tag, at (x, y).
    vyk_ActivePlace* add(int tag, float x, float y)
    {
        fw::Node* node = fw::Node::create();
        node->setTag(tag);
        node->setPosition(fw::Vec2(x, y));
        _holder->addChild(node);
        return vykcom_GetActivePlace(
            vykcom_AttachActivePlace(node, nullptr, -1, vyk_NodeType::ActivePlace, true));
    }
    // Way `way` of the place tagged from leads to the place tagged to.
    void link(int from, int way, int to, float maxLength = 0.0f)
    {
        vyk_ActivePlaceWay& record = place(from)->ways[way];
        record.targetTag = to;
        record.maxLength = maxLength;
    }
    static vyk_ActivePlace* place(int tag)
    {
        return vykcom_GetActivePlace(vykcom_FindActivePlaceByTagInScene(tag, nullptr));
    }
    // A size x size grid of places tagged 1, 2, ... row by row, 100 points apart with up to 30
    // points of seeded jitter; each place leads to its right, upper, left and lower neighbour
    // (ways 0 to 3, in an order shuffled by the seed).
    void grid(int size, uint32_t seed)
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> jitter(-30.0f, 30.0f);
        for (int row = 0; row < size; ++row)
            for (int column = 0; column < size; ++column)
                add(gridTag(size, row, column), column * 100.0f + jitter(random),
                    row * 100.0f + jitter(random));
        const int steps[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
        for (int row = 0; row < size; ++row)
            for (int column = 0; column < size; ++column) {
                int order[4] = {0, 1, 2, 3};
                std::shuffle(order, order + 4, random);
                int way = 0;
                for (int k : order) {
                    const int r = row + steps[k][0];
                    const int c = column + steps[k][1];
                    if (r < 0 || c < 0 || r >= size || c >= size) continue;
                    link(gridTag(size, row, column), way++, gridTag(size, r, c));
                }
            }
    }
    static int gridTag(int size, int row, int column) { return row * size + column + 1; }

    fw::Node* holder() const { return _holder; }

private:
    fw::Node* _holder = nullptr;
};

} // namespace vyktest
