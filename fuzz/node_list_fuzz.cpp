// Fuzz target of a scene file's "Nodes" text: the input is the text. It is parsed into node
// records, the tree is built (parallax nodes and layers, plain nodes with their places, parent
// links) and the scene is prepared with an adjust map that reserves a few places. Any text
// must build without a fault.
#include <cstdint>
#include <string>

#include "framework/base/value.h"
#include "scene_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const std::string nodes(reinterpret_cast<const char*>(bytes), size);
    fw::ValueMap adjust{{"Index", fw::Value(fw::ValueVector{fw::Value(100), fw::Value(101), fw::Value(-1)})}};
    scenefuzz::buildAndPrepare(nodes, std::move(adjust));
    return 0;
}
