// Every artefact kind given to the hero of a loaded level, with and without the display's
// chests (stand-ins here).
#include "game/state/artefacts.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/gameplay/characters/vyk_character.h"
#include "game/game_scene_fixture.h"
#include "game/ui/chest_creation.h"

namespace {

using gametest::StandInChest;

// Each test makes gifts through give() and then reads the counter that should have moved: the
// shell's artefact record, the hero's Life(), a chest's items, or g_Money, g_Energy and
// g_RespawnPlaceIndex.
class ArtefactsTest : public gametest::LevelA1Test
{
protected:
    // The respawn kind needs a real place index and refuses the default -1; the other kinds tested
    // here leave it out.
    bool give(ArtefactKind kind, const fw::Value& value, int place = -1)
    {
        return shell->GiveArtefact(kind, value, place);
    }
};

TEST_F(ArtefactsTest, CountsLivesMoneyAndEnergy)
{
    // From 2, a gift of -3 would reach -1, which shows the floor at 0. INT_MAX then lands exactly
    // on the limit, so the gift of 5 would overflow without the saturation.
    shell->GetArtefactRecord().count = 2;
    EXPECT_TRUE(give(ArtefactKind_Bomb, fw::Value(-3)));
    EXPECT_EQ(shell->GetArtefactRecord().count, 0) << "never below 0";
    EXPECT_TRUE(give(ArtefactKind_Bomb, fw::Value(INT_MAX)));
    EXPECT_TRUE(give(ArtefactKind_Bomb, fw::Value(5)));
    EXPECT_EQ(shell->GetArtefactRecord().count, INT_MAX) << "saturated";

    const int lives = hero->Life().count;
    EXPECT_TRUE(give(ArtefactKind_Life, fw::Value(2)));
    EXPECT_EQ(hero->Life().count, lives + 2);

    g_Money = 10;
    // An amount given as text counts like a number: 10 + 15 = 25.
    EXPECT_TRUE(give(ArtefactKind_Money, fw::Value("15")));
    EXPECT_EQ(g_Money, 25) << "committed at once";
    EXPECT_TRUE(give(ArtefactKind_Money, fw::Value(-100)));
    EXPECT_EQ(g_Money, 0);

    g_Energy = 90.0f;
    // 90 is below 100, so the whole 20 is added. The next gift starts from 110: it returns false
    // and brings the energy back to 100 instead of 115.
    EXPECT_TRUE(give(ArtefactKind_Energy, fw::Value(20)));
    EXPECT_FLOAT_EQ(g_Energy, 110.0f) << "above 100 once while below";
    EXPECT_FALSE(give(ArtefactKind_Energy, fw::Value(5)));
    EXPECT_FLOAT_EQ(g_Energy, 100.0f);

    EXPECT_TRUE(give(static_cast<ArtefactKind>(77), fw::Value(1))) << "a kind without a counter";
}

TEST_F(ArtefactsTest, HealthOfZeroAndChestKindsWithoutChestsChangeNothingAndSucceed)
{
    hero->Life().health = 50.0f;
    EXPECT_TRUE(give(ArtefactKind_Health, fw::Value(0)));
    EXPECT_FLOAT_EQ(hero->Life().health, 50.0f);
    EXPECT_TRUE(give(ArtefactKind_Health, fw::Value(25)));
    EXPECT_FLOAT_EQ(hero->Life().health, 75.0f);
    // At capacity a positive gift returns false, while the gift of 0 above returned true: false
    // means there was no room, not merely that the health is unchanged.
    hero->Life().health = hero->Life().capacity;
    EXPECT_FALSE(give(ArtefactKind_Health, fw::Value(25))) << "nothing could be added";
    // The level's display made both chests; without them the chest kinds are kinds without a
    // counter, which change nothing and succeed.
    ASSERT_NE(g_LeftChest, nullptr);
    ForgetDisplayChests();
    EXPECT_TRUE(give(ArtefactKind_Weapon, fw::Value("bomb5")));
    EXPECT_TRUE(give(ArtefactKind_ChestItem, fw::Value("firstaid30")));
}

TEST_F(ArtefactsTest, WeaponAndChestItemsFillTheChests)
{
    // An item is two names, a count and a spare counter. bomb5 stands under two guns, so a bare
    // "bomb5" has to pick the first match, index 1, and "gun2=bomb5" has to reach index 2.
    StandInChest left("ChestLeft", {{"black_gun", "bomb3", 0, 0}, {"black_gun", "bomb5", 0, 0}, {"gun2", "bomb5", 0, 0}});
    StandInChest right("ChestRight", {{"firstaid30", "", 1, 0}});
    g_LeftChest = &left;
    g_RightChest = &right;
    const struct
    {
        ArtefactKind kind;
        const char* value;
        bool given;
    } cases[] = {
        {ArtefactKind_Weapon, "bomb5", true},      {ArtefactKind_Weapon, "gun2=bomb5", true},
        {ArtefactKind_Weapon, "gun9=bomb5", false}, {ArtefactKind_ChestItem, "firstaid30", true},
        {ArtefactKind_ChestItem, "firstaid30=3", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(give(c.kind, fw::Value(c.value)), c.given);
    }
    EXPECT_EQ(left.Items()[1].count, 1);
    EXPECT_EQ(left.Items()[2].count, 1);
    // The later gift to index 2 raises that count but leaves the current weapon alone, so the
    // bullet kind is applied once.
    EXPECT_EQ(left.GetCurrentIndex(), 1) << "the first weapon found became current";
    EXPECT_EQ(left.applied, 1);
    // One refresh for each of the three weapon cases, the refused gun9 included.
    EXPECT_EQ(left.refreshes, 3) << "refreshed, found or not";
    // The starting 1 plus one accepted gift; "firstaid30=3" matches no item and adds nothing.
    EXPECT_EQ(right.Items()[0].count, 2);
    EXPECT_EQ(right.GetCurrentIndex(), 0);
}

TEST_F(ArtefactsTest, ASecondRespawnPointHidesTheFirst)
{
    vyk_ActivePlace* first = placeNamed("coin1");
    vyk_ActivePlace* second = placeNamed("coin2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // An index of -1 names no place, so there is nowhere to respawn and the gift is refused.
    EXPECT_FALSE(give(ArtefactKind_Respawn, fw::Value(), -1));
    EXPECT_TRUE(give(ArtefactKind_Respawn, fw::Value(), first->index));
    EXPECT_EQ(g_RespawnPlaceIndex, first->index);
    EXPECT_TRUE(give(ArtefactKind_Respawn, fw::Value(), second->index));
    EXPECT_EQ(g_RespawnPlaceIndex, second->index);
    EXPECT_FALSE(first->baseNode->isVisible());
    EXPECT_TRUE(second->baseNode->isVisible());
}

} // namespace
