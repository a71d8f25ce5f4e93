// DrawNode without a GL context: the triangles each shape makes, premultiplied colours, and
// very large drawings split over several commands.
#include "framework/render/renderer.h"
#include "framework/scene/draw_node.h"
#include "support/headless_director.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Checks the vertices that DrawNode builds for its shapes and the commands it hands to the
// renderer, using the headless director in place of a GL context. Shapes are stored as separate
// triangles, so each expected count is three times the number of triangles. The first two tests
// look mainly at the node's own vertex list; the last follows a large drawing through draw and
// render to the recorded commands.
class DrawNodeTest : public fwtest::HeadlessDirectorTest
{
};

TEST_F(DrawNodeTest, TrianglesPerShape)
{
    const fw::Vec2 square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const fw::Color4F white(1, 1, 1, 1);
    // A line is two triangles, or 6 vertices, and other counts build on that. The open polygon has
    // 3 edges, giving 18; the circle outline has 16 edges plus a line to the centre, giving 17 * 6
    // = 102. The segment adds two round ends of 12 triangles to its 6 vertices, giving 78.
    const struct
    {
        const char* shape;
        std::function<void(fw::DrawNode*)> draw;
        std::size_t vertices;
    } cases[] = {
        {"point",
         [&](fw::DrawNode* n) {
             n->drawPoint({5, 5}, 4, white);
         },
         6},
        {"line",
         [&](fw::DrawNode* n) {
             n->drawLine({0, 0}, {10, 0}, white);
         },
         6},
        {"zero-length line",
         [&](fw::DrawNode* n) {
             n->drawLine({3, 3}, {3, 3}, white);
         },
         0},
        {"solid rect",
         [&](fw::DrawNode* n) {
             n->drawSolidRect({0, 0}, {10, 10}, white);
         },
         6},
        {"rect outline",
         [&](fw::DrawNode* n) {
             n->drawRect({0, 0}, {10, 10}, white);
         },
         24},
        {"open poly", [&](fw::DrawNode* n) { n->drawPoly(square, 4, false, white); }, 18},
        {"solid poly", [&](fw::DrawNode* n) { n->drawSolidPoly(square, 4, white); }, 6},
        {"polygon with border", [&](fw::DrawNode* n) { n->drawPolygon(square, 4, white, 1.0f, white); },
         6 + 4 * 6 + 4 * 8 * 3},
        {"too few points", [&](fw::DrawNode* n) { n->drawSolidPoly(square, 2, white); }, 0},
        {"solid circle",
         [&](fw::DrawNode* n) {
             n->drawSolidCircle({0, 0}, 5, 0, 16, white);
         },
         16 * 3},
        {"circle outline",
         [&](fw::DrawNode* n) {
             n->drawCircle({0, 0}, 5, 0, 16, true, white);
         },
         17 * 6},
        {"triangle",
         [&](fw::DrawNode* n) {
             n->drawTriangle({0, 0}, {1, 0}, {0, 1}, white);
         },
         3},
        {"segment",
         [&](fw::DrawNode* n) {
             n->drawSegment({0, 0}, {10, 0}, 2, white);
         },
         6 + 2 * 12 * 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        // Shapes add up in a node, so each case gets a new one.
        fw::DrawNode* node = fw::DrawNode::create();
        c.draw(node);
        EXPECT_EQ(node->getVertices().size(), c.vertices);
    }
}

TEST_F(DrawNodeTest, ColoursArePremultipliedAndClearForgetsShapes)
{
    fw::DrawNode* node = fw::DrawNode::create();
    node->drawSolidRect({0, 0}, {10, 10}, fw::Color4F(1.0f, 0.5f, 0.0f, 0.5f));
    ASSERT_EQ(node->getVertices().size(), 6u);
    // Each colour channel is multiplied by the alpha of 0.5 and scaled to 255: red gives 127.5,
    // rounded to 128, and green 0.5 * 0.5 * 255 = 63.75, rounded to 64.
    EXPECT_EQ(node->getVertices()[0].colors, fw::Color4B(128, 64, 0, 128));
    EXPECT_EQ(node->getVertices()[2].vertices, fw::Vec3(10, 10, 0));
    node->clear();
    EXPECT_TRUE(node->getVertices().empty());
    fw::Renderer renderer;
    // Drawing an emptied node must add no command at all, not even one without vertices.
    node->draw(&renderer, fw::Mat4::IDENTITY, 0);
    renderer.render();
    EXPECT_TRUE(renderer.getRecordedCommands().empty());
}

TEST_F(DrawNodeTest, LargeDrawingsAreSplitIntoCommandsThatFit)
{
    fw::DrawNode* node = fw::DrawNode::create();
    // 12,000 rectangles = 72,000 vertices: more than 16-bit indices reach.
    for (int i = 0; i < 12000; ++i)
        node->drawSolidRect({0, 0}, {1, 1}, fw::Color4F(1, 1, 1, 1));
    fw::Renderer renderer;
    node->draw(&renderer, fw::Mat4::IDENTITY, 0);
    renderer.render();
    const auto& records = renderer.getRecordedCommands();
    // A 16-bit index can address 65,536 vertices, so 72,000 need two commands. The test fixes
    // their sum but not where the split falls.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].vertexCount + records[1].vertexCount, 72000);
    EXPECT_EQ(renderer.getDrawnVertices(), 72000u);
    EXPECT_EQ(renderer.getDrawnBatches(), 2u);
}

} // namespace
