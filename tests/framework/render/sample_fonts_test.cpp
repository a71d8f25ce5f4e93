// The bitmap fonts of the sample game (every .fnt under data/): each page image exists at the
// size its description gives, and every glyph's rectangle lies inside its page, so no letter
// is drawn from outside the picture.
#include "framework/render/bmfont_configuration.h"
#include "framework/render/image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <utility>

namespace {

namespace fs = std::filesystem;

TEST(SampleFonts, EveryGlyphLiesInsideItsPage)
{
    std::vector<fs::path> fonts;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(VYK_DATA_DIR))
        if (entry.path().extension() == ".fnt") fonts.push_back(entry.path());
    ASSERT_FALSE(fonts.empty());

    for (const fs::path& file : fonts) {
        SCOPED_TRACE(file.string());
        const fw::BMFontConfiguration* font = fw::BMFontConfiguration::create(file.string());
        ASSERT_NE(font, nullptr);
        std::map<int, std::pair<float, float>> pageSizes;
        for (const auto& [id, path] : font->getPages()) {
            fw::Image page;
            ASSERT_TRUE(page.initWithImageFile(path)) << path;
            EXPECT_EQ(page.getWidth(), font->getScaleW()) << path;
            EXPECT_EQ(page.getHeight(), font->getScaleH()) << path;
            pageSizes[id] = {static_cast<float>(page.getWidth()), static_cast<float>(page.getHeight())};
        }
        std::size_t glyphs = 0;
        for (uint32_t id = 0; id <= 0xffff; ++id) {
            const fw::BMFontDef* glyph = font->getCharacter(id);
            if (!glyph) continue;
            ++glyphs;
            SCOPED_TRACE(id);
            ASSERT_EQ(pageSizes.count(glyph->page), 1u) << "no such page";
            const auto [width, height] = pageSizes[glyph->page];
            const fw::Rect& rect = glyph->rect;
            EXPECT_GE(rect.getMinX(), 0.0f);
            EXPECT_GE(rect.getMinY(), 0.0f);
            EXPECT_LE(rect.getMaxX(), width);
            EXPECT_LE(rect.getMaxY(), height);
        }
        EXPECT_EQ(glyphs, font->getCharacterCount()) << "a character beyond U+FFFF went unchecked";
    }
    fw::BMFontConfiguration::purgeCachedData();
}

} // namespace
