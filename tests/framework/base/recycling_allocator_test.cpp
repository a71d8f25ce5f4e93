// Recycled blocks behind ValueMap: blocks come back per size class, maps built and dropped
// on different threads stay sound, and maps keep their contents through copies, moves,
// rehashing and erasing.
#include "framework/base/recycling_allocator.h"
#include "framework/base/value.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace fw {
namespace {

TEST(RecycledBlocks, ReleasedBlockComesBackForItsSizeClassOnly)
{
    if (!FW_RECYCLE_BLOCKS) GTEST_SKIP() << "sanitizer builds recycle nothing";
    void* small = RecycledBlocks::allocate(40);
    RecycledBlocks::release(small, 40);
    // 40 and 48 bytes share a class; 64 does not.
    void* other = RecycledBlocks::allocate(64);
    EXPECT_NE(other, small);
    void* again = RecycledBlocks::allocate(48);
    EXPECT_EQ(again, small);
    RecycledBlocks::release(again, 48);
    RecycledBlocks::release(other, 64);
}

ValueMap makeMap(int entries)
{
    ValueMap map;
    for (int i = 0; i < entries; ++i) {
        ValueMap inner;
        inner["index"] = Value(i);
        inner["text"] = Value("a text long enough to leave the string's own buffer " + std::to_string(i));
        map["key_" + std::to_string(i)] = Value(std::move(inner));
    }
    return map;
}

void expectMap(const ValueMap& map, int entries)
{
    ASSERT_EQ(map.size(), static_cast<std::size_t>(entries));
    for (int i = 0; i < entries; ++i) {
        const ValueMap& inner = map.at("key_" + std::to_string(i)).asValueMap();
        EXPECT_EQ(inner.at("index").asInt(), i);
        EXPECT_EQ(inner.at("text").asString(),
                  "a text long enough to leave the string's own buffer " + std::to_string(i));
    }
}

TEST(RecycledBlocks, MapsSurviveCopiesMovesAndErasing)
{
    ValueMap map = makeMap(500);
    ValueMap copy = map;
    for (int i = 0; i < 500; i += 2)
        map.erase("key_" + std::to_string(i));
    EXPECT_EQ(map.size(), 250u);
    ValueMap moved = std::move(copy);
    expectMap(moved, 500);
    // Blocks freed above are reused by the next map.
    Value held(makeMap(300));
    expectMap(held.asValueMap(), 300);
}

TEST(RecycledBlocks, MapsCrossThreadsBothWays)
{
    // Built on a worker (whose lists die with it), dropped here.
    ValueMap fromWorker;
    std::thread([&] { fromWorker = makeMap(200); }).join();
    expectMap(fromWorker, 200);
    fromWorker.clear();

    // Built here, dropped on a worker that then exits holding the freed blocks.
    ValueMap toWorker = makeMap(200);
    std::thread([map = std::move(toWorker)]() mutable {
        expectMap(map, 200);
        map.clear();
        ValueMap again = makeMap(50);
        expectMap(again, 50);
    }).join();
    expectMap(makeMap(20), 20);
}

} // namespace
} // namespace fw
