// Physics content on a loaded scene: bodies from shape records (sizes, offsets from the node,
// point shapes, kept enabled state, settings, the place's motion forgotten), joints and their
// refusals, and turning a node toward a target.
#include "engine/core/scene/content_physics.h"

#include <gtest/gtest.h>

#include "engine/core/nodes/vyk_node.h"
#include "engine/loaded_scene_fixture.h"
#include "framework/base/log_capture.h"
#include "framework/physics/physics_body.h"
#include "framework/physics/physics_joint.h"

namespace {

using vyktest::LoadedSceneTest;

// Builds bodies and joints on two nodes of the loaded scene and reads the results back from the
// framework's own body, shape and joint objects. SetUp loads "touches" and takes node a from the
// place "pad" and node b from "far". Each test then fills a shape record and hands it to
// vykcom_CreatePhysicsBody, which has to happen before a joint or a push can find a body. Turning
// a node needs only the positions of the two nodes.
class ContentPhysicsTest : public LoadedSceneTest
{
protected:
    void SetUp() override
    {
        LoadedSceneTest::SetUp();
        scene = load("touches");
        // A failed load leaves SetUp here, before the places are looked up and dereferenced.
        ASSERT_NE(scene, nullptr);
        a = placeNamed("pad")->baseNode;
        b = placeNamed("far")->baseNode;
    }

    static vyk_PhysicsBodyDesc box(bool dynamic)
    {
        vyk_PhysicsBodyDesc record;
        record.shape = vykShape_Box;
        record.size = fw::Size(20, 20);
        record.dynamic = dynamic;
        record.material = fw::PhysicsMaterial(1.0f, 0.5f, 0.5f);
        return record;
    }

    vyk_Scene* scene = nullptr;
    fw::Node* a = nullptr;
    fw::Node* b = nullptr;
};

TEST_F(ContentPhysicsTest, CircleTakesTheSmallerSideAndFromNodeCentresTheShape)
{
    vyk_PhysicsBodyDesc record;
    record.shape = vykShape_Circle;
    // The smaller side, 20, is the diameter, which gives the radius of 10.
    record.size = fw::Size(40, 20);
    record.fromNode = true;
    a->setAnchorPoint(fw::Vec2(0.25f, 0.5f));
    ASSERT_TRUE(vykcom_CreatePhysicsBody(a, record, fw::Vec2(1, 1)));
    auto* circle = dynamic_cast<fw::PhysicsShapeCircle*>(a->getPhysicsBody()->getFirstShape());
    ASSERT_NE(circle, nullptr);
    EXPECT_FLOAT_EQ(circle->getRadius(), 10.0f);
    // The anchor lies 0.25 left of the middle, so the shape moves right by a quarter of the
    // diameter 20, not of the width 40: 5 + 1 = 6. In height the anchor is already central, and
    // only the passed 1 remains.
    EXPECT_EQ(record.offset, fw::Vec2(20 * 0.25f + 1, 1)) << "the offset is stored back";
}

TEST_F(ContentPhysicsTest, PointShapesNeedEnoughPoints)
{
    vyk_PhysicsBodyDesc record;
    record.shape = vykShape_Polygon;
    // Two points are too few for a polygon, and the refusal leaves the node without a body. The
    // same two points are enough for the segment below.
    record.points = "0,0;10,0";
    EXPECT_FALSE(vykcom_CreatePhysicsBody(a, record, fw::Vec2()));
    EXPECT_EQ(a->getPhysicsBody(), nullptr);
    record.points = "0,0;10,0;5,8";
    EXPECT_TRUE(vykcom_CreatePhysicsBody(a, record, fw::Vec2()));
    record.shape = vykShape_Segment;
    record.points = "0,0;10,0";
    EXPECT_TRUE(vykcom_CreatePhysicsBody(b, record, fw::Vec2()));
    record.shape = vykShape_Box;
    // One zero side already makes the size unusable, and with the point text empty as well there
    // is nothing to build the box from.
    record.size = fw::Size(0, 10);
    record.points = "";
    EXPECT_FALSE(vykcom_CreatePhysicsBody(b, record, fw::Vec2())) << "a box without size and points";
}

TEST_F(ContentPhysicsTest, ANewBodyKeepsThePreviousEnabledStateAndTakesTheSettings)
{
    vyk_PhysicsBodyDesc record = box(true);
    record.category = 4;
    record.contactTest = 8;
    record.collision = 16;
    record.velocityLimit = 123.0f;
    ASSERT_TRUE(vykcom_CreatePhysicsBody(a, record, fw::Vec2()));
    // The state is changed on the old body only. The record says nothing about it, so the second
    // creation has to carry it over.
    a->getPhysicsBody()->setEnabled(false);
    vyk_ActivePlace* pad = placeNamed("pad");
    // Stale joint data is planted in the place that owns node a, to show that making a new body
    // clears it.
    pad->jointDesc.type = 1;
    pad->jointDesc.otherNode = b;
    pad->jointsWord = 2;
    ASSERT_TRUE(vykcom_CreatePhysicsBody(a, record, fw::Vec2()));
    EXPECT_EQ(pad->jointDesc.type, -1) << "the place's motion records are reset";
    EXPECT_EQ(pad->jointDesc.otherNode, nullptr);
    EXPECT_EQ(pad->jointsWord, 0u);
    // The body is fetched again because the second creation replaced the one used above.
    fw::PhysicsBody* body = a->getPhysicsBody();
    EXPECT_FALSE(body->isEnabled());
    EXPECT_TRUE(body->isDynamic());
    EXPECT_EQ(body->getCategoryBitmask(), 4u);
    EXPECT_EQ(body->getContactTestBitmask(), 8u);
    EXPECT_EQ(body->getCollisionBitmask(), 16u);
    EXPECT_FLOAT_EQ(body->getVelocityLimit(), 123.0f);
}

TEST_F(ContentPhysicsTest, JointsNeedADynamicFirstBodyAndSpringsTwo)
{
    vyk_PhysicsBodyDesc staticBox = box(false);
    vyk_PhysicsBodyDesc dynamicBox = box(true);
    // Node a is static and b dynamic, so the order of the arguments decides: a first is refused
    // even for a pin, while b first is refused only for the spring, type 4, which needs both
    // dynamic.
    ASSERT_TRUE(vykcom_CreatePhysicsBody(a, staticBox, fw::Vec2()));
    ASSERT_TRUE(vykcom_CreatePhysicsBody(b, dynamicBox, fw::Vec2()));
    fw::LogCapture log;
    EXPECT_EQ(vykcom_CreateJoint(a, b, 1, vykcom_JointParams()), nullptr);
    EXPECT_EQ(log.count("Not created joint - Node Pad is not dynamic"), 1u);
    EXPECT_EQ(vykcom_CreateJoint(b, a, 4, vykcom_JointParams()), nullptr);
    EXPECT_EQ(log.count("Cant't make spring joint - both must be dynamic: Pad and Far"), 1u);
    // No joint is made for type 9, although b as the first body is dynamic.
    EXPECT_EQ(vykcom_CreateJoint(b, a, 9, vykcom_JointParams()), nullptr);

    fw::PhysicsJoint* pin = vykcom_CreateJoint(b, a, 1, vykcom_JointParams());
    ASSERT_NE(pin, nullptr);
    EXPECT_NE(dynamic_cast<fw::PhysicsJointPin*>(pin), nullptr);
    // The pointer is taken by reference and set to null, so the caller keeps no pointer to the
    // removed joint.
    vykcom_RemoveJoint(pin);
    EXPECT_EQ(pin, nullptr);
}

TEST_F(ContentPhysicsTest, RotateToTargetTurnsAtOnceOrOverTime)
{
    // The target lies 50 straight up from a, a direction of 90 degrees.
    b->setPosition(a->getPosition() + fw::Vec2(0, 50));
    vykcom_RotateToTarget(a, b, 0.0f, 0.0f);
    EXPECT_NEAR(a->getRotation(), 90.0f, 1e-3);
    // Without this reset the node would already face the target and there would be nothing left to
    // turn.
    a->setRotation(0.0f);
    vykcom_RotateToTarget(a, b, 2.0f, 0.0f);
    EXPECT_NE(a->getActionByTag(10002), nullptr) << "90 degrees at 2 s per 180 take 1 s";
    // 70 frames of 1/60 s are about 1.17 s, enough for the turn of 1 s to finish.
    headless->frames(70, 1.0f / 60.0f);
    EXPECT_NEAR(a->getRotation(), 90.0f, 1e-3);
}

TEST_F(ContentPhysicsTest, PushReachesTheShapesInTheRectangleOnly)
{
    vyk_PhysicsBodyDesc record = box(true);
    ASSERT_TRUE(vykcom_CreatePhysicsBody(a, record, fw::Vec2()));
    headless->frame();
    // The counter is static so that the lambda can change it without a capture. It is set to 0
    // separately because a static keeps its value if the test is repeated in one process.
    static int pushed;
    pushed = 0;
    const auto push = [](fw::PhysicsWorld&, fw::PhysicsShape&, void* params) {
        EXPECT_EQ(*static_cast<int*>(params), 42);
        ++pushed;
        return true;
    };
    int params = 42;
    // The rectangle is given in the world layer's coordinates, so the node's position goes from
    // its parent's space to world space and then into that layer.
    const fw::Vec2 centre = a->getParent()->convertToWorldSpace(a->getPosition());
    const fw::Vec2 inLayer = scene->GetWorldLayer()->convertToNodeSpace(centre);
    vykcom_PushBodiesAround(a, inLayer, fw::Size(0, 0), push, &params);
    EXPECT_EQ(pushed, 0) << "a zero size pushes nothing";
    vykcom_PushBodiesAround(a, inLayer, fw::Size(60, 60), push, &params);
    // The count runs on across the calls: this one adds the single box on a, and the one shifted
    // by 500 both ways must leave it at 1.
    EXPECT_EQ(pushed, 1);
    vykcom_PushBodiesAround(a, inLayer + fw::Vec2(500, 500), fw::Size(60, 60), push, &params);
    EXPECT_EQ(pushed, 1) << "nothing lies there";
}

} // namespace
