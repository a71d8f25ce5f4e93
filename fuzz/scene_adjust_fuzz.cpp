// Fuzz target of a scene's adjust map: the input is an adjust file, packed value-map data when
// it starts with the packed magic and a framework value-map file otherwise. It becomes the
// adjust map of a small scene with places (one a child of another, one plain node) and the
// scene is prepared: both parameter passes over the scene and place rows, with every value of
// whatever type the file gave. Any input must be applied without a fault.
#include <cstdint>
#include <cstring>

#include "engine/core/data/packed_data.h"
#include "framework/base/data.h"
#include "framework/base/plist.h"
#include "scene_fuzz_support.h"

namespace {

constexpr const char* kNodes = "Back:-1,10,0,-1,,2,back;Sky:-1,11,0,-1,Back,3,back,0.5,0.5;"
                               "Ground:0,100,0,-1,,0;Door:1,101,1,100,Ground,0;Sign:2,102,2,-1,,0;"
                               "Plain:-1,103,3,-1,,0";

bool isPacked(const uint8_t* bytes, size_t size)
{
    const std::size_t magic = std::strlen(vyk_PackedMagic);
    return size >= magic && std::memcmp(bytes, vyk_PackedMagic, magic) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    scenefuzz::setUpOnce();
    fw::ValueMap adjust;
    if (isPacked(bytes, size)) {
        fw::Data data;
        data.copy(bytes, size);
        vykutils_DataToValueMap(data, adjust);
    } else {
        adjust = fw::plist::valueMapFromXml(reinterpret_cast<const char*>(bytes), size, "fuzz input");
    }
    scenefuzz::buildAndPrepare(kNodes, std::move(adjust));
    return 0;
}
