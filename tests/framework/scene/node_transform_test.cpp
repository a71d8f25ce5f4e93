// Node transforms against matrices and points worked out by hand: position, anchor (and
// ignoring it), clockwise rotation, scale, skew, parents, space conversion and bounding box.
#include "framework/scene/node.h"

#include "support/headless_director.h"

#include <gtest/gtest.h>

#include <cmath>

using fw::Mat4;
using fw::Node;
using fw::Size;
using fw::Vec2;

namespace {

// Checks the matrices a Node builds from its position, anchor, rotation, scale and skew against
// values computed by hand. A table maps single points to the parent and back, and separate tests
// cover the full matrix, conversion through a parent, the bounding box and the Mat4 operations
// underneath. A local point first has the anchor offset subtracted, then is scaled, turned and
// finally moved to the position; the expected numbers depend on that order.
class NodeTransformTest : public fwtest::HeadlessDirectorTest
{
};

// The reported element is an index into m, which differs from the constructor's argument order:
// the x translation is the fourth argument but sits in m[12].
void expectMatrixNear(const Mat4& actual, const Mat4& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], 1e-4f) << "element " << i;
}

void expectPointNear(const Vec2& actual, const Vec2& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

struct PointCase
{
    const char* name;
    Vec2 position;
    // A fraction of contentSize: 0.5, 0.5 of 100 by 50 is the point (50, 25), which lands on the
    // position.
    Vec2 anchor;
    Size contentSize;
    bool ignoreAnchor;
    // Degrees, clockwise: 90 takes (1, 0) to (0, -1).
    float rotation;
    float scaleX;
    float scaleY;
    // Degrees. A skew of 45 shifts x by y * tan(45), so (0, 2) becomes (2, 2); skewY does the same
    // with the axes swapped.
    float skewX;
    float skewY;
    Vec2 local;
    Vec2 expectedInParent;
};

// Tracing "everything at once": local (11, 0) less the anchor (10, 0) is (1, 0), scaled to (2, 0),
// turned clockwise to (0, -2) and moved by (5, 5) to (5, 3).
const PointCase kPointCases[] = {
    {"position only", {10, 20}, {0, 0}, {0, 0}, false, 0, 1, 1, 0, 0, {1, 2}, {11, 22}},
    {"anchor moves the node back",
     {10, 20},
     {0.5f, 0.5f},
     {100, 50},
     false,
     0,
     1,
     1,
     0,
     0,
     {0, 0},
     {-40, -5}},
    {"anchor point sits at the position",
     {10, 20},
     {0.5f, 0.5f},
     {100, 50},
     false,
     0,
     1,
     1,
     0,
     0,
     {50, 25},
     {10, 20}},
    {"ignoring the anchor puts the corner at the position",
     {10, 20},
     {0.5f, 0.5f},
     {100, 50},
     true,
     0,
     1,
     1,
     0,
     0,
     {0, 0},
     {10, 20}},
    {"rotation is clockwise", {0, 0}, {0, 0}, {0, 0}, false, 90, 1, 1, 0, 0, {1, 0}, {0, -1}},
    {"rotation about the anchor", {0, 0}, {0.5f, 0.5f}, {2, 2}, false, 90, 1, 1, 0, 0, {2, 1}, {0, -1}},
    {"negative scale mirrors", {0, 0}, {0, 0}, {0, 0}, false, 0, -2, 3, 0, 0, {1, 1}, {-2, 3}},
    {"scale about the anchor", {5, 5}, {0.5f, 0.5f}, {10, 10}, false, 0, 2, 3, 0, 0, {10, 10}, {15, 20}},
    {"skew x slants by y", {0, 0}, {0, 0}, {0, 0}, false, 0, 1, 1, 45, 0, {0, 2}, {2, 2}},
    {"skew y slants by x", {0, 0}, {0, 0}, {0, 0}, false, 0, 1, 1, 0, 45, {3, 0}, {3, 3}},
    {"everything at once", {5, 5}, {1, 0}, {10, 10}, false, 90, 2, 1, 0, 0, {11, 0}, {5, 3}},
};

// Uses WithParamInterface because the headless base already brings in ::testing::Test;
// TestWithParam would add it a second time.
class NodePointTable : public fwtest::HeadlessDirectorTest, public ::testing::WithParamInterface<PointCase>
{
};

} // namespace

TEST_P(NodePointTable, MapsALocalPointIntoItsParent)
{
    const PointCase& c = GetParam();
    Node* node = Node::create();
    node->setContentSize(c.contentSize);
    node->setAnchorPoint(c.anchor);
    node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
    node->setPosition(c.position);
    node->setRotation(c.rotation);
    node->setScale(c.scaleX, c.scaleY);
    node->setSkewX(c.skewX);
    node->setSkewY(c.skewY);

    fw::Vec3 p(c.local, 0.0f);
    // transformPoint overwrites its argument, so p holds the result afterwards.
    node->getNodeToParentTransform().transformPoint(&p);
    // The helper's failures point at its own lines, so this trace is what names the row.
    SCOPED_TRACE(c.name);
    expectPointNear(Vec2(p.x, p.y), c.expectedInParent);

    // The inverse takes it back.
    fw::Vec3 back(c.expectedInParent, 0.0f);
    // A zero scale flattens an axis, and such a matrix has no inverse to check.
    if (c.scaleX != 0 && c.scaleY != 0) {
        node->getParentToNodeTransform().transformPoint(&back);
        expectPointNear(Vec2(back.x, back.y), c.local);
    }
}

INSTANTIATE_TEST_SUITE_P(Node, NodePointTable, ::testing::ValuesIn(kPointCases));

// The 25 comes from the anchor: (-10, 0) is doubled to (-20, 0), turned clockwise to (0, 20) and
// moved up by 5.
TEST_F(NodeTransformTest, CombinedTransformMatchesTheHandComputedMatrix)
{
    // translate(5,5) * rotate(90 clockwise) * scale(2,1) * translate(-anchor (10,0)):
    //   [ 0  1  0  5 ]
    //   [-2  0  0 25 ]
    //   [ 0  0  1  0 ]
    //   [ 0  0  0  1 ]
    Node* node = Node::create();
    node->setContentSize(Size(10, 10));
    node->setAnchorPoint(Vec2(1, 0));
    node->setPosition(5, 5);
    node->setRotation(90);
    node->setScale(2, 1);
    expectMatrixNear(node->getNodeToParentTransform(),
                     Mat4(0, 1, 0, 5, -2, 0, 0, 25, 0, 0, 1, 0, 0, 0, 0, 1));

    // Changing one value invalidates the cached matrix.
    node->setPosition(6, 5);
    expectMatrixNear(node->getNodeToParentTransform(),
                     Mat4(0, 1, 0, 6, -2, 0, 0, 25, 0, 0, 1, 0, 0, 0, 0, 1));
}

TEST_F(NodeTransformTest, WorldAndNodeSpaceGoThroughEveryParent)
{
    Node* root = Node::create();
    root->setPosition(100, 100);
    root->setRotation(90);
    Node* child = Node::create();
    child->setPosition(10, 0);
    child->setScale(2);
    child->setContentSize(Size(20, 20));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    root->addChild(child);

    // Child origin: (-10,-10) from the anchor, doubled to (-20,-20), moved by (10,0) to (-10,-20)
    // in the parent; the parent turns it clockwise to (-20,10) and moves it to (80,110).
    // The anchor point itself lands on (10,0) in the parent, that is (0,-10) + (100,100).
    expectPointNear(child->convertToWorldSpace(Vec2(0, 0)), Vec2(80, 110));
    // The AR calls measure from the anchor point instead of the lower left corner, so zero here
    // means the child's centre.
    expectPointNear(child->convertToWorldSpaceAR(Vec2(0, 0)), Vec2(100, 90));
    expectPointNear(child->convertToNodeSpace(Vec2(80, 110)), Vec2(0, 0));
    expectPointNear(child->convertToNodeSpaceAR(Vec2(100, 90)), Vec2(0, 0));

    const Mat4 world = child->getNodeToWorldTransform();
    expectMatrixNear(world * child->getWorldToNodeTransform(), Mat4::IDENTITY);
    // The parent's matrix stands on the left because the child's must be applied to a point first.
    expectMatrixNear(world, root->getNodeToParentTransform() * child->getNodeToParentTransform());
}

TEST_F(NodeTransformTest, BoundingBoxEnclosesTheTransformedContent)
{
    Node* node = Node::create();
    node->setContentSize(Size(10, 20));
    // Turning about the corner sends (10, 0) to (0, -10) and (0, 20) to (20, 0), which gives
    // origin (0, -10) and size 20 by 10.
    node->setRotation(90);
    const fw::Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 0, 1e-4f);
    EXPECT_NEAR(box.origin.y, -10, 1e-4f);
    EXPECT_NEAR(box.size.width, 20, 1e-4f);
    EXPECT_NEAR(box.size.height, 10, 1e-4f);

    node->setRotation(0);
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(50, 50);
    // Mirroring about the centre leaves the box at 50 - 5 and 50 - 10, and its width must come out
    // positive.
    node->setScale(-1, 1);
    EXPECT_TRUE(node->getBoundingBox().equals(fw::Rect(45, 40, 10, 20)));
}

TEST_F(NodeTransformTest, BoundingBoxReadsTheVirtualContentSize)
{
    struct FixedSizeNode : Node
    {
        Size fixed{30, 40};
        // setContentSize is not called on this node, so the 30 by 40 box can come only from this
        // override.
        const Size& getContentSize() const override { return fixed; }
    };
    auto* node = new FixedSizeNode();
    node->autorelease();
    node->setPosition(1, 2);
    EXPECT_TRUE(node->getBoundingBox().equals(fw::Rect(1, 2, 30, 40)));
}

TEST(Mat4, InverseMultiplyAndTransformAgreeWithHandValues)
{
    Mat4 t;
    Mat4::createTranslation(3, -2, 1, &t);
    Mat4 r;
    // Radians and counter-clockwise, unlike Node::setRotation, which takes clockwise degrees.
    Mat4::createRotationZ(static_cast<float>(M_PI / 2), &r);
    Mat4 s;
    Mat4::createScale(2, 4, 1, &s);
    const Mat4 m = t * r * s; // scale first, then rotate counter-clockwise, then translate
    fw::Vec3 p(1, 1, 0);
    // (1, 1) scales to (2, 4), turns to (-4, 2) and moves by (3, -2) to (-1, 0).
    m.transformPoint(&p);
    EXPECT_NEAR(p.x, 3 - 4, 1e-5f);
    EXPECT_NEAR(p.y, -2 + 2, 1e-5f);
    fw::Vec3 v(1, 1, 0);
    m.transformVector(&v); // no translation for directions
    EXPECT_NEAR(v.x, -4, 1e-5f);
    EXPECT_NEAR(v.y, 2, 1e-5f);
    expectMatrixNear(m * m.getInversed(), Mat4::IDENTITY);
    // The scale contributes 2 * 4 * 1; rotation and translation leave the determinant alone.
    EXPECT_NEAR(m.determinant(), 8.0f, 1e-4f);

    Mat4 singular = Mat4::ZERO;
    // A failed inverse reports false and must leave the matrix as it was.
    EXPECT_FALSE(singular.inverse());
    EXPECT_EQ(singular, Mat4::ZERO);

    Mat4 ortho;
    Mat4::createOrthographicOffCenter(0, 960, 0, 640, -1024, 1024, &ortho);
    fw::Vec3 corner(960, 640, 0);
    // The far corner of the 960 by 640 area maps to (1, 1), the edge of clip space.
    ortho.transformPoint(&corner);
    EXPECT_NEAR(corner.x, 1, 1e-5f);
    EXPECT_NEAR(corner.y, 1, 1e-5f);
}
