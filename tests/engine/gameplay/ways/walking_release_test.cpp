// A walk whose route loses places on the way, on the ways fixture scene: the hero walks
// p0 -> p1 -> p2 -> p3 and one of the places ahead is released during the first leg, or the
// place it is walking to during that leg. The hero never heads for the scene origin; the walk
// ends at the last place it reached, or where it stood, and the walk hooks hear of the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/gameplay/ways/ways_scene_support.h"

namespace {

using vyktest::WaysSceneTest;

int stopHookCalls = 0;

int32_t countStop(uint32_t, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t, intptr_t, intptr_t, intptr_t)
{
    ++stopHookCalls;
    return 0;
}

class WalkingReleaseTest : public WaysSceneTest
{
protected:
    void SetUp() override
    {
        WaysSceneTest::SetUp();
        stopHookCalls = 0;
        previousStop = vykcom_SetProcFunction("onstopway", countStop);
    }
    void TearDown() override
    {
        vykcom_SetProcFunction("onstopway", previousStop);
        WaysSceneTest::TearDown();
    }

    vyk_ProcHandler previousStop = nullptr;
};

TEST_F(WalkingReleaseTest, AReleasedRoutePlaceEndsTheWalk)
{
    struct Case
    {
        const char* released;
        const char* endsAt; // the departure place once the walk is over
        float x, y;         // where the hero stands then
    };
    // The hero needs about 0.8 s for the first leg (100 points at 120 points per second).
    const Case cases[] = {
        {"p2", "p1", 200.0f, 100.0f},
        {"p3", "p2", 300.0f, 100.0f},
        {"p1", "p0", -1.0f, 100.0f}, // given up on the way: x is wherever it stood
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.released);
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        hero->GoToPlace(placeNamed("p3"));
        headless->frames(20);
        vykcom_ReleaseActivePlace(placeNamed(c.released)->index);
        float lowest = heroPosition().x;
        for (int frame = 0; frame < 1200 && (hero->GetStateWord() != 0 || hero->GetDooList().IsActionRunning());
             ++frame) {
            headless->frame();
            lowest = std::min({lowest, heroPosition().x, heroPosition().y});
        }
        EXPECT_EQ(hero->GetStateWord(), 0);
        EXPECT_GE(lowest, 99.0f) << "never toward the origin";
        ASSERT_NE(hero->GetDeparturePlace(), nullptr);
        EXPECT_STREQ(hero->GetDeparturePlace()->name, c.endsAt);
        if (c.x >= 0.0f) {
            EXPECT_NEAR(heroPosition().x, c.x, 0.01f);
        }
        EXPECT_NEAR(heroPosition().y, c.y, 0.01f);
        EXPECT_EQ(stopHookCalls, 1);
        EXPECT_EQ(hero->GetWalkVelocity(), fw::Vec2::ZERO);
    }
}

} // namespace
