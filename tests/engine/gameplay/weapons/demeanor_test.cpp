// Demeanor text and the choice of a record by speed and direction, and a character that
// plays its demeanor on its pose.
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/scene/param_tables.h"
#include "engine/gameplay/characters/pose_armature.h"
#include "engine/gameplay/effects/vyk_armature.h"
#include "engine/gameplay/weapons/demeanor.h"
#include "framework/physics/physics_body.h"
#include "framework/physics/physics_world.h"
#include "weapon_scene_fixture.h"

namespace {

TEST(DemeanorTest, TextGivesRecordsAndDirectives)
{
    struct Case
    {
        const char* text;
        bool added;
        std::vector<std::string> names;
        int mode;
    };
    const Case cases[] = {
        // Names are taken as written, blanks included; a comment line makes nothing.
        {"walk,0,0,0,0,0,0.5\nrun // the run\r\n// idle\n@ModeDirection", true, {"walk", "run "}, 1},
        {" \t;walk", true, {" \t", "walk"}, 0},
        {"a,,,,,,0", true, {"a"}, 0},
        {"// only a comment;;@other", false, {}, 0},
        {"", false, {}, 0},
    };
    for (const Case& c : cases) {
        vyk_Demeanor demeanor;
        EXPECT_EQ(demeanor.Parse(c.text, false), c.added) << c.text;
        EXPECT_EQ(demeanor.HasDemeanor(), c.added) << c.text;
        ASSERT_EQ(demeanor.GetRecords().size(), c.names.size()) << c.text;
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(demeanor.GetRecords()[i]->animation, c.names[i]);
            EXPECT_EQ(demeanor.GetRecords()[i]->index, static_cast<int>(i));
        }
        EXPECT_EQ(demeanor.GetMode(), c.mode) << c.text;
    }

    vyk_Demeanor demeanor;
    ASSERT_TRUE(demeanor.Parse("walk,0,0,0,0,0,0.5;a,,,,,,0;x,1,2,3,4,7,nan,9,1", false));
    EXPECT_FLOAT_EQ(demeanor.GetRecord(0)->timeScale, 0.5f);
    // Empty fields are dropped, so the 0 moves up to field 1 and the time scale stays 1.
    EXPECT_EQ(demeanor.GetRecord(1)->flag, 0);
    EXPECT_FLOAT_EQ(demeanor.GetRecord(1)->timeScale, 1.0f);
    const vyk_DemeanorRecord* x = demeanor.GetRecord(2);
    EXPECT_EQ(x->flag, 1);
    EXPECT_EQ(x->newLockLevel, 2);
    EXPECT_EQ(x->lockLevel, 3);
    EXPECT_EQ(x->voteStep, 4);
    EXPECT_EQ(x->hold, 7);
    EXPECT_FLOAT_EQ(x->timeScale, 1.0f); // "nan" plays at normal speed
    EXPECT_TRUE(x->keep);
    // Bytes are held to 0..255 rather than wrapped (300 read as 44), counts to the int range.
    ASSERT_TRUE(demeanor.Parse("y,300,-1,1e39,4294967297,4294967297", true));
    const vyk_DemeanorRecord* y = demeanor.GetRecord(3);
    EXPECT_EQ(y->flag, 255);
    EXPECT_EQ(y->newLockLevel, 0);
    EXPECT_EQ(y->lockLevel, 255);
    EXPECT_EQ(y->voteStep, INT_MAX);
    EXPECT_EQ(y->hold, INT_MAX - 5);
    // Appending keeps the records; replacing forgets the current one.
    demeanor.SetCurrent(demeanor.GetRecord(2));
    EXPECT_TRUE(demeanor.Parse("more", true));
    EXPECT_EQ(demeanor.GetRecords().size(), 5u);
    EXPECT_EQ(demeanor.GetCurrent(), demeanor.GetRecord(2));
    EXPECT_TRUE(demeanor.Parse("one", false));
    EXPECT_EQ(demeanor.GetCurrent(), nullptr);
    EXPECT_EQ(demeanor.GetRecords().size(), 1u);
}

// The records chosen for a run of velocities, "-" for none.
std::string choices(vyk_Demeanor& demeanor, const std::vector<fw::Vec2>& velocities, bool touching = true)
{
    std::string out;
    for (const fw::Vec2& v : velocities) {
        const vyk_DemeanorRecord* record = demeanor.Choose(v, touching);
        demeanor.SetCurrent(const_cast<vyk_DemeanorRecord*>(record));
        out += record ? record->animation : "-";
        out += " ";
    }
    return out;
}

TEST(DemeanorTest, SpeedVotesDecideEveryHoldPlusFiveChoices)
{
    vyk_Demeanor demeanor;
    ASSERT_TRUE(demeanor.Parse("stand;walk;run,0,0,2;trot;gallop;rise;fall", false));
    demeanor.SetThresholds(10.0f, -980.0f);
    const fw::Vec2 still(0.5f, 0.0f);
    const fw::Vec2 slow(5.0f, 0.0f);
    // Five choices keep the (empty) current record, the sixth decides by votes.
    EXPECT_EQ(choices(demeanor, {slow, slow, slow, slow, still, still}), "- - - - - walk ");
    EXPECT_EQ(choices(demeanor, {still, still, still, still, still, still}),
              "walk walk walk walk walk stand ");
    // Speeds up to 10, 20, 40 and above, and the two air records.
    EXPECT_EQ(choices(demeanor, std::vector<fw::Vec2>(6, fw::Vec2(15.0f, 0.0f))),
              "stand stand stand stand stand run ");
    EXPECT_EQ(choices(demeanor, std::vector<fw::Vec2>(6, fw::Vec2(30.0f, 0.0f))),
              "run run run run run trot ");
    EXPECT_EQ(choices(demeanor, std::vector<fw::Vec2>(6, fw::Vec2(99.0f, 0.0f))),
              "trot trot trot trot trot gallop ");
    EXPECT_EQ(choices(demeanor, std::vector<fw::Vec2>(6, fw::Vec2(0.0f, 0.0f)), false),
              "gallop gallop gallop gallop gallop rise ");
    EXPECT_EQ(choices(demeanor, std::vector<fw::Vec2>(6, fw::Vec2(0.0f, -300.0f)), false),
              "rise rise rise rise rise fall ");

    // A vote step of 2 votes at the first pick and then every third: walk's four picks give
    // two votes, as many as stand's two, and the last pick breaks the tie. A step of 0 or
    // less votes at every pick, the lowest one too.
    struct StepCase
    {
        const char* text;
        std::vector<fw::Vec2> velocities;
        const char* chosen;
    };
    const StepCase steps[] = {
        {"stand;walk,0,0,0,2", {slow, slow, slow, slow, still, still}, "- - - - - stand "},
        {"stand;walk", {slow, slow, slow, slow, still, still}, "- - - - - walk "},
        {"stand,0,0,0,-2147483648;walk,0,0,0,-2147483648", {still, still, slow, slow, slow, slow},
         "- - - - - walk "},
    };
    for (const StepCase& c : steps) {
        vyk_Demeanor stepped;
        ASSERT_TRUE(stepped.Parse(c.text, false));
        stepped.SetThresholds(10.0f, -980.0f);
        EXPECT_EQ(choices(stepped, c.velocities), c.chosen) << c.text;
    }

    // Without a picked record every vote is 0: the highest lock level, then the first, wins.
    vyk_Demeanor three;
    ASSERT_TRUE(three.Parse("stand;walk,0,0,1;run,0,0,1", false));
    three.SetThresholds(10.0f, -980.0f);
    EXPECT_EQ(choices(three, std::vector<fw::Vec2>(6, fw::Vec2(500.0f, 0.0f))), "- - - - - walk ");
}

TEST(DemeanorTest, DirectionModePlaysTheRecordOfTheCompassDirection)
{
    vyk_Demeanor demeanor;
    ASSERT_TRUE(demeanor.Parse("@modedir;stand;left;right;up;down", false));
    EXPECT_EQ(choices(demeanor, {{0, 0}, {10, 0}, {-10, 0}, {0, 10}, {0, -10}}), "stand right left up down ");
    vyk_Demeanor missing;
    ASSERT_TRUE(missing.Parse("@modedir;stand;left", false));
    EXPECT_EQ(choices(missing, {{0, -10}}), "- ");
}

using CharacterDemeanorTest = vyktest::WeaponSceneTest;

TEST_F(CharacterDemeanorTest, TheCharacterPlaysItsDemeanorAndForgetsReplacedRecords)
{
    vykcom_AddSearchPath((std::string(VYK_FIXTURES_DIR) + "/characters").c_str());
    vyk_ActivePlace* place = placeNamed("shooter");
    fw::ValueMap& map = vykcom_GetCurrentScene()->GetAdjustMap();
    vykcom_GetCurrentScene()->getPhysicsWorld()->setGravity(fw::Vec2(0.0f, -400.0f));
    fw::Value pose("stick");
    vykcom_CallParamHandler(place->baseNode, pose, nullptr, &map, 31, 0, 0, -1);
    vykcom_GetCurrentScene()->getPhysicsWorld()->setGravity(fw::Vec2::ZERO);
    // The pose sets the speed thresholds from its width and the scene's gravity.
    const float width = shooter->GetCharacterSize().width;
    ASSERT_GT(width, 0.0f);
    const vyk_Demeanor& thresholds = shooter->Demeanor();
    EXPECT_FLOAT_EQ(thresholds.GetThreshold(0), width);
    EXPECT_FLOAT_EQ(thresholds.GetThreshold(1), 2.0f * width);
    EXPECT_FLOAT_EQ(thresholds.GetThreshold(2), 4.0f * width);
    EXPECT_FLOAT_EQ(thresholds.GetThreshold(3), -100.0f);
    fw::Value file("stick.dmn");
    vykcom_CallParamHandler(place->baseNode, file, nullptr, &map, 156, 0, 0, -1);
    ASSERT_TRUE(shooter->Demeanor().HasDemeanor());
    ASSERT_EQ(shooter->Demeanor().GetRecords().size(), 2u);
    fw::Value extra("trot,0,0,0,0,3");
    vykcom_CallParamHandler(place->baseNode, extra, nullptr, &map, 157, 0, 0, -1);
    EXPECT_EQ(extra.asString(), "trot,0,0,0,0,3");
    ASSERT_EQ(shooter->Demeanor().GetRecords().size(), 3u);
    EXPECT_EQ(shooter->Demeanor().GetRecord(2)->hold, 3);

    auto* armature = dynamic_cast<vyk_Armature*>(shooter->GetCurPoseArmature()->GetNode());
    ASSERT_NE(armature, nullptr);
    headless->frames(8);
    EXPECT_EQ(armature->GetCurrentAnimationName(), "idle");
    EXPECT_EQ(shooter->Demeanor().GetCurrent(), shooter->Demeanor().GetRecord(0));
    EXPECT_EQ(armature->GetLockOwner(), shooter->Demeanor().GetRecord(0));

    fw::PhysicsBody* body = fw::PhysicsBody::createBox(fw::Size(10, 10));
    body->setGravityEnable(false);
    shooter->setPhysicsBody(body);
    placeNamed("shooter")->contactCount = 1;
    headless->frame();
    shooter->Demeanor().SetThresholds(100.0f, -980.0f);
    body->setVelocity(fw::Vec2(50.0f, 0.0f));
    headless->frames(8);
    EXPECT_EQ(armature->GetCurrentAnimationName(), "walk");

    // A replacing text forgets the current record and the lock that pointed into the old list.
    EXPECT_TRUE(shooter->ParseDemeanor("walk", false));
    EXPECT_EQ(shooter->Demeanor().GetCurrent(), nullptr);
    EXPECT_EQ(armature->GetLockOwner(), nullptr);
    EXPECT_FALSE(armature->IsLocked());
}

} // namespace
