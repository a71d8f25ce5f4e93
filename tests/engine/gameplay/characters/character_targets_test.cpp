// Opponents and targets in the ways scene: the hero (blue) and two foes (red) 400 points to
// either side of it. Collecting by team in both modes, the nearest with ties, and GetTarget
// with a dead, a removed and a forced target.
#include "engine/gameplay/characters/character_targets.h"

#include <gtest/gtest.h>

#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/ways/ways_scene_support.h"

namespace {

using vyktest::WaysSceneTest;

class CharacterTargetsTest : public WaysSceneTest
{
protected:
    void SetUp() override
    {
        WaysSceneTest::SetUp();
        foeA = placeNamed("foea")->character;
        foeB = placeNamed("foeb")->character;
        ASSERT_NE(foeA, nullptr);
        ASSERT_NE(foeB, nullptr);
    }
    static std::vector<std::string> names(const std::vector<vyk_Character*>& list)
    {
        std::vector<std::string> out;
        for (const vyk_Character* character : list)
            out.push_back(character->GetName());
        return out;
    }
    vyk_Character* foeA = nullptr;
    vyk_Character* foeB = nullptr;
};

TEST_F(CharacterTargetsTest, CollectOpponentsByTeam)
{
    struct Case
    {
        bool allExcept;
        std::vector<std::string> teams;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {false, {"red"}, {"foea", "foeb"}},
        {false, {"blue"}, {}}, // the hero itself is skipped
        {false, {"RED"}, {}},
        {false, {}, {}},
        {true, {}, {"foea", "foeb"}},
        {true, {"Red"}, {}},
        {true, {"blue"}, {"foea", "foeb"}},
    };
    for (const Case& c : cases) {
        std::vector<vyk_Character*> out;
        EXPECT_EQ(vykcom_CollectOpponents(out, c.allExcept, c.teams, hero, vykcom_IsCharacterAlive),
                  static_cast<int>(c.want.size()));
        EXPECT_EQ(names(out), c.want);
    }
    // With no filter every member counts, dead or alive; the filter drops the dead.
    foeA->SetLifeTotal(0.0f, -200.0f, true);
    std::vector<vyk_Character*> all;
    EXPECT_EQ(vykcom_CollectOpponents(all, false, {"red"}, hero, nullptr), 2);
    std::vector<vyk_Character*> living;
    EXPECT_EQ(vykcom_CollectOpponents(living, false, {"red"}, hero, vykcom_IsCharacterAlive), 1);
    EXPECT_EQ(names(living), std::vector<std::string>{"foeb"});
}

TEST_F(CharacterTargetsTest, NearestCharacterAndTies)
{
    // Both foes stand 400 points from the hero: the earlier in the list wins.
    EXPECT_EQ(vykcom_FindNearestCharacter(fw::Vec2(100, 100), nullptr), hero);
    std::vector<vyk_Character*> foes{foeA, foeB};
    EXPECT_EQ(vykcom_FindNearestCharacter(fw::Vec2(100, 100), &foes), foeA);
    std::vector<vyk_Character*> reversed{foeB, foeA};
    EXPECT_EQ(vykcom_FindNearestCharacter(fw::Vec2(100, 100), &reversed), foeB);
    EXPECT_EQ(vykcom_FindNearestCharacter(fw::Vec2(0, 100), &foes), foeB);
    std::vector<vyk_Character*> none;
    EXPECT_EQ(vykcom_FindNearestCharacter(fw::Vec2(0, 0), &none), nullptr);

    EXPECT_EQ(hero->FindNearestOpponent(nullptr), nullptr); // it opposes no team
    hero->SetOpposerTeams({}, true);                        // every other team
    EXPECT_EQ(hero->FindNearestOpponent(nullptr), foeA);
    const fw::Vec2 left(-250, 100);
    EXPECT_EQ(hero->FindNearestOpponent(&left), foeB);
    EXPECT_EQ(foeA->FindNearestOpponent(nullptr), hero);
}

TEST_F(CharacterTargetsTest, TargetKeptWhileAliveThenReplaced)
{
    hero->SetOpposerTeams({"red"}, false);
    EXPECT_EQ(hero->GetTarget(false), foeA);
    hero->SetTarget(foeB);
    EXPECT_EQ(hero->GetTarget(false), foeB); // a living target stays
    EXPECT_EQ(hero->GetTarget(true), foeA);  // forced: the nearest again

    foeA->SetLifeTotal(0.0f, -200.0f, true);
    EXPECT_EQ(hero->GetTarget(false), foeB);
    foeB->SetLifeTotal(0.0f, -200.0f, true);
    EXPECT_EQ(hero->GetTarget(false), nullptr);

    // A removed target is not read any more, even while its node still lives.
    foeB->SetLifeTotal(100.0f, 100.0f, true);
    EXPECT_EQ(hero->GetTarget(false), foeB);
    foeB->retain();
    vykcom_RemoveCharacter(foeB);
    EXPECT_FALSE(vykcom_IsCharacterRegistered(foeB));
    EXPECT_EQ(hero->GetTarget(false), nullptr);
    foeB->release();
}

} // namespace
