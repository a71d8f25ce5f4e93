// Sprite, Image and TextureCache without a GL context: loading (good, missing, corrupt),
// premultiplied alpha, quad geometry for rectangles, tiling, flips and atlas frames, colour.
#include "framework/render/image.h"
#include "framework/render/renderer.h"
#include "framework/render/texture2d.h"
#include "framework/render/texture_cache.h"
#include "framework/scene/sprite.h"
#include "framework/scene/sprite_frame.h"
#include "framework/scene/sprite_frame_cache.h"
#include "render_fixtures.h"
#include "support/headless_director.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

namespace {

using rendertest::LogCatcher;

// Both members do their work by construction, so a test body starts with the texture caches reset
// and the image files in place. Members are destroyed in reverse order, files before caches.
// Nothing here needs a GL context: the tests read decoded pixels, quads and recorded commands.
class SpriteTest : public fwtest::HeadlessDirectorTest
{
protected:
    rendertest::CacheReset caches;
    rendertest::RenderFiles files;
};

// The second coordinate is passed as w so that it is not confused with the vertex v. Both are
// compared as floats with a few units of rounding allowed.
void expectTexCoords(const fw::V3F_C4B_T2F& v, float u, float w)
{
    EXPECT_FLOAT_EQ(v.texCoords.u, u);
    EXPECT_FLOAT_EQ(v.texCoords.v, w);
}

TEST_F(SpriteTest, ImageIsDecodedWithPremultipliedAlpha)
{
    fw::Image image;
    // ASSERT stops the test here on failure, because the pixel reads below would otherwise go
    // through data that was never loaded.
    ASSERT_TRUE(image.initWithImageFile(files.path("atlas.png")));
    EXPECT_EQ(image.getWidth(), 64);
    EXPECT_EQ(image.getHeight(), 64);
    // (40, 40) is white at alpha 128: stored as 128 grey.
    const unsigned char* p = image.getData() + (40 * 64 + 40) * 4;
    // Premultiplying scales each colour channel by alpha: 255 * 128 / 255 = 128. Unmultiplied data
    // would still hold 255 here.
    EXPECT_EQ(p[0], 128);
    EXPECT_EQ(p[1], 128);
    EXPECT_EQ(p[2], 128);
    EXPECT_EQ(p[3], 128);
    // (0, 0) is opaque red, unchanged.
    EXPECT_EQ(image.getData()[0], 255);
    EXPECT_EQ(image.getData()[3], 255);
}

TEST_F(SpriteTest, JpegImagesDecodeOpaque)
{
    // Made with SDL2_image's own JPEG writer from a flat orange surface.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 250, 120, 10, 255));
    ASSERT_EQ(IMG_SaveJPG(surface, files.path("flat.jpg").c_str(), 95), 0);
    SDL_FreeSurface(surface);

    // The sprite is asked for by bare name while the file was written to a full path, so this also
    // depends on the file lookup reaching the fixture's directory.
    fw::Sprite* sprite = fw::Sprite::create("flat.jpg");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), fw::Size(16, 8));
    fw::Image image;
    ASSERT_TRUE(image.initWithImageFile(files.path("flat.jpg")));
    // Pixel (8, 4) lies in the middle of the 16x8 image: (4 * 16 + 8) * 4 = byte 288, at four
    // bytes a pixel.
    const unsigned char* p = image.getData() + (4 * 16 + 8) * 4;
    // JPEG is lossy, so the colours get a tolerance of 6. Alpha is exact: the format carries none,
    // so the decoder has to fill in 255, and premultiplying by that changes nothing.
    EXPECT_NEAR(p[0], 250, 6);
    EXPECT_NEAR(p[1], 120, 6);
    EXPECT_NEAR(p[2], 10, 6);
    EXPECT_EQ(p[3], 255);
}

TEST_F(SpriteTest, MissingOrCorruptImagesGiveNullAndALogLine)
{
    for (const char* name : {"no_such_file.png", "corrupt.png", ""}) {
        SCOPED_TRACE(name);
        // A fresh catcher for each name makes every failure prove its own log line; one shared
        // catcher would be satisfied by the first.
        LogCatcher log;
        EXPECT_EQ(fw::Sprite::create(name), nullptr);
        EXPECT_FALSE(log.lines.empty());
    }
    LogCatcher log;
    fw::Image image;
    const unsigned char garbage[] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(image.initWithImageData(garbage, sizeof(garbage)));
    // A null pointer with a non-zero length must be refused by looking at the pointer, not at the
    // length.
    EXPECT_FALSE(image.initWithImageData(nullptr, 10));
    EXPECT_TRUE(log.contains("Image"));
    // A failed load must leave no entry in the cache, or a later request for the same name would
    // find a useless texture.
    EXPECT_EQ(fw::TextureCache::getInstance()->getTextureCount(), 0u);
}

TEST_F(SpriteTest, SpriteFromFileShowsTheWholeImageCentredOnItsAnchor)
{
    fw::Sprite* sprite = fw::Sprite::create("atlas.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), fw::Size(64, 64));
    EXPECT_EQ(sprite->getAnchorPoint(), fw::Vec2(0.5f, 0.5f));
    EXPECT_EQ(sprite->getBlendFunc(), fw::BlendFunc::ALPHA_PREMULTIPLIED);
    const auto& q = sprite->getQuad();
    // Vertices count y upwards from the bottom left, while texture coordinates count v downwards
    // from the top. That is why the top-left corner has v 0 and the bottom-right one has v 1.
    EXPECT_EQ(q.bl.vertices, fw::Vec3(0, 0, 0));
    EXPECT_EQ(q.tr.vertices, fw::Vec3(64, 64, 0));
    expectTexCoords(q.tl, 0.0f, 0.0f);
    expectTexCoords(q.br, 1.0f, 1.0f);
    // One texture per file.
    EXPECT_EQ(fw::Sprite::create("atlas.png")->getTexture(), sprite->getTexture());
    // Creating a sprite and reading its size and quad must not force an upload, which would need a
    // GL context.
    EXPECT_FALSE(sprite->getTexture()->isUploaded());
}

TEST_F(SpriteTest, TextureRectsFlipsAndTiling)
{
    fw::Sprite* sprite = fw::Sprite::create("atlas.png", fw::Rect(32, 0, 32, 32));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), fw::Size(32, 32));
    // The rectangle is in pixels of the 64x64 texture: u runs from 32 / 64 = 0.5 to 64 / 64 = 1,
    // and v from 0 to 32 / 64 = 0.5.
    expectTexCoords(sprite->getQuad().tl, 0.5f, 0.0f);
    expectTexCoords(sprite->getQuad().br, 1.0f, 0.5f);

    // A flip swaps the texture coordinates of opposite corners. Flipping x exchanges u 0.5 and 1,
    // then flipping y exchanges v 0 and 0.5 on top of it, so the two are independent.
    sprite->setFlippedX(true);
    expectTexCoords(sprite->getQuad().tl, 1.0f, 0.0f);
    expectTexCoords(sprite->getQuad().br, 0.5f, 0.5f);
    sprite->setFlippedY(true);
    expectTexCoords(sprite->getQuad().tl, 1.0f, 0.5f);
    expectTexCoords(sprite->getQuad().br, 0.5f, 0.0f);
    // Both flips are undone first, since they would also swap the coordinates checked for the
    // tiled rectangle.
    sprite->setFlippedX(false);
    sprite->setFlippedY(false);

    // A rectangle three times the texture's width tiles: coordinates run past 1.
    sprite->setTextureRect(fw::Rect(0, 0, 192, 64));
    EXPECT_EQ(sprite->getContentSize(), fw::Size(192, 64));
    // 192 / 64 = 3 repeats across and 64 / 64 = 1 down. Clamping the rectangle to the texture
    // would give 1 here and break tiled backgrounds.
    expectTexCoords(sprite->getQuad().br, 3.0f, 1.0f);
    EXPECT_EQ(sprite->getQuad().br.vertices, fw::Vec3(192, 0, 0));
}

TEST_F(SpriteTest, SetTextureByPointerKeepsTheRectAndByFileResetsIt)
{
    fw::Sprite* sprite = fw::Sprite::create("atlas.png", fw::Rect(0, 0, 16, 8));
    ASSERT_NE(sprite, nullptr);
    fw::Texture2D* mask = fw::TextureCache::getInstance()->addImage("mask.png");
    ASSERT_NE(mask, nullptr);
    // The pointer overload swaps the picture under an unchanged 16x8 rectangle, whereas the file
    // overload below takes the whole 32x32 image as its new rectangle.
    sprite->setTexture(mask);
    EXPECT_EQ(sprite->getTextureRect(), fw::Rect(0, 0, 16, 8));
    sprite->setTexture("mask.png");
    EXPECT_EQ(sprite->getTextureRect(), fw::Rect(0, 0, 32, 32));
    EXPECT_EQ(sprite->getContentSize(), fw::Size(32, 32));

    LogCatcher log;
    sprite->setTexture("missing.png");
    // A failed load keeps the old texture. The comparison with mask also relies on the cache
    // having returned the same object when mask.png was set by name.
    EXPECT_EQ(sprite->getTexture(), mask);
    EXPECT_FALSE(log.lines.empty());
}

TEST_F(SpriteTest, ColourAndOpacityArePremultipliedIntoTheQuad)
{
    fw::Sprite* sprite = fw::Sprite::create("atlas.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setColor(fw::Color3B(200, 100, 50));
    sprite->setOpacity(128);
    const fw::Color4B c = sprite->getQuad().tl.colors;
    // Integer division truncates: 25600 / 255 gives 100, 12800 / 255 gives 50 and 6400 / 255 gives
    // 25. The opacity was set after the colour, so changing it has to recompute the colour
    // channels too.
    EXPECT_EQ(c, fw::Color4B(200 * 128 / 255, 100 * 128 / 255, 50 * 128 / 255, 128));
}

TEST_F(SpriteTest, RotatedAndTrimmedAtlasFrame)
{
    ASSERT_TRUE(fw::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist"));
    fw::Sprite* sprite = fw::Sprite::createWithSpriteFrameName("blue_rot.png");
    ASSERT_NE(sprite, nullptr);
    // The untrimmed size is the content size; the 32x16 rectangle sits at the centre moved by
    // the offset (2, -1).
    EXPECT_EQ(sprite->getContentSize(), fw::Size(40, 20));
    // Centring 32x16 in 40x20 leaves margins of 4 and 2. Adding the offset (2, -1) puts the
    // bottom-left corner at (6, 1) and the top-right one at (38, 17).
    EXPECT_EQ(sprite->getQuad().bl.vertices, fw::Vec3(4 + 2, 2 - 1, 0));
    EXPECT_EQ(sprite->getQuad().tr.vertices, fw::Vec3(6 + 32, 1 + 16, 0));
    // Stored turned clockwise in a 16x32 block at (0, 32): the frame's top-left corner is the
    // block's top-right one, its bottom-left the block's top-left.
    expectTexCoords(sprite->getQuad().tl, 16.0f / 64, 32.0f / 64);
    expectTexCoords(sprite->getQuad().bl, 0.0f, 32.0f / 64);
    expectTexCoords(sprite->getQuad().br, 0.0f, 1.0f);
    expectTexCoords(sprite->getQuad().tr, 16.0f / 64, 1.0f);

    // Flipping mirrors the offset.
    sprite->setFlippedX(true);
    // The offset changes sign with the flip, so the left edge moves from 4 + 2 = 6 to 4 - 2 = 2.
    EXPECT_EQ(sprite->getQuad().bl.vertices.x, 4.0f - 2.0f);
}

TEST_F(SpriteTest, DrawAddsOneQuadCommandAndNoneWithoutATexture)
{
    fw::Sprite* sprite = fw::Sprite::create("atlas.png");
    fw::Sprite* empty = fw::Sprite::create();
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(empty, nullptr);
    fw::Renderer renderer;
    sprite->setGlobalZOrder(3.0f);
    sprite->draw(&renderer, fw::Mat4::IDENTITY, 0);
    empty->draw(&renderer, fw::Mat4::IDENTITY, 0);
    // Commands are read after render(), which turns what draw() queued into records. The sprite
    // without a texture was drawn as well, so a count of 1 shows that it queued nothing.
    renderer.render();
    ASSERT_EQ(renderer.getRecordedCommands().size(), 1u);
    const fw::RenderRecord& record = renderer.getRecordedCommands()[0];
    EXPECT_EQ(record.type, fw::RenderCommand::Type::QUAD_COMMAND);
    EXPECT_EQ(record.texture, sprite->getTexture());
    EXPECT_EQ(record.globalOrder, 3.0f);
    EXPECT_EQ(record.vertexCount, 4);
}

} // namespace
