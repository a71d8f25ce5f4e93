// SpriteFrameCache: atlas property lists of each layout, and bad atlases.
#include "framework/base/plist.h"
#include "framework/render/texture2d.h"
#include "framework/render/texture_cache.h"
#include "framework/scene/sprite_frame.h"
#include "framework/scene/sprite_frame_cache.h"
#include "render_fixtures.h"
#include "support/headless_director.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using rendertest::LogCatcher;

// Fills the shared SpriteFrameCache from atlas property lists and checks the frames it then
// returns by name. Frames arrive by two routes: a file name, where the cache finds the texture
// itself, or an already parsed dictionary together with a texture from the caller. The cache is a
// singleton and the tests compare total frame counts, so each test relies on starting with an
// empty one.
class SpriteFrameCacheTest : public fwtest::HeadlessDirectorTest
{
protected:
    fw::SpriteFrameCache* cache() { return fw::SpriteFrameCache::getInstance(); }
    // May be called repeatedly: the tests compare frame textures by pointer, which needs
    // addImage() to return the same object for the same name.
    fw::Texture2D* texture() { return fw::TextureCache::getInstance()->addImage("atlas.png"); }
    // Lets a test state a layout inline and skip the file route.
    static fw::ValueMap parse(const std::string& xml)
    {
        return fw::plist::valueMapFromXml(xml.data(), xml.size(), "test");
    }

    rendertest::CacheReset caches;
    rendertest::RenderFiles files;
};

TEST_F(SpriteFrameCacheTest, LoadsFramesAndSkipsMalformedOnes)
{
    LogCatcher log;
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("atlas.plist"));
    // One malformed entry costs only itself: broken.png is logged and left out, while the call
    // succeeds and the other three frames are kept.
    EXPECT_EQ(cache()->getSpriteFrameCount(), 3u);
    EXPECT_TRUE(log.contains("broken.png"));

    fw::SpriteFrame* green = cache()->getSpriteFrameByName("green.png");
    ASSERT_NE(green, nullptr);
    EXPECT_EQ(green->getRect(), fw::Rect(32, 0, 32, 32));
    EXPECT_FALSE(green->isRotated());
    EXPECT_EQ(green->getTexture(), texture());

    fw::SpriteFrame* rotated = cache()->getSpriteFrameByName("blue_rot.png");
    ASSERT_NE(rotated, nullptr);
    EXPECT_TRUE(rotated->isRotated());
    EXPECT_EQ(rotated->getOffset(), fw::Vec2(2, -1));
    EXPECT_EQ(rotated->getOriginalSize(), fw::Size(40, 20));
    EXPECT_TRUE(cache()->isSpriteFramesWithFileLoaded("atlas.plist"));
}

TEST_F(SpriteFrameCacheTest, ReadsTheOtherLayouts)
{
    // Layout with one number per key. The original height is negative on purpose: the size is
    // expected to lose its sign (-16 becomes 16), while the offset keeps its own (-2 stays -2).
    const std::string format0 = R"(<plist version="1.0"><dict>
<key>frames</key><dict>
  <key>a</key><dict>
    <key>x</key><integer>4</integer><key>y</key><integer>6</integer>
    <key>width</key><integer>10</integer><key>height</key><integer>12</integer>
    <key>offsetX</key><real>1</real><key>offsetY</key><real>-2</real>
    <key>originalWidth</key><integer>14</integer><key>originalHeight</key><integer>-16</integer>
  </dict>
</dict>
<key>metadata</key><dict><key>format</key><integer>0</integer></dict>
</dict></plist>)";
    // Layout with sizes and rectangles as brace strings, plus a rotation flag and a list of
    // further names for the frame.
    const std::string format3 = R"(<plist version="1.0"><dict>
<key>frames</key><dict>
  <key>b</key><dict>
    <key>textureRect</key><string>{{8,9},{20,30}}</string>
    <key>spriteSize</key><string>{20,30}</string>
    <key>spriteOffset</key><string>{0.5,1.5}</string>
    <key>spriteSourceSize</key><string>{24,32}</string>
    <key>textureRotated</key><true/>
    <key>aliases</key><array><string>b_alias</string></array>
  </dict>
</dict>
<key>metadata</key><dict><key>format</key><integer>3</integer></dict>
</dict></plist>)";
    EXPECT_EQ(cache()->addSpriteFramesWithDictionary(parse(format0), texture()), 1u);
    // The result counts frames, not names, so the alias does not raise it to 2.
    EXPECT_EQ(cache()->addSpriteFramesWithDictionary(parse(format3), texture()), 1u);

    fw::SpriteFrame* a = cache()->getSpriteFrameByName("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getRect(), fw::Rect(4, 6, 10, 12));
    EXPECT_EQ(a->getOffset(), fw::Vec2(1, -2));
    EXPECT_EQ(a->getOriginalSize(), fw::Size(14, 16));

    fw::SpriteFrame* b = cache()->getSpriteFrameByName("b_alias");
    ASSERT_NE(b, nullptr);
    // An alias leads to the same frame object, not to a copy.
    EXPECT_EQ(b, cache()->getSpriteFrameByName("b"));
    EXPECT_EQ(b->getRect(), fw::Rect(8, 9, 20, 30));
    EXPECT_TRUE(b->isRotated());
    EXPECT_EQ(b->getOffset(), fw::Vec2(0.5f, 1.5f));
    EXPECT_EQ(b->getOriginalSize(), fw::Size(24, 32));
}

TEST_F(SpriteFrameCacheTest, BadAtlasesFailWithALogLine)
{
    // A readable list in a known format whose image does not exist, so the texture is the only
    // thing that can fail.
    rendertest::writeText(files.path("no_texture.plist"),
                          "<plist><dict><key>frames</key><dict/><key>metadata</key><dict>"
                          "<key>format</key><integer>2</integer><key>textureFileName</key>"
                          "<string>missing.png</string></dict></dict></plist>");
    // Cutting the atlas text at 300 leaves XML that is not complete.
    rendertest::writeText(files.path("truncated.plist"), std::string(rendertest::atlasPlistFormat2(), 300));
    // Names an image that does exist, which leaves format 9 as the only reason to refuse the list.
    rendertest::writeText(files.path("bad_format.plist"),
                          "<plist><dict><key>frames</key><dict/><key>metadata</key><dict>"
                          "<key>format</key><integer>9</integer><key>textureFileName</key>"
                          "<string>atlas.png</string></dict></dict></plist>");
    // missing.plist is not written above, so it covers the case of a file that cannot be found.
    for (const char* name : {"missing.plist", "no_texture.plist", "truncated.plist", "bad_format.plist"}) {
        SCOPED_TRACE(name);
        // A new catcher for each name, so a line logged for an earlier file cannot satisfy the
        // check.
        LogCatcher log;
        EXPECT_FALSE(cache()->addSpriteFramesWithFile(name));
        EXPECT_FALSE(log.lines.empty());
    }
    LogCatcher log;
    EXPECT_EQ(cache()->addSpriteFramesWithDictionary(
                  parse("<plist><dict><key>frames</key><dict/><key>metadata</key>"
                        "<dict><key>format</key><integer>9</integer></dict>"
                        "</dict></plist>"),
                  texture()),
              0u);
    EXPECT_TRUE(log.contains("format 9"));
    // A dictionary with no keys at all adds nothing and returns 0.
    EXPECT_EQ(cache()->addSpriteFramesWithDictionary(fw::ValueMap(), texture()), 0u);
    // Failed loads must leave nothing behind, including frames from the part of the truncated list
    // that could still be read.
    EXPECT_EQ(cache()->getSpriteFrameCount(), 0u);
    EXPECT_EQ(cache()->getSpriteFrameByName("red.png"), nullptr);
}

} // namespace
