// Pixel tests: the test scene drawn into a real window (Xvfb, Mesa's software GL) and read
// back. Checks colours at known points, the stencil clipping, batching into draw calls, that
// the GL renderer records what the headless one records, and the screen capture.
#include "framework/base/autorelease_pool.h"
#include "framework/render/glprogram_cache.h"
#include "framework/render/image.h"
#include "framework/render/renderer.h"
#include "framework/render/screen_capture.h"
#include "framework/render/texture2d.h"
#include "framework/runtime/director.h"
#include "framework/window/glview_sdl.h"
#include "render_fixtures.h"
#include "render_scene.h"
#include "support/gl_window_fixture.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using fwtest::Rgb;

// The window is opened once for the suite, while each test gets its own Director, scene and files.
// SetUp draws one Director frame, after which the tests draw with drawFrame() and read the pixels
// back.
class RenderGLTest : public fwtest::GLWindowTest
{
protected:
    static void SetUpTestSuite() { openWindow("render_gltest"); }

    void SetUp() override
    {
        // A failed assertion here skips the test body, but TearDown still runs.
        ASSERT_NE(view, nullptr) << "no GL window: run the gl tests under xvfb-run";
        fw::Director* director = startDirector();
        ASSERT_FALSE(renderer->isHeadless());
        scene = rendertest::buildTestScene();
        // One Director frame enters the scene (its camera registers on entering).
        director->runWithScene(scene.scene);
        director->drawScene();
    }
    void TearDown() override
    {
        // The Director goes first and lets go of the running scene; clearing the pool then
        // releases the autoreleased objects still waiting in it. Both happen before the fixture's
        // members are destroyed.
        fw::Director::destroyInstance();
        fw::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // Draws the scene into the back buffer, where readPixels finds it (no swap).
    void drawFrame() { renderFrame(scene.scene); }

    // Members are destroyed in reverse order, so the caches are emptied last, after the scene and
    // the files are gone. The files are written during construction, so they exist when SetUp
    // builds the scene.
    rendertest::CacheReset caches;
    rendertest::RenderFiles files;
    rendertest::TestScene scene;
};

TEST_F(RenderGLTest, ColoursAtKnownPoints)
{
    drawFrame();
    const struct
    {
        const char* what;
        int x, y;
        Rgb colour;
    } points[] = {
        {"background", 10, 10, {0, 0, 128}},
        {"red atlas sprite", 56, 56, {255, 0, 0}},
        {"green atlas sprite", 116, 56, {0, 255, 0}},
        {"between the sprites", 86, 56, {0, 0, 128}},
        {"DrawNode rectangle", 180, 40, {255, 255, 0}},
        {"inside the shape stencil", 238, 36, {0, 255, 0}},
        {"outside the shape stencil", 254, 36, {0, 0, 128}},
        {"opaque half of the mask", 48, 166, {255, 0, 0}},
        {"transparent half of the mask", 64, 166, {0, 0, 128}},
        {"bitmap glyph A", 154, 155, {255, 255, 255}},
        {"bitmap glyph B", 12 + 150, 155, {255, 255, 255}},
        {"above the glyphs", 154, 162, {0, 0, 128}},
    };
    bool allGood = true;
    for (const auto& p : points) {
        SCOPED_TRACE(p.what);
        const Rgb got = pixel(p.x, p.y);
        // Each channel may be off by up to 3: 252 passes for 255, 251 does not.
        const bool good = std::abs(got.r - p.colour.r) <= 3 && std::abs(got.g - p.colour.g) <= 3 &&
                          std::abs(got.b - p.colour.b) <= 3;
        EXPECT_TRUE(good) << "(" << p.x << "," << p.y << ") is " << got.r << "," << got.g << "," << got.b;
        allGood = allGood && good;
    }
    // The picture is saved once, after all points have been checked, so one image shows every
    // mismatch.
    if (!allGood) fw::utils::captureScreen(std::string(VYK_BUILD_DIR) + "/render_gltest_failure.png");

    // The TrueType label: a good part of its box is text-coloured.
    const fw::Size box = scene.ttfLabel->getContentSize();
    // Glyph shapes and their soft edges depend on the rasteriser, so bright pixels are counted
    // instead of checking fixed points. The background (0, 0, 128) fails on red and green and is
    // not counted.
    int textPixels = 0;
    for (int y = 150; y < 150 + static_cast<int>(box.height); ++y) {
        for (int x = 200; x < 200 + static_cast<int>(box.width); ++x) {
            const Rgb c = pixel(x, y);
            if (c.r > 200 && c.g > 200 && c.b > 200) ++textPixels;
        }
    }
    EXPECT_GT(textPixels, 20);
}

TEST_F(RenderGLTest, SpritesSharingATextureAreOneDrawCall)
{
    drawFrame();
    const auto& records = renderer->getRecordedCommands();
    // Records 1 and 2 are read below, so there must be at least three.
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(records[1].texture, scene.red->getTexture());
    EXPECT_EQ(records[2].texture, scene.green->getTexture());
    // Two negative numbers could be equal as well, so the draw call must be a real one before the
    // two are compared.
    EXPECT_GE(records[1].drawCall, 0);
    EXPECT_EQ(records[1].drawCall, records[2].drawCall);
    EXPECT_EQ(renderer->getDrawnBatches(), 9u);

    // Fifty more sprites of the same atlas still cost no extra draw call.
    for (int i = 0; i < 50; ++i)
        scene.scene->addChild(rendertest::atlasSprite("green.png", 100, 40), 0);
    // The new sprites have z 0. Moving these nodes to z 1 makes them draw after the fifty, so that
    // their commands do not come between sprites of the same atlas and split the batch.
    scene.scene->reorderChild(scene.box, 1);
    scene.scene->reorderChild(scene.shapeClip, 1);
    scene.scene->reorderChild(scene.alphaClip, 1);
    scene.scene->reorderChild(scene.bitmapLabel, 1);
    scene.scene->reorderChild(scene.ttfLabel, 1);
    drawFrame();
    EXPECT_EQ(renderer->getDrawnBatches(), 9u);
}

TEST_F(RenderGLTest, GLRendererRecordsWhatTheHeadlessOneRecords)
{
    drawFrame();
    // A copy, unlike the reference used for the headless records, so it stays as it is whatever
    // the renderer does next.
    const std::vector<fw::RenderRecord> drawn = renderer->getRecordedCommands();
    // A default-constructed Renderer is headless: it records commands and batches without drawing.
    fw::Renderer headless;
    ASSERT_TRUE(headless.isHeadless());
    scene.scene->render(&headless, &fw::Mat4::IDENTITY, nullptr, 1);
    const auto& recorded = headless.getRecordedCommands();
    // The loop indexes both lists by the size of one, so a difference in length has to stop the
    // test.
    ASSERT_EQ(recorded.size(), drawn.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(recorded[i].type, drawn[i].type);
        EXPECT_EQ(recorded[i].groupDepth, drawn[i].groupDepth);
        // Both renderers walk the same scene objects, so textures and program states can be
        // compared as pointers.
        EXPECT_EQ(recorded[i].texture, drawn[i].texture);
        EXPECT_EQ(recorded[i].programState, drawn[i].programState);
        EXPECT_EQ(recorded[i].blendFunc, drawn[i].blendFunc);
        EXPECT_EQ(recorded[i].vertexCount, drawn[i].vertexCount);
        EXPECT_EQ(recorded[i].drawCall, drawn[i].drawCall);
    }
    EXPECT_EQ(headless.getDrawnBatches(), renderer->getDrawnBatches());
}

TEST_F(RenderGLTest, CustomCommandRunsItsOwnGLAtItsPlace)
{
    // A custom command at global z 1 paints a scissored magenta square over everything.
    fw::CustomCommand custom;
    custom.init(1.0f);
    custom.func = [] {
        glEnable(GL_SCISSOR_TEST);
        // glClear respects the scissor box, so only x and y from 50 to 53 turn magenta.
        glScissor(50, 50, 4, 4);
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // GL state outlives the command; left on, the scissor test would cut everything drawn
        // later to this square.
        glDisable(GL_SCISSOR_TEST);
    };
    // The steps are done by hand because the command has to be added between the visit that fills
    // the queue and the render that runs it. The command is passed by pointer and must live until
    // render() returns.
    renderer->clear();
    scene.scene->visit(renderer, fw::Mat4::IDENTITY, 0);
    renderer->addCommand(&custom);
    renderer->render();
    const Rgb magenta = pixel(51, 51);
    EXPECT_EQ(magenta.r, 255);
    EXPECT_EQ(magenta.g, 0);
    EXPECT_EQ(magenta.b, 255);
    // (56, 56) lies outside the square and still shows the red sprite, so the clear did not spill
    // over.
    const Rgb red = pixel(56, 56);
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.b, 0);
}

TEST_F(RenderGLTest, InvertedClippingShowsOutsideTheStencil)
{
    // The same two points as in the colour table, where the inner one is green and the outer one
    // shows the background; inverting swaps them.
    scene.shapeClip->setInverted(true);
    drawFrame();
    const Rgb inside = pixel(238, 36);
    const Rgb outside = pixel(254, 36);
    EXPECT_EQ(inside.g, 0);
    EXPECT_EQ(inside.b, 128);
    EXPECT_EQ(outside.g, 255);
}

TEST_F(RenderGLTest, RectWiderThanTheTextureTilesWithRepeat)
{
    // mask.png is opaque white on its left half only; shown twice side by side.
    fw::Sprite* tiled = fw::Sprite::create("mask.png");
    ASSERT_NE(tiled, nullptr);
    fw::Texture2D::TexParams repeat;
    // Nearest filtering keeps the edge between the white and transparent halves sharp. The
    // parameters belong to the texture, not to this sprite.
    repeat.minFilter = repeat.magFilter = GL_NEAREST;
    repeat.wrapS = repeat.wrapT = GL_REPEAT;
    tiled->getTexture()->setTexParameters(repeat);
    // The rect is 64 wide on a texture of 32, so the horizontal texture coordinate runs from 0 to
    // 2 and the picture repeats once.
    tiled->setTextureRect(fw::Rect(0, 0, 64, 32));
    // With the anchor at the corner, the position below is the sprite's lower left, so it covers x
    // from 240 to 304 and y from 180 to 212.
    tiled->setAnchorPoint(fw::Vec2::ZERO);
    tiled->setPosition(240, 180);
    scene.scene->addChild(tiled, 5);
    drawFrame();
    const int expectedWhite[] = {1, 0, 1, 0};
    for (int tile = 0; tile < 4; ++tile) {
        SCOPED_TRACE(tile);
        // Each step is half a texture, 16 wide, and is sampled at its middle: x is 248, 264, 280
        // and 296. Clamping instead of repeating would leave the third one without white.
        const Rgb c = pixel(240 + 8 + tile * 16, 196);
        EXPECT_EQ(c.r == 255 && c.g == 255 && c.b == 255, expectedWhite[tile] == 1);
    }
}

TEST_F(RenderGLTest, ScreenCaptureWritesThePicture)
{
    drawFrame();
    const std::string path = std::string(VYK_BUILD_DIR) + "/render_gltest_capture.png";
    ASSERT_TRUE(fw::utils::captureScreen(path));
    fw::Image image;
    ASSERT_TRUE(image.initWithImageFile(path));
    // The offset computed below relies on exactly this size with 4 bytes per pixel.
    ASSERT_EQ(image.getWidth(), 320);
    ASSERT_EQ(image.getHeight(), 240);
    // Design point (56, 56) is image row 240 - 1 - 56 from the top.
    const unsigned char* p = image.getData() + ((240 - 1 - 56) * 320 + 56) * 4;
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], 0);
    EXPECT_EQ(p[3], 255);
}

} // namespace
