// Pixel tests of ui::Scale9Sprite in a real window (Xvfb, Mesa's software GL): an image of
// nine coloured 10 x 10 blocks stretched to 150 x 90 puts each block in its own slice, with
// the corners kept at 10 x 10; an empty sprite draws a panel of its colour.
#include "framework/base/autorelease_pool.h"
#include "framework/render/image.h"
#include "framework/render/texture_cache.h"
#include "framework/runtime/director.h"
#include "framework/scene/scene.h"
#include "framework/ui/scale9_sprite.h"
#include "support/gl_window_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using fw::ui::Scale9Sprite;
using fwtest::Rgb;

// The blocks of the 30 x 30 image, top row first, as it reads on screen.
const Rgb kBlocks[3][3] = {
    {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
    {{255, 255, 0}, {255, 0, 255}, {0, 255, 255}},
    {{255, 255, 255}, {255, 128, 0}, {128, 0, 255}},
};

void expectColour(const Rgb& actual, const Rgb& expected, const std::string& where)
{
    EXPECT_LE(std::abs(actual.r - expected.r), 6) << where;
    EXPECT_LE(std::abs(actual.g - expected.g), 6) << where;
    EXPECT_LE(std::abs(actual.b - expected.b), 6) << where;
}

class Scale9SpriteGLTest : public fwtest::GLWindowTest
{
protected:
    static void SetUpTestSuite() { openWindow("scale9_sprite_gltest"); }

    void SetUp() override
    {
        ASSERT_NE(view, nullptr) << "no GL window: run the gl tests under xvfb-run";
        dir = std::filesystem::temp_directory_path() / ("fw_scale9_gl_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        fw::Director* director = startDirector();
        scene = fw::Scene::create();
        director->runWithScene(scene);
        director->drawScene();
    }
    void TearDown() override
    {
        fw::Director::destroyInstance();
        fw::PoolManager::getInstance()->getCurrentPool()->clear();
        fw::TextureCache::destroyInstance();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    std::string writeBlocksImage()
    {
        const int size = 30;
        std::vector<unsigned char> pixels(static_cast<std::size_t>(size) * size * 4);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const Rgb& colour = kBlocks[y / 10][x / 10];
                unsigned char* pixel = &pixels[(static_cast<std::size_t>(y) * size + x) * 4];
                pixel[0] = static_cast<unsigned char>(colour.r);
                pixel[1] = static_cast<unsigned char>(colour.g);
                pixel[2] = static_cast<unsigned char>(colour.b);
                pixel[3] = 255;
            }
        }
        const std::string path = (dir / "blocks.png").string();
        EXPECT_TRUE(fw::Image::savePixelsToPNG(path, pixels.data(), size, size));
        return path;
    }

    std::filesystem::path dir;
    fw::Scene* scene = nullptr;
};

TEST_F(Scale9SpriteGLTest, EachBlockFillsItsSliceAndTheCornersKeepTheirSize)
{
    Scale9Sprite* sprite = Scale9Sprite::create(writeBlocksImage(), fw::Rect::ZERO, fw::Rect(10, 10, 10, 10));
    ASSERT_NE(sprite, nullptr);
    sprite->setPreferredSize(fw::Size(150, 90));
    sprite->setPosition(fw::Vec2(160, 120)); // covers x 85..235, y 75..165
    scene->addChild(sprite);
    renderFrame(scene);

    // Sampled in the middle of each slice: columns left, centre, right; rows top to bottom.
    const int columns[3] = {90, 160, 230};
    const int rows[3] = {160, 120, 80};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            expectColour(pixel(columns[column], rows[row]), kBlocks[row][column],
                         "slice " + std::to_string(row) + "," + std::to_string(column));

    // The corners end 10 pixels in from each side: two pixels inside a corner it is the
    // corner's colour, a few pixels past it (beyond the filter's reach) the edge's.
    expectColour(pixel(93, 163), kBlocks[0][0], "inside the top-left corner");
    expectColour(pixel(105, 163), kBlocks[0][1], "top edge next to the corner");
    expectColour(pixel(93, 151), kBlocks[1][0], "left edge below the corner");
    expectColour(pixel(227, 77), kBlocks[2][2], "inside the bottom-right corner");
    expectColour(pixel(215, 77), kBlocks[2][1], "bottom edge next to the corner");
    expectColour(pixel(227, 89), kBlocks[1][2], "right edge above the corner");

    // Nothing outside the sprite.
    for (const auto& outside : {std::pair<int, int>{82, 120}, {238, 120}, {160, 168}, {160, 72}})
        expectColour(pixel(outside.first, outside.second), Rgb{0, 0, 0},
                     "outside at " + std::to_string(outside.first) + "," + std::to_string(outside.second));
}

TEST_F(Scale9SpriteGLTest, EmptySpriteIsAPanelOfItsColour)
{
    Scale9Sprite* panel = Scale9Sprite::create();
    panel->setPreferredSize(fw::Size(60, 40));
    panel->setColor(fw::Color3B(95, 0, 0));
    panel->setPosition(fw::Vec2(160, 120)); // covers x 130..190, y 100..140
    scene->addChild(panel);
    renderFrame(scene);
    expectColour(pixel(160, 120), Rgb{95, 0, 0}, "middle");
    expectColour(pixel(132, 102), Rgb{95, 0, 0}, "near the bottom-left corner");
    expectColour(pixel(188, 138), Rgb{95, 0, 0}, "near the top-right corner");
    expectColour(pixel(127, 120), Rgb{0, 0, 0}, "left of it");
    expectColour(pixel(160, 143), Rgb{0, 0, 0}, "above it");
}

} // namespace
