// The sample game's level as a player meets it: its hero stands in two poses of the stick
// skeleton, takes damage with its logging procs, and its opponent targets it.
#include <gtest/gtest.h>

#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/characters/pose_armature.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/loaded_scene_fixture.h"
#include "framework/base/log_capture.h"

namespace {

using vyktest::LoadedSceneTest;

TEST_F(LoadedSceneTest, SampleLevelHasAHeroAnOpponentAndACrate)
{
    ASSERT_NE(load("level1"), nullptr);
    vyk_Character* hero = vykcom_GetCurrentCharacter();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->GetName(), "hero");
    EXPECT_EQ(hero->GetPoseCount(), 2);
    EXPECT_EQ(hero->GetCurPose(), 1);
    EXPECT_EQ(hero->Life().count, 3);
    EXPECT_FLOAT_EQ(hero->Life().recoveryAmount, 2.0f);

    EXPECT_EQ(vykcom_FindGGCharacter("hero1"), hero);
    vyk_Character* foe = placeNamed("foe")->character;
    ASSERT_NE(foe, nullptr);
    EXPECT_EQ(foe->GetTarget(), hero);
    EXPECT_EQ(vykcom_GetTeamCharacters("red").size(), 1u);

    fw::LogCapture log;
    hero->SetLife(3, 40.0f, -60.0f, false);
    EXPECT_EQ(log.count("hero hurt"), 1u);
    placeNamed("crate")->ChangeDurability(-10.0f);
    EXPECT_EQ(log.count("crate worn"), 1u);
    EXPECT_FLOAT_EQ(placeNamed("crate")->durability, 40.0f);

    // The poses animate: the idle play through visit reaches the real skeleton.
    hero->SetIdleAnimation("idle");
    headless->frames(3);
    EXPECT_TRUE(hero->GetCurPoseArmature()->IsPlaying());
}

TEST_F(LoadedSceneTest, SampleHeroRecoversUpToFullHealthAndGainsNoLife)
{
    ASSERT_NE(load("level1"), nullptr);
    vyk_Character* hero = vykcom_GetCurrentCharacter();
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(hero->Life().count, 3);
    ASSERT_FLOAT_EQ(hero->Life().health, 100.0f);

    // At full health the recovery (2 a second) has nothing to heal.
    fw::LogCapture log;
    headless->frames(150);
    EXPECT_EQ(hero->Life().count, 3);
    EXPECT_FLOAT_EQ(hero->Life().health, 100.0f);
    EXPECT_EQ(log.count("hero healed"), 0u);

    // Hurt, it heals 2 a second up to the capacity, and stops there.
    hero->SetLife(3, 95.0f, -5.0f, false);
    headless->frames(150);
    EXPECT_EQ(hero->Life().count, 3);
    EXPECT_GT(hero->Life().health, 95.0f);
    EXPECT_LT(hero->Life().health, 100.0f);
    EXPECT_GE(log.count("hero healed"), 2u);
    headless->frames(300);
    EXPECT_EQ(hero->Life().count, 3);
    EXPECT_FLOAT_EQ(hero->Life().health, 100.0f);
    EXPECT_EQ(log.count("hero healed"), 3u) << "95 to 97, 99 and 100, then nothing";
}

} // namespace
