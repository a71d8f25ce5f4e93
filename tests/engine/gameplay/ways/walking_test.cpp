// Walking through a real scene load, with the hero's pose a fake armature: the three-step
// route with its episodes, departure places, jump and lock; a one-shot animation holding the
// list; StopAll and a second GoToPlace; the choice between the two routes; and the hooks.
#include "engine/gameplay/ways/walking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/gameplay/procs/proc_registry.h"
#include "engine/gameplay/ways/ways_scene_support.h"
#include "framework/base/log_capture.h"
#include "framework/physics/physics_body.h"

namespace {

using vyktest::WaysSceneTest;

std::vector<std::string>& hookCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

template <const char* Name>
int32_t recordHook(uint32_t code, void*, vyk_ActivePlace* place, fw::ValueMap*, intptr_t step, intptr_t from,
                   intptr_t to, intptr_t)
{
    hookCalls().push_back(std::string(Name) + " " + std::to_string(code) + " " + (place ? place->name : "") +
                          " " + std::to_string(step) + ":" + std::to_string(from) + "->" +
                          std::to_string(to));
    return 0;
}
constexpr char startName[] = "start";
constexpr char stepName[] = "step";
constexpr char stopName[] = "stop";

class WalkingTest : public WaysSceneTest
{
protected:
    void SetUp() override
    {
        WaysSceneTest::SetUp();
        hookCalls().clear();
        previous[0] = vykcom_SetProcFunction("onstartway", recordHook<startName>);
        previous[1] = vykcom_SetProcFunction("onstepway", recordHook<stepName>);
        previous[2] = vykcom_SetProcFunction("onstopway", recordHook<stopName>);
    }
    void TearDown() override
    {
        vykcom_SetProcFunction("onstartway", previous[0]);
        vykcom_SetProcFunction("onstepway", previous[1]);
        vykcom_SetProcFunction("onstopway", previous[2]);
        WaysSceneTest::TearDown();
    }
    static std::string departures(vyk_Character* character)
    {
        const vyk_ActivePlace* now = character->GetDeparturePlace();
        const vyk_ActivePlace* before = character->GetPreviousDeparturePlace();
        return std::string(now ? now->name : "-") + "<" + (before ? before->name : "-");
    }
    std::string index(const char* name) { return std::to_string(placeNamed(name)->index); }

    vyk_ProcHandler previous[3] = {};
};

TEST_F(WalkingTest, HeroWalksAThreeStepRoute)
{
    EXPECT_EQ(departures(hero), "p0<p0");
    hero->GoToPlace(placeNamed("p3"));
    EXPECT_EQ(hero->GetStateWord(), vykcom_DooListRunning);
    EXPECT_EQ(hero->GetDooList().GetLastIndex(), 2);

    std::vector<std::string> seen;
    float highest = 0.0f;
    int lockedFrames = 0;
    for (int frame = 0; frame < 1200 && hero->GetStateWord() != 0; ++frame) {
        headless->frame();
        const std::string now = departures(hero);
        if (seen.empty() || seen.back() != now) seen.push_back(now);
        const vykcom_DooStep& step = hero->GetDooList().CurrentStep();
        if (step.index == 1 && hero->GetDooList().IsActionRunning()) {
            highest = std::max(highest, heroPosition().y);
            if (hero->GetLockWord() == 1) ++lockedFrames;
        }
    }
    EXPECT_EQ(hero->GetStateWord(), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"p0<p0", "p1<p0", "p2<p1", "p3<p2"}));
    EXPECT_NEAR(heroPosition().x, 300.0f, 0.01f);
    EXPECT_NEAR(heroPosition().y, 200.0f, 0.01f);
    // The jump from p1 to p2 rises by its height halfway, under the way's lock.
    EXPECT_NEAR(highest, 140.0f, 2.0f);
    EXPECT_GT(lockedFrames, 10);
    EXPECT_EQ(hero->GetLockWord(), 0);
    EXPECT_EQ(hero->GetWalkVelocity(), fw::Vec2::ZERO);
    EXPECT_EQ(armature.played, (std::vector<std::string>{"start0", "loop0 loop", "clear", "end0",
                                                         "loop1 loop", "clear", "end1", "start2"}));
    EXPECT_EQ(hookCalls(), (std::vector<std::string>{
                               "start 33 hero 0:" + index("p0") + "->" + index("p1"),
                               "step 33 hero 0:" + index("p0") + "->" + index("p1"),
                               "start 33 hero 1:" + index("p1") + "->" + index("p2"),
                               "step 33 hero 1:" + index("p1") + "->" + index("p2"),
                               "start 33 hero 2:" + index("p2") + "->" + index("p3"),
                               "step 33 hero 2:" + index("p2") + "->" + index("p3"),
                               "stop 33 hero 2:" + index("p2") + "->" + index("p3"),
                           }));
}

TEST_F(WalkingTest, ARunningOneShotHoldsTheList)
{
    armature.holdOneShots = true;
    hero->GoToPlace(placeNamed("p1"));
    headless->frames(30);
    EXPECT_EQ(armature.played, std::vector<std::string>{"start0"});
    EXPECT_EQ(heroPosition(), fw::Vec2(100, 100));
    armature.complete = true; // the animation ends its run
    headless->frame();
    EXPECT_TRUE(hero->GetDooList().IsActionRunning());
    walkToTheEnd();
    EXPECT_NEAR(heroPosition().x, 200.0f, 0.01f);
}

TEST_F(WalkingTest, StopAllLeavesNoVelocityAndASecondGoToPlaceReroutes)
{
    hero->GoToPlace(placeNamed("p3"));
    headless->frames(20);
    EXPECT_GT(hero->GetWalkVelocity().x, 100.0f);
    const fw::Vec2 stoppedAt = heroPosition();
    hero->StopAll();
    EXPECT_EQ(hero->GetWalkVelocity(), fw::Vec2::ZERO);
    EXPECT_FALSE(hero->GetDooList().IsBusy());
    EXPECT_FALSE(hero->GetDooList().IsActionRunning());
    headless->frames(20);
    EXPECT_EQ(heroPosition(), stoppedAt);
    EXPECT_EQ(hero->GetStateWord(), 0);

    // Walking on: a new route to p3; after a few frames it is changed for p1.
    hero->GoToPlace(placeNamed("p3"));
    headless->frames(10);
    hero->GoToPlace(placeNamed("p1"));
    EXPECT_EQ(hero->GetDooList().GetLastIndex(), 0);
    walkToTheEnd();
    EXPECT_EQ(departures(hero), "p1<p0");
    EXPECT_NEAR(heroPosition().x, 200.0f, 0.01f);
    EXPECT_EQ(hero->GetWalkVelocity(), fw::Vec2::ZERO);
}

// After an arrival the walk may start from the place left (route A) or the place reached
// (route B): B needs a path of its own and wins unless A is shorter. Lengths include the
// distance from the start to the hero's own place (100, 100).
TEST_F(WalkingTest, RouteChoiceBetweenThePreviousAndTheCurrentDeparture)
{
    struct Case
    {
        const char* previous;
        const char* departure;
        bool cutP0; // p0's way to p1 taken away
        const char* firstStep;
    };
    const Case cases[] = {
        {"p2", "p0", false, "p1"}, // A 100 + 200, B 300 + 0: equal, B
        {"p2", "p4", false, "p3"}, // A 300, B 223 + 200: A
        {"p4", "p0", true, "p3"},  // B finds nothing: A, although its length is larger
    };
    for (const Case& c : cases) {
        const int savedTag = placeNamed("p0")->ways[0].targetTag;
        if (c.cutP0) placeNamed("p0")->ways[0].targetTag = -1;
        hero->ArriveAt(placeNamed(c.previous));
        hero->ArriveAt(placeNamed(c.departure));
        hero->GoToPlace(placeNamed("p3"));
        const vykcom_DooStep& step = hero->GetDooList().CurrentStep();
        ASSERT_NE(step.place, nullptr) << c.previous << " " << c.departure;
        EXPECT_STREQ(step.place->name, c.firstStep) << c.previous << " " << c.departure;
        hero->StopAll();
        placeNamed("p0")->ways[0].targetTag = savedTag;
    }

    // The walker's distance is measured to the place of its character node.
    vyk_Pathfinder finder;
    ASSERT_TRUE(finder.Find(hero, placeNamed("p4"), placeNamed("p3"), hero));
    EXPECT_FLOAT_EQ(finder.GetBestPath().finalDistance, 200.0f);
}

TEST_F(WalkingTest, NoDepartureOrNoRoute)
{
    hero->setVisible(false);
    hero->GoToPlace(placeNamed("p3"));
    EXPECT_EQ(hero->GetStateWord(), 0);
    hero->setVisible(true);

    // From p3 nothing reaches p0 (its second way names a tag that no place carries): the list
    // starts and ends.
    hero->ArriveAt(placeNamed("p3"));
    hero->ArriveAt(placeNamed("p3"));
    fw::LogCapture log;
    hero->GoToPlace(placeNamed("p0"));
    headless->frame();
    EXPECT_EQ(hero->GetStateWord(), 0);
    EXPECT_TRUE(armature.played.empty());
    EXPECT_EQ(heroPosition(), fw::Vec2(100, 100));
    EXPECT_EQ(log.count("Way 1 of p3 leads to no place (tag 699)"), 1u);
}

// A hero that stands on no place and within reach of none has no departure; one that stands
// off the places starts from the nearest open one.
TEST_F(WalkingTest, DepartureFromTheNearestOpenPlace)
{
    fw::LogCapture log;
    hero->setPosition(fw::Vec2(100000, 100000));
    hero->GoToPlace(placeNamed("p3"));
    EXPECT_EQ(log.count("Not found departure place!"), 1u);
    EXPECT_EQ(hero->GetStateWord(), 0);
    EXPECT_EQ(hero->GetDeparturePlace(), nullptr);

    // 30 points from p4, which is closed; p3 is the nearest open place.
    hero->setPosition(fw::Vec2(130, 300));
    placeNamed("p4")->closed = 1;
    hero->GoToPlace(placeNamed("p2"));
    EXPECT_EQ(departures(hero), "p3<p3");
    walkToTheEnd();
    EXPECT_EQ(departures(hero), "p2<p3");
    EXPECT_NEAR(heroPosition().x, 300.0f, 0.01f);
    EXPECT_NEAR(heroPosition().y, 100.0f, 0.01f);
}

// The place that carries the hero stands where the hero stands; with a touch box of its own it
// would be found by position, by point and as the nearest place, but it is no stop on the ways:
// the walk starts from p0.
TEST_F(WalkingTest, TheCharactersOwnPlaceIsNoDeparture)
{
    for (const fw::Vec2 standing : {fw::Vec2(100, 100), fw::Vec2(105, 130)}) {
        ASSERT_NE(load("ways"), nullptr);
        hero = placeNamed("hero")->character;
        placeNamed("hero")->touchSize = fw::Size(40, 80);
        hero->setPosition(standing);
        hero->GoToPlace(placeNamed("p1"));
        EXPECT_EQ(departures(hero), "p0<p0") << standing.y;
        walkToTheEnd();
        EXPECT_EQ(departures(hero), "p1<p0") << standing.y;
    }
}

// A character that the walk velocity cannot move (its body is static) gives the walk up after
// twice the time the leg's distance takes plus a second, and stays where it is.
TEST_F(WalkingTest, AStuckWalkIsGivenUp)
{
    fw::PhysicsBody* body = fw::PhysicsBody::createCircle(5.0f);
    body->setDynamic(false);
    hero->setPhysicsBody(body);
    fw::LogCapture log;
    hero->GoToPlace(placeNamed("p1"));
    const int frames = walkToTheEnd();
    // 100 points at 120 a second: 2 x 0.83 + 1 s.
    EXPECT_NEAR(frames / 60.0, 2.0 * 100.0 / 120.0 + 1.0, 0.05);
    EXPECT_EQ(log.count("Walk of hero to p1 given up"), 1u);
    EXPECT_EQ(departures(hero), "p0<p0");
    EXPECT_EQ(hero->GetWalkVelocity(), fw::Vec2::ZERO);
    EXPECT_FALSE(hero->GetDooList().IsBusy());
    ASSERT_FALSE(hookCalls().empty());
    EXPECT_EQ(hookCalls().back().substr(0, 8), "stop 33 ");
}

// A body that feels no gravity is carried along the legs and the jump's arc by its velocity,
// set down at each place, and left standing when its walk ends or is stopped.
TEST_F(WalkingTest, AFloatingBodyWalksAndStandsStill)
{
    fw::PhysicsBody* body = fw::PhysicsBody::createCircle(5.0f);
    body->setGravityEnable(false);
    hero->setPhysicsBody(body);
    ASSERT_NE(body->getWorld(), nullptr);
    hero->GoToPlace(placeNamed("p3"));
    float highest = 0.0f;
    for (int frame = 0; frame < 1200 && hero->GetStateWord() != 0; ++frame) {
        headless->frame();
        if (hero->GetDooList().CurrentStep().index == 1) highest = std::max(highest, heroPosition().y);
    }
    EXPECT_EQ(departures(hero), "p3<p2");
    EXPECT_NEAR(highest, 140.0f, 3.0f);
    headless->frames(30);
    EXPECT_NEAR(heroPosition().x, 300.0f, 0.01f);
    EXPECT_NEAR(heroPosition().y, 200.0f, 0.01f);
    EXPECT_EQ(body->getVelocity(), fw::Vec2::ZERO);

    hero->GoToPlace(placeNamed("p2"));
    headless->frames(20);
    EXPECT_GT(body->getVelocity().length(), 100.0f);
    hero->StopAll();
    EXPECT_EQ(body->getVelocity(), fw::Vec2::ZERO);
    const fw::Vec2 stoppedAt = heroPosition();
    headless->frames(30);
    EXPECT_EQ(heroPosition(), stoppedAt);
}

// With several names in queue 1 the leg plays them once each, in turn, moving on whenever the
// pose's animation completes.
TEST_F(WalkingTest, SeveralLoopNamesTakeTurns)
{
    vykcom_DooEpisode& episode = placeNamed("p0")->ways[0].episode;
    episode.Clear();
    vykcom_ParseEpisodeText(episode, "&,stepa;,stepb");
    hero->GoToPlace(placeNamed("p1"));
    walkToTheEnd();
    ASSERT_GT(armature.played.size(), 4u);
    EXPECT_EQ(armature.played.back(), "clear");
    for (std::size_t i = 0; i + 1 < armature.played.size(); ++i)
        EXPECT_EQ(armature.played[i], i % 2 == 0 ? "stepa" : "stepb") << i;
}

} // namespace
