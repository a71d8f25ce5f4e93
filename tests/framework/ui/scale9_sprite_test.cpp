// ui::Scale9Sprite without a window: the nine quads a stretch makes (corner sizes, texture
// coordinates, shrunken caps), rotated atlas frames, bad rectangles and insets, the plain
// tinted panel, and the one quad command that goes to the renderer.
#include "framework/render/renderer.h"
#include "framework/render/texture2d.h"
#include "framework/render/texture_cache.h"
#include "framework/scene/sprite_frame.h"
#include "framework/ui/scale9_sprite.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

namespace {

using fw::ui::Scale9Sprite;

// Node-space rectangle of a quad.
fw::Rect quadRect(const fw::V3F_C4B_T2F_Quad& quad)
{
    // Two opposite corners are enough because the quads are upright rectangles. For a rotated
    // frame the texture coordinates turn, not the vertices.
    return fw::Rect(quad.bl.vertices.x, quad.bl.vertices.y, quad.tr.vertices.x - quad.bl.vertices.x,
                    quad.tr.vertices.y - quad.bl.vertices.y);
}

void expectRect(const fw::Rect& actual, float x, float y, float w, float h, const std::string& what)
{
    EXPECT_FLOAT_EQ(actual.origin.x, x) << what;
    EXPECT_FLOAT_EQ(actual.origin.y, y) << what;
    EXPECT_FLOAT_EQ(actual.size.width, w) << what;
    EXPECT_FLOAT_EQ(actual.size.height, h) << what;
}

void expectTex(const fw::Tex2F& actual, float u, float v, const std::string& what)
{
    // Thirds are not exact in floating point and some expected values are 0, so a fixed tolerance
    // is used instead of a relative one.
    EXPECT_NEAR(actual.u, u, 1e-5f) << what;
    EXPECT_NEAR(actual.v, v, 1e-5f) << what;
}

// Adds three images of known size to the shared fixture. They have one plain colour because the
// tests look at quads, texture coordinates and vertex colours, not at pixels.
class Scale9Test : public uitest::UiTest
{
protected:
    void SetUp() override
    {
        // The base class is set up first, since the images are written into its directory.
        UiTest::SetUp();
        uitest::writeSolidPng(dir + "/square.png", 30, 30, 10, 20, 30);
        uitest::writeSolidPng(dir + "/wide.png", 60, 30, 10, 20, 30);
        uitest::writeSolidPng(dir + "/tall.png", 20, 30, 10, 20, 30);
    }
};

TEST_F(Scale9Test, StretchKeepsCornersAndStretchesEdgesAndCentre)
{
    // The zero rectangle means the whole image. The second one is the stretchable centre, which
    // leaves caps of 10 on every side of the 30 x 30 image.
    Scale9Sprite* sprite = Scale9Sprite::create("square.png", fw::Rect::ZERO, fw::Rect(10, 10, 10, 10));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize().width, 30.0f) << "without a preferred size the image's size";
    sprite->setPreferredSize(fw::Size(100, 60));
    // The tests index into the quads, so a wrong count has to stop the test before anything is
    // read out of range.
    ASSERT_EQ(sprite->getQuadCount(), 9u);
    // The quads are fetched after the size is set, so they are those of the stretched sprite. The
    // middle column is 100 - 20 = 80 wide and the middle row 60 - 20 = 40 high.
    const fw::V3F_C4B_T2F_Quad* quads = sprite->getQuads();

    // Rows from the bottom, columns from the left.
    const float xs[] = {0, 10, 90}, widths[] = {10, 80, 10};
    const float ys[] = {0, 10, 50}, heights[] = {10, 40, 10};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            expectRect(quadRect(quads[row * 3 + column]), xs[column], ys[row], widths[column], heights[row],
                       "row " + std::to_string(row) + " column " + std::to_string(column));

    // The bottom-left corner shows the image's bottom-left third, the top-right corner its
    // top-right third (texture v runs down from the image's top).
    expectTex(quads[0].bl.texCoords, 0.0f, 1.0f, "bottom-left corner, outer point");
    // The inner point is 10 of 30 pixels in from the left and 20 of 30 down from the top.
    expectTex(quads[0].tr.texCoords, 1.0f / 3, 2.0f / 3, "bottom-left corner, inner point");
    expectTex(quads[8].tr.texCoords, 1.0f, 0.0f, "top-right corner, outer point");
    expectTex(quads[4].bl.texCoords, 1.0f / 3, 2.0f / 3, "centre");
    expectTex(quads[4].tr.texCoords, 2.0f / 3, 1.0f / 3, "centre");
}

TEST_F(Scale9Test, SizesBelowTheCapsShrinkTheCornersAndDropTheMiddle)
{
    struct Case
    {
        fw::Size size;
        std::size_t quads;
        float cornerWidth, cornerHeight;
    };
    // The two caps of an axis need 20 together. A width of 10 halves them to 5, and a height of 16
    // scales them by 16 / 20 to 8. An axis with nothing left for the middle has two slices instead
    // of three, so the counts are 2 x 2 = 4 and 2 x 3 = 6.
    const Case cases[] = {
        {fw::Size(10, 16), 4, 5, 8},   // both axes too small: four shrunken corners
        {fw::Size(20, 40), 6, 10, 10}, // exactly the caps wide: no middle column
        {fw::Size(10, 40), 6, 5, 10},
    };
    for (const Case& c : cases) {
        Scale9Sprite* sprite = Scale9Sprite::create("square.png", fw::Rect::ZERO, fw::Rect(10, 10, 10, 10));
        ASSERT_NE(sprite, nullptr);
        sprite->setPreferredSize(c.size);
        const std::string what = std::to_string(c.size.width) + " x " + std::to_string(c.size.height);
        ASSERT_EQ(sprite->getQuadCount(), c.quads) << what;
        expectRect(quadRect(sprite->getQuads()[0]), 0, 0, c.cornerWidth, c.cornerHeight, what);
        // The last quad is the top-right corner, so its far edges must meet the requested size
        // even when the caps have shrunk.
        const fw::Rect last = quadRect(sprite->getQuads()[c.quads - 1]);
        EXPECT_FLOAT_EQ(last.getMaxX(), c.size.width) << what;
        EXPECT_FLOAT_EQ(last.getMaxY(), c.size.height) << what;
    }
}

TEST_F(Scale9Test, DefaultInsetsAreTheMiddleThirdAndRectanglesOffsetTheTexture)
{
    Scale9Sprite* whole = Scale9Sprite::create("square.png");
    ASSERT_NE(whole, nullptr);
    EXPECT_FLOAT_EQ(whole->getInsetLeft(), 10.0f);
    EXPECT_FLOAT_EQ(whole->getInsetTop(), 10.0f);
    EXPECT_FLOAT_EQ(whole->getInsetRight(), 10.0f);
    EXPECT_FLOAT_EQ(whole->getInsetBottom(), 10.0f);

    // The right half of a 60 x 30 image, with a centre of 10 x 10 starting at (5, 10).
    Scale9Sprite* half = Scale9Sprite::create("wide.png", fw::Rect(30, 0, 30, 30), fw::Rect(5, 10, 10, 10));
    ASSERT_NE(half, nullptr);
    // The right inset is what the centre leaves over: 30 - 5 - 10 = 15.
    EXPECT_FLOAT_EQ(half->getInsetRight(), 15.0f);
    half->setPreferredSize(fw::Size(50, 30));
    ASSERT_EQ(half->getQuadCount(), 9u);
    expectRect(quadRect(half->getQuads()[0]), 0, 0, 5, 10, "left column keeps its 5 pixels");
    // The caps take 5 + 15 of the 50, so the middle is 30 wide and the right column starts at 35.
    expectRect(quadRect(half->getQuads()[2]), 35, 0, 15, 10, "right column keeps its 15 pixels");
    // Texture coordinates refer to the full 60 pixel texture, not to the rectangle: 30 / 60 = 0.5.
    expectTex(half->getQuads()[0].bl.texCoords, 0.5f, 1.0f, "the rectangle starts halfway across");
    expectTex(half->getQuads()[2].br.texCoords, 1.0f, 1.0f, "and ends at the texture's edge");
}

TEST_F(Scale9Test, RotatedFrameSamplesTheTurnedRectangle)
{
    // A 30 x 20 image stored turned clockwise in a 20 x 30 texture.
    fw::Texture2D* texture = fw::TextureCache::getInstance()->addImage("tall.png");
    ASSERT_NE(texture, nullptr);
    // The rectangle gives the image's upright size, 30 x 20. The rotated flag says that it takes
    // up 20 x 30 in the texture.
    fw::SpriteFrame* frame = fw::SpriteFrame::createWithTexture(texture, fw::Rect(0, 0, 30, 20), true,
                                                                fw::Vec2::ZERO, fw::Size(30, 20));
    Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrame(frame, fw::Rect(10, 5, 10, 10));
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->getContentSize().width, 30.0f);
    EXPECT_FLOAT_EQ(sprite->getContentSize().height, 20.0f);
    ASSERT_EQ(sprite->getQuadCount(), 9u);
    // Rows count from the bottom, so index 6 is the left end of the top row and index 2 the right
    // end of the bottom row.
    const fw::V3F_C4B_T2F_Quad& topLeft = sprite->getQuads()[6];
    // The centre starts 5 below the image's top, so the corner is 5 high and begins at 20 - 5 =
    // 15.
    expectRect(quadRect(topLeft), 0, 15, 10, 5, "top-left corner");
    // The image's top-left lies at the texture's top-right; its left edge runs along the top.
    expectTex(topLeft.tl.texCoords, 1.0f, 0.0f, "image top-left");
    // Going down the image means going left in the texture, which is 20 wide: 1 - 5 / 20 = 0.75.
    expectTex(topLeft.bl.texCoords, 0.75f, 0.0f, "5 pixels down the image");
    // Going across the image means going down the texture, which is 30 high: 10 / 30.
    expectTex(topLeft.tr.texCoords, 1.0f, 1.0f / 3, "10 pixels across the image");
    const fw::V3F_C4B_T2F_Quad& bottomRight = sprite->getQuads()[2];
    expectTex(bottomRight.br.texCoords, 0.0f, 1.0f, "image bottom-right at the texture's bottom-left");
}

TEST_F(Scale9Test, BadImagesAndInsetsAreLoggedNotDrawn)
{
    uitest::LogCatcher log;
    EXPECT_EQ(Scale9Sprite::create("missing.png"), nullptr);
    EXPECT_TRUE(log.contains("Scale9Sprite: cannot load missing.png"));
    // The rectangle would reach 20 + 30 = 50 in a 30 pixel texture, so no sprite is made.
    EXPECT_EQ(Scale9Sprite::create("square.png", fw::Rect(20, 20, 30, 30), fw::Rect::ZERO), nullptr);
    EXPECT_TRUE(log.contains("lies outside its 30 x 30 texture"));
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrameName("nothing.png"), nullptr);
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrame(nullptr), nullptr);

    // The centre would end at 25 + 10 = 35, beyond the image's 30. Unlike a bad rectangle, this
    // still gives a sprite, with the default thirds as insets.
    Scale9Sprite* sprite = Scale9Sprite::create("square.png", fw::Rect::ZERO, fw::Rect(25, 0, 10, 10));
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(log.contains("do not fit a 30 x 30 image"));
    EXPECT_FLOAT_EQ(sprite->getInsetLeft(), 10.0f);
    EXPECT_FLOAT_EQ(sprite->getInsetRight(), 10.0f);
}

TEST_F(Scale9Test, EmptySpriteIsAPanelOfItsColour)
{
    Scale9Sprite* panel = Scale9Sprite::create();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getQuadCount(), 0u) << "nothing to draw before it has a size";
    panel->setPreferredSize(fw::Size(100, 50));
    panel->setColor(fw::Color3B(95, 0, 0));
    panel->setOpacity(128);
    // With no image there are no corners to keep, so a single quad covers the panel.
    ASSERT_EQ(panel->getQuadCount(), 1u);
    expectRect(quadRect(panel->getQuads()[0]), 0, 0, 100, 50, "panel");
    const fw::Color4B& colour = panel->getQuads()[0].tr.colors;
    // Red stays 95 at half opacity: the panel's colour is not multiplied by its alpha, unlike that
    // of the textured sprite in the next test.
    EXPECT_EQ(colour.r, 95);
    EXPECT_EQ(colour.g, 0);
    EXPECT_EQ(colour.a, 128);
}

TEST_F(Scale9Test, TextureOpacityScalesPremultipliedColour)
{
    Scale9Sprite* sprite = Scale9Sprite::create("square.png");
    ASSERT_NE(sprite, nullptr);
    // The expected colours hold only for premultiplied textures, so this is checked first.
    ASSERT_TRUE(sprite->getTexture()->hasPremultipliedAlpha());
    sprite->setOpacity(128);
    for (std::size_t i = 0; i < sprite->getQuadCount(); ++i) {
        // White at opacity 128 becomes 255 * 128 / 255 = 128 in the colour channels too, not just
        // in alpha.
        EXPECT_EQ(sprite->getQuads()[i].bl.colors.r, 128);
        EXPECT_EQ(sprite->getQuads()[i].bl.colors.a, 128);
    }
}

TEST_F(Scale9Test, NineQuadsGoOutAsOneQuadCommand)
{
    Scale9Sprite* sprite = Scale9Sprite::create("square.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setPreferredSize(fw::Size(200, 100));
    scene->addChild(sprite);
    // Commands are recorded while a frame is drawn, so the sprite must be in the scene by then.
    headless.frame();
    std::vector<fw::RenderRecord> quads;
    for (const fw::RenderRecord& record : headless.director()->getRenderer()->getRecordedCommands())
        if (record.type == fw::RenderCommand::Type::QUAD_COMMAND) quads.push_back(record);
    ASSERT_EQ(quads.size(), 1u);
    // Nine quads of two triangles with three vertices each make 36.
    EXPECT_EQ(quads[0].vertexCount, 36);
    EXPECT_EQ(quads[0].texture, sprite->getTexture());
}

} // namespace
