// The "beforecene" hook on level A1: what the one save of a scene change holds in the state file
// for each way of leaving the level.
#include "game/app/game_hooks.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/data/packed_data.h"
#include "framework/base/file_utils.h"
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

} // namespace
