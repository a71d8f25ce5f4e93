// The game's hooks named by level data: a place of level A1 whose collision proc is one of the
// game's hooks, touched by the hero. The collision hands the hook the two places and the
// hero's node as its extra words; the hook must leave them alone and the level play on.
#include "game/app/game_hooks.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene/param_tables.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "framework/base/log_capture.h"
#include "game/game_scene_fixture.h"

namespace {

using gametest::GameSceneTest;

TEST_F(GameSceneTest, HooksNamedAsCollisionProcsWriteNothingAndTheLevelPlaysOn)
{
    vyk_Scene* scene = load("A1");
    ASSERT_NE(scene, nullptr);
    headless->frame();
    vyk_Character* hero = vykcom_GetCharacterAt(-1);
    ASSERT_NE(hero, nullptr);
    vyk_ActivePlace* heroPlace = hero->GetPlace();
    vyk_ActivePlace* coin = placeNamed("coin1");
    ASSERT_NE(coin, nullptr);
    GameStateShellClass* shell = g_GameStateShell;
    const vyk_PlaceContact none{nullptr, nullptr, nullptr};

    for (const char* hook : {"[idprog]:", "applaunch:", "appbeforelaunch:", "appclose:", "createchar:",
                             "beforecene:", "sceneloaded:"}) {
        SCOPED_TRACE(hook);
        vykcom_SetActivePlaceParamByName(coin->baseNode, "PhysicsCollisionProc", hook);
        ASSERT_NE(coin->collisionProc.handler, nullptr);
        fw::LogCapture log;
        // The hero runs into the coin, as the scene's contact dispatch hands the contact on.
        coin->OnCollision(scene, 1, fw::Vec2::ZERO, none, heroPlace->index, hero, true, false);
        coin->OnCollision(scene, -1, fw::Vec2::ZERO, none, heroPlace->index, hero, true, false);
        EXPECT_TRUE(log.contains("refused event 0x84"));
        EXPECT_STREQ(coin->name, "coin1");
        EXPECT_EQ(hero->GetPlace(), heroPlace);
        EXPECT_EQ(vykcom_GetCharacterAt(-1), hero);
        EXPECT_EQ(g_GameStateShell, shell) << "the shells live on";
        EXPECT_EQ(vykcom_GetCurrentScene(), scene);
        headless->frames(10);
    }
}

} // namespace
