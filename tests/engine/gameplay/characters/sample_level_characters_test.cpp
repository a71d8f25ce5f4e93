// The sample game's level as a player meets it: its hero stands in two poses of the stick
// skeleton, takes damage with its logging procs, and its opponent targets it.
#include <gtest/gtest.h>

#include "engine/core/input/input_enabling.h"
#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/characters/pose_armature.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/effects/vyk_armature.h"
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

TEST_F(LoadedSceneTest, SampleHeroPlaysAnimationsByNameAndWaitsForOneToEnd)
{
    ASSERT_NE(load("level1"), nullptr);
    vyk_Character* hero = vykcom_GetCurrentCharacter();
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(hero->GetCurPoseArmature(), nullptr);
    auto* body = static_cast<vyk_Armature*>(hero->GetCurPoseArmature()->GetNode());

    EXPECT_TRUE(hero->PlayAnimByName("walk"));
    EXPECT_EQ(hero->GetLastAnimation(), "walk");
    EXPECT_EQ(body->GetCurrentAnimationName(), "walk");
    EXPECT_TRUE(body->IsPlaying());
    EXPECT_TRUE(hero->PlayAnimByName("")) << "an empty name plays nothing";
    EXPECT_EQ(hero->GetLastAnimation(), "walk");

    // The wait draws whole frames (0.05 s each here) until the animation has run once on the
    // body: the 0.5 s "idle" takes twice the frames of the 0.25 s "walk".
    int frames = 0;
    vykcom_SetSleepTillClock([this, &frames] {
        ++frames;
        headless->advanceClock(0.05);
        return headless->now();
    });
    EXPECT_TRUE(hero->PlayAnimAndWait("idle"));
    EXPECT_GE(frames, 10);
    EXPECT_LE(frames, 12);
    EXPECT_FALSE(body->IsPlaying()) << "played once, and over";
    EXPECT_FALSE(body->IsLocked());
    EXPECT_EQ(hero->GetLastAnimation(), "idle");
    frames = 0;
    EXPECT_TRUE(hero->PlayAnimAndWait("walk"));
    EXPECT_GE(frames, 5);
    EXPECT_LE(frames, 7);

    frames = 0;
    EXPECT_FALSE(hero->PlayAnimAndWait("nosuch"));
    EXPECT_LE(frames, 1);
}

} // namespace
