// The sample level's ways as a player meets them, with the hero's real stick skeleton: a touch
// (which reaches the scene's own touch proc while the level keeps its places' touches locked)
// walks the hero along the path to path5, jumping twice and never by the lookout; with the
// lock open, a touch on path1 walks it back there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/places/touch_dispatch.h"
#include "engine/loaded_scene_fixture.h"

namespace {

using vyktest::LoadedSceneTest;

void touchAt(const fw::Vec2& point)
{
    vykcom_DispatchTouch(vykcom_GetCurrentScene(), point, point, 1, false);
}

TEST_F(LoadedSceneTest, SampleLevelTouchWalksTheHeroAlongTheWays)
{
    ASSERT_NE(load("level1"), nullptr);
    vyk_Character* hero = vykcom_GetCurrentCharacter();
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(hero->GetDeparturePlace(), placeNamed("path0"));

    touchAt(fw::Vec2(900, 600));
    ASSERT_EQ(hero->GetStateWord(), vykcom_DooListRunning);
    std::vector<std::string> reached;
    float highest = 0.0f;
    for (int frame = 0; frame < 60 * 30 && hero->GetStateWord() != 0; ++frame) {
        headless->frame();
        highest = std::max(highest, hero->getPosition().y);
        const std::string name = hero->GetDeparturePlace()->name;
        if (reached.empty() || reached.back() != name) reached.push_back(name);
        if (hero->GetDooList().IsActionRunning()) {
            EXPECT_EQ(hero->GetLastAnimation(), "walk");
        }
    }
    EXPECT_EQ(reached, (std::vector<std::string>{"path0", "path1", "path2", "path3", "path4", "path5"}));
    EXPECT_NEAR(hero->getPosition().x, 2700.0f, 0.01f);
    EXPECT_NEAR(hero->getPosition().y, 140.0f, 0.01f);
    EXPECT_GT(highest, 250.0f); // the jump over the spikes, 120 above the path
    EXPECT_EQ(hero->GetLastAnimation(), "idle");

    // A touch on a path place reaches it once the places' touches are open.
    vykcom_GetCurrentScene()->SetPlaceTouchLock(false);
    touchAt(vyk_ActivePlace::GetWorldPos(placeNamed("path1")));
    for (int frame = 0; frame < 60 * 30 && hero->GetStateWord() != 0; ++frame)
        headless->frame();
    EXPECT_EQ(hero->GetDeparturePlace(), placeNamed("path1"));
    EXPECT_EQ(hero->GetPreviousDeparturePlace(), placeNamed("path2"));
}

} // namespace
