// Fuzz target of the content and sound texts of a place: the first byte picks a row
// (AddContent, Widget, WidgetProc, Sprite, Texture, Particles, ParticlesParams, Font,
// Lettering, SoundDistanceScale, FootfallSound, CollisionSound, DistanceHandle,
// DistanceHandleMask), the rest is its text. A scene with a place and a child place is
// prepared with that value and torn down; any text must be applied without a fault.
#include <cstdint>
#include <string>

#include "scene_fuzz_support.h"

namespace {

constexpr const char* kNodes = "Ground:0,100,0,-1,,0;Door:1,101,1,100,Ground,0";

constexpr const char* kRows[] = {"AddContent",      "Widget",
                                 "WidgetProc",      "Sprite",
                                 "Texture",         "Particles",
                                 "ParticlesParams", "Font",
                                 "Lettering",       "SoundDistanceScale",
                                 "FootfallSound",   "CollisionSound",
                                 "DistanceHandle",  "DistanceHandleMask"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size == 0) return 0;
    fw::ValueMap adjust;
    adjust["100_Name"] = fw::Value("ground");
    adjust["101_Name"] = fw::Value("door");
    adjust["100_Font"] = fw::Value("fonts/sample.fnt");
    scenefuzz::setPickedRow(bytes, size, kRows, adjust);
    static scenefuzz::PlaceStage* stage = new scenefuzz::PlaceStage(fw::ValueMap());
    stage->run(kNodes, adjust);
    return 0;
}
