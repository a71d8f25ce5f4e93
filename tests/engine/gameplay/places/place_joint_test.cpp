// A place's held joint on a loaded scene: releasing it takes it off the body it hangs on and
// out of the world, and the place forgets it.
#include <gtest/gtest.h>

#include "engine/core/nodes/vyk_node.h"
#include "engine/core/scene/content_physics.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/loaded_scene_fixture.h"
#include "framework/physics/physics_body.h"
#include "framework/physics/physics_joint.h"

namespace {

using vyktest::LoadedSceneTest;

class PlaceJointTest : public LoadedSceneTest
{
protected:
    void SetUp() override
    {
        LoadedSceneTest::SetUp();
        scene = load("touches");
        ASSERT_NE(scene, nullptr);
    }

    // A vyk_Node in the scene's root layer with a dynamic box body.
    vyk_Node* bodyNode(const fw::Vec2& position)
    {
        vyk_Node* node = vyk_Node::create();
        node->setPosition(position);
        scene->GetRootLayer()->addChild(node);
        fw::PhysicsBody* body = fw::PhysicsBody::createBox(fw::Size(20, 20));
        body->setDynamic(true);
        node->setPhysicsBody(body);
        return node;
    }

    vyk_Scene* scene = nullptr;
};

TEST_F(PlaceJointTest, ReleasingTheHeldJointRemovesItFromTheWorld)
{
    vyk_Node* door = bodyNode(fw::Vec2(100, 100));
    vyk_Node* frame = bodyNode(fw::Vec2(150, 100));
    vyk_ActivePlace* place =
        vykcom_GetActivePlace(vykcom_AttachActivePlace(door, nullptr, -1, vyk_NodeType::ActivePlace, false));
    ASSERT_NE(place, nullptr);

    // Nothing held: nothing happens.
    place->ReleaseNodeHook();
    EXPECT_EQ(place->joint, nullptr);

    place->joint = vykcom_CreateJoint(door, frame, 1, vykcom_JointParams());
    ASSERT_NE(place->joint, nullptr);
    ASSERT_EQ(frame->getPhysicsBody()->getJoints().size(), 1u);
    place->ReleaseNodeHook();
    EXPECT_EQ(place->joint, nullptr);
    EXPECT_TRUE(door->getPhysicsBody()->getJoints().empty());
    EXPECT_TRUE(frame->getPhysicsBody()->getJoints().empty()) << "the joint left the world";
    headless->frame();
}

} // namespace
