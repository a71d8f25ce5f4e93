// Ray casts and rectangle and point queries against the real Chipmunk space.
#include "framework/physics/physics_fixture.h"

#include <algorithm>
#include <vector>

namespace fwtest {
namespace {

using fw::PhysicsBody;
using fw::PhysicsRayCastInfo;
using fw::PhysicsShape;
using fw::PhysicsWorld;
using fw::Rect;
using fw::Size;
using fw::Vec2;

// Places boxes, circles and edge frames at known coordinates and checks which of them a ray,
// rectangle or point query reports. Callbacks collect what they are given and steer the query by
// their result: true goes on, false ends it. Most tests query without stepping first, so they also
// rely on a body being findable as soon as its node joins the scene. One test steps by zero
// seconds to carry a later move of a node to its body.
class PhysicsQueryTest : public PhysicsTest
{
protected:
    fw::Node* addStaticBox(const Vec2& position, float rotation = 0.0f)
    {
        PhysicsBody* body = PhysicsBody::createBox(Size(20.0f, 20.0f));
        body->setDynamic(false);
        // The node is placed and turned before it gets the body and joins the scene, so the body
        // starts in the right pose and no step is needed before a query.
        fw::Node* node = fw::Node::create();
        node->setPosition(position);
        node->setRotation(rotation);
        node->setPhysicsBody(body);
        scene->addChild(node);
        return node;
    }

    std::vector<fw::Node*> queryRectNodes(const Rect& rect)
    {
        std::vector<fw::Node*> found;
        world->queryRect(
            [&](PhysicsWorld&, PhysicsShape& shape, void*) {
                // One entry is added per report, with no filtering, so a shape reported twice
                // shows up as a duplicate in the result.
                found.push_back(shape.getBody()->getNode());
                return true;
            },
            rect, nullptr);
        return found;
    }
};

TEST_F(PhysicsQueryTest, RayCastReportsEveryHitWithItsPointNormalAndFraction)
{
    fw::Node* near = addStaticBox(Vec2(100.0f, 0.0f));
    fw::Node* middle = addStaticBox(Vec2(200.0f, 0.0f));
    fw::Node* far = addStaticBox(Vec2(300.0f, 0.0f));
    addStaticBox(Vec2(200.0f, 100.0f)); // off the ray

    std::vector<PhysicsRayCastInfo> hits;
    int data = 7;
    world->rayCast(
        [&](PhysicsWorld& w, const PhysicsRayCastInfo& info, void* d) {
            EXPECT_EQ(&w, world);
            EXPECT_EQ(d, &data);
            hits.push_back(info);
            return true;
        },
        Vec2(0.0f, 0.0f), Vec2(400.0f, 0.0f), &data);

    ASSERT_EQ(hits.size(), 3u);
    // The order in which the space reports hits is not relied on; sorting by fraction puts them in
    // order along the ray.
    std::sort(hits.begin(), hits.end(), [](const PhysicsRayCastInfo& a, const PhysicsRayCastInfo& b) {
        return a.fraction < b.fraction;
    });
    const fw::Node* expected[3] = {near, middle, far};
    // The boxes are 20 wide, so the ray enters each one 10 before its centre: at x = 90, 190 and
    // 290, or fractions 0.225, 0.475 and 0.725 of its 400 units. The normal points back towards
    // the start, while start and end describe the whole ray and are the same in each hit.
    for (int i = 0; i < 3; ++i) {
        const PhysicsRayCastInfo& hit = hits[static_cast<std::size_t>(i)];
        EXPECT_EQ(hit.shape->getBody()->getNode(), expected[i]);
        EXPECT_NEAR(hit.contact.x, 90.0f + 100.0f * static_cast<float>(i), 0.01f);
        EXPECT_NEAR(hit.contact.y, 0.0f, 0.01f);
        EXPECT_NEAR(hit.fraction, hit.contact.x / 400.0f, 1e-4f);
        EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
        EXPECT_EQ(hit.start, Vec2(0.0f, 0.0f));
        EXPECT_EQ(hit.end, Vec2(400.0f, 0.0f));
    }

    int calls = 0;
    // The first call raises calls to 1, and 1 < 1 is false, so the cast ends there although three
    // boxes lie on the ray.
    world->rayCast([&](PhysicsWorld&, const PhysicsRayCastInfo&, void*) { return ++calls < 1; },
                   Vec2(0.0f, 0.0f), Vec2(400.0f, 0.0f), nullptr);
    EXPECT_EQ(calls, 1) << "returning false ends the cast";
}

TEST_F(PhysicsQueryTest, RayCastSeesBodiesWhereTheirNodesMovedThem)
{
    fw::Node* box = addStaticBox(Vec2(100.0f, 0.0f));
    box->setPosition(Vec2(100.0f, 300.0f));
    world->step(0.0f); // a zero step takes node changes into the bodies
    int hits = 0;
    // The result is true at every call, so this counts all hits. The first ray runs through the
    // old place and must find nothing, the second through the new one.
    world->rayCast([&](PhysicsWorld&, const PhysicsRayCastInfo&, void*) { return ++hits > 0; },
                   Vec2(0.0f, 0.0f), Vec2(400.0f, 0.0f), nullptr);
    EXPECT_EQ(hits, 0);
    world->rayCast([&](PhysicsWorld&, const PhysicsRayCastInfo&, void*) { return ++hits > 0; },
                   Vec2(0.0f, 300.0f), Vec2(400.0f, 300.0f), nullptr);
    EXPECT_EQ(hits, 1);
}

TEST_F(PhysicsQueryTest, QueryRectFindsOverlappingShapesOnce)
{
    // The rectangle queried below spans -50 to 50 both ways. The box at x = 55 covers 45 to 65 and
    // so reaches in by 5; the one at 200 is far outside. The diamond's half diagonal is about
    // 14.14, so its bounding box starts at 49.86, yet its nearest side stays clear of the corner
    // (50, 50).
    fw::Node* inside = addStaticBox(Vec2(0.0f, 0.0f));
    fw::Node* overlapping = addStaticBox(Vec2(55.0f, 0.0f));
    addStaticBox(Vec2(200.0f, 0.0f));
    // A diamond whose bounding box reaches into the rectangle's corner but whose sides do not.
    addStaticBox(Vec2(64.0f, 64.0f), 45.0f);
    // All four sides of this frame touch the rectangle, but the frame may appear just once in the
    // result.
    fw::Node* frame = addBodyNode(PhysicsBody::createEdgeBox(Size(40.0f, 40.0f)), Vec2(0.0f, -30.0f));

    std::vector<fw::Node*> found = queryRectNodes(Rect(-50.0f, -50.0f, 100.0f, 100.0f));
    // Both lists are sorted by address, so the comparison ignores the order of reports but still
    // notices a missing or repeated node.
    std::sort(found.begin(), found.end());
    std::vector<fw::Node*> expected{inside, overlapping, frame};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
}

TEST_F(PhysicsQueryTest, BodiesRemovedInsideAQueryLeaveAfterIt)
{
    for (int i = 0; i < 4; ++i)
        addStaticBox(Vec2(30.0f * static_cast<float>(i), 0.0f));
    int calls = 0;
    world->queryRect(
        [&](PhysicsWorld& w, PhysicsShape& shape, void*) {
            ++calls;
            EXPECT_TRUE(w.isLocked());
            // The space is locked during the query, so the body can leave it only once the query
            // is over. Until then the remaining shapes must still be reported, which the count of
            // 4 confirms.
            shape.getBody()->getNode()->removeFromParent();
            return true;
        },
        Rect(-20.0f, -20.0f, 140.0f, 40.0f), nullptr);
    EXPECT_EQ(calls, 4) << "every shape is still reported";
    EXPECT_TRUE(world->getAllBodies().empty());
    EXPECT_TRUE(queryRectNodes(Rect(-20.0f, -20.0f, 140.0f, 40.0f)).empty());
}

TEST_F(PhysicsQueryTest, QueryPointFindsTheShapesHoldingThePoint)
{
    fw::Node* circle = addBodyNode(PhysicsBody::createCircle(10.0f), Vec2(50.0f, 50.0f));
    std::vector<fw::Node*> found;
    auto collect = [&](PhysicsWorld&, PhysicsShape& shape, void*) {
        found.push_back(shape.getBody()->getNode());
        return true;
    };
    // Both queries add to the same list. (55, 55) is about 7.07 from the centre and inside the
    // radius of 10; (59, 59) is about 12.73 away, outside the circle though within its bounding
    // square. A single entry therefore means that the true outline was tested.
    world->queryPoint(collect, Vec2(55.0f, 55.0f), nullptr);
    world->queryPoint(collect, Vec2(59.0f, 59.0f), nullptr);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], circle);
}

} // namespace
} // namespace fwtest
