// Joints on the real Chipmunk space: each kind holds its two bodies as it should, and a joint
// goes away (telling its holder) when a body leaves the world or is destroyed.
#include "framework/physics/physics_fixture.h"
#include "framework/physics/physics_joint.h"

#include <cmath>

namespace fwtest {
namespace {

using fw::PhysicsBody;
using fw::PhysicsJoint;
using fw::Size;
using fw::Vec2;

// Joins two bodies with one joint kind after another, steps the world and reads back positions,
// angles or speeds, then covers how joints are destroyed. SetUp supplies the usual pair: a, a
// static box at the origin, and b, a dynamic box 50 units to its right. Because the base fixture
// turns automatic stepping off, a count of steps is an exact stretch of simulated time: 120 steps
// of 1/60 are 2 seconds. The last two tests take joints away through a leaving body, a dying body
// and removeJoint, and step again afterwards so that a constraint left in the space would be
// exercised.
class PhysicsJointTest : public PhysicsTest
{
protected:
    void SetUp() override
    {
        // The base must run first: it makes the scene and world that addBodyNode puts the bodies
        // into.
        PhysicsTest::SetUp();
        anchorNode = addBodyNode(PhysicsBody::createBox(Size(10.0f, 10.0f)), Vec2(0.0f, 0.0f));
        // With a static, gravity and the joint can move b alone, so b's readings can be compared
        // with fixed points.
        anchorNode->getPhysicsBody()->setDynamic(false);
        swingNode = addBodyNode(PhysicsBody::createBox(Size(10.0f, 10.0f)), Vec2(50.0f, 0.0f));
        a = anchorNode->getPhysicsBody();
        b = swingNode->getPhysicsBody();
    }

    // A second dynamic body for the rotary kinds, free of gravity so only the joint acts.
    PhysicsBody* addFloatingBody(const Vec2& position)
    {
        fw::Node* node = addBodyNode(PhysicsBody::createCircle(5.0f), position);
        node->getPhysicsBody()->setGravityEnable(false);
        return node->getPhysicsBody();
    }

    fw::Node* anchorNode = nullptr;
    fw::Node* swingNode = nullptr;
    PhysicsBody* a = nullptr;
    PhysicsBody* b = nullptr;
};

TEST_F(PhysicsJointTest, PinKeepsTheBodiesTurningAboutThePivot)
{
    // The pivot is a's centre and lies 50 from b's centre, so b can only travel on a circle of
    // radius 50. The first check below tests that radius, the second that b has really swung.
    world->addJoint(fw::PhysicsJointPin::construct(a, b, Vec2(0.0f, 0.0f)));
    steps(120);
    EXPECT_NEAR(b->getPosition().distance(Vec2(0.0f, 0.0f)), 50.0f, 0.5f);
    EXPECT_LT(b->getPosition().y, -5.0f) << "the pinned body swings down";
}

TEST_F(PhysicsJointTest, FixedKeepsPlaceAndAngle)
{
    // The pivot is midway between the centres at x = 0 and x = 50. Without the joint, b would fall
    // about 196 units in 2 seconds under the default gravity of 98 (half of 98 times 4).
    world->addJoint(fw::PhysicsJointFixed::construct(a, b, Vec2(25.0f, 0.0f)));
    steps(120);
    EXPECT_NEAR(b->getPosition().x, 50.0f, 0.5f);
    EXPECT_NEAR(b->getPosition().y, 0.0f, 0.5f);
    EXPECT_NEAR(b->getRotation(), 0.0f, 0.5f);
}

TEST_F(PhysicsJointTest, LimitKeepsTheAnchorsWithinTheRange)
{
    // Zero anchors are the bodies' centres, so the distance measured below is the one being
    // limited. It starts at 50, inside the range 10 to 70, and reaches 70 once b has dropped about
    // 49.
    world->addJoint(fw::PhysicsJointLimit::construct(a, b, Vec2::ZERO, Vec2::ZERO, 10.0f, 70.0f));
    // The maximum over the run is kept because b swings on after the limit catches it, and its
    // last position may be nearer. One unit of slack above 70 allows for the solver's error.
    float farthest = 0.0f;
    for (int i = 0; i < 180; ++i) {
        world->step(1.0f / 60.0f);
        farthest = std::max(farthest, b->getPosition().distance(a->getPosition()));
    }
    EXPECT_LE(farthest, 71.0f);
    EXPECT_GT(farthest, 65.0f) << "the body falls until the limit holds it";
}

TEST_F(PhysicsJointTest, SpringPullsBackToItsRestLength)
{
    // Gravity would stretch the spring and shift the point where b settles, so it is switched off.
    world->setGravity(Vec2::ZERO);
    auto* spring = fw::PhysicsJointSpring::construct(a, b, Vec2::ZERO, Vec2::ZERO, 200.0f, 40.0f);
    EXPECT_NEAR(spring->getRestLength(), 50.0f, 1e-3f) << "the rest length is the distance at creation";
    world->addJoint(spring);
    // The spring starts at its rest length and exerts no force, so b needs a push to stretch it.
    // The 600 steps below give 10 seconds for the damping to bring b back to x = 50.
    b->setVelocity(Vec2(100.0f, 0.0f));
    float farthest = 0.0f;
    for (int i = 0; i < 600; ++i) {
        world->step(1.0f / 60.0f);
        farthest = std::max(farthest, b->getPosition().x);
    }
    EXPECT_GT(farthest, 55.0f) << "the push stretches the spring";
    EXPECT_NEAR(b->getPosition().x, 50.0f, 1.0f) << "and it settles back";
}

TEST_F(PhysicsJointTest, GrooveHoldsTheAnchorOnTheGroove)
{
    // A horizontal groove from (-100, 0) to (100, 0) in the static body's coordinates.
    world->addJoint(
        fw::PhysicsJointGroove::construct(a, b, Vec2(-100.0f, 0.0f), Vec2(100.0f, 0.0f), Vec2::ZERO));
    // From x = 50 at 300 units a second, b meets the groove's end at x = 100 after about 10 steps.
    // The rest of the 120 steps show that it stays there; unchecked it would reach about x = 650.
    b->setVelocity(Vec2(300.0f, 0.0f));
    steps(120);
    EXPECT_NEAR(b->getPosition().y, 0.0f, 0.5f) << "gravity cannot pull it off the groove";
    EXPECT_NEAR(b->getPosition().x, 100.0f, 0.5f) << "the groove's end stops it";
}

TEST_F(PhysicsJointTest, RotaryKindsHoldTheRelativeTurn)
{
    // Rotary limit: a spin is stopped at the limit.
    {
        // Bodies from one block stay in the world during the next, so each is placed 100 or more
        // from the others to keep them from touching. At 10 rad/s for a second, c would turn 10
        // rad if nothing stopped it.
        PhysicsBody* c = addFloatingBody(Vec2(200.0f, 200.0f));
        world->addJoint(fw::PhysicsJointRotaryLimit::construct(a, c, -0.5f, 0.5f));
        c->setAngularVelocity(10.0f);
        steps(60);
        EXPECT_LE(std::fabs(fw::degreesToRadians(-c->getRotation())), 0.52f) << "rotary limit";
    }
    // Ratchet: turns one way freely, not the other.
    {
        // The ratchet catches every 0.5 rad. Half a second at -5 rad/s would turn c by -2.5 rad if
        // free, but it must stop short of -0.6; the same push the other way must gain more than 1
        // rad.
        PhysicsBody* c = addFloatingBody(Vec2(300.0f, 200.0f));
        world->addJoint(fw::PhysicsJointRatchet::construct(a, c, 0.0f, 0.5f));
        c->setAngularVelocity(-5.0f);
        steps(30);
        // getRotation gives degrees with the opposite sign to angular velocity, hence the
        // negation. The sign matters here, as it tells the two directions of the ratchet apart.
        const float backwards = fw::degreesToRadians(-c->getRotation());
        c->setAngularVelocity(5.0f);
        steps(30);
        const float forwards = fw::degreesToRadians(-c->getRotation());
        EXPECT_GT(forwards - backwards, 1.0f) << "ratchet lets it turn forwards";
        EXPECT_GT(backwards, -0.6f) << "ratchet holds it back";
    }
    // Gear: two floating bodies turn at the ratio.
    {
        // Only c is given a spin, so any turning of d comes through the gear. A joint that did
        // nothing would leave c at 4 and d at 0, and the check would fail.
        PhysicsBody* c = addFloatingBody(Vec2(400.0f, 200.0f));
        PhysicsBody* d = addFloatingBody(Vec2(500.0f, 200.0f));
        world->addJoint(fw::PhysicsJointGear::construct(c, d, 0.0f, 2.0f));
        c->setAngularVelocity(4.0f);
        steps(30);
        EXPECT_NEAR(c->getAngularVelocity(), 2.0f * d->getAngularVelocity(), 0.05f) << "gear";
    }
    // Motor: keeps the relative spin at its rate.
    {
        // Since a is static and cannot turn, the whole relative rate of 3 has to show up in c,
        // with the sign reversed. c starts at rest, so the motor supplies all of the spin.
        PhysicsBody* c = addFloatingBody(Vec2(600.0f, 200.0f));
        world->addJoint(fw::PhysicsJointMotor::construct(a, c, 3.0f));
        steps(30);
        EXPECT_NEAR(c->getAngularVelocity(), -3.0f, 0.05f) << "motor: A turns 3 rad/s faster than B";
    }
}

TEST_F(PhysicsJointTest, CollisionOffLetsJoinedBodiesOverlap)
{
    world->setGravity(Vec2::ZERO);
    // Boxes 20 wide with centres 15 apart overlap by 5, and must reach a gap of about 20 to
    // separate. The limit of 0 to 100 never pulls on them, so the collision setting alone decides
    // the result. Both nodes are removed at the end so that the second run does not meet the first
    // pair.
    auto run = [&](bool collide) {
        fw::Node* left = addBodyNode(PhysicsBody::createBox(Size(20.0f, 20.0f)), Vec2(0.0f, 200.0f));
        fw::Node* right = addBodyNode(PhysicsBody::createBox(Size(20.0f, 20.0f)), Vec2(15.0f, 200.0f));
        PhysicsJoint* joint = fw::PhysicsJointLimit::construct(
            left->getPhysicsBody(), right->getPhysicsBody(), Vec2::ZERO, Vec2::ZERO, 0.0f, 100.0f);
        joint->setCollisionEnable(collide);
        world->addJoint(joint);
        steps(30);
        const float gap = right->getPositionX() - left->getPositionX();
        left->removeFromParent();
        right->removeFromParent();
        return gap;
    };
    EXPECT_GT(run(true), 19.0f) << "colliding boxes push apart";
    EXPECT_NEAR(run(false), 15.0f, 0.01f) << "with collision off they stay overlapped";
}

TEST_F(PhysicsJointTest, BodyLeavingTheWorldDestroysItsJointsAndTellsTheHolder)
{
    PhysicsJoint* holder = fw::PhysicsJointPin::construct(a, b, Vec2::ZERO);
    // The comparison comes before the reset, as the listener clears the very variable it compares.
    // Capturing holder by reference is what lets the test see that it was told.
    holder->addDestroyListener(this, [&](PhysicsJoint* gone) {
        EXPECT_EQ(gone, holder);
        holder = nullptr;
    });
    world->addJoint(holder);
    ASSERT_EQ(b->getJoints().size(), 1u);

    swingNode->removeFromParent();
    EXPECT_EQ(holder, nullptr);
    EXPECT_TRUE(a->getJoints().empty());
    // b can still be read after its node has left the scene: no frame has run since SetUp made
    // them, so the autorelease pool has not been drained.
    EXPECT_TRUE(b->getJoints().empty());
    EXPECT_TRUE(world->getAllJoints().empty());
    steps(10); // the space runs on without the constraint
}

TEST_F(PhysicsJointTest, JointsGoSafelyWhileTheSpaceIsLocked)
{
    // A body that never joined a world is destroyed inside a query while its joint is in the
    // world; its Chipmunk body must outlive the constraint.
    PhysicsBody* loose = PhysicsBody::createCircle(5.0f);
    loose->retain();
    PhysicsJoint* holder = fw::PhysicsJointPin::construct(b, loose, Vec2(50.0f, 0.0f));
    holder->addDestroyListener(this, [&](PhysicsJoint*) { holder = nullptr; });
    world->addJoint(holder);
    steps(2);
    headless.frame(); // drains the pool: the test holds the loose body's last reference
    ASSERT_EQ(loose->getReferenceCount(), 1u);
    int calls = 0;
    // The point is b's current position, as b has been falling. Only b's shape answers, because
    // loose is not in the world, so the callback runs once.
    world->queryPoint(
        [&](fw::PhysicsWorld&, fw::PhysicsShape&, void*) {
            ++calls;
            // This drops the last reference, destroying the body in mid-query. The null check
            // keeps a further call from releasing it twice.
            if (loose) loose->release();
            loose = nullptr;
            return true;
        },
        b->getPosition(), nullptr);
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(holder, nullptr);
    EXPECT_TRUE(b->getJoints().empty());
    EXPECT_TRUE(world->getAllJoints().empty());
    steps(10);

    // A joint removed from a query callback.
    PhysicsJoint* pin = fw::PhysicsJointPin::construct(a, b, Vec2::ZERO);
    world->addJoint(pin);
    world->queryPoint(
        [&](fw::PhysicsWorld& w, fw::PhysicsShape&, void*) {
            // Chipmunk does not allow a constraint to be taken out while its space is locked, so
            // the world has to finish this removal after the query. The steps at the end would run
            // into a constraint left behind.
            if (pin) w.removeJoint(pin, true);
            pin = nullptr;
            return true;
        },
        b->getPosition(), nullptr);
    EXPECT_TRUE(world->getAllJoints().empty());
    EXPECT_TRUE(b->getJoints().empty());
    steps(10);
}

} // namespace
} // namespace fwtest
