// Scene-graph costs. Children: 3000 children added with random local z in [-50, 50], sorted
// and removed, beside the same work on a std::vector of pointers to plain records with
// std::stable_sort (the reference). Visit: one visit of a 10,000-node tree through the
// headless renderer, with cached transforms and with every transform recomputed.
#include <benchmark/benchmark.h>

#include "framework/render/renderer.h"
#include "framework/runtime/director.h"
#include "framework/scene/node.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int kChildren = 3000;

std::vector<int> randomOrders()
{
    std::mt19937 generator(2024);
    std::uniform_int_distribution<int> z(-50, 50);
    std::vector<int> orders(kChildren);
    for (int& order : orders)
        order = z(generator);
    return orders;
}

void BM_NodeChildren_AddSortRemove(benchmark::State& state)
{
    const std::vector<int> orders = randomOrders();
    fw::Node* parent = fw::Node::create();
    parent->retain();
    std::vector<fw::Node*> children;
    for (int i = 0; i < kChildren; ++i) {
        children.push_back(fw::Node::create());
        children.back()->retain();
    }
    const bool cleanup = state.range(0) != 0;
    for (auto _ : state) {
        for (int i = 0; i < kChildren; ++i)
            parent->addChild(children[i], orders[i]);
        parent->sortAllChildren();
        benchmark::DoNotOptimize(parent->getChildren().front());
        parent->removeAllChildrenWithCleanup(cleanup);
    }
    for (fw::Node* child : children)
        child->release();
    parent->release();
    state.SetItemsProcessed(state.iterations() * kChildren);
}
BENCHMARK(BM_NodeChildren_AddSortRemove)->Arg(0)->Arg(1)->ArgName("cleanup");

// The reference: the same records as the node keeps for ordering (z and arrival), held by
// pointer in a vector and stable-sorted by z.
struct Record
{
    int localZOrder = 0;
    std::uint64_t orderOfArrival = 0;
};

void BM_Reference_VectorStableSort(benchmark::State& state)
{
    const std::vector<int> orders = randomOrders();
    std::vector<Record> records(kChildren);
    std::vector<Record*> list;
    std::uint64_t arrival = 0;
    for (auto _ : state) {
        for (int i = 0; i < kChildren; ++i) {
            records[i].localZOrder = orders[i];
            records[i].orderOfArrival = ++arrival;
            list.push_back(&records[i]);
        }
        std::stable_sort(list.begin(), list.end(),
                         [](const Record* a, const Record* b) { return a->localZOrder < b->localZOrder; });
        benchmark::DoNotOptimize(list.front());
        list.clear();
    }
    state.SetItemsProcessed(state.iterations() * kChildren);
}
BENCHMARK(BM_Reference_VectorStableSort);

// 100 branches of 99 leaves under one root: 10,000 nodes.
fw::Node* makeTree()
{
    fw::Node* root = fw::Node::create();
    root->retain();
    for (int b = 0; b < 100; ++b) {
        fw::Node* branch = fw::Node::create();
        branch->setPosition(static_cast<float>(b), 0.0f);
        root->addChild(branch, b % 5);
        for (int l = 0; l < 99; ++l) {
            fw::Node* leaf = fw::Node::create();
            leaf->setPosition(1.0f, static_cast<float>(l));
            leaf->setRotation(static_cast<float>(l));
            branch->addChild(leaf, l % 3 - 1);
        }
    }
    return root;
}

void BM_Visit10000Nodes(benchmark::State& state)
{
    fw::Node* root = makeTree();
    fw::Renderer* renderer = fw::Director::getInstance()->getRenderer();
    const bool moveRoot = state.range(0) != 0;
    root->visit(renderer, fw::Mat4::IDENTITY, 0);
    float x = 0.0f;
    for (auto _ : state) {
        // Moving the root makes every world transform stale.
        if (moveRoot) root->setPositionX(x += 1.0f);
        root->visit(renderer, fw::Mat4::IDENTITY, 0);
        renderer->render();
    }
    root->release();
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Visit10000Nodes)->Arg(0)->Arg(1)->ArgName("all_dirty");

} // namespace

BENCHMARK_MAIN();
