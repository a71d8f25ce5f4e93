// Wait actions on the characters scene: the time rule, the character's lock word however a
// wait ends, and a wait that outlives its character.
#include <gtest/gtest.h>

#include "engine/gameplay/characters/character_support.h"
#include "engine/gameplay/characters/wait_actions.h"

namespace {

using vyktest::CharacterSceneTest;

TEST_F(CharacterSceneTest, WaitTimeFiresOnTheFirstCheckBelowZero)
{
    int calls = 0;
    int firedAt = -1;
    int step = 0;
    ASSERT_TRUE(vykcom_RunWaitTime(
        heroPlace,
        [&](fw::Action*) {
            ++calls;
            firedAt = step;
            return true;
        },
        0.5f));
    EXPECT_EQ(hero->GetLockWord(), 1);
    headless->frame(0.0f);
    for (step = 1; step <= 6; ++step)
        headless->frame(0.125f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(firedAt, 5);
    EXPECT_EQ(hero->GetLockWord(), 0);
}

TEST_F(CharacterSceneTest, LockWordEndsAtZeroHoweverWaitsEnd)
{
    // One wait keeps answering false once its time is out, the other waits long.
    ASSERT_TRUE(vykcom_RunWaitTime(
        heroPlace, [](fw::Action*) { return false; }, 0.1f));
    ASSERT_TRUE(vykcom_RunWaitTime(heroPlace, nullptr, 100.0f));
    EXPECT_EQ(hero->GetLockWord(), 2);
    hero->PlayAnim("walk", vyk_Character::AnimAll, 0, 1.0f, nullptr, false, false, false, false, false);
    EXPECT_EQ(hero->GetLastAnimation(), "");
    headless->frame(0.0f);
    headless->frames(10, 0.1f);
    // The refusing wait lowered the lock once, not once per check.
    EXPECT_EQ(hero->GetLockWord(), 1);
    heroPlace->baseNode->stopAllActions();
    EXPECT_EQ(hero->GetLockWord(), 0);
    hero->PlayAnim("walk", vyk_Character::AnimAll, 0, 1.0f, nullptr, false, false, false, false, false);
    EXPECT_EQ(hero->GetLastAnimation(), "walk");

    EXPECT_FALSE(vykcom_RunWaitTime(nullptr, nullptr, 1.0f));
    EXPECT_EQ(vykAction_WaitTime::create(nullptr, nullptr, 1.0f), nullptr);
}

TEST_F(CharacterSceneTest, WaitOutlivesItsCharacter)
{
    int calls = 0;
    ASSERT_TRUE(vykcom_RunWaitTime(
        heroPlace,
        [&](fw::Action*) {
            ++calls;
            return true;
        },
        0.3f));
    ASSERT_TRUE(vykcom_RunWaitOutView(heroPlace, nullptr, 0.3f));
    vykcom_RemoveCharacter(hero);
    headless->frame(0.0f);
    headless->frames(5, 0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(heroPlace->baseNode->getNumberOfRunningActions(), 0u);
}

} // namespace
