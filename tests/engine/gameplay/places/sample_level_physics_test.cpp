// The physics places of the sample level as the program loads them from data/: the ground
// line, the shapes that fall on it, the one-way ledge, the sign on its pin joint with a weight
// on a spring, the sentry's rays and radar, the spikes and the scene's music.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/loaded_scene_fixture.h"
#include "framework/physics/physics_body.h"
#include "framework/physics/physics_joint.h"
#include "framework/runtime/director.h"
#include "framework/runtime/scheduler.h"

namespace {

using vyktest::LoadedSceneTest;

class SampleLevelPhysicsTest : public LoadedSceneTest
{
};

TEST_F(SampleLevelPhysicsTest, TheLevelsBodiesFallJointsHoldAndTheSentryWatches)
{
    vyk_Scene* scene = load("level1");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetMainMusicFile(), "sounds/music_main.mp3");

    fw::PhysicsBody* ground = placeNamed("groundline")->baseNode->getPhysicsBody();
    ASSERT_NE(ground, nullptr);
    EXPECT_FALSE(ground->isDynamic());
    EXPECT_EQ(placeNamed("ledge")->physics.collisionDir, fw::Vec2(0, 1));

    ASSERT_NE(placeNamed("sign")->joint, nullptr);
    EXPECT_NE(dynamic_cast<fw::PhysicsJointPin*>(placeNamed("sign")->joint), nullptr);
    ASSERT_NE(placeNamed("weight")->joint, nullptr);
    EXPECT_NE(dynamic_cast<fw::PhysicsJointSpring*>(placeNamed("weight")->joint), nullptr);

    vyk_ActivePlace* sentry = placeNamed("sentry");
    ASSERT_NE(sentry->character, nullptr);
    EXPECT_EQ(sentry->rayCasts.size(), 2u);
    fw::Scheduler* scheduler = fw::Director::getInstance()->getScheduler();
    EXPECT_TRUE(scheduler->isScheduled("rc", sentry));
    EXPECT_TRUE(scheduler->isScheduled("ra", sentry));
    EXPECT_FLOAT_EQ(placeNamed("spikes")->lifeDamage, 10.0f);

    headless->frames(300, 1.0f / 60.0f);
    for (const char* name : {"ball", "block", "wedge"}) {
        SCOPED_TRACE(name);
        const fw::Node* node = placeNamed(name)->baseNode;
        EXPECT_GT(node->getPositionY(), 30.0f) << "held by the ground line";
        EXPECT_LT(node->getPositionY(), 150.0f) << "fallen";
    }
    // The sign hangs below its hook.
    EXPECT_LT(placeNamed("sign")->baseNode->getPositionY(), 430.0f);
    EXPECT_NEAR(placeNamed("sign")->baseNode->getPositionX(), 1200.0f, 60.0f);
    // The weight hangs on its spring below the sign instead of falling to the ground.
    const fw::Node* weight = placeNamed("weight")->baseNode;
    EXPECT_GT(weight->getPositionY(), 200.0f);
    EXPECT_NEAR(weight->getPositionX(), 1200.0f, 60.0f);
}

} // namespace
