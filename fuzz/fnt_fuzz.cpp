// Feeds arbitrary bytes to the bitmap-font (.fnt) reader. A font it accepts must have a line
// height, a page and characters whose rectangles are not negative.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/base/autorelease_pool.h"
#include "framework/base/log.h"
#include "framework/render/bmfont_configuration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (fw::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    fw::BMFontConfiguration* font =
        fw::BMFontConfiguration::createWithText(reinterpret_cast<const char*>(data), size, "fuzz");
    if (font) {
        if (font->getCommonHeight() <= 0 || font->getPages().empty() || font->getCharacterCount() == 0)
            std::abort();
        for (uint32_t id = 0; id < 256; ++id) {
            const fw::BMFontDef* def = font->getCharacter(id);
            if (def && (def->rect.size.width < 0.0f || def->rect.size.height < 0.0f)) std::abort();
            font->getKerningAmount(id, 'A');
        }
    }
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
