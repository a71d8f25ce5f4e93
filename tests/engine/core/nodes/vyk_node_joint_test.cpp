// vyk_Node::RemoveJoint on a loaded scene: only a joint of the node's own body is removed from
// the world and its holder cleared.
#include "engine/core/nodes/vyk_node.h"

#include <gtest/gtest.h>

#include "engine/core/scene/content_physics.h"
#include "engine/loaded_scene_fixture.h"
#include "framework/physics/physics_body.h"
#include "framework/physics/physics_joint.h"

namespace {

using vyktest::LoadedSceneTest;

class VykNodeJointTest : public LoadedSceneTest
{
protected:
    // A vyk_Node in the scene's root layer with a dynamic box body.
    vyk_Node* bodyNode(const fw::Vec2& position)
    {
        vyk_Node* node = vyk_Node::create();
        node->setPosition(position);
        scene->GetRootLayer()->addChild(node);
        vyk_PhysicsBodyDesc record;
        record.shape = vykShape_Box;
        record.size = fw::Size(20, 20);
        record.dynamic = true;
        EXPECT_TRUE(vykcom_CreatePhysicsBody(node, record, fw::Vec2()));
        return node;
    }

    void SetUp() override
    {
        LoadedSceneTest::SetUp();
        scene = load("touches");
        ASSERT_NE(scene, nullptr);
    }

    vyk_Scene* scene = nullptr;
};

TEST_F(VykNodeJointTest, OnlyAJointOfTheOwnBodyIsRemoved)
{
    vyk_Node* a = bodyNode(fw::Vec2(100, 100));
    vyk_Node* b = bodyNode(fw::Vec2(150, 100));
    vyk_Node* other = bodyNode(fw::Vec2(300, 100));
    fw::PhysicsJoint* joint = vykcom_CreateJoint(a, b, 1, vykcom_JointParams());
    ASSERT_NE(joint, nullptr);

    fw::PhysicsJoint* holder = joint;
    other->RemoveJoint(holder);
    EXPECT_EQ(holder, joint) << "not a joint of that node's body";
    ASSERT_EQ(a->getPhysicsBody()->getJoints().size(), 1u);

    b->RemoveJoint(holder);
    EXPECT_EQ(holder, nullptr);
    EXPECT_TRUE(a->getPhysicsBody()->getJoints().empty()) << "the joint left the world";

    fw::PhysicsJoint* none = nullptr;
    a->RemoveJoint(none);
    EXPECT_EQ(none, nullptr);
}

} // namespace
