// Scene coordinates: screen and scene points through the world layer, position sums up a
// chain of parents with and without anchors, node scene positions by sum and by transform,
// and the view-rectangle test.
#include "engine/core/nodes/scene_coordinates.h"

#include <gtest/gtest.h>

#include "framework/scene/node.h"
#include "tests/support/headless_director.h"

namespace {

// world (100, 0)
//  +- input (5, 5)
//      +- mid (10, 20), 40 x 20, anchor (0.5, 0.5) -> (20, 10) in points
//          +- leaf (1, 2)
class SceneCoordinatesTest : public fwtest::HeadlessDirectorTest
{
protected:
    void SetUp() override
    {
        world = fw::Node::create();
        // The tree is never put into a running scene, so this reference keeps it alive. The other
        // nodes are held by their parents, and the single release in TearDown lets the whole tree
        // go.
        world->retain();
        world->setPosition(100, 0);
        input = fw::Node::create();
        input->setPosition(5, 5);
        mid = fw::Node::create();
        // The only node given a size, so the only one whose anchor can change a sum.
        mid->setContentSize(fw::Size(40, 20));
        mid->setAnchorPoint(fw::Vec2(0.5f, 0.5f));
        mid->setPosition(10, 20);
        leaf = fw::Node::create();
        leaf->setPosition(1, 2);
        world->addChild(input);
        input->addChild(mid);
        mid->addChild(leaf);
        layers.inputLayer = input;
        layers.worldLayer = world;
    }
    void TearDown() override { world->release(); }

    fw::Node *world = nullptr, *input = nullptr, *mid = nullptr, *leaf = nullptr;
    vykcom_SceneLayers layers;
};

TEST_F(SceneCoordinatesTest, ScreenAndSceneThroughTheWorldLayer)
{
    const fw::Vec2 screen(300, 200);
    // The world layer has no parent, so its position is its whole offset on screen: 300 - 100 =
    // 200 here, and 300 + 100 = 400 for the adding form.
    EXPECT_EQ(vykcom_WorldToScene(screen, world), fw::Vec2(200, 200));
    EXPECT_EQ(vykcom_WorldToSceneChecked(screen, world), fw::Vec2(200, 200));
    EXPECT_EQ(vykcom_WorldToSceneAdd(screen, world), fw::Vec2(400, 200));
    // Without a world layer these two forms hand the point back unchanged.
    EXPECT_EQ(vykcom_WorldToSceneChecked(screen, nullptr), screen);
    EXPECT_EQ(vykcom_WorldToSceneAdd(screen, nullptr), screen);
    // The two are inverse.
    EXPECT_EQ(vykcom_WorldToSceneAdd(vykcom_WorldToScene(screen, world), world), screen);
}

TEST_F(SceneCoordinatesTest, PositionSumsUpTheChain)
{
    struct Case
    {
        const char* what;
        const fw::Node* node;
        // The walk ends before this node, whose own position is not added.
        const fw::Node* stop;
        bool anchors;
        fw::Vec2 sum;
    };
    // From leaf up to input the sum is (1, 2) + (10, 20) = (11, 22). With anchors, mid's (20, 10)
    // is added, giving (31, 32). A stop that is never met lets the walk run to the top, adding (5,
    // 5) and (100, 0) for (116, 27).
    const Case cases[] = {
        {"to the input layer", leaf, input, false, fw::Vec2(11, 22)},
        {"with the parents' anchors", leaf, input, true, fw::Vec2(31, 32)},
        {"the node's own anchor never counts", mid, input, true, fw::Vec2(10, 20)},
        {"stop not above: the whole chain", leaf, fw::Node::create(), false, fw::Vec2(116, 27)},
        {"stop is the node", leaf, leaf, true, fw::Vec2(0, 0)},
        {"null node", nullptr, input, true, fw::Vec2(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(vykcom_SumPositionToAncestor(c.node, c.stop, c.anchors), c.sum);
    }
    // The same value as the sum to the input layer with anchors. Empty layers or a null node give
    // zero.
    EXPECT_EQ(vykcom_NodeWorldPosition(leaf, layers), fw::Vec2(31, 32));
    EXPECT_EQ(vykcom_NodeWorldPosition(leaf, vykcom_SceneLayers{}), fw::Vec2(0, 0));
    EXPECT_EQ(vykcom_NodeWorldPosition(nullptr, layers), fw::Vec2(0, 0));
}

TEST_F(SceneCoordinatesTest, NodeScenePositions)
{
    // Added to each result that can be computed. The cases without a scene or a node expect (0,
    // 0), not (1000, 0), so a failed lookup must drop the offset too.
    const fw::Vec2 offset(1000, 0);
    struct Case
    {
        const char* what;
        // Filled in while the table is built, so the trace in the loop names the comparison but
        // not the call itself.
        fw::Vec2 got;
        fw::Vec2 expected;
    };
    // Worked through: the input layer case gives (106, 7) on screen, then (6, 7) in the scene,
    // then (1006, 7) with the offset; mid plays no part in it. The AR case through the parent
    // starts at mid's origin (95, 15), adds its anchor (20, 10) and the leaf's (1, 2) for (116,
    // 27), and ends at (1016, 27).
    const Case cases[] = {
        {"by sum", vykcom_NodeToScenePosition(leaf, true, offset, layers), fw::Vec2(1011, 22)},
        // The node's position taken as a point of the input layer: (1, 2) + (105, 5) on
        // screen, minus the world layer's (100, 0).
        {"through the input layer", vykcom_NodeToScenePosition(leaf, false, offset, layers),
         fw::Vec2(1006, 7)},
        {"AR by sum", vykcom_NodeToScenePositionAR(leaf, true, offset, layers), fw::Vec2(1031, 32)},
        // (1, 2) from mid's anchor: mid's origin on screen is (105, 5) + (10, 20) - (20, 10).
        {"AR through the parent", vykcom_NodeToScenePositionAR(leaf, false, offset, layers),
         fw::Vec2(1016, 27)},
        {"AR without a parent", vykcom_NodeToScenePositionAR(world, false, offset, layers),
         fw::Vec2(1000, 0)},
        {"no scene", vykcom_NodeToScenePosition(leaf, true, offset, vykcom_SceneLayers{}), fw::Vec2(0, 0)},
        {"no scene AR", vykcom_NodeToScenePositionAR(leaf, false, offset, vykcom_SceneLayers{}),
         fw::Vec2(0, 0)},
        {"no node", vykcom_NodeToScenePosition(nullptr, false, offset, layers), fw::Vec2(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Compared with a tolerance because the results that go through node transforms may carry
        // float rounding.
        EXPECT_NEAR(c.got.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(c.got.y, c.expected.y, 1e-3f);
    }
}

TEST_F(SceneCoordinatesTest, RectVisibility)
{
    const fw::Rect view(0, 0, 100, 100);
    struct Case
    {
        const char* what;
        fw::Vec2 origin;
        fw::Size size;
        fw::Vec2 anchor;
        bool visible;
    };
    // The rectangle starts at the origin minus anchor times size. At x 105 and width 20, an anchor
    // of 0.5 gives 95 to 115, which overlaps the view, while an anchor of 0 gives 105 to 125,
    // which does not. A side of zero or less is taken as 1, so an empty node at -0.5 covers -0.5
    // to 0.5 and is visible, but at -1.5 it ends at -0.5, outside.
    const Case cases[] = {
        {"inside", {50, 50}, {10, 10}, {0.5f, 0.5f}, true},
        {"far away", {200, 200}, {10, 10}, {0.5f, 0.5f}, false},
        {"reaches in by its anchor", {105, 50}, {20, 10}, {0.5f, 0.5f}, true},
        {"anchor pushes it out", {105, 50}, {20, 10}, {0, 0}, false},
        {"empty size counts as 1 x 1", {-0.5f, 50}, {0, 0}, {0, 0}, true},
        {"1 x 1 still outside", {-1.5f, 50}, {0, 0}, {0, 0}, false},
        {"negative size counts as 1", {50, -0.5f}, {-30, -30}, {0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(vykcom_IsRectVisible(c.origin, c.size, c.anchor, view), c.visible);
    }
}

TEST_F(SceneCoordinatesTest, DirectorServices)
{
    // The free functions must give the very objects the fixture's director uses, not equal copies,
    // so pointers are compared.
    EXPECT_EQ(vykcom_GetGLView(), headless.view());
    EXPECT_EQ(vykcom_GetScheduler(), headless.director()->getScheduler());
}

} // namespace
