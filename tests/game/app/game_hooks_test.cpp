// The game's hooks on level A1. The "beforecene" hook: what the one save of a scene change holds
// in the state file for each way of leaving the level. The hooks named by level data: a place
// whose collision proc is one of the game's hooks, touched by the hero, hands the hook the two
// places and the hero's node as its extra words; the hook must leave them alone and the level
// play on.
#include "game/app/game_hooks.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/data/packed_data.h"
#include "engine/core/scene/param_tables.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "framework/base/file_utils.h"
#include "framework/base/log_capture.h"
#include "game/game_scene_fixture.h"

namespace {

using gametest::LevelA1Test;

class BeforeSceneTest : public LevelA1Test
{
protected:
    // The state file as the next run of the game reads it.
    fw::ValueMap savedState() const
    {
        fw::ValueMap map;
        const fw::Data data = fw::FileUtils::getInstance()->getDataFromFile(writable + StateFileName);
        EXPECT_TRUE(vykutils_DataToValueMap(data, map));
        return map;
    }

    void leaveFor(const std::string& next)
    {
        vyk_Scene* scene = vykcom_GetCurrentScene();
        EXPECT_EQ(GameProcBeforeScene(vykEvent_SceneLoad, scene, nullptr, nullptr,
                                      reinterpret_cast<intptr_t>(&next), 0, 0, 0),
                  0);
    }
};

TEST_F(BeforeSceneTest, OneSaveHoldsTheLevelLeftAndTheSceneEnteredButADeathsReloadWritesNothing)
{
    const struct
    {
        const char* name;
        const char* announcedReload;
        std::string next;
        const char* continued;
        bool levelWritten;
    } cases[] = {
        {"to the next level", "", "A2.rlub", "A2", true},
        {"back to the start scene", "", "start.rlub", "A1", true},
        {"replayed from the menu", "", "A1.rlub", "A1", true},
        {"reloaded after a death", "A1", "A1.rlub", "A1", false},
        {"announced reload, then another change", "A1", "start.rlub", "A1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shell->GetStateMap() = fw::ValueMap{{"curscene", fw::Value("A1")}};
        g_Money = 17;
        KeepLevelStateAtReload(c.announcedReload);
        leaveFor(c.next);
        const fw::ValueMap saved = savedState();
        const auto continued = saved.find("curscene");
        ASSERT_NE(continued, saved.end());
        EXPECT_EQ(continued->second.asString(), c.continued);
        EXPECT_EQ(saved.count("0_money"), c.levelWritten ? 1u : 0u);
        EXPECT_EQ(saved.count("0_Health"), c.levelWritten ? 1u : 0u);

        // The announcement serves one change only.
        leaveFor("A1.rlub");
        EXPECT_EQ(savedState().count("0_money"), 1u);
    }
}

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
