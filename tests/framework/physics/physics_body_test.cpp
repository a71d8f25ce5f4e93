// Bodies on the real Chipmunk space: creation and mass, velocity limits and switches, the
// node and body kept in step through parents' transforms, membership of the world, and the
// world's stepping (manual with sub-steps and speed, automatic with its update rate and its
// step bound).
#include "framework/base/log.h"
#include "framework/physics/physics_fixture.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace fwtest {
namespace {

using fw::Node;
using fw::PhysicsBody;
using fw::PhysicsMaterial;
using fw::Size;
using fw::Vec2;

// Puts nodes with bodies into a scene, lets time pass and compares node, body and collision shape
// with values worked out by hand. Time moves either through the world's own step, which steps()
// repeats at 1/60 s, or through the scene's stepPhysics when the world steps automatically. A
// change made on a node reaches its body only at the next step, so the tests run one, often of
// zero length, before they look at the body. The helpers here check that node and body agree and
// measure where a shape really lies.
class PhysicsBodyTest : public PhysicsTest
{
protected:
    // The body's place and clockwise rotation must match the node's as the scene sees it.
    static void expectNodeMatchesBody(const Node* node, const PhysicsBody* body)
    {
        // The matrix is column-major: m[0] and m[1] hold the node's x axis, m[12] and m[13] its
        // origin. The body sits at the node's anchor point rather than at its origin, so the
        // anchor is carried through the matrix before the places are compared.
        const fw::Mat4 toWorld = node->getNodeToWorldTransform();
        const Vec2 anchor = node->getAnchorPointInPoints();
        const Vec2 place(toWorld.m[0] * anchor.x + toWorld.m[4] * anchor.y + toWorld.m[12],
                         toWorld.m[1] * anchor.x + toWorld.m[5] * anchor.y + toWorld.m[13]);
        EXPECT_NEAR(place.x, body->getPosition().x, 1e-2f);
        EXPECT_NEAR(place.y, body->getPosition().y, 1e-2f);
        // atan2 measures counter-clockwise while the body's rotation is clockwise, hence the
        // minus. An x axis pointing straight up, (0, 1), gives 90 from atan2 and -90 here.
        const float nodeAngle = -fw::radiansToDegrees(std::atan2(toWorld.m[1], toWorld.m[0]));
        // The two angles may differ by whole turns and still mean the same direction. The
        // remainder folds the difference into -180..180, so 350 against -10 gives 360 and then 0.
        EXPECT_NEAR(std::remainder(nodeAngle - body->getRotation(), 360.0f), 0.0f, 1e-2f);
    }

    // How far right of `from` a ray coming from the right first meets a shape (-1: none).
    float extentToTheRight(const Vec2& from, float length = 500.0f)
    {
        // Fractions of a hit run from 0 to 1 along the ray, so 2 stands for "nothing met yet" and
        // any real hit replaces it.
        float nearestFraction = 2.0f;
        float contactX = 0.0f;
        // The ray starts at the far right and ends at `from`, so the smallest fraction belongs to
        // the rightmost surface. Hits need not come in order of distance, which is why the
        // callback returns true to go on and keeps the nearest itself.
        world->rayCast(
            [&](fw::PhysicsWorld&, const fw::PhysicsRayCastInfo& info, void*) {
                if (info.fraction < nearestFraction) {
                    nearestFraction = info.fraction;
                    contactX = info.contact.x;
                }
                return true;
            },
            Vec2(from.x + length, from.y), from, nullptr);
        return nearestFraction <= 1.0f ? contactX - from.x : -1.0f;
    }
};

TEST_F(PhysicsBodyTest, CreatorsMakeShapesWithMassFromDensityAndArea)
{
    // The mass is density times area: 2 * 20 * 10 = 400.
    PhysicsBody* box = PhysicsBody::createBox(Size(20.0f, 10.0f), PhysicsMaterial(2.0f, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(box->getMass(), 400.0f);
    EXPECT_TRUE(box->isDynamic());

    // A concave outline becomes its hull.
    const Vec2 outline[5] = {Vec2(0, 0), Vec2(10, 0), Vec2(5, 2), Vec2(10, 10), Vec2(0, 10)};
    // The point (5, 2) lies inside the square made by the other four, so the hull keeps 4 points.
    // Its area of 100 at density 1 gives the mass, and its centre is (5, 5).
    PhysicsBody* polygon = PhysicsBody::createPolygon(outline, 5, PhysicsMaterial(1.0f, 0.0f, 0.0f));
    ASSERT_NE(polygon, nullptr);
    auto* hull = static_cast<fw::PhysicsShapePolygon*>(polygon->getFirstShape());
    EXPECT_EQ(hull->getPointsCount(), 4);
    EXPECT_FLOAT_EQ(polygon->getMass(), 100.0f);
    EXPECT_TRUE(hull->getCenter().fuzzyEquals(Vec2(5.0f, 5.0f), 1e-4f));

    PhysicsBody* edges = PhysicsBody::createEdgeBox(Size(50.0f, 50.0f));
    EXPECT_FALSE(edges->isDynamic());
    EXPECT_EQ(edges->getFirstShape()->getType(), fw::PhysicsShape::Type::EDGEBOX);

    std::vector<std::string> lines;
    // The sink writes into a local vector by reference, so the old sink has to be back in place
    // before the test returns.
    fw::LogSink old = fw::setLogSink([&](const std::string& line) { lines.push_back(line); });
    const Vec2 line[3] = {Vec2(0, 0), Vec2(5, 5), Vec2(10, 10)};
    EXPECT_EQ(PhysicsBody::createPolygon(line, 2), nullptr);
    EXPECT_EQ(PhysicsBody::createPolygon(line, 3), nullptr) << "collinear points make no polygon";
    EXPECT_EQ(PhysicsBody::createBox(Size(0.0f, 10.0f)), nullptr);
    EXPECT_EQ(PhysicsBody::createEdgeChain(line, 1), nullptr);
    fw::setLogSink(old);
    EXPECT_EQ(lines.size(), 4u) << "each refusal is logged";
}

TEST_F(PhysicsBodyTest, BitmasksGoToEveryShapeAndAreReadFromTheFirst)
{
    PhysicsBody* body = PhysicsBody::createBox(Size(10.0f, 10.0f));
    EXPECT_EQ(body->getCategoryBitmask(), 0xFFFFFFFFu);
    EXPECT_EQ(body->getContactTestBitmask(), 0u);
    EXPECT_EQ(body->getCollisionBitmask(), 0xFFFFFFFFu);
    body->addShape(fw::PhysicsShapeCircle::create(3.0f));
    body->setCategoryBitmask(4);
    body->setContactTestBitmask(8);
    body->setCollisionBitmask(16);
    for (fw::PhysicsShape* shape : body->getShapes()) {
        EXPECT_EQ(shape->getCategoryBitmask(), 4u);
        EXPECT_EQ(shape->getContactTestBitmask(), 8u);
        EXPECT_EQ(shape->getCollisionBitmask(), 16u);
    }
    // Only the first shape changes. The second still holds category 4, yet the body answers 1.
    body->getFirstShape()->setCategoryBitmask(1);
    EXPECT_EQ(body->getCategoryBitmask(), 1u);
}

TEST_F(PhysicsBodyTest, VelocityLimitsGravitySwitchAndDamping)
{
    // Four circles far enough apart not to touch, each with one setting changed except the last,
    // which serves as the measure of an undisturbed fall.
    Node* limited = addBodyNode(PhysicsBody::createCircle(5.0f), Vec2(0.0f, 1000.0f));
    limited->getPhysicsBody()->setVelocityLimit(50.0f);
    Node* spinning = addBodyNode(PhysicsBody::createCircle(5.0f), Vec2(100.0f, 1000.0f));
    spinning->getPhysicsBody()->setAngularVelocityLimit(2.0f);
    spinning->getPhysicsBody()->setGravityEnable(false);
    spinning->getPhysicsBody()->setAngularVelocity(30.0f);
    Node* damped = addBodyNode(PhysicsBody::createCircle(5.0f), Vec2(200.0f, 1000.0f));
    damped->getPhysicsBody()->setLinearDamping(1.0f);
    Node* free = addBodyNode(PhysicsBody::createCircle(5.0f), Vec2(300.0f, 1000.0f));

    // 120 steps are two seconds. Under the default gravity of -98 the free circle reaches -196.
    // The damped one approaches 98, where a damping of 1 balances gravity, and is at about 85 by
    // then.
    steps(120);
    EXPECT_NEAR(limited->getPhysicsBody()->getVelocity().length(), 50.0f, 0.01f);
    EXPECT_NEAR(spinning->getPhysicsBody()->getAngularVelocity(), 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(spinning->getPositionY(), 1000.0f) << "no gravity";
    EXPECT_NEAR(free->getPhysicsBody()->getVelocity().y, -196.0f, 0.5f);
    const float dampedSpeed = -damped->getPhysicsBody()->getVelocity().y;
    EXPECT_GT(dampedSpeed, 50.0f);
    EXPECT_LT(dampedSpeed, 100.0f) << "damping holds the fall back";

    // Lifting the limit lets the body speed up again.
    limited->getPhysicsBody()->setVelocityLimit(fw::PHYSICS_INFINITY);
    // Ten steps add about 98 / 6 = 16 to the 50 held so far, which takes the speed past 60.
    steps(10);
    EXPECT_GT(limited->getPhysicsBody()->getVelocity().length(), 60.0f);
}

TEST_F(PhysicsBodyTest, AVelocitySetAboveTheLimitsMovesTheBodyNoFasterThanThemInTheNextStep)
{
    // Pushes that add up between two steps (a stalled frame runs several input ticks at once)
    // leave a body far above its limits; its first step must still keep to them.
    world->setGravity(Vec2::ZERO);
    Node* node = addBodyNode(PhysicsBody::createBox(Size(40.0f, 40.0f)), Vec2(0.0f, 0.0f));
    PhysicsBody* body = node->getPhysicsBody();
    body->setVelocityLimit(400.0f);
    body->setAngularVelocityLimit(2.0f);
    body->setVelocity(Vec2(3000.0f, 0.0f));
    body->setAngularVelocity(30.0f);
    EXPECT_EQ(body->getVelocity(), Vec2(3000.0f, 0.0f)) << "the setter keeps what it was given until the step";
    steps(1);
    // At the limit of 400 one step of 1/60 s covers 6.67 points, where the 3000 that was set would
    // cover 50. In the same way the turn is 2 / 60 rad, about 1.9 degrees.
    EXPECT_NEAR(body->getPosition().x, 400.0f / 60.0f, 0.01f);
    EXPECT_NEAR(std::fabs(body->getRotation()), fw::radiansToDegrees(2.0f / 60.0f), 0.01f);
}

TEST_F(PhysicsBodyTest, NonFiniteValuesAreRefusedWithoutStoppingThePhysics)
{
    // Chipmunk halts the program on a body with a non-finite value, so none may reach it.
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    Node* node = addBodyNode(PhysicsBody::createCircle(5.0f), Vec2(0.0f, 100.0f));
    PhysicsBody* body = node->getPhysicsBody();
    const float mass = body->getMass();

    std::vector<std::string> lines;
    // Collects what the calls below log. The sink is put back before setSpeed is tried, so that
    // call does not enter the count of lines.
    fw::LogSink old = fw::setLogSink([&](const std::string& line) { lines.push_back(line); });
    body->setVelocity(Vec2(nan, 0.0f));
    body->setAngularVelocity(inf);
    body->setPosition(Vec2(inf, 0.0f));
    body->setRotation(nan);
    body->setMass(inf);
    world->setGravity(Vec2(0.0f, nan));
    world->step(inf);
    // A node accepts its position without telling the body at once. The bad value is met only when
    // the following step carries node changes over, so that step must be run for this case to be
    // tested.
    node->setPosition(Vec2(nan, 5.0f));
    world->step(1.0f / 60.0f);
    fw::setLogSink(old);

    EXPECT_EQ(lines.size(), 7u);
    EXPECT_FLOAT_EQ(body->getMass(), mass);
    EXPECT_EQ(world->getGravity(), Vec2(0.0f, -98.0f));
    EXPECT_FLOAT_EQ(body->getPosition().x, 0.0f);
    EXPECT_TRUE(std::isfinite(body->getPosition().y));
    // An infinite speed does not keep the previous one but becomes 0, and at speed 0 a step moves
    // nothing.
    world->setSpeed(inf);
    EXPECT_EQ(world->getSpeed(), 0.0f);
}

// One transform for the parent node. The name becomes part of the test's name, so it must be
// unique and made of letters, digits or underscores.
struct ParentCase
{
    const char* name;
    float rotation;
    float scaleX;
    float scaleY;
};

class PhysicsParentTest : public PhysicsBodyTest, public ::testing::WithParamInterface<ParentCase>
{
};

TEST_P(PhysicsParentTest, NodeAndBodyStayInStepUnderTheParent)
{
    const ParentCase& c = GetParam();
    // Without gravity the child moves only by what the test sets, so each stage checks one
    // direction of the exchange.
    world->setGravity(Vec2::ZERO);
    Node* parent = Node::create();
    parent->setPosition(Vec2(300.0f, 200.0f));
    parent->setRotation(c.rotation);
    parent->setScale(c.scaleX, c.scaleY);
    scene->addChild(parent);

    // The body is attached before size, anchor and rotation are set, so these later changes have
    // to reach it through the step. With the anchor in the middle of a 10 by 10 node, the body
    // belongs at the node's inner point (5, 5).
    Node* child = addBodyNode(PhysicsBody::createBox(Size(10.0f, 10.0f)), Vec2(20.0f, 10.0f), parent);
    child->setContentSize(Size(10.0f, 10.0f));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setRotation(15.0f);
    PhysicsBody* body = child->getPhysicsBody();

    world->step(1.0f / 60.0f);
    expectNodeMatchesBody(child, body);

    // The body moves and turns; the node follows through the parent.
    body->setVelocity(Vec2(30.0f, -20.0f));
    body->setAngularVelocity(1.5f);
    steps(30);
    expectNodeMatchesBody(child, body);

    // The node moves by hand; the body follows at the next step.
    child->setPosition(Vec2(-5.0f, 40.0f));
    child->setRotation(-70.0f);
    // Stops the motion left from the stage before, so that the step brings over the hand-made move
    // and adds none of its own.
    body->setAngularVelocity(0.0f);
    body->setVelocity(Vec2::ZERO);
    world->step(1.0f / 60.0f);
    expectNodeMatchesBody(child, body);

    // The parent moves; the body follows it too.
    parent->setPosition(Vec2(100.0f, 500.0f));
    parent->setRotation(c.rotation + 40.0f);
    world->step(1.0f / 60.0f);
    expectNodeMatchesBody(child, body);
}

// The cases go from no transform to ones where adding up angles is not enough: unequal scales
// shear a rotated child, and a negative scale reverses the sense in which it turns.
INSTANTIATE_TEST_SUITE_P(Parents, PhysicsParentTest,
                         ::testing::Values(ParentCase{"Plain", 0.0f, 1.0f, 1.0f},
                                           ParentCase{"RotatedScaled", 30.0f, 2.0f, 2.0f},
                                           ParentCase{"Stretched", -45.0f, 3.0f, 0.5f},
                                           ParentCase{"MirroredX", 20.0f, -1.0f, 1.0f},
                                           ParentCase{"MirroredY", 60.0f, 1.5f, -2.0f}),
                         [](const ::testing::TestParamInfo<ParentCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(PhysicsBodyTest, RotationOffsetSitsBetweenNodeAndBody)
{
    world->setGravity(Vec2::ZERO);
    PhysicsBody* body = PhysicsBody::createBox(Size(10.0f, 10.0f));
    // The body's rotation is the node's plus the offset: 30 + 10 = 40. Going back it is
    // subtracted, so a body set to 90 leaves the node at 80.
    body->setRotationOffset(10.0f);
    Node* node = addBodyNode(body, Vec2(0.0f, 0.0f));
    node->setRotation(30.0f);
    // A step of zero length carries the node's rotation into the body without moving anything.
    world->step(0.0f);
    EXPECT_NEAR(body->getRotation(), 40.0f, 1e-3f);

    // In this direction no step is needed: the node has its new rotation as soon as the body's is
    // set.
    body->setRotation(90.0f);
    EXPECT_NEAR(node->getRotation(), 80.0f, 1e-3f);
}

TEST_F(PhysicsBodyTest, ShapesFollowTheNodesScale)
{
    Node* parent = Node::create();
    parent->setScale(3.0f);
    parent->setPosition(Vec2(100.0f, 100.0f));
    scene->addChild(parent);
    // The offset of 10 puts the unscaled box at x 5..15 from the node, clear of the node's own
    // place, so that both scaling and mirroring show in where it lies.
    PhysicsBody* body =
        PhysicsBody::createBox(Size(10.0f, 10.0f), fw::PHYSICSBODY_MATERIAL_DEFAULT, Vec2(10.0f, 0.0f));
    body->setDynamic(false);
    Node* node = addBodyNode(body, Vec2::ZERO, parent);
    world->step(0.0f);
    // Scaled by 3: the box spans x 15..45 around the node's place.
    EXPECT_NEAR(extentToTheRight(Vec2(100.0f, 100.0f)), 45.0f, 0.01f);

    node->setScaleX(-1.0f); // mirrored: the box now lies to the left
    world->step(0.0f);
    // Mirrored around x 100 the box covers 55..85. The ray runs from x 500 to x 0 and first meets
    // the side at 85.
    EXPECT_NEAR(extentToTheRight(Vec2(0.0f, 100.0f), 500.0f), 100.0f - 15.0f, 0.01f);
}

TEST_F(PhysicsBodyTest, BodyLeavesTheWorldWithItsNodeAndComesBack)
{
    Node* node = addBodyNode(PhysicsBody::createCircle(5.0f), Vec2(0.0f, 100.0f));
    PhysicsBody* body = node->getPhysicsBody();
    EXPECT_EQ(body->getWorld(), world);
    EXPECT_EQ(body->getNode(), node);

    // Taking the node off the scene drops the scene's hold on it. This extra reference keeps the
    // node and its body alive until the scene holds them again.
    node->retain();
    node->removeFromParent();
    EXPECT_EQ(body->getWorld(), nullptr);
    EXPECT_TRUE(world->getAllBodies().empty());
    scene->addChild(node);
    node->release();
    EXPECT_EQ(body->getWorld(), world);

    // Replacing the body takes the old one out.
    PhysicsBody* replacement = PhysicsBody::createBox(Size(4.0f, 4.0f));
    // The node lets go of the old body when it gets the new one, so the test holds it in order to
    // ask about its world and node afterwards.
    body->retain();
    node->setPhysicsBody(replacement);
    EXPECT_EQ(body->getWorld(), nullptr);
    EXPECT_EQ(body->getNode(), nullptr);
    EXPECT_EQ(replacement->getWorld(), world);
    EXPECT_EQ(node->getPhysicsBody(), replacement);
    body->release();

    // Taken off through the component interface, the node forgets it too.
    node->removeComponent(PhysicsBody::COMPONENT_NAME);
    EXPECT_EQ(node->getPhysicsBody(), nullptr);
    EXPECT_EQ(replacement->getWorld(), nullptr);
}

TEST_F(PhysicsBodyTest, DisabledOrStaticBodiesDoNotFall)
{
    Node* disabled = addBodyNode(PhysicsBody::createCircle(5.0f), Vec2(0.0f, 100.0f));
    disabled->getPhysicsBody()->setEnabled(false);
    // Despite its name this circle falls freely for the first 30 steps, which shows that gravity
    // works while the disabled one hangs still.
    Node* stopped = addBodyNode(PhysicsBody::createCircle(5.0f), Vec2(50.0f, 100.0f));
    steps(30);
    EXPECT_FLOAT_EQ(disabled->getPositionY(), 100.0f);
    EXPECT_LT(stopped->getPositionY(), 100.0f);
    stopped->getPhysicsBody()->setDynamic(false);
    // The height is read after the body became static and compared exactly, so even a slight drift
    // in the next 30 steps would show.
    const float y = stopped->getPositionY();
    steps(30);
    EXPECT_FLOAT_EQ(stopped->getPositionY(), y);

    disabled->getPhysicsBody()->setEnabled(true);
    steps(30);
    EXPECT_LT(disabled->getPositionY(), 100.0f);
}

TEST_F(PhysicsBodyTest, ManualStepHonoursSpeedAndSubsteps)
{
    struct Fall
    {
        float distance;
        float speed;
    };
    // Drops a new circle from the origin for a single step call and returns distance and speed as
    // positive numbers. Speed and sub-steps stay set on the world, so both are given on each call,
    // and the node is removed to leave the place free for the next drop.
    auto fallAfter = [this](float worldSpeed, int substeps, float dt) {
        Node* node = addBodyNode(PhysicsBody::createCircle(5.0f), Vec2(0.0f, 0.0f));
        world->setSpeed(worldSpeed);
        world->setSubsteps(substeps);
        world->step(dt);
        const Fall fall{-node->getPositionY(), -node->getPhysicsBody()->getVelocity().y};
        node->removeFromParent();
        return fall;
    };
    // Chipmunk moves a body by its velocity before gravity adds to it, so n sub-steps of h
    // fall g * h^2 * n(n-1)/2 and end at speed g * n * h.
    const float g = 98.0f;
    struct Case
    {
        float worldSpeed;
        int substeps;
        float dt;
        float distance;
        float speed;
    };
    // World speed multiplies the time and the sub-steps divide it. Speed 2 with dt 0.1 in 4
    // sub-steps gives h = 0.05, so the fall is 98 * 0.0025 * 6 = 1.47 and the final speed 19.6.
    // With one sub-step the distance is 0, since the body moves before it has any speed.
    const Case cases[] = {
        {1.0f, 1, 0.1f, 0.0f, g * 0.1f},
        {2.0f, 1, 0.1f, 0.0f, g * 0.2f},
        {1.0f, 4, 0.2f, g * 0.05f * 0.05f * 6.0f, g * 0.2f},
        {2.0f, 4, 0.1f, g * 0.05f * 0.05f * 6.0f, g * 0.2f},
        {0.0f, 4, 0.1f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const Fall fall = fallAfter(c.worldSpeed, c.substeps, c.dt);
        EXPECT_NEAR(fall.distance, c.distance, 1e-4f)
            << "speed " << c.worldSpeed << " substeps " << c.substeps;
        EXPECT_NEAR(fall.speed, c.speed, 1e-3f) << "speed " << c.worldSpeed << " substeps " << c.substeps;
    }
    EXPECT_EQ(world->getUpdateRate(), 1);
}

TEST_F(PhysicsBodyTest, AutomaticStepGathersTimeForTheUpdateRate)
{
    world->setAutoStep(true);
    // At a rate of 2 the first frame is only stored; the second makes one step over the 0.1 s of
    // both.
    world->setUpdateRate(2);
    Node* node = addBodyNode(PhysicsBody::createCircle(5.0f), Vec2(0.0f, 0.0f));

    PhysicsBody* body = node->getPhysicsBody();
    scene->stepPhysics(0.05f);
    EXPECT_EQ(body->getVelocity().y, 0.0f) << "waits for the second frame";
    scene->stepPhysics(0.05f);
    EXPECT_NEAR(body->getVelocity().y, -98.0f * 0.1f, 1e-3f) << "one step of both frames' time";

    // A zero frame takes node changes into the body without stepping.
    node->setPosition(Vec2(40.0f, 0.0f));
    scene->stepPhysics(0.0f);
    EXPECT_FLOAT_EQ(node->getPhysicsBody()->getPosition().x, 40.0f);
    // A single step from rest gives speed but no distance, so the height is still exactly 0. Any
    // further step of real length would have lowered the node.
    EXPECT_FLOAT_EQ(node->getPositionY(), 0.0f);

    world->setAutoStep(false);
    const Vec2 velocity = body->getVelocity();
    // Two frames are needed here: at an update rate of 2, one frame alone would make no step even
    // with automatic stepping on.
    scene->stepPhysics(0.05f);
    scene->stepPhysics(0.05f);
    EXPECT_EQ(body->getVelocity(), velocity) << "no automatic steps while auto step is off";
}

TEST_F(PhysicsBodyTest, TheStepBoundCutsALongFrameIntoShortStepsAndDropsTheRest)
{
    // A box 40 wide runs right at 400 points a second toward a static wall 8 thick whose left
    // face stands 60 points ahead; the world has no gravity. One frame lasts `frame` seconds.
    struct Case
    {
        const char* what;
        float maxSubstep; // 0: no bound
        float frame;
        bool stopsAtTheWall;
        float freeRun; // how far the same frame carries a box with nothing in its way
    };
    // Unbounded, a one-second frame in 2 sub-steps moves the box 200 points at a time, right over
    // the wall. With the bound it gets at most 8 sub-steps of 1/60 s, which is 53.3 points, and
    // the rest of the second is dropped.
    const Case cases[] = {
        {"a stalled frame without the bound", 0.0f, 1.0f, false, 400.0f},
        {"a stalled frame under the bound", 1.0f / 60.0f, 1.0f, true, 400.0f * 8.0f / 60.0f},
        {"a frame at the normal rate under the bound", 1.0f / 60.0f, 1.0f / 60.0f, true, 400.0f / 60.0f},
    };
    world->setAutoStep(true);
    world->setGravity(Vec2::ZERO);
    world->setSubsteps(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world->setStepBound(c.maxSubstep, 8);
        Node* wall = addBodyNode(PhysicsBody::createBox(Size(8.0f, 200.0f)), Vec2(84.0f, 0.0f));
        wall->getPhysicsBody()->setDynamic(false);
        Node* runner = addBodyNode(PhysicsBody::createBox(Size(40.0f, 40.0f)), Vec2(0.0f, 0.0f));
        // Runs 500 points above the runner, out of reach of the wall, which ends at y 100, so its
        // travel shows how much time the frame really simulated.
        Node* free = addBodyNode(PhysicsBody::createBox(Size(40.0f, 40.0f)), Vec2(0.0f, 500.0f));
        for (Node* node : {runner, free})
            node->getPhysicsBody()->setVelocity(Vec2(400.0f, 0.0f));
        // Takes the new nodes' places into their bodies before any time passes.
        scene->stepPhysics(0.0f);
        // Runs frames until about a second has gone by: one for the stalled cases, around sixty at
        // the normal rate. The free run is compared after the first frame only, while elapsed is
        // still exactly 0.
        for (float elapsed = 0.0f; elapsed < 1.0f; elapsed += c.frame) {
            scene->stepPhysics(c.frame);
            if (elapsed == 0.0f) {
                EXPECT_NEAR(free->getPositionX(), c.freeRun, 0.01f);
            }
        }
        // Being left of the wall's centre counts as stopped. The single bounded frame ends at
        // 53.3, short of the 60 points to the wall; at the normal rate the box reaches the wall
        // and is held.
        EXPECT_EQ(runner->getPositionX() < 84.0f, c.stopsAtTheWall) << "the runner ends at " << runner->getPositionX();
        for (Node* node : {wall, runner, free})
            node->removeFromParent();
    }
}

TEST_F(PhysicsBodyTest, TheStepBoundLeavesFramesThatFitTheirSubstepsAsTheyWere)
{
    // A box falls under gravity frame after frame at 30 frames a second in four sub-steps,
    // once without a bound and once under one of 1/60 s: the falls match to the last bit.
    world->setAutoStep(true);
    world->setSubsteps(4);
    std::vector<float> falls;
    // Four sub-steps of a 1/30 s frame last 1/120 s each, already shorter than the bound of 1/60
    // s, so the bound has nothing to cut.
    for (float maxSubstep : {0.0f, 1.0f / 60.0f}) {
        world->setStepBound(maxSubstep, 8);
        Node* node = addBodyNode(PhysicsBody::createBox(Size(10.0f, 10.0f)), Vec2(0.0f, 0.0f));
        scene->stepPhysics(0.0f);
        for (int frame = 0; frame < 30; ++frame)
            scene->stepPhysics(1.0f / 30.0f);
        falls.push_back(node->getPositionY());
        node->removeFromParent();
    }
    // Thirty frames are one second, a fall of nearly 49 points. Checking that the box moved keeps
    // the exact comparison below from passing on two boxes that stood still.
    EXPECT_LT(falls[0], -10.0f);
    EXPECT_EQ(falls[0], falls[1]);
}

} // namespace
} // namespace fwtest
