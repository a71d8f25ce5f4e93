// The game-over layer as a level load builds it: hidden on the scene's curtain with its hidden
// picture, none outside levels, forgotten when the level is left, and a missing picture that
// is only logged.
#include "game/ui/game_over_layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene/vyk_scene.h"
#include "framework/base/log_capture.h"
#include "framework/base/file_utils.h"
#include "framework/scene/layer_color.h"
#include "framework/scene/sprite.h"
#include "game/game_scene_fixture.h"

namespace {

using gametest::GameSceneTest;

TEST_F(GameSceneTest, ALevelGetsTheHiddenGameOverLayerAndPictureAndLosesThemWhenLeft)
{
    vyk_Scene* level = load("A1");
    ASSERT_NE(level, nullptr);
    fw::LayerColor* layer = GetGameOverLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getParent(), level->GetCurtainLayer());
    EXPECT_EQ(layer->getLocalZOrder(), 8);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(layer->getOpacity(), 0) << "a clear curtain";
    fw::Sprite* picture = GetGameOverPicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getParent(), layer);
    EXPECT_FALSE(picture->isVisible());
    EXPECT_EQ(picture->getAnchorPoint(), fw::Vec2(0.5f, 0.5f));

    ASSERT_NE(load("start"), nullptr);
    EXPECT_EQ(GetGameOverLayer(), nullptr) << "no game-over layer outside levels";
    EXPECT_EQ(GetGameOverPicture(), nullptr);
}

TEST_F(GameSceneTest, AMissingGameOverPictureIsLoggedAndTheLayerStays)
{
    ASSERT_NE(load("A1"), nullptr);
    const std::vector<std::string> searchPaths = fw::FileUtils::getInstance()->getSearchPaths();
    fw::FileUtils::getInstance()->setSearchPaths({writable});
    fw::LogCapture log;
    CreateGameOverLayer(vykcom_GetCurrentScene());
    fw::FileUtils::getInstance()->setSearchPaths(searchPaths);
    EXPECT_TRUE(log.contains("Can't load gameover picture ui/game_over.png"));
    EXPECT_NE(GetGameOverLayer(), nullptr);
    EXPECT_EQ(GetGameOverPicture(), nullptr);
}

} // namespace
