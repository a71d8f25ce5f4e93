// The start scene of the sample game as the program loads it, without a window: the game's
// music plays (a real track, decoded; the levels go on with it), and the game's title stands
// in view over the background without covering a button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "engine/core/scene/vyk_scene.h"
#include "framework/audio/audio_engine.h"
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

} // namespace
