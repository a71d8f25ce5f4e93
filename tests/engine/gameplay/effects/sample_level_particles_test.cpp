// The sample level's pinwheel as the program loads it from data/: its init proc turns it for
// ever and gives it the trail particle list, whose extra keys follow the pinwheel's rotation
// and emission angle but not its gravity, with the emitter offset at the pinwheel's tip. When
// the pinwheel's place is released, its trail lets go of it, stops and goes away.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/nodes/vyk_node.h"
#include "engine/gameplay/effects/vyk_particles.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/loaded_scene_fixture.h"

namespace {

using vyktest::LoadedSceneTest;

// The engine particle system that follows node, among the children of node's parent.
vyk_Particles* particlesFollowing(fw::Node* node)
{
    for (fw::Node* child : node->getParent()->getChildren())
        if (auto* system = dynamic_cast<vyk_Particles*>(child); system && system->GetFollowedNode() == node)
            return system;
    return nullptr;
}

TEST_F(LoadedSceneTest, SampleLevelPinwheelTurnsWithItsTrailOfSparks)
{
    ASSERT_NE(load("level1"), nullptr);
    vyk_ActivePlace* pinwheel = placeNamed("pinwheel");
    ASSERT_NE(pinwheel, nullptr);
    fw::Node* node = pinwheel->baseNode;
    vyk_Particles* trail = particlesFollowing(node);
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->GetFollowFlags(),
              vyk_Particles::FollowVisibility | vyk_Particles::FollowRotation | vyk_Particles::FollowAngle);

    headless->frames(50); // 50 frames of a turn in 4 s: about 75 degrees
    const float degrees = node->getRotation();
    ASSERT_GT(degrees, 60.0f);
    ASSERT_LT(degrees, 90.0f);
    EXPECT_GT(trail->getParticleCount(), 0);
    EXPECT_FLOAT_EQ(trail->getRotation(), degrees);
    // Seen in the world: the sparks leave backwards along the turned pinwheel (the angle
    // follows it) and fall straight down (the gravity does not).
    const auto inWorld = [trail](const fw::Vec2& local) {
        return trail->convertToWorldSpace(local) - trail->convertToWorldSpace(fw::Vec2::ZERO);
    };
    const float angle = trail->getAngle() * 0.017453292f;
    const fw::Vec2 launch = inWorld(fw::Vec2(std::cos(angle), std::sin(angle)));
    const float turned = degrees * 0.017453292f;
    EXPECT_NEAR(launch.x, -std::cos(turned), 1e-3f);
    EXPECT_NEAR(launch.y, std::sin(turned), 1e-3f);
    const fw::Vec2 fall = inWorld(trail->GetGravity());
    EXPECT_NEAR(fall.x, 0.0f, 1e-2f) << "gravity is not followed";
    EXPECT_NEAR(fall.y, -40.0f, 1e-2f);

    // The emitter stands at the pinwheel's tip: 24 points out along its turned x axis.
    const float radians = degrees * 0.017453292f;
    const fw::Vec2 tip = node->getPosition() + fw::Vec2(24 * std::cos(radians), -24 * std::sin(radians));
    EXPECT_NEAR(trail->getPosition().x, tip.x, 1e-3f);
    EXPECT_NEAR(trail->getPosition().y, tip.y, 1e-3f);

    headless->frames(240);
    EXPECT_GT(node->getRotation(), 360.0f) << "the turn repeats";
    EXPECT_FLOAT_EQ(trail->getRotation(), node->getRotation());
}

TEST_F(LoadedSceneTest, SampleLevelPinwheelsTrailStopsAndGoesAwayWhenThePinwheelIsReleased)
{
    ASSERT_NE(load("level1"), nullptr);
    fw::Node* node = placeNamed("pinwheel")->baseNode;
    vyk_Particles* trail = particlesFollowing(node);
    ASSERT_NE(trail, nullptr);
    trail->retain();
    headless->frames(20);
    ASSERT_GT(trail->getParticleCount(), 0);

    vykcom_ReleaseActivePlace(vykcom_FindActivePlaceByName("pinwheel"));
    headless->frames(2); // the node is freed with the frame's pool
    EXPECT_EQ(trail->GetFollowedNode(), nullptr);
    EXPECT_FALSE(trail->isActive()) << "no more particles are emitted";
    headless->frames(90); // the last particles live 1 s at most
    EXPECT_EQ(trail->getParticleCount(), 0);
    EXPECT_EQ(trail->getParent(), nullptr) << "the finished trail removed itself";
    trail->release();
}

} // namespace
