// Atlas text reader: pages and regions as read, texture coordinates of plain and rotated regions,
// the page texture loaded only when asked for, and malformed text refused with a log line.
#include "framework/base/log_capture.h"
#include "framework/spine/atlas.h"
#include "framework/spine/spine_test_support.h"

#include <gtest/gtest.h>

namespace {

using fw::spine::Atlas;
using fw::spine::AtlasRegion;

// The fixture page is 32 by 32, so each expected texture coordinate is a pixel position divided by
// 32. For "body", u2 = (0 + 8) / 32 = 0.25 and v2 = (0 + 12) / 32 = 0.375.
TEST(SpineAtlas, ReadsPagesAndRegions)
{
    const std::shared_ptr<Atlas> atlas = fwtest::loadFigureAtlas();
    ASSERT_NE(atlas, nullptr);
    // Stops the test here if the count is wrong, because the next line takes element 0 by
    // reference.
    ASSERT_EQ(atlas->getPages().size(), 1u);
    const fw::spine::AtlasPage& page = *atlas->getPages()[0];
    EXPECT_EQ(page.name, "figure.png");
    EXPECT_EQ(page.path, fwtest::spineFixture("figure.png"));
    EXPECT_EQ(page.width, 32);
    EXPECT_EQ(page.height, 32);
    EXPECT_EQ(page.minFilter, static_cast<GLuint>(GL_LINEAR));
    EXPECT_EQ(page.wrapS, static_cast<GLuint>(GL_CLAMP_TO_EDGE));

    // width and height hold the size as the atlas text gives it, before rotation, while u2 and v2
    // follow the area really covered on the page. For "arm", size 4 by 12 at x 16 is turned, so u2
    // = (16 + 12) / 32 = 0.875 and v2 = (0 + 4) / 32 = 0.125.
    const struct
    {
        const char* name;
        int x, y, width, height, originalWidth, originalHeight;
        float offsetX, offsetY;
        bool rotate;
        float u, v, u2, v2;
    } cases[] = {
        {"body", 0, 0, 8, 12, 10, 16, 1, 2, false, 0, 0, 0.25f, 0.375f},
        // Packed a quarter turn: 12 pixels wide and 4 high on the page.
        {"arm", 16, 0, 4, 12, 4, 12, 0, 0, true, 0.5f, 0, 0.875f, 0.125f},
        {"skin-b/head", 8, 16, 8, 8, 8, 8, 0, 0, false, 0.25f, 0.5f, 0.5f, 0.75f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AtlasRegion* region = atlas->findRegion(c.name);
        ASSERT_NE(region, nullptr);
        // Compares addresses: a region points back at the page object held by the atlas, not at a
        // copy of it.
        EXPECT_EQ(region->page, &page);
        EXPECT_EQ(region->x, c.x);
        EXPECT_EQ(region->y, c.y);
        EXPECT_EQ(region->width, c.width);
        EXPECT_EQ(region->height, c.height);
        EXPECT_EQ(region->originalWidth, c.originalWidth);
        EXPECT_EQ(region->originalHeight, c.originalHeight);
        EXPECT_EQ(region->offsetX, c.offsetX);
        EXPECT_EQ(region->offsetY, c.offsetY);
        EXPECT_EQ(region->rotate, c.rotate);
        // None of these regions belongs to a numbered sequence, which the reader reports as -1.
        EXPECT_EQ(region->index, -1);
        EXPECT_FLOAT_EQ(region->u, c.u);
        EXPECT_FLOAT_EQ(region->v, c.v);
        EXPECT_FLOAT_EQ(region->u2, c.u2);
        EXPECT_FLOAT_EQ(region->v2, c.v2);
    }
    // An unknown name is an ordinary outcome for a lookup and gives null, so callers have to test
    // the result.
    EXPECT_EQ(atlas->findRegion("missing"), nullptr);
}

TEST(SpineAtlas, LayoutVariants)
{
    // Windows line ends, no leading blank line, two pages, optional fields left out, filters,
    // repeat and a numeric rotation.
    const std::string text = "one.png\r\n"
                             "size: 64,32\r\n"
                             "filter: Nearest,MipMapLinearLinear\r\n"
                             "repeat: xy\r\n"
                             "a\r\n"
                             "  xy: 4, 8\r\n"
                             "  size: 16, 8\r\n"
                             "  index: 3\r\n"
                             "\r\n"
                             "two.png\n"
                             "size: 16,16\n"
                             "b\n"
                             "  rotate: 90\n"
                             "  xy: 0, 0\n"
                             "  size: 8, 4\n"
                             "  split: 1, 1, 1, 1\n";
    // The blank line after region "a" is what ends the first page and lets "two.png" be taken as a
    // page name rather than as another region. The second argument is put in front of each page
    // name to form its path.
    const std::shared_ptr<Atlas> atlas = Atlas::createFromText(text, "pages/");
    ASSERT_NE(atlas, nullptr);
    ASSERT_EQ(atlas->getPages().size(), 2u);
    EXPECT_EQ(atlas->getPages()[0]->path, "pages/one.png");
    EXPECT_EQ(atlas->getPages()[0]->minFilter, static_cast<GLuint>(GL_NEAREST));
    EXPECT_EQ(atlas->getPages()[0]->magFilter, static_cast<GLuint>(GL_LINEAR_MIPMAP_LINEAR));
    EXPECT_EQ(atlas->getPages()[0]->wrapS, static_cast<GLuint>(GL_REPEAT));
    EXPECT_EQ(atlas->getPages()[0]->wrapT, static_cast<GLuint>(GL_REPEAT));
    const AtlasRegion* a = atlas->findRegion("a");
    ASSERT_NE(a, nullptr);
    // "a" has no original size of its own in the text, so it falls back to the packed size, 16 by
    // 8.
    EXPECT_EQ(a->originalWidth, 16);
    EXPECT_EQ(a->originalHeight, 8);
    EXPECT_EQ(a->index, 3);
    // Right edge 4 + 16 = 20 over a page width of 64, bottom edge 8 + 8 = 16 over a page height of
    // 32. A stray carriage return left on a number or name would break these lookups and values.
    EXPECT_FLOAT_EQ(a->u2, 20.0f / 64);
    EXPECT_FLOAT_EQ(a->v2, 16.0f / 32);
    const AtlasRegion* b = atlas->findRegion("b");
    ASSERT_NE(b, nullptr);
    // Regions attach to the page most recently opened, so "b" must point at the second one.
    EXPECT_EQ(b->page, atlas->getPages()[1].get());
    EXPECT_TRUE(b->rotate);
    // A rotation of 90 counts as turned, just like "true". The 8 by 4 region therefore covers 4
    // pixels across and 8 down, giving 4 / 16 and 8 / 16.
    EXPECT_FLOAT_EQ(b->u2, 4.0f / 16);
    EXPECT_FLOAT_EQ(b->v2, 8.0f / 16);
}

TEST(SpineAtlas, PageTextureLoadsOnFirstUse)
{
    const std::shared_ptr<Atlas> atlas = fwtest::loadFigureAtlas();
    ASSERT_NE(atlas, nullptr);
    fw::spine::AtlasPage& page = *atlas->getPages()[0];
    // Must be checked before the first getTexture call, since that call is what loads the image.
    EXPECT_FALSE(page.isTextureLoaded());
    fw::Texture2D* texture = page.getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 32);
    // A repeated call hands back the same texture object.
    EXPECT_EQ(page.getTexture(), texture);
    // Both atlases of one file share the cached page texture.
    EXPECT_EQ(fwtest::loadFigureAtlas()->getPages()[0]->getTexture(), texture);

    // Starts capturing only now, so that the count at the end concerns the missing image alone.
    fw::LogCapture log;
    // Reading the text succeeds although the image does not exist, because creating an atlas does
    // not touch the image file. The failure shows up only when the texture is requested.
    const std::shared_ptr<Atlas> missing = Atlas::createFromText("\nnone.png\nsize: 4,4\n", "/nonexistent");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getPages()[0]->getTexture(), nullptr);
    // The second request fails as the first did, but the single log line expected below shows that
    // a failed load is not reported again each time the page is used.
    EXPECT_EQ(missing->getPages()[0]->getTexture(), nullptr);
    EXPECT_EQ(log.count("Atlas: cannot load page image"), 1u);
}

TEST(SpineAtlas, MalformedTextIsRefused)
{
    // Each text breaks one rule, named beside it. Bounds are checked against the page: a region at
    // x 2 with width 3 ends at 5 on a page 4 wide. Turned, a 1 by 5 region runs 5 pixels across
    // and does not fit either. For the index, -2 is refused although -1 is what a region without
    // one reports.
    const struct
    {
        const char* what;
        const char* text;
    } cases[] = {
        {"empty", ""},
        {"blank lines only", "\n\n\n"},
        {"field before any page", "size: 4,4\np.png\n"},
        {"page without size", "p.png\nr\n xy: 0,0\n size: 1,1\n"},
        {"negative page size", "p.png\nsize: -4,4\n"},
        {"one number for size", "p.png\nsize: 4\n"},
        {"huge size", "p.png\nsize: 99999999999,4\n"},
        {"letters in xy", "p.png\nsize: 4,4\nr\n xy: a,0\n size: 1,1\n"},
        {"region without xy", "p.png\nsize: 4,4\nr\n size: 1,1\n"},
        {"region without size", "p.png\nsize: 4,4\nr\n xy: 0,0\n"},
        {"region outside its page", "p.png\nsize: 4,4\nr\n xy: 2,2\n size: 3,1\n"},
        {"rotated region outside its page", "p.png\nsize: 4,4\nr\n rotate: true\n xy: 0,0\n size: 1,5\n"},
        {"bad rotation", "p.png\nsize: 4,4\nr\n rotate: 45\n xy: 0,0\n size: 1,1\n"},
        {"bad filter", "p.png\nsize: 4,4\nfilter: Blurry,Linear\n"},
        {"bad repeat", "p.png\nsize: 4,4\nrepeat: sometimes\n"},
        {"bad index", "p.png\nsize: 4,4\nr\n xy: 0,0\n size: 1,1\n index: -2\n"},
        {"three split insets", "p.png\nsize: 4,4\nr\n xy: 0,0\n size: 1,1\n split: 1,1,1\n"},
        {"letters in pad", "p.png\nsize: 4,4\nr\n xy: 0,0\n size: 1,1\n pad: 0,x,0,0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case keeps the counts apart; one shared capture would add up the
        // lines of earlier cases.
        fw::LogCapture log;
        // The third argument is the name used for the text in log messages, which is how the next
        // check finds the line.
        EXPECT_EQ(Atlas::createFromText(c.text, "", "bad.atlas"), nullptr);
        // Exactly one line per refused text: the failure is neither silent nor reported again on
        // the way out.
        EXPECT_EQ(log.count("bad.atlas"), 1u);
    }
}

TEST(SpineAtlas, NinePatchFieldsAreReadAndUnknownFieldsLoggedOnce)
{
    // Has to exist before the atlas is created, because the lines about unsupported fields are
    // written during reading.
    fw::LogCapture log;
    const auto atlas =
        Atlas::createFromText("p.png\nsize: 8,8\npma: true\n"
                              "r\n xy: 0,0\n size: 4,4\n split: 1, 2, 3, 0\n pad: -1,1,0,1\n glow: 2\n"
                              "s\n xy: 4,4\n size: 4,4\n glow: 3\n",
                              "", "nine.atlas");
    ASSERT_NE(atlas, nullptr);
    const AtlasRegion& r = *atlas->findRegion("r");
    // Copying the four ints into a vector makes the check compare and print values; comparing the
    // array itself would compare addresses.
    EXPECT_EQ(std::vector<int>(r.splits, r.splits + 4), (std::vector<int>{1, 2, 3, 0}));
    // Pads may be negative, so the -1 here is a value read from the text.
    EXPECT_EQ(std::vector<int>(r.pads, r.pads + 4), (std::vector<int>{-1, 1, 0, 1}));
    // "s" has no split field, and a first inset of -1 marks that. Code that draws nine-patches can
    // test this one element.
    EXPECT_EQ(atlas->findRegion("s")->splits[0], -1);
    // Both regions carry this field, yet it is logged once for the whole atlas. Unsupported fields
    // do not make the reader refuse the text.
    EXPECT_EQ(log.count("field \"glow\" not supported"), 1u);
    EXPECT_EQ(log.count("field \"pma\" not supported"), 1u);
}

TEST(SpineAtlas, MissingFileAndLiveCount)
{
    // Taken as a baseline rather than assumed to be zero, so atlases kept alive by earlier tests
    // do not upset the result.
    const std::size_t before = Atlas::getLiveCount();
    {
        fw::LogCapture log;
        EXPECT_EQ(Atlas::createFromFile(fwtest::spineFixture("none.atlas")), nullptr);
        EXPECT_EQ(log.count("Atlas: file"), 1u);
        const std::shared_ptr<Atlas> atlas = fwtest::loadFigureAtlas();
        // One more than before, not two: the failed load above left no live atlas behind.
        EXPECT_EQ(Atlas::getLiveCount(), before + 1);
    }
    // The inner block has ended and released its shared pointer, so the count must be back at the
    // baseline.
    EXPECT_EQ(Atlas::getLiveCount(), before);
}

} // namespace
