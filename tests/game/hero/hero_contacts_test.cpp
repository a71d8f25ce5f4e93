// The hero's contact handler, called through the contact callback the hero of level A2 was made
// with, against the level's own places: landing sounds and dust by the speed of the fall, the
// three contact slots, and contacts that do not count.
#include "game/hero/hero_contacts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/app/resources.h"
#include "framework/audio/audio_engine.h"
#include "framework/particles/particle_system.h"
#include "game/level_a2_fixture.h"

namespace {

using fw::experimental::AudioEngine;
using gametest::LevelA2Test;

const fw::Vec2 Down(0.0f, -1.0f);
constexpr int Begins = 1, Holds = 0, Ends = -1;

class HeroContactsTest : public LevelA2Test
{
protected:
    void SetUp() override
    {
        LevelA2Test::SetUp();
        if (HasFatalFailure()) return;
        hero->ResetControls();
        hero->Controls().jumpCharge = 0;
        AudioEngine::takeSilentlyPlayed();
    }

    // A contact event of the hero with the place's base node, as the engine reports it.
    void report(const char* place, int event, const fw::Vec2& normal = Down, bool collide = true)
    {
        fw::Node* node = placeNamed(place)->baseNode;
        const vyk_PlaceContact contact{hero->getPhysicsBody(), node->getPhysicsBody(), hero};
        hero->GetContactCallback()(normal, hero, node, &contact, event, collide);
    }

    // The file names of the sounds played since the last call.
    static std::vector<std::string> played()
    {
        std::vector<std::string> names;
        for (const auto& sound : AudioEngine::takeSilentlyPlayed())
            names.push_back(sound.filePath.substr(sound.filePath.find_last_of('/') + 1));
        return names;
    }

    int slotOf(const char* place) const
    {
        const int index = placeNamed(place)->index;
        for (int i = 0; i < vyk_TVControls::ContactSlotCount; ++i)
            if (hero->Controls().contacts[i].otherPlace == index) return i;
        return -1;
    }
};

TEST_F(HeroContactsTest, BeginningContactSoundsByTheFall)
{
    const float d = HeroLandingThreshold();
    ASSERT_FLOAT_EQ(d, std::hypot(1280.0f, 800.0f)) << "the length of the screen size";
    fw::ParticleSystem* dust = hero->GetEffect(vyk_TVEffect::RunClouds);
    ASSERT_NE(dust, nullptr);
    struct Case
    {
        const char* name;
        float fall;
        const char* sound; // "boom" for any of the three landing sounds; null for none
        bool dust;
    };
    const Case cases[] = {
        {"hard landing", -d - 1.0f, "boom", true},
        {"falling exactly at the threshold", -d, "footsteps_run_01.mp3", false},
        {"a slow fall", -1.0f, "footsteps_run_01.mp3", false},
        {"standing", 0.0f, nullptr, false},
        {"rising", 300.0f, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hero->ResetControls();
        hero->Controls().jumpCharge = 0;
        hero->SetRunCloudsVisits(0);
        dust->pauseEmissions();
        hero->GetPlace()->StopSound(); // else the same sound only starts over
        hero->SetVelocity(fw::Vec2(0.0f, c.fall));
        report("groundline", Begins);
        const std::vector<std::string> sounds = played();
        if (c.sound == nullptr) {
            EXPECT_TRUE(sounds.empty());
        } else {
            ASSERT_EQ(sounds.size(), 1u);
            if (std::string(c.sound) == "boom")
                EXPECT_EQ(sounds[0].rfind("gg_boom_", 0), 0u) << sounds[0];
            else
                EXPECT_EQ(sounds[0], c.sound);
        }
        EXPECT_EQ(hero->GetRunCloudsVisits(), c.dust ? 5 : 0);
        EXPECT_EQ(dust->isEmissionsPaused(), !c.dust);
        EXPECT_EQ(hero->Controls().jumpCharge, 1) << "every beginning charges the next hop";
        const int slot = slotOf("groundline");
        ASSERT_EQ(slot, 0);
        EXPECT_EQ(hero->Controls().contacts[slot].count, 1) << "ground of density 10 counts one";
    }
}

TEST_F(HeroContactsTest, TheLandingThresholdFollowsTheScreenSize)
{
    const float fall = -2000.0f; // hard on 1280 x 800 (1509), soft on 1920 x 1080 (2203)
    hero->SetVelocity(fw::Vec2(0.0f, fall));
    report("groundline", Begins);
    ASSERT_EQ(played().size(), 1u);
    EXPECT_EQ(hero->GetRunCloudsVisits(), 5);

    ASSERT_TRUE(vykcom_SelectResolution(8));
    vykcom_ScreenResize();
    EXPECT_FLOAT_EQ(HeroLandingThreshold(), std::hypot(1920.0f, 1080.0f));
    hero->SetRunCloudsVisits(0);
    report("groundline", Ends);
    hero->SetVelocity(fw::Vec2(0.0f, fall));
    report("groundline", Begins);
    EXPECT_EQ(played(), std::vector<std::string>{"footsteps_run_01.mp3"});
    EXPECT_EQ(hero->GetRunCloudsVisits(), 0);
}

TEST_F(HeroContactsTest, ContactsThatDoNotCountChangeNothing)
{
    hero->SetVelocity(fw::Vec2(0.0f, -5000.0f));
    fw::Node* loose = fw::Node::create();
    hero->getParent()->addChild(loose);
    const vyk_PlaceContact contact{hero->getPhysicsBody(), nullptr, hero};
    struct Case
    {
        const char* name;
        fw::Node* other;
        const vyk_PlaceContact* contact;
        bool collide;
    };
    const Case cases[] = {
        {"a node of no place", loose, &contact, true},
        {"no other node", nullptr, &contact, true},
        {"no contact", placeNamed("groundline")->baseNode, nullptr, true},
        {"bodies that do not collide", placeNamed("coin")->baseNode, &contact, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hero->GetContactCallback()(Down, hero, c.other, c.contact, Begins, c.collide);
        EXPECT_TRUE(played().empty());
        EXPECT_EQ(hero->GetRunCloudsVisits(), 0);
        EXPECT_EQ(hero->Controls().jumpCharge, 0);
        for (const vyk_TVContactSlot& slot : hero->Controls().contacts)
            EXPECT_EQ(slot.otherPlace, -1);
    }
}

TEST_F(HeroContactsTest, ThreeSlotsHoldTheContactsInForce)
{
    const char* places[] = {"groundline", "thinplatform", "thickplatform", "spikes"};
    for (int i = 0; i < 3; ++i)
        report(places[i], Begins, fw::Vec2(0.1f * i, -1.0f));
    EXPECT_EQ(slotOf("groundline"), 0);
    EXPECT_EQ(slotOf("thinplatform"), 1);
    EXPECT_EQ(slotOf("thickplatform"), 2);
    report("spikes", Begins);
    EXPECT_EQ(slotOf("spikes"), -1) << "a fourth contact goes unrecorded";

    // A repeated beginning or a hold report only refreshes the time of the slot it has.
    vyk_TVContactSlot& ground = hero->Controls().contacts[0];
    for (int event : {Begins, Holds}) {
        ground.time = -1.0;
        report("groundline", event, fw::Vec2(1.0f, 0.0f));
        EXPECT_GT(ground.time, 0.0);
        EXPECT_EQ(ground.normal, fw::Vec2(0.0f, -1.0f));
        EXPECT_EQ(slotOf("groundline"), 0);
    }

    // The end frees the slot, which the next contact takes; a hold report of a contact the
    // slots lost takes a free slot too.
    report("thinplatform", Ends);
    EXPECT_EQ(slotOf("thinplatform"), -1);
    EXPECT_EQ(hero->Controls().contacts[1].count, 0);
    report("spikes", Begins);
    EXPECT_EQ(slotOf("spikes"), 1);
    report("groundline", Ends);
    report("groundline", Holds);
    EXPECT_EQ(slotOf("groundline"), 0);

    // The end of a contact no slot holds changes nothing.
    report("thinplatform", Ends);
    EXPECT_EQ(slotOf("groundline"), 0);
    EXPECT_EQ(slotOf("spikes"), 1);
    EXPECT_EQ(slotOf("thickplatform"), 2);
}

} // namespace
