// Feeds arbitrary bytes to the skeleton atlas reader. Every region kept must lie inside its page
// and have texture coordinates within 0..1.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/base/log.h"
#include "framework/spine/atlas.h"

// Text the reader turns down ends the run normally; a broken promise in an atlas it accepts
// aborts, which libFuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The static's initialiser runs on the first input only, so the silent log sink is set once
    // per process.
    static const bool quiet = (fw::setLogSink([](const std::string&) {}), true);
    (void)quiet;

    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto atlas = fw::spine::Atlas::createFromText(text, "fuzz", "fuzz.atlas");
    if (!atlas) return 0;
    for (const fw::spine::AtlasRegion& region : atlas->getRegions()) {
        if (!region.page) std::abort();
        // A rotated region lies on its side in the page: 10 wide and 20 high covers 20 across and
        // 10 down.
        const int wide = region.rotate ? region.height : region.width;
        const int high = region.rotate ? region.width : region.height;
        if (region.x < 0 || region.y < 0 || region.x + wide > region.page->width ||
            region.y + high > region.page->height)
            std::abort();
        if (region.u < 0 || region.v < 0 || region.u2 > 1 || region.v2 > 1) std::abort();
        // Names may repeat, so the lookup need only find some region, not this one.
        if (atlas->findRegion(region.name) == nullptr) std::abort();
    }
    return 0;
}
