// Contacts through the real Chipmunk space: which pairs collide and which reach the listener,
// the order of the four callbacks, rejected begins, removals inside callbacks, pre-solve
// changes and the contact data.
#include "framework/physics/physics_contact.h"
#include "framework/physics/physics_fixture.h"
#include "framework/runtime/event_dispatcher.h"

#include <ostream>
#include <string>

namespace fwtest {
namespace {

using fw::EventListenerPhysicsContact;
using fw::PhysicsBody;
using fw::PhysicsContact;
using fw::Vec2;

// Drops boxes and balls onto static ground and records what the contact listener hears, in what
// order and with which data. The shared helpers make the falling box and a listener that adds a
// letter to trace at each callback, so a whole contact can be compared as text. Tests that want
// callbacks open the contact test masks on both bodies, since the default mask of 0 reports
// nothing. Several listeners change the world from inside a callback, and those tests look at the
// effect only after the steps have finished.
class PhysicsContactTest : public PhysicsTest
{
protected:
    // A listener that writes one letter per callback: B begin, P pre-solve, Q post-solve,
    // S separate.
    EventListenerPhysicsContact* addRecordingListener(bool acceptBegin = true)
    {
        auto* listener = EventListenerPhysicsContact::create();
        listener->onContactBegin = [this, acceptBegin](PhysicsContact&) {
            trace += 'B';
            return acceptBegin;
        };
        listener->onContactPreSolve = [this](PhysicsContact&, fw::PhysicsContactPreSolve&) {
            trace += 'P';
            return true;
        };
        listener->onContactPostSolve = [this](PhysicsContact&, const fw::PhysicsContactPostSolve&) {
            trace += 'Q';
        };
        listener->onContactSeparate = [this](PhysicsContact&) { trace += 'S'; };
        scene->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
        return listener;
    }

    // A box that does not bounce, so it touches the ground once.
    fw::Node* dropBox(float y = 40.0f)
    {
        // Restitution 0 keeps the box from bouncing. It is 20 high, so at rest its centre stands
        // 10 above the ground, the height the tests look for.
        PhysicsBody* body =
            PhysicsBody::createBox(fw::Size(20.0f, 20.0f), fw::PhysicsMaterial(0.1f, 0.0f, 0.5f));
        return addBodyNode(body, Vec2(0.0f, y));
    }

    static std::size_t count(const std::string& text, char c)
    {
        std::size_t n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (char t : text)
            n += t == c;
        return n;
    }

    // Filled by the recording listener. Each test gets a new fixture object, so the trace starts
    // empty.
    std::string trace;
};

TEST_F(PhysicsContactTest, FallingBoxOnGroundCallsBeginThenSolvesThenSeparate)
{
    fw::Node* ground = addStaticGround();
    fw::Node* box = dropBox();
    ground->getPhysicsBody()->setContactTestBitmask(0xFFFFFFFF);
    box->getPhysicsBody()->setContactTestBitmask(0xFFFFFFFF);
    addRecordingListener();

    // The lower side starts 30 points above the ground and lands after about 0.8 s, so well over
    // half of the two seconds is spent in contact.
    steps(120);
    EXPECT_NEAR(box->getPositionY(), 10.0f, 1.0f) << "the box rests on the ground";
    ASSERT_GE(trace.size(), 3u);
    EXPECT_EQ(trace[0], 'B');
    // After the B the letters must alternate, as in BPQPQ: odd places hold P and even ones Q. The
    // inner check keeps the read inside the trace when its last letter is a P.
    for (std::size_t i = 1; i < trace.size(); i += 2) {
        EXPECT_EQ(trace[i], 'P') << trace;
        if (i + 1 < trace.size()) {
            EXPECT_EQ(trace[i + 1], 'Q') << trace;
        }
    }
    EXPECT_EQ(count(trace, 'S'), 0u);

    // The separate arrives during the removal itself, with no further step, so the trace can be
    // read on the next line.
    box->removeFromParent();
    EXPECT_EQ(trace.back(), 'S') << "taking the box away separates the pair";
    EXPECT_EQ(count(trace, 'B'), 1u);
    EXPECT_EQ(count(trace, 'S'), 1u);
}

// One pair of mask sets and what should come of them. Both tests are mutual: the pair collides
// when each category shares a bit with the other's collision mask, and is reported when each
// category shares a bit with the other's contact mask. Equal non-zero groups decide the collision
// before the masks do, positive for yes and negative for no.
struct MaskCase
{
    const char* name;
    uint32_t categoryA, contactA, collisionA;
    uint32_t categoryB, contactB, collisionB;
    int groupA, groupB;
    bool collides;
    bool notified;
};

// Names the case in test listings (the default would print the struct's raw bytes).
void PrintTo(const MaskCase& maskCase, std::ostream* out) { *out << maskCase.name; }

// Joins the falling-box helpers with a row of the table, so each row runs as a test of its own on
// a new world.
class PhysicsMaskTest : public PhysicsContactTest, public ::testing::WithParamInterface<MaskCase>
{
};

TEST_P(PhysicsMaskTest, PairCollidesAndNotifiesAsTheMasksSay)
{
    const MaskCase& c = GetParam();
    fw::Node* ground = addStaticGround();
    fw::Node* box = dropBox();
    // Side A of the table is the box and side B the ground. This says nothing about which of the
    // two a contact calls shape A.
    PhysicsBody* a = box->getPhysicsBody();
    PhysicsBody* b = ground->getPhysicsBody();
    a->setCategoryBitmask(c.categoryA);
    a->setContactTestBitmask(c.contactA);
    a->setCollisionBitmask(c.collisionA);
    a->setGroup(c.groupA);
    b->setCategoryBitmask(c.categoryB);
    b->setContactTestBitmask(c.contactB);
    b->setCollisionBitmask(c.collisionB);
    b->setGroup(c.groupB);
    addRecordingListener();

    steps(90);
    // After 1.5 s a box held by the ground stands near y 10, while one that passed through is near
    // -70, so 5 separates the two clearly.
    const bool rests = box->getPositionY() > 5.0f;
    EXPECT_EQ(rests, c.collides) << "box y " << box->getPositionY();
    EXPECT_EQ(count(trace, 'B') > 0, c.notified) << trace;
    // Of the rows below this concerns AIgnoresB: its contact masks match both ways, but A's
    // collision mask 0x4 misses B's category 0x2.
    if (!c.collides && c.notified) {
        EXPECT_EQ(count(trace, 'P'), 0u) << "a pair that does not collide is not solved";
    }
}

// OnlyATests shows that one side's wish is not enough: A's contact mask 0x2 meets B's category
// 0x2, but B's mask is 0, so nothing is reported. In DifferentGroupsUseMasks the groups 3 and -3
// are not equal, so A's empty collision mask decides and the box falls through.
INSTANTIATE_TEST_SUITE_P(
    Table, PhysicsMaskTest,
    ::testing::Values(
        MaskCase{"Defaults", 0xFFFFFFFF, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0xFFFFFFFF, 0, 0, true, false},
        MaskCase{"BothTest", 0x1, 0x2, 0xFFFFFFFF, 0x2, 0x1, 0xFFFFFFFF, 0, 0, true, true},
        MaskCase{"OnlyATests", 0x1, 0x2, 0xFFFFFFFF, 0x2, 0x0, 0xFFFFFFFF, 0, 0, true, false},
        MaskCase{"TestMissesCategory", 0x1, 0x4, 0xFFFFFFFF, 0x2, 0x1, 0xFFFFFFFF, 0, 0, true, false},
        MaskCase{"AIgnoresB", 0x1, 0x2, 0x4, 0x2, 0x1, 0xFFFFFFFF, 0, 0, false, true},
        MaskCase{"BIgnoresA", 0x1, 0x0, 0xFFFFFFFF, 0x2, 0x0, 0x4, 0, 0, false, false},
        MaskCase{"DistinctCategoriesMatch", 0x1, 0x0, 0x2, 0x2, 0x0, 0x1, 0, 0, true, false},
        MaskCase{"ZeroCategory", 0x0, 0x0, 0xFFFFFFFF, 0xFFFFFFFF, 0x0, 0xFFFFFFFF, 0, 0, false, false},
        MaskCase{"PositiveGroupOverridesMasks", 0x1, 0x0, 0x0, 0x2, 0x0, 0x0, 3, 3, true, false},
        MaskCase{"NegativeGroupOverridesMasks", 0x1, 0x0, 0xFFFFFFFF, 0x2, 0x0, 0xFFFFFFFF, -3, -3, false,
                 false},
        MaskCase{"DifferentGroupsUseMasks", 0x1, 0x0, 0x0, 0x2, 0x0, 0xFFFFFFFF, 3, -3, false, false}),
    [](const ::testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });

TEST_F(PhysicsContactTest, RejectedBeginLetsTheBoxPassAndStillSeparates)
{
    fw::Node* ground = addStaticGround();
    fw::Node* box = dropBox();
    ground->getPhysicsBody()->setContactTestBitmask(0xFFFFFFFF);
    box->getPhysicsBody()->setContactTestBitmask(0xFFFFFFFF);
    // This listener accepts the begin, so the refusal can come only from the other one. It still
    // writes the B and S that the final comparison looks for.
    addRecordingListener(true);
    // A second listener refusing the begin is enough to reject it.
    auto* refusing = EventListenerPhysicsContact::create();
    refusing->onContactBegin = [](PhysicsContact&) { return false; };
    scene->getEventDispatcher()->addEventListenerWithFixedPriority(refusing, 2);

    // Two seconds of free fall are about 196 points, enough for the box to enter the ground, leave
    // it below and so cause the separate.
    steps(120);
    EXPECT_LT(box->getPositionY(), -40.0f) << "the box fell through the ground";
    EXPECT_EQ(trace, "BS") << "no solving after a rejected begin, and the separate still arrives";
}

TEST_F(PhysicsContactTest, BodyRemovedInsideBeginLeavesAfterTheStep)
{
    fw::Node* ground = addStaticGround();
    fw::Node* box = dropBox();
    PhysicsBody* boxBody = box->getPhysicsBody();
    // The node is going to be destroyed, and the body would go with it. Holding the body lets the
    // test ask about its world and node afterwards.
    boxBody->retain();
    ground->getPhysicsBody()->setContactTestBitmask(0xFFFFFFFF);
    boxBody->setContactTestBitmask(0xFFFFFFFF);

    bool stillInWorldInsideCallback = false;
    int separates = 0;
    bool separateSawWorldAndNode = false;
    auto* listener = EventListenerPhysicsContact::create();
    listener->onContactBegin = [&](PhysicsContact& contact) {
        // Either shape may belong to the box, so both sides are considered before the body is
        // picked.
        PhysicsBody* body = contact.getShapeA()->getBody() == boxBody ? contact.getShapeA()->getBody()
                                                                      : contact.getShapeB()->getBody();
        body->getNode()->removeFromParent(); // the node's only owner lets go
        // Read straight after the removal, inside the callback: the body must still be in the
        // world, because it can leave only once the step is over.
        stillInWorldInsideCallback = body->getWorld() == world;
        return true;
    };
    listener->onContactSeparate = [&](PhysicsContact& contact) {
        ++separates;
        // The delayed removal still has to tell the listener, and at that moment both bodies must
        // know their world and node. Listeners may therefore follow these pointers in a separate
        // callback.
        separateSawWorldAndNode = contact.getShapeA()->getBody()->getWorld() == world &&
                                  contact.getShapeB()->getBody()->getWorld() == world &&
                                  contact.getShapeA()->getBody()->getNode() != nullptr &&
                                  contact.getShapeB()->getBody()->getNode() != nullptr;
    };
    scene->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    steps(60);
    EXPECT_TRUE(stillInWorldInsideCallback) << "removal waits while the space is locked";
    EXPECT_EQ(boxBody->getWorld(), nullptr);
    // The one body left is the ground's.
    EXPECT_EQ(world->getAllBodies().size(), 1u);
    EXPECT_EQ(separates, 1);
    EXPECT_TRUE(separateSawWorldAndNode);
    headless.frame(); // drains the pool: the removed node is destroyed
    EXPECT_EQ(boxBody->getNode(), nullptr) << "the destroyed node is forgotten";
    boxBody->release();
}

TEST_F(PhysicsContactTest, ShapeAndBodyChangesInsideCallbacksWait)
{
    fw::Node* ground = addStaticGround();
    fw::Node* box = dropBox();
    ground->getPhysicsBody()->setContactTestBitmask(0xFFFFFFFF);
    box->getPhysicsBody()->setContactTestBitmask(0xFFFFFFFF);
    // Starts far above the others and serves only to lose its body inside the callback.
    fw::Node* other = dropBox(300.0f);

    fw::Node* spawned = nullptr;
    auto* listener = EventListenerPhysicsContact::create();
    int begins = 0;
    listener->onContactBegin = [&](PhysicsContact&) {
        ++begins;
        spawned = dropBox(200.0f); // a body made inside the callback joins after the step
        PhysicsBody* body = box->getPhysicsBody();
        // The only shape is taken off and another put on while the contact that uses the old one
        // is being reported. After the steps exactly one shape, the circle, must be left.
        body->removeShape(body->getFirstShape());
        body->addShape(fw::PhysicsShapeCircle::create(5.0f, fw::PHYSICSBODY_MATERIAL_DEFAULT));
        // With the ground disabled the box has nothing under it and no new contact begins, which
        // is why begins stays at 1.
        ground->getPhysicsBody()->setEnabled(false);
        other->setPhysicsBody(nullptr);
        return true;
    };
    scene->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    steps(120);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(box->getPhysicsBody()->getShapes().size(), 1u);
    EXPECT_EQ(box->getPhysicsBody()->getFirstShape()->getType(), fw::PhysicsShape::Type::CIRCLE);
    EXPECT_LT(box->getPositionY(), 0.0f) << "the disabled ground no longer holds the box";
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->getPhysicsBody()->getWorld(), world);
    // The box lands after about 0.8 s, which leaves the spawned one some 1.2 s to fall: about 70
    // points, from 200 to near 130.
    EXPECT_LT(spawned->getPositionY(), 150.0f) << "the spawned box falls";
    // The ground, the box and the spawned box. The disabled ground still counts, while the body
    // taken from the other node does not.
    EXPECT_EQ(world->getAllBodies().size(), 3u);
}

TEST_F(PhysicsContactTest, PreSolveRestitutionStopsTheBounce)
{
    // Drops a ball with full restitution and returns the highest point of its rebound, or 0 if it
    // never rises. Ground, ball and listener are taken away at the end so that the second drop is
    // not touched by the first.
    auto dropBall = [this](bool flatten) {
        const fw::PhysicsMaterial bouncy(1.0f, 1.0f, 0.0f);
        fw::Node* ground = addBodyNode(
            PhysicsBody::createEdgeSegment(Vec2(-500, 0), Vec2(500, 0), bouncy, 0.0f), Vec2::ZERO);
        fw::Node* ball = addBodyNode(PhysicsBody::createCircle(10.0f, bouncy), Vec2(0.0f, 100.0f));
        ground->getPhysicsBody()->setContactTestBitmask(0xFFFFFFFF);
        ball->getPhysicsBody()->setContactTestBitmask(0xFFFFFFFF);
        auto* listener = EventListenerPhysicsContact::create();
        listener->onContactPreSolve = [flatten](PhysicsContact&, fw::PhysicsContactPreSolve& solve) {
            // Set at each pre-solve of the pair, so the contact is solved without bounce although
            // both materials ask for a full one.
            if (flatten) solve.setRestitution(0.0f);
            return true;
        };
        scene->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
        float highestAfterBounce = 0.0f;
        bool bounced = false;
        // The ball falls 90 points in about 1.35 s and needs as long to come back up, so three
        // seconds take in the top of the first rebound.
        for (int i = 0; i < 180; ++i) {
            world->step(1.0f / 60.0f);
            // Heights count only once the ball has moved upward; otherwise the starting height of
            // 100 would be taken for the rebound.
            if (ball->getPhysicsBody()->getVelocity().y > 0.0f) bounced = true;
            if (bounced) highestAfterBounce = std::max(highestAfterBounce, ball->getPositionY());
        }
        scene->getEventDispatcher()->removeEventListener(listener);
        ground->removeFromParent();
        ball->removeFromParent();
        return highestAfterBounce;
    };
    EXPECT_GT(dropBall(false), 80.0f);
    // The ball's radius is 10, so a ball lying on the ground has its centre there, and 15 leaves
    // room for small movements.
    EXPECT_LT(dropBall(true), 15.0f);
}

TEST_F(PhysicsContactTest, ContactDataIsKeptWithTheNormalFromAToB)
{
    fw::Node* ground = addStaticGround();
    fw::Node* box = dropBox();
    ground->getPhysicsBody()->setContactTestBitmask(0xFFFFFFFF);
    box->getPhysicsBody()->setContactTestBitmask(0xFFFFFFFF);
    fw::PhysicsContactData atBegin;
    fw::PhysicsContactData atSeparate;
    bool boxIsA = false;
    auto* listener = EventListenerPhysicsContact::create();
    listener->onContactBegin = [&](PhysicsContact& contact) {
        // Copies the data rather than keeping the pointer, so that it can be compared after the
        // steps and after the pair is gone.
        atBegin = *contact.getContactData();
        boxIsA = contact.getShapeA()->getBody() == box->getPhysicsBody();
        return true;
    };
    listener->onContactSeparate = [&](PhysicsContact& contact) { atSeparate = *contact.getContactData(); };
    scene->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    steps(60);
    ASSERT_GE(atBegin.count, 1);
    // The normal points from A to B. The box lies above the ground, so it is -1 when the box is A,
    // pointing down, and 1 when the ground is A.
    EXPECT_NEAR(atBegin.normal.y, boxIsA ? -1.0f : 1.0f, 1e-3f);
    for (int i = 0; i < atBegin.count; ++i)
        EXPECT_NEAR(atBegin.points[i].y, 0.0f, 2.0f);

    // Separates the pair after the contact has been solved over several steps. Count and normal
    // must still be the ones seen at the begin.
    box->removeFromParent();
    EXPECT_EQ(atSeparate.count, atBegin.count);
    EXPECT_EQ(atSeparate.normal, atBegin.normal);
}

} // namespace
} // namespace fwtest
