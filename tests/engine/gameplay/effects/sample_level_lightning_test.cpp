// The sample level's coil as the program loads it from data/: its radar finds the sentry
// beside it, and its proc's levin effect flashes a bolt from the coil to the sentry that takes
// itself away again.
#include <gtest/gtest.h>

#include "engine/gameplay/effects/lightning_bolt.h"
#include "engine/loaded_scene_fixture.h"

namespace {

using vyktest::LoadedSceneTest;

class SampleLevelLightningTest : public LoadedSceneTest
{
protected:
    static ClightningBoltSprite* boltUnder(fw::Node* node)
    {
        for (fw::Node* child : node->getChildren())
            if (auto* bolt = dynamic_cast<ClightningBoltSprite*>(child)) return bolt;
        return nullptr;
    }
};

TEST_F(SampleLevelLightningTest, CoilStrikesTheSentryAndTheBoltGoesAway)
{
    ASSERT_NE(load("level1"), nullptr);
    vyk_ActivePlace* coil = placeNamed("coil");
    ASSERT_NE(coil, nullptr);
    fw::Node* sentry = placeNamed("sentry")->baseNode;
    ClightningBoltSprite* bolt = nullptr;
    for (int frame = 0; frame < 200 && bolt == nullptr; ++frame) {
        headless->frame(1.0f / 60.0f);
        bolt = boltUnder(coil->baseNode);
    }
    ASSERT_NE(bolt, nullptr) << "the radar's proc made a bolt";
    const fw::Vec2 sentrySeenFromCoil =
        coil->baseNode->convertToNodeSpace(sentry->getParent()->convertToWorldSpace(sentry->getPosition()));
    EXPECT_NEAR(bolt->GetLocalStart().x, 0.0f, 1e-3f);
    EXPECT_NEAR(bolt->GetLocalStart().y, 0.0f, 1e-3f);
    EXPECT_NEAR(bolt->GetLocalEnd().x, sentrySeenFromCoil.x, 2.0f);
    EXPECT_NEAR(bolt->GetLocalEnd().y, sentrySeenFromCoil.y, 2.0f);
    for (int frame = 0; frame < 20; ++frame)
        headless->frame(1.0f / 60.0f);
    EXPECT_EQ(boltUnder(coil->baseNode), nullptr) << "a flash of 0.1 s removes itself";
}

} // namespace
