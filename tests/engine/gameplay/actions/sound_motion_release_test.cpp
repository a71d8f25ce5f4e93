// A physics move ("action" with "pmovepercent") on the physics fixture scene whose place loses
// its body while the move runs: the move goes on by position instead of pushing the body it
// started with (under the sanitizers, a body kept past its removal shows as a read of freed
// memory).
#include <gtest/gtest.h>

#include "engine/core/scene/param_tables.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "engine/loaded_scene_fixture.h"
#include "framework/physics/physics_body.h"

namespace {

using vyktest::LoadedSceneTest;

using SoundMotionReleaseTest = LoadedSceneTest;

TEST_F(SoundMotionReleaseTest, APhysicsMoveOutlivesTheBodyItStartedWith)
{
    vyk_Scene* scene = load("physics");
    ASSERT_NE(scene, nullptr);
    vyk_ActivePlace* crate = placeNamed("crate");
    fw::Node* node = crate->baseNode;
    ASSERT_NE(node->getPhysicsBody(), nullptr);
    const float startX = node->getPositionX();
    // 1000 percent of the crate's 20 points of width: 200 points to the right in 2 s.
    ASSERT_EQ(vykcom_CallProcByText(21, "action:{pmovepercent=1000,0,2}", scene, crate, 0, 0, 0, 0, 0, 0), 1);
    headless->frames(10);
    vykcom_SetActivePlaceParamByName(node, "PhysicsBody", "");
    ASSERT_EQ(node->getPhysicsBody(), nullptr);
    headless->frames(150);
    // A few points of the way were pushed by the body before it went.
    EXPECT_NEAR(node->getPositionX(), startX + 200.0f, 5.0f) << "the move ended by position";
}

} // namespace
