// The down control and the jump on level A2's real physics world: the hero drops through the
// thin platform and not through the thicker one, jumps up through the one-way ledge and stays
// standing on it, and a hero that stood still for two seconds still jumps in full.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/app/resources.h"
#include "game/hero/hero_controls.h"
#include "game/level_a2_fixture.h"

namespace {

using gametest::LevelA2Test;

TEST_F(LevelA2Test, DownDropsTheHeroThroughTheThinPlatformOnly)
{
    struct Case
    {
        const char* platform;
        bool dropsThrough;
    };
    for (const Case& c : {Case{"thinplatform", true}, Case{"thickplatform", false}}) {
        SCOPED_TRACE(c.platform);
        const float top = topOf(c.platform);
        dropHeroAt(placeNamed(c.platform)->baseNode->getPosition().x, top + 50.0f, 60);
        const float standing = hero->getPosition().y;
        ASSERT_NEAR(standing - 40.0f, top, 1.0f) << "the hero's feet stand on the platform";
        ASSERT_TRUE(key(KeyDown, true));
        EXPECT_TRUE(hero->Controls().downHeld);
        headless->frames(60);
        ASSERT_TRUE(key(KeyDown, false));
        EXPECT_FALSE(hero->Controls().downHeld);
        if (c.dropsThrough)
            EXPECT_LT(hero->getPosition().y, top - 60.0f) << "down on the ground below";
        else
            EXPECT_NEAR(hero->getPosition().y, standing, 1.0f);
        headless->frames(1); // a socket let go is not taken again within the same instant
    }
}

TEST_F(LevelA2Test, AJumpFromBelowPassesUpThroughTheLedgeAndTheHeroStaysOnIt)
{
    // The hero's body is 80 high about its position.
    const float top = topOf("ledge");
    const float bottom = 2.0f * placeNamed("ledge")->baseNode->getPositionY() - top;
    // On the ground under the ledge's left end.
    dropHeroAt(880.0f, 140.0f, 30);
    const float ground = hero->getPosition().y;
    ASSERT_LT(ground + 40.0f, bottom) << "the hero starts below the ledge";

    ASSERT_TRUE(key(KeyUp, true));
    float highest = ground;
    for (int frame = 0; frame < 90; ++frame) {
        headless->frame();
        highest = std::max(highest, hero->getPosition().y);
    }
    key(KeyUp, false);
    // The hero's body is 80 high: its feet rose above the ledge's top.
    EXPECT_GT(highest - 40.0f, top) << "the ledge let the hero through from below";
    const float landed = hero->getPosition().y;
    EXPECT_NEAR(landed - 40.0f, top, 1.0f) << "the hero landed on top of the ledge";

    // A second later it still stands there rather than sinking back through.
    headless->frames(60);
    EXPECT_NEAR(hero->getPosition().y, landed, 1.0f);
    EXPECT_NEAR(hero->GetPhysicsVelocity().y, 0.0f, 1.0f);
}

TEST_F(LevelA2Test, DownOverNothingDropsNothing)
{
    // High in the air both rays find nothing: the hero only crouches.
    hero->setPosition(fw::Vec2(420.0f, 600.0f));
    hero->SetVelocity(fw::Vec2::ZERO);
    ASSERT_TRUE(key(KeyDown, true));
    EXPECT_FLOAT_EQ(hero->getPosition().y, 600.0f);
}

TEST_F(LevelA2Test, HeroThatStoodTwoSecondsJumpsInFull)
{
    dropHeroAt(200.0f, 150.0f, 30);
    realTimeFrames(120);
    const float ground = hero->getPosition().y;
    ASSERT_NEAR(hero->GetPhysicsVelocity().y, 0.0f, 1.0f) << "standing still";
    ASSERT_TRUE(key(KeyUp, true));
    const fw::Size& visible = vykcom_Screen().visibleSize;
    const float k = fw::Vec2(visible.width, visible.height).length();
    // One contact with ground of density 10 (one count), the hero's vertical speed factor 0.5.
    EXPECT_NEAR(hero->GetPhysicsVelocity().y, (k / 3.0f + k) * 0.5f, 1.0f);
    EXPECT_FALSE(hero->Controls().inAir);
    headless->frames(15);
    EXPECT_GT(hero->getPosition().y, ground + 150.0f) << "high enough for the platforms";
    key(KeyUp, false);
}

} // namespace
