// Label and the .fnt reader without a GL context: bitmap-font metrics and glyph placement,
// TrueType text, wrapping, and the fallbacks for missing or unusable fonts.
#include "framework/render/bmfont_configuration.h"
#include "framework/render/texture2d.h"
#include "framework/scene/label.h"
#include "render_fixtures.h"
#include "support/headless_director.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using rendertest::LogCatcher;

// Builds font configurations and labels from small test fonts and compares sizes, quads and log
// lines with values worked out by hand. In the bitmap font A and B each advance 9, a space
// advances 5, a line is 10 high and the pair A, B is kerned by -1. Labels are changed in place
// through their setters, and the next getter has to show the new layout with no draw call between.
// A LogCatcher set up for one case keeps its messages apart from those of other cases.
class LabelTest : public fwtest::HeadlessDirectorTest
{
protected:
    rendertest::CacheReset caches;
    rendertest::RenderFiles files;
};

TEST_F(LabelTest, FntReaderKeepsGoodLinesAndSkipsBadOnes)
{
    LogCatcher log;
    const char* text = rendertest::fontFnt();
    fw::BMFontConfiguration* font =
        fw::BMFontConfiguration::createWithText(text, std::strlen(text), "blocks");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getCommonHeight(), 10);
    EXPECT_EQ(font->getBase(), 8);
    // The bad line costs just its own character; A, B and the space remain.
    EXPECT_EQ(font->getCharacterCount(), 3u); // the "C" line has x=oops
    EXPECT_EQ(font->getCharacter('C'), nullptr);
    ASSERT_NE(font->getCharacter('B'), nullptr);
    EXPECT_EQ(font->getCharacter('B')->rect, fw::Rect(8, 0, 8, 8));
    EXPECT_EQ(font->getKerningAmount('A', 'B'), -1);
    // Kerning depends on the order: the pair B, A has no entry and gives 0.
    EXPECT_EQ(font->getKerningAmount('B', 'A'), 0);
    EXPECT_EQ(font->getPages().at(0), "font.png");
    EXPECT_TRUE(log.contains("malformed"));
}

// The cases in order: empty text, no common line, a zero line height, no page, a negative x, and a
// line height too large for an integer.
TEST_F(LabelTest, UnusableFntTextIsRefused)
{
    const char* cases[] = {
        "",
        "info face=x\n",
        "common lineHeight=0 base=1\npage id=0 file=\"a.png\"\nchar id=65 x=0 y=0 width=1 height=1 xoffset=0 "
        "yoffset=0 xadvance=1\n",
        "common lineHeight=10\nchar id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n",
        "common lineHeight=10\npage id=0 file=\"a.png\"\nchar id=65 x=-4 y=0 width=1 height=1 xoffset=0 "
        "yoffset=0 "
        "xadvance=1\n",
        "common lineHeight=99999999999999999999\npage id=0 file=\"a.png\"\n",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // A new catcher for each text, so a message from an earlier case cannot satisfy the check.
        LogCatcher log;
        EXPECT_EQ(fw::BMFontConfiguration::createWithText(text, std::strlen(text), "bad"), nullptr);
        EXPECT_FALSE(log.lines.empty());
    }
}

TEST_F(LabelTest, BitmapFontLayout)
{
    fw::Label* label = fw::Label::createWithBMFont("font.fnt", "AB A");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLabelType(), fw::Label::LabelType::BMFONT);
    // Advances 9 + (9 - 1 kerning) + 5 + 9.
    EXPECT_EQ(label->getContentSize(), fw::Size(31, 10));
    // This reference goes with the label's present text; after setString() the quads are fetched
    // again.
    const auto& quads = label->getQuads();
    ASSERT_EQ(quads.size(), 3u); // the space has no pixels
    // "A": x 0..8, top at line height 10 minus yoffset 1.
    EXPECT_EQ(quads[0].tl.vertices, fw::Vec3(0, 9, 0));
    EXPECT_EQ(quads[0].br.vertices, fw::Vec3(8, 1, 0));
    // "B" moved left by the kerning.
    EXPECT_EQ(quads[1].bl.vertices.x, 8.0f);
    // B starts at x 8 of a 32 x 16 page and is 8 pixels high, so u begins at 8 / 32 = 0.25 and v
    // ends at 8 / 16 = 0.5.
    EXPECT_FLOAT_EQ(quads[1].tl.texCoords.u, 8.0f / 32);
    EXPECT_FLOAT_EQ(quads[1].br.texCoords.v, 8.0f / 16);
    // The pen stands at 9 + 8 + 5 = 22 after A, the kerned B and the space.
    EXPECT_EQ(quads[2].bl.vertices.x, 22.0f);

    label->setString("A\nAB");
    EXPECT_EQ(label->getStringNumLines(), 2);
    // The wider line sets the width, 9 + 8 = 17, and two lines of 10 make 20.
    EXPECT_EQ(label->getContentSize(), fw::Size(17, 20));
    // The first line is 9 wide and moves right by 17 - 9 = 8. Its glyph is 8 wide, one less than
    // its advance, so it ends at 8 + 8 = 16.
    label->setAlignment(fw::TextHAlignment::RIGHT);
    // The short first line ends at the right edge.
    EXPECT_EQ(label->getQuads()[0].br.vertices.x, 17.0f - 1.0f);

    label->setColor(fw::Color3B(255, 0, 0));
    // Opacity is multiplied into the colour, so red 255 at opacity 128 is stored as 128 beside
    // alpha 128.
    label->setOpacity(128);
    EXPECT_EQ(label->getQuads()[0].tl.colors, fw::Color4B(128, 0, 0, 128));
}

TEST_F(LabelTest, MaxLineWidthWrapsBetweenWords)
{
    // With the third word the line would be 39 + 5 + 17 = 61 wide, over the limit of 40.
    fw::Label* label = fw::Label::createWithBMFont("font.fnt", "AB AB AB", fw::TextHAlignment::LEFT, 40);
    ASSERT_NE(label, nullptr);
    // "AB AB" is 17 + 5 + 17 = 39 wide and fits; the third word wraps.
    EXPECT_EQ(label->getStringNumLines(), 2);
    EXPECT_EQ(label->getContentSize().height, 20.0f);
}

TEST_F(LabelTest, TrueTypeTextIsRenderedWithoutGL)
{
    fw::Label* label = fw::Label::createWithTTF("Hello", fw::Label::SYSTEM_FONT_PATH, 20.0f);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLabelType(), fw::Label::LabelType::TTF);
    const fw::Size one = label->getContentSize();
    EXPECT_GT(one.width, 20.0f);
    EXPECT_GT(one.height, 15.0f);
    ASSERT_NE(label->getTextTexture(), nullptr);
    // There is no GL context to upload to, so the image has to stay in memory, where the loop
    // below reads it.
    EXPECT_FALSE(label->getTextTexture()->isUploaded());
    // Some pixel of the text image is covered.
    const auto& pixels = label->getTextTexture()->getPixels();
    bool covered = false;
    // Byte 3 of each four-byte pixel is its alpha. The threshold of 200 asks for solid ink, not
    // the faint edge of a glyph.
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        covered = covered || pixels[i] > 200;
    EXPECT_TRUE(covered);

    label->setString("Hello\nHello");
    EXPECT_EQ(label->getContentSize().width, one.width);
    EXPECT_EQ(label->getContentSize().height, 2 * label->getLineHeight());

    // Fixed dimensions replace the size measured from the text.
    label->setDimensions(200.0f, 100.0f);
    EXPECT_EQ(label->getContentSize(), fw::Size(200, 100));
    label->setString("");
    EXPECT_EQ(label->getTextTexture(), nullptr);
}

TEST_F(LabelTest, MissingFontsFallBackToTheSystemFont)
{
    {
        LogCatcher log;
        fw::Label* label = fw::Label::createWithTTF("Hi", "fonts/missing.ttf", 18.0f);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getFontFilePathInUse(), fw::Label::SYSTEM_FONT_PATH);
        EXPECT_GT(label->getContentSize().width, 0.0f);
        EXPECT_TRUE(log.contains("missing.ttf"));
    }
    {
        // A file that is not a font at all.
        LogCatcher log;
        fw::Label* label = fw::Label::createWithTTF("Hi", "font.fnt", 18.0f);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getFontFilePathInUse(), fw::Label::SYSTEM_FONT_PATH);
        EXPECT_FALSE(log.lines.empty());
    }
    {
        LogCatcher log;
        fw::Label* label = fw::Label::createWithBMFont("missing.fnt", "Hi");
        ASSERT_NE(label, nullptr);
        // A missing .fnt also changes the kind of label, and since the call gave no font size the
        // default fallback size applies.
        EXPECT_EQ(label->getLabelType(), fw::Label::LabelType::STRING_TEXTURE);
        EXPECT_EQ(label->getSystemFontSize(), fw::Label::DEFAULT_FALLBACK_SIZE);
        EXPECT_GT(label->getContentSize().width, 0.0f);
        EXPECT_TRUE(log.contains("missing.fnt"));
    }
    {
        // A system font given by family name goes straight to the fallback.
        fw::Label* label = fw::Label::createWithSystemFont("Hi", "Arial", 16.0f);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getFontFilePathInUse(), fw::Label::SYSTEM_FONT_PATH);
    }
}

TEST_F(LabelTest, FntWhosePageIsMissingDrawsNothing)
{
    rendertest::writeText(files.path("nopage.fnt"),
                          "common lineHeight=10 base=8\npage id=0 file=\"gone.png\"\n"
                          "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=1 xadvance=9 page=0\n");
    LogCatcher log;
    fw::Label* label = fw::Label::createWithBMFont("nopage.fnt", "AA");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->getQuads().empty());
    // The metrics come from the .fnt, so the size is still 2 x 9 = 18 by 10 although there is no
    // image to draw from.
    EXPECT_EQ(label->getContentSize(), fw::Size(18, 10));
    EXPECT_TRUE(log.contains("gone.png"));
}

} // namespace
