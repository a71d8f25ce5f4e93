// The script side of walking in the ways scene: "place" through a touch on a place, its
// refusals, "charplace" as the hero walks, and "#doo" with "#clearfolow" and "#stop".
#include "engine/gameplay/procs/way_procs.h"

#include <gtest/gtest.h>

#include "engine/gameplay/places/touch_dispatch.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "engine/gameplay/ways/ways_scene_support.h"
#include "framework/base/log_capture.h"

namespace {

using vyktest::WaysSceneTest;

class WayProcsTest : public WaysSceneTest
{
protected:
    void touch(const char* name)
    {
        vyk_ActivePlace* place = placeNamed(name);
        const fw::Vec2 point = vyk_ActivePlace::GetWorldPos(place);
        vykcom_DispatchTouch(vykcom_GetCurrentScene(), point, point, place->touchMode, false);
    }
};

TEST_F(WayProcsTest, TouchingAPlaceSendsTheCurrentCharacterThere)
{
    // Touches reach places only while the scene's place-touch lock is open.
    vykcom_GetCurrentScene()->SetPlaceTouchLock(false);
    ASSERT_EQ(vykcom_GetCharacterByNumber(-1), hero);
    touch("p3");
    EXPECT_EQ(hero->GetStateWord(), vykcom_DooListRunning);
    walkToTheEnd();
    EXPECT_EQ(hero->GetDeparturePlace(), placeNamed("p3"));

    // The acting character's own place, no acting character, or no place: nothing.
    vyk_ActivePlace* heroPlace = placeNamed("hero");
    const auto actor = reinterpret_cast<intptr_t>(hero);
    EXPECT_EQ(vykcom_ProcPlace(21, nullptr, heroPlace, nullptr, actor, 0, 0, 0), 0);
    EXPECT_EQ(vykcom_ProcPlace(21, nullptr, placeNamed("p0"), nullptr, 0, 0, 0, 0), 0);
    EXPECT_EQ(vykcom_ProcPlace(21, nullptr, nullptr, nullptr, actor, 0, 0, 0), 0);
    // Callers other than touches put other words first (an init proc its base node): no actor.
    const auto node = reinterpret_cast<intptr_t>(placeNamed("p0")->baseNode);
    EXPECT_EQ(vykcom_ProcPlace(159, nullptr, placeNamed("p0"), nullptr, node, 0, 0, 0), 0);
    EXPECT_EQ(hero->GetStateWord(), 0);

    // A hidden acting character is logged and sends nobody.
    fw::LogCapture log;
    hero->setVisible(false);
    EXPECT_EQ(vykcom_ProcPlace(21, nullptr, placeNamed("p0"), nullptr, actor, 0, 0, 0), 0);
    EXPECT_EQ(log.count("Character hero not visible!"), 1u);
    EXPECT_EQ(hero->GetStateWord(), 0);
}

TEST_F(WayProcsTest, CharPlaceFollowsTheDeparturePlace)
{
    vyk_ActivePlace* heroPlace = placeNamed("hero");
    EXPECT_TRUE(vykcom_TestCharPlace(heroPlace, "p0"));
    EXPECT_FALSE(vykcom_TestCharPlace(heroPlace, "p1"));
    // No place of that name: the place itself, where the hero does not stand.
    EXPECT_FALSE(vykcom_TestCharPlace(heroPlace, "nowhere"));
    // A place without character skips the condition.
    EXPECT_TRUE(vykcom_TestCharPlace(placeNamed("p2"), "p1"));
    EXPECT_TRUE(vykcom_TestCharPlace(nullptr, "p1"));

    hero->GoToPlace(placeNamed("p1"));
    walkToTheEnd();
    EXPECT_TRUE(vykcom_TestCharPlace(heroPlace, "p1"));
    EXPECT_FALSE(vykcom_TestCharPlace(heroPlace, "p0"));
}

TEST_F(WayProcsTest, DooClearFollowEndsTheWalkAtTheCurrentLegsPlace)
{
    hero->GoToPlace(placeNamed("p3"));
    headless->frames(10);
    vykcom_ApplyDooParam(hero, "#clearfolow");
    walkToTheEnd();
    EXPECT_EQ(hero->GetDeparturePlace(), placeNamed("p1"));
    EXPECT_NEAR(heroPosition().x, 200.0f, 0.01f);
    // The way's closing episode still plays.
    EXPECT_EQ(armature.played, (std::vector<std::string>{"start0", "loop0 loop", "clear", "end0"}));

    // "#stop" stops the walk where it is; other words and no character do nothing.
    hero->GoToPlace(placeNamed("p2"));
    headless->frames(10);
    vykcom_ApplyDooParam(hero, "#go");
    vykcom_ApplyDooParam(nullptr, "#stop");
    EXPECT_TRUE(hero->GetDooList().IsActionRunning());
    vykcom_ApplyDooParam(hero, "#STOP");
    EXPECT_FALSE(hero->GetDooList().IsActionRunning());
    EXPECT_FALSE(hero->GetDooList().IsBusy());
    EXPECT_EQ(hero->GetWalkVelocity(), fw::Vec2::ZERO);
}

// Scene data reaches the same through proc-call texts: "test" with "charplace" picks its pass
// or fail proc, and ":" with "#doo" stops the hero ("#stop" alone does not).
TEST_F(WayProcsTest, TestAndCommonKeysReachTheWalk)
{
    vyk_ActivePlace* heroPlace = placeNamed("hero");
    const char* test = "test:{charplace=p1}{passproc=paramprobe}{passprocparam1=label=there}"
                       "{failproc=paramprobe}{failprocparam1=label=elsewhere}";
    EXPECT_EQ(vykcom_CallProcByText(21, test, vykcom_GetCurrentScene(), heroPlace, 0, 0, 0, 0, 0, 0), 0);
    hero->GoToPlace(placeNamed("p3"));
    headless->frames(10);
    vykcom_CallProcByText(21, ":{#doo=#clearfolow}", vykcom_GetCurrentScene(), heroPlace, 0, 0, 0, 0, 0, 0);
    walkToTheEnd();
    EXPECT_EQ(vykcom_CallProcByText(21, test, vykcom_GetCurrentScene(), heroPlace, 0, 0, 0, 0, 0, 0), 1);
    ASSERT_EQ(callsLabelled("elsewhere").size(), 1u);
    ASSERT_EQ(callsLabelled("there").size(), 1u);

    hero->GoToPlace(placeNamed("p3"));
    headless->frames(10);
    // "#stop" is a value of "#doo", not a key of its own.
    vykcom_CallProcByText(21, ":{#stop}", vykcom_GetCurrentScene(), heroPlace, 0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(hero->GetDooList().IsActionRunning());
    vykcom_CallProcByText(21, ":{#doo=#stop}", vykcom_GetCurrentScene(), heroPlace, 0, 0, 0, 0, 0, 0);
    EXPECT_FALSE(hero->GetDooList().IsActionRunning());
    EXPECT_EQ(hero->GetWalkVelocity(), fw::Vec2::ZERO);
}

} // namespace
