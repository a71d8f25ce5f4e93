// World-level behaviour: debug drawing through a DrawNode, steps refused while the space is
// locked, defaults, and a scene's whole physics life cycle leaving nothing behind.
#include "framework/base/autorelease_pool.h"
#include "framework/base/log.h"
#include "framework/physics/physics_contact.h"
#include "framework/physics/physics_fixture.h"
#include "framework/physics/physics_joint.h"
#include "framework/runtime/event_dispatcher.h"
#include "framework/scene/draw_node.h"

#include <string>
#include <vector>

namespace fwtest {
namespace {

using fw::PhysicsBody;
using fw::PhysicsWorld;
using fw::Size;
using fw::Vec2;

// Checks what the world does as a whole, apart from single joints or queries: its starting values,
// its debug drawing, its answer to steps requested from a contact callback, and its clean-up. Most
// tests use the fixture's running scene. The defaults test makes a scene of its own because the
// fixture has already changed automatic stepping, and the life cycle test drives a separate scene
// by hand from onEnter to release so that its objects can be counted.
class PhysicsWorldTest : public PhysicsTest
{
protected:
    // Looks through the scene's direct children. No test here adds a DrawNode itself, so one that
    // is found belongs to the world's debug drawing.
    fw::DrawNode* findDrawNode() const
    {
        for (fw::Node* child : scene->getChildren())
            if (auto* draw = dynamic_cast<fw::DrawNode*>(child)) return draw;
        return nullptr;
    }
};

TEST_F(PhysicsWorldTest, DefaultsAreTheFrameworks)
{
    fw::Scene* fresh = fw::Scene::createWithPhysics();
    PhysicsWorld* w = fresh->getPhysicsWorld();
    EXPECT_EQ(w->getGravity(), Vec2(0.0f, -98.0f));
    EXPECT_EQ(w->getSpeed(), 1.0f);
    EXPECT_EQ(w->getSubsteps(), 1);
    EXPECT_EQ(w->getUpdateRate(), 1);
    EXPECT_TRUE(w->isAutoStep());
    EXPECT_EQ(w->getDebugDrawMask(), PhysicsWorld::DEBUGDRAW_NONE);
    EXPECT_TRUE(fresh->initWithPhysics());
    EXPECT_EQ(fresh->getPhysicsWorld(), w) << "a second init keeps the world";
    EXPECT_EQ(fw::Scene::create()->getPhysicsWorld(), nullptr);
}

TEST_F(PhysicsWorldTest, DebugDrawShowsShapesInADrawNode)
{
    addStaticGround();
    addBodyNode(PhysicsBody::createCircle(10.0f), Vec2(0.0f, 50.0f));
    EXPECT_EQ(findDrawNode(), nullptr);

    // Setting the mask adds the node at once, before any step, and the step below fills it with
    // triangles. Setting the mask back to none takes the node away just as promptly, so draw is
    // not used after that.
    world->setDebugDrawMask(PhysicsWorld::DEBUGDRAW_ALL);
    fw::DrawNode* draw = findDrawNode();
    ASSERT_NE(draw, nullptr);
    world->step(1.0f / 60.0f);
    EXPECT_FALSE(draw->getVertices().empty());

    world->setDebugDrawMask(PhysicsWorld::DEBUGDRAW_NONE);
    EXPECT_EQ(findDrawNode(), nullptr);
}

TEST_F(PhysicsWorldTest, StepsAskedForInsideACallbackAreRefused)
{
    fw::Node* ground = addStaticGround();
    // The ground's top is at y = 0 and the box's bottom at 9.9 - 10 = -0.1, so they overlap
    // already and the contact begins in the first step.
    fw::Node* box = addBodyNode(PhysicsBody::createBox(Size(20.0f, 20.0f)), Vec2(0.0f, 9.9f));
    ground->getPhysicsBody()->setContactTestBitmask(0xFFFFFFFF);
    box->getPhysicsBody()->setContactTestBitmask(0xFFFFFFFF);
    auto* listener = fw::EventListenerPhysicsContact::create();
    int begins = 0;
    listener->onContactBegin = [&](fw::PhysicsContact&) {
        ++begins;
        world->step(1.0f / 60.0f);
        // stepPhysics is tried with automatic stepping on, so that the request comes from the
        // scene as it would in a normal frame. The flag is put back before the nested frame.
        world->setAutoStep(true);
        scene->stepPhysics(1.0f / 60.0f);
        world->setAutoStep(false);
        headless.director()->drawScene(); // a nested frame, as the engine's waits draw
        return true;
    };
    scene->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    std::vector<std::string> lines;
    // The sink writes to a local vector, so the old one is restored straight after the step.
    fw::LogSink old = fw::setLogSink([&](const std::string& line) { lines.push_back(line); });
    world->step(1.0f / 60.0f);
    fw::setLogSink(old);
    // One begin shows that none of the nested requests ran the callback again. The direct step and
    // the scene's step are each refused with a message, hence at least two lines.
    EXPECT_EQ(begins, 1);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[0].find("locked"), std::string::npos) << lines[0];
}

TEST_F(PhysicsWorldTest, SceneLifeCycleLeavesNothingBehind)
{
    // Objects still waiting in the pool are released before the count is taken; otherwise their
    // later release would lower the final figure and could hide a leak.
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
    const std::size_t before = fw::Ref::getLiveObjectCount();
    {
        fw::Scene* other = fw::Scene::createWithPhysics();
        // This scene is never handed to the Director, so the test keeps its own reference and
        // calls onEnter, onExit and cleanup itself.
        other->retain();
        other->onEnter();
        PhysicsWorld* w = other->getPhysicsWorld();
        w->setAutoStep(false);
        fw::Node* ground = fw::Node::create();
        ground->setPhysicsBody(PhysicsBody::createEdgeSegment(Vec2(-100, 0), Vec2(100, 0)));
        other->addChild(ground);
        std::vector<PhysicsBody*> boxes;
        for (int i = 0; i < 3; ++i) {
            fw::Node* node = fw::Node::create();
            // The boxes' bottoms start at y = 1, just above the ground segment, so all three land
            // well within the 30 steps. They are 20 apart and 10 wide, which leaves a gap between
            // neighbours.
            node->setPosition(Vec2(20.0f * static_cast<float>(i), 6.0f));
            node->setPhysicsBody(PhysicsBody::createBox(Size(10.0f, 10.0f)));
            node->getPhysicsBody()->setContactTestBitmask(0xFFFFFFFF);
            other->addChild(node);
            boxes.push_back(node->getPhysicsBody());
        }
        ground->getPhysicsBody()->setContactTestBitmask(0xFFFFFFFF);
        w->addJoint(
            fw::PhysicsJointSpring::construct(boxes[0], boxes[1], Vec2::ZERO, Vec2::ZERO, 10.0f, 1.0f));
        w->addJoint(fw::PhysicsJointPin::construct(boxes[1], boxes[2], Vec2(30.0f, 6.0f)));
        auto* listener = fw::EventListenerPhysicsContact::create();
        int begins = 0;
        int separates = 0;
        listener->onContactBegin = [&](fw::PhysicsContact&) { return ++begins > 0; };
        listener->onContactSeparate = [&](fw::PhysicsContact&) { ++separates; };
        other->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
        for (int i = 0; i < 30; ++i)
            w->step(1.0f / 60.0f);

        // The listener must still be registered here, because leaving the scene is what sends the
        // outstanding separates. It is removed afterwards, since it captures locals and would
        // otherwise remain in the count of live objects.
        other->onExit();
        EXPECT_GE(begins, 3) << "each box touches the ground";
        EXPECT_EQ(separates, begins) << "leaving the scene separates every begun pair";
        EXPECT_TRUE(w->getAllJoints().empty());
        other->getEventDispatcher()->removeEventListener(listener);
        other->cleanup();
        other->release();
        fw::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    EXPECT_EQ(fw::Ref::getLiveObjectCount(), before);
}

} // namespace
} // namespace fwtest
