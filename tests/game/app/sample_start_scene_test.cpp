// The start scene of the sample game as the program loads it, without a window: the game's
// music plays (a real track, decoded; the levels go on with it), the game's title stands in
// view over the background without covering a button, and the signpost's arrow points at START.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/scene/vyk_scene.h"
#include "framework/audio/audio_engine.h"
#include "framework/render/image.h"
#include "framework/render/texture2d.h"
#include "framework/scene/sprite.h"
#include "game/game_scene_fixture.h"

namespace {

using fw::experimental::AudioEngine;
using gametest::GameSceneTest;

using StartSceneTest = GameSceneTest;

// The screen rectangle of what a place shows: every picture under its node (a sprite, a
// button's pictures and lettering).
fw::Rect shownBox(const fw::Node* node)
{
    fw::Rect box;
    const fw::Size size = node->getContentSize();
    if (size.width > 0.0f && size.height > 0.0f) {
        const fw::Vec2 low = node->convertToWorldSpace(fw::Vec2::ZERO);
        const fw::Vec2 high = node->convertToWorldSpace(fw::Vec2(size.width, size.height));
        box = fw::Rect(std::min(low.x, high.x), std::min(low.y, high.y), std::fabs(high.x - low.x),
                       std::fabs(high.y - low.y));
    }
    for (const fw::Node* child : node->getChildren()) {
        const fw::Rect inner = shownBox(child);
        if (inner.size.width <= 0.0f) continue;
        box = box.size.width <= 0.0f ? inner : box.unionWithRect(inner);
    }
    return box;
}

TEST_F(StartSceneTest, PlaysTheGamesMusicAndShowsTheTitleBesideTheButtons)
{
    vyk_Scene* scene = load("start");
    ASSERT_NE(scene, nullptr);
    // Scene music may wait out its sound profile's delay: give it a few seconds of frames.
    for (int frame = 0; frame < 5 * 30 && scene->GetMusicId() == AudioEngine::INVALID_AUDIO_ID; ++frame)
        headless->frame(1.0f / 30.0f);
    EXPECT_EQ(scene->GetMainMusicFile(), "sounds/music_main.mp3");
    const int music = scene->GetMusicId();
    ASSERT_NE(music, AudioEngine::INVALID_AUDIO_ID) << "the music started";
    EXPECT_EQ(AudioEngine::getState(music), AudioEngine::AudioState::PLAYING);
    EXPECT_GT(AudioEngine::getDuration(music), 5.0f) << "the whole tune was decoded";

    const vyk_ActivePlace* title = placeNamed("title");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->baseNode, nullptr);
    EXPECT_TRUE(title->baseNode->isVisible());
    const fw::Rect titleBox = shownBox(title->baseNode);
    EXPECT_GT(titleBox.size.width, 400.0f) << "the title picture is loaded";
    for (const char* button : {"sign", "movie", "continue", "menu", "quit"}) {
        SCOPED_TRACE(button);
        const vyk_ActivePlace* place = placeNamed(button);
        ASSERT_NE(place, nullptr);
        ASSERT_NE(place->baseNode, nullptr);
        const fw::Rect buttonBox = shownBox(place->baseNode);
        EXPECT_GT(buttonBox.size.width, 0.0f);
        EXPECT_FALSE(titleBox.intersectsRect(buttonBox));
    }
}

TEST_F(StartSceneTest, TheButtonsStandInAColumnWithStartOnTopAndQuitAtTheFoot)
{
    ASSERT_NE(load("start"), nullptr);
    // The places of START, CONTINUE, MENU, MOVIE and QUIT, from the top down.
    const char* const column[] = {"sign", "continue", "menu", "movie", "quit"};
    for (std::size_t below = 1; below < std::size(column); ++below) {
        SCOPED_TRACE(column[below]);
        const vyk_ActivePlace* upper = placeNamed(column[below - 1]);
        const vyk_ActivePlace* lower = placeNamed(column[below]);
        ASSERT_TRUE(upper && upper->baseNode && lower && lower->baseNode);
        EXPECT_GT(shownBox(upper->baseNode).getMinY(), shownBox(lower->baseNode).getMaxY());
        EXPECT_NEAR(shownBox(upper->baseNode).getMidX(), shownBox(lower->baseNode).getMidX(), 1.0f);
    }
}

TEST_F(StartSceneTest, TheSignpostPointsAtStart)
{
    ASSERT_NE(load("start"), nullptr);
    const vyk_ActivePlace* signpost = placeNamed("door");
    ASSERT_TRUE(signpost && signpost->texture);
    const auto* board = dynamic_cast<const fw::Sprite*>(signpost->texture);
    ASSERT_TRUE(board && board->getTexture());
    fw::Image picture;
    ASSERT_TRUE(picture.initWithImageFile(board->getTexture()->getPath()));
    const int width = picture.getWidth();
    const int height = picture.getHeight();
    const auto shown = [&](int x, int y) { return picture.getData()[(y * width + x) * 4 + 3] > 0; };

    // The post: the columns the picture shows in its bottom row. The board: everything else
    // shown; its middle, and the tip of its arrow (the rightmost column shown), give the way
    // it points.
    std::vector<bool> post(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        post[static_cast<std::size_t>(x)] = shown(x, height - 1);
    fw::Vec2 middle;
    int boardPixels = 0;
    int tipX = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!shown(x, y)) continue;
            tipX = std::max(tipX, x);
            if (post[static_cast<std::size_t>(x)]) continue;
            middle += fw::Vec2(static_cast<float>(x), static_cast<float>(y));
            ++boardPixels;
        }
    ASSERT_GT(boardPixels, 0);
    middle = middle * (1.0f / static_cast<float>(boardPixels));
    float tipY = 0.0f;
    int tipRows = 0;
    for (int y = 0; y < height; ++y)
        if (shown(tipX, y)) tipY += static_cast<float>(y), ++tipRows;
    tipY /= static_cast<float>(tipRows);

    // In the world: the picture's rows run down from its top.
    const auto inWorld = [&](float x, float y) {
        const fw::Vec2 local(x + 0.5f, static_cast<float>(height) - y - 0.5f);
        return board->convertToWorldSpace(local);
    };
    const fw::Vec2 from = inWorld(middle.x, middle.y);
    const fw::Vec2 way = inWorld(static_cast<float>(tipX), tipY) - from;
    ASSERT_GT(way.x, 0.0f) << "the arrow points to the right, at the column";

    // Where the line along the board crosses each button's column.
    const auto pointedAt = [&](const char* button) {
        const vyk_ActivePlace* place = placeNamed(button);
        if (!place || !place->baseNode) return false;
        const fw::Rect box = shownBox(place->baseNode);
        for (float x = box.getMinX(); x <= box.getMaxX(); x += 1.0f) {
            const float y = from.y + way.y * (x - from.x) / way.x;
            if (box.containsPoint(fw::Vec2(x, y))) return true;
        }
        return false;
    };
    EXPECT_TRUE(pointedAt("sign")) << "the signpost points at START";
    for (const char* other : {"continue", "menu", "movie", "quit"})
        EXPECT_FALSE(pointedAt(other)) << "the signpost points at " << other;
}

} // namespace
