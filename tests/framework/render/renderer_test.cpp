// Renderer without a GL context: ordering by global z and arrival, batching into draw calls,
// groups, custom commands, vertex transformation and bad commands.
#include "framework/render/glprogram.h"
#include "framework/render/glprogram_state.h"
#include "framework/render/renderer.h"
#include "framework/render/texture2d.h"
#include "render_fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using fw::RenderCommand;
using Type = fw::RenderCommand::Type;

// Drives a Renderer that has no GL context with hand-built commands and checks the records,
// draw-call indices, counters and vertices left behind by render(). The fixture supplies two
// textures, one program state and a 10 x 10 quad, so commands made from them differ only in what a
// test varies: z, texture, blend function or matrix. Tests queue with addCommand(), call render(),
// then read the results, which describe that last render alone. Commands are passed as plain
// pointers, so the test owns them. Group queue ids are checked separately, without a renderer.
class RendererTest : public ::testing::Test
{
protected:
    RendererTest()
    {
        // Four opaque white pixels of four bytes each, which fills the 2 x 2 size given to
        // initWithData().
        const unsigned char pixels[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                          255, 255, 255, 255, 255, 255, 255, 255};
        // Both textures have the same content; batching has to tell them apart as objects. Each is
        // created with new, and the destructor gives that reference back with release().
        for (auto& texture : textures) {
            texture = new fw::Texture2D();
            texture->initWithData(pixels, 2, 2);
        }
        // One state serves all the quads, so the program never causes a batch to split in these
        // tests.
        state = fw::GLProgramState::getOrCreateWithGLProgramName(
            fw::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
        // A square with its bottom-left corner at the origin, which makes transformed corners easy
        // to work out by hand: moving it by (0, 200) puts the top-right corner at (10, 210).
        quad.bl.vertices = fw::Vec3(0, 0, 0);
        quad.br.vertices = fw::Vec3(10, 0, 0);
        quad.tl.vertices = fw::Vec3(0, 10, 0);
        quad.tr.vertices = fw::Vec3(10, 10, 0);
    }
    ~RendererTest() override
    {
        for (auto* texture : textures)
            texture->release();
    }

    // Builds a one-quad command at the given z with textures[texture]. The defaults let two calls
    // with the same texture merge, so a test passes only the argument it wants to differ. The
    // fixture keeps ownership; the returned pointer is valid until the test ends.
    fw::QuadCommand* quadCommand(float z, int texture, const fw::Mat4& mv = fw::Mat4::IDENTITY,
                                 fw::BlendFunc blend = fw::BlendFunc::ALPHA_PREMULTIPLIED)
    {
        quads.push_back(std::make_unique<fw::QuadCommand>());
        quads.back()->init(z, textures[texture], state, blend, &quad, 1, mv);
        return quads.back().get();
    }

    fw::Renderer renderer;
    fw::Texture2D* textures[2] = {};
    fw::GLProgramState* state = nullptr;
    fw::V3F_C4B_T2F_Quad quad;
    // Holds pointers rather than commands, so that growth of the vector does not move a command
    // whose address was already given to the renderer.
    std::vector<std::unique_ptr<fw::QuadCommand>> quads;
};

// initGLView() may be called with no context present; it must leave the renderer headless instead
// of switching it to GL drawing.
TEST_F(RendererTest, NewRendererIsHeadlessAndStaysSoWithoutAContext)
{
    EXPECT_TRUE(renderer.isHeadless());
    renderer.initGLView();
    EXPECT_TRUE(renderer.isHeadless());
}

TEST_F(RendererTest, SortsByGlobalZThenArrival)
{
    // Each z appears twice with other values in between, so the sort has to be stable as well as
    // correct.
    const float zs[] = {1.0f, -1.0f, 0.0f, 0.0f, -1.0f, 1.0f};
    std::vector<fw::QuadCommand*> added;
    for (float z : zs) {
        // Alternating textures, so every command is its own draw call and its call index
        // shows where it went.
        added.push_back(quadCommand(z, static_cast<int>(added.size() % 2)));
        renderer.addCommand(added.back());
    }
    renderer.render();
    const auto& records = renderer.getRecordedCommands();
    ASSERT_EQ(records.size(), 6u);
    // Expected order: arrivals 1 and 4 (z -1), 2 and 3 (z 0), 0 and 5 (z 1).
    const int expectedArrival[] = {1, 4, 2, 3, 0, 5};
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].globalOrder, zs[expectedArrival[i]]);
        // Equal z values look the same in globalOrder, so the texture tells a pair apart: arrivals
        // 1 and 4 both have z -1 but use textures 1 and 0, and swapping them would fail here.
        EXPECT_EQ(records[i].texture, textures[expectedArrival[i] % 2]);
    }
}

TEST_F(RendererTest, MergesRunsOfCompatibleCommandsIntoOneDrawCall)
{
    struct Case
    {
        const char* name;
        std::vector<int> textures;          // per command; -1 = a custom command
        std::vector<int> expectedDrawCalls; // per command record
        std::size_t expectedBatches;
    };
    // Only neighbours merge. In the second case the last quad returns to texture 0 but gets draw
    // call 2, because joining call 0 would draw it before the texture 1 quad. In the third, the
    // custom command has no draw-call index (-1) and is not counted as a batch, yet it separates
    // two quads that would otherwise merge.
    const Case cases[] = {
        {"one texture", {0, 0, 0, 0}, {0, 0, 0, 0}, 1},
        {"texture change splits", {0, 0, 1, 0}, {0, 0, 1, 2}, 3},
        {"custom command splits", {0, -1, 0}, {0, -1, 1}, 2},
    };
    // The same renderer runs all the cases, so this also checks that draw-call indices and the
    // batch count start again from 0 at each render().
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared outside the inner loop so that the custom commands outlive render().
        std::vector<std::unique_ptr<fw::CustomCommand>> customs;
        for (int texture : c.textures) {
            if (texture < 0) {
                customs.push_back(std::make_unique<fw::CustomCommand>());
                // The same z as the quads, so arrival order alone puts the custom command between
                // them.
                customs.back()->init(0.0f);
                renderer.addCommand(customs.back().get());
            } else {
                renderer.addCommand(quadCommand(0.0f, texture));
            }
        }
        renderer.render();
        const auto& records = renderer.getRecordedCommands();
        ASSERT_EQ(records.size(), c.expectedDrawCalls.size());
        for (std::size_t i = 0; i < records.size(); ++i)
            EXPECT_EQ(records[i].drawCall, c.expectedDrawCalls[i]) << i;
        EXPECT_EQ(renderer.getDrawnBatches(), c.expectedBatches);
    }
}

// Texture, program and z are equal here, which leaves the blend function as the only possible
// reason for two batches.
TEST_F(RendererTest, BlendFunctionSplitsBatches)
{
    renderer.addCommand(quadCommand(0.0f, 0));
    renderer.addCommand(quadCommand(0.0f, 0, fw::Mat4::IDENTITY, fw::BlendFunc::ADDITIVE));
    renderer.render();
    EXPECT_EQ(renderer.getDrawnBatches(), 2u);
}

// A group sorts its own queue and is drawn as a unit at its own z. The inner quad with z 5
// therefore still comes before the outer quad with z 1.
TEST_F(RendererTest, GroupQueueIsDrawnAtTheGroupsPlace)
{
    fw::GroupCommand group;
    group.init(0.0f);
    renderer.addCommand(quadCommand(-1.0f, 0));
    renderer.addCommand(&group);
    // From here until popGroup(), addCommand() fills the group's queue. The group command itself
    // is added before the push, so it lands in the outer queue and marks the place where the inner
    // one is drawn.
    renderer.pushGroup(group.getRenderQueueID());
    renderer.addCommand(quadCommand(5.0f, 1));
    renderer.addCommand(quadCommand(-5.0f, 1));
    renderer.popGroup();
    renderer.addCommand(quadCommand(1.0f, 0));
    renderer.render();

    const auto& records = renderer.getRecordedCommands();
    ASSERT_EQ(records.size(), 5u);
    const struct
    {
        Type type;
        float z;
        int depth;
    } expected[] = {{Type::QUAD_COMMAND, -1.0f, 0},
                    {Type::GROUP_COMMAND, 0.0f, 0},
                    {Type::QUAD_COMMAND, -5.0f, 1},
                    {Type::QUAD_COMMAND, 5.0f, 1},
                    {Type::QUAD_COMMAND, 1.0f, 0}};
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].type, expected[i].type);
        EXPECT_EQ(records[i].globalOrder, expected[i].z);
        EXPECT_EQ(records[i].groupDepth, expected[i].depth);
    }
    // The group's two quads share a texture and merge, but not with the commands around it.
    EXPECT_EQ(renderer.getDrawnBatches(), 3u);
}

TEST_F(RendererTest, HeadlessNeverRunsCustomCommands)
{
    bool ran = false;
    fw::CustomCommand custom;
    custom.init(0.0f);
    // Set so that a call would be noticed; the command must still leave a record although its
    // function is skipped.
    custom.func = [&ran] { ran = true; };
    renderer.addCommand(&custom);
    renderer.render();
    EXPECT_FALSE(ran);
    ASSERT_EQ(renderer.getRecordedCommands().size(), 1u);
    EXPECT_EQ(renderer.getRecordedCommands()[0].type, Type::CUSTOM_COMMAND);
    // Nothing uploaded and no program built: no GL was reached.
    EXPECT_FALSE(textures[0]->isUploaded());
    EXPECT_EQ(state->getGLProgram()->getProgram(), 0u);
}

TEST_F(RendererTest, VerticesAreTransformedIntoWorldSpace)
{
    fw::Mat4 mv;
    fw::Mat4::createTranslation(100.0f, 50.0f, 0.0f, &mv);
    // The scale is applied to a point before the translation: (10, 10) becomes (20, 30) and then
    // (120, 80). The opposite order would give (220, 180).
    mv.scale(2.0f, 3.0f, 1.0f);
    renderer.addCommand(quadCommand(0.0f, 0));
    renderer.addCommand(quadCommand(0.0f, 0, mv));
    renderer.render();
    const fw::V3F_C4B_T2F* verts = renderer.getLastBatchVertexData();
    // The two quads merge, so the last batch holds both: vertices 0 to 3 belong to the first and 4
    // to 7 to the second. Within each quad, index 2 is the top-right corner.
    ASSERT_EQ(renderer.getLastBatchVertexCount(), 8u);
    // Second quad's top-right corner (10, 10) -> (100 + 20, 50 + 30).
    EXPECT_EQ(verts[4 + 2].vertices, fw::Vec3(120.0f, 80.0f, 0.0f));
    EXPECT_EQ(verts[0 + 2].vertices, fw::Vec3(10.0f, 10.0f, 0.0f));
    EXPECT_EQ(renderer.getDrawnVertices(), 8u);
}

TEST_F(RendererTest, QuadCommandIsTakenInFullWhenAdded)
{
    // One command object, re-filled right after it was added (as a node's stack command would
    // be reused by the next node): each addition keeps what the command held at that moment.
    fw::QuadCommand command;
    fw::Mat4 first;
    fw::Mat4::createTranslation(100.0f, 0.0f, 0.0f, &first);
    command.init(0.0f, textures[0], state, fw::BlendFunc::ALPHA_PREMULTIPLIED, &quad, 1, first);
    renderer.addCommand(&command);
    fw::Mat4 second;
    fw::Mat4::createTranslation(0.0f, 200.0f, 0.0f, &second);
    // Changes z, texture, blend function and matrix together, so each of them is shown to have
    // been kept per addition.
    command.init(1.0f, textures[1], state, fw::BlendFunc::ADDITIVE, &quad, 1, second);
    renderer.addCommand(&command);
    // Filled again but not added. If render() read the command object itself, the records would
    // show z 2 and no texture.
    command.init(2.0f, nullptr, nullptr, fw::BlendFunc::DISABLE, nullptr, 0, fw::Mat4::IDENTITY);
    renderer.render();

    const auto& records = renderer.getRecordedCommands();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].texture, textures[0]);
    EXPECT_EQ(records[0].globalOrder, 0.0f);
    EXPECT_EQ(records[1].texture, textures[1]);
    EXPECT_EQ(records[1].blendFunc, fw::BlendFunc::ADDITIVE);
    EXPECT_EQ(renderer.getDrawnBatches(), 2u);
    ASSERT_EQ(renderer.getLastBatchVertexCount(), 4u);
    // The last batch is the second addition alone, so its top-right corner is (10, 10) moved by
    // (0, 200).
    EXPECT_EQ(renderer.getLastBatchVertexData()[2].vertices, fw::Vec3(10.0f, 210.0f, 0.0f));

    // The records describe the last frame only, however often they are asked for.
    renderer.addCommand(quadCommand(0.0f, 0));
    renderer.render();
    EXPECT_EQ(renderer.getRecordedCommands().size(), 1u);
    EXPECT_EQ(renderer.getRecordedCommands().size(), 1u);
    // Rendering with nothing queued must also clear the records of the frame before.
    renderer.render();
    EXPECT_TRUE(renderer.getRecordedCommands().empty());
}

TEST_F(RendererTest, QueuesAreEmptiedAfterRenderAndClean)
{
    renderer.addCommand(quadCommand(0.0f, 0));
    renderer.render();
    EXPECT_EQ(renderer.getRecordedCommands().size(), 1u);
    renderer.render();
    EXPECT_TRUE(renderer.getRecordedCommands().empty());

    renderer.addCommand(quadCommand(0.0f, 0));
    // clean() drops what is queued without drawing it, so the render() that follows finds nothing.
    renderer.clean();
    renderer.render();
    EXPECT_TRUE(renderer.getRecordedCommands().empty());
    EXPECT_EQ(renderer.getDrawnBatches(), 0u);
}

TEST_F(RendererTest, CommandWithOutOfRangeIndexIsSkippedWithALogLine)
{
    rendertest::LogCatcher log;
    const fw::V3F_C4B_T2F verts[3] = {};
    // With three vertices the valid indices are 0 to 2, so 7 points past the end.
    const unsigned short badIndices[3] = {0, 1, 7};
    fw::Triangles triangles;
    triangles.verts = verts;
    triangles.vertCount = 3;
    triangles.indices = badIndices;
    triangles.indexCount = 3;
    fw::TrianglesCommand bad;
    // Uses the same texture, state and blend function as the quads around it, so none of these can
    // split the batch.
    bad.init(0.0f, textures[0], state, fw::BlendFunc::ALPHA_PREMULTIPLIED, triangles, fw::Mat4::IDENTITY);

    renderer.addCommand(quadCommand(0.0f, 0));
    renderer.addCommand(&bad);
    renderer.addCommand(quadCommand(0.0f, 0));
    renderer.render();

    EXPECT_TRUE(log.contains("indexes vertex 7"));
    const auto& records = renderer.getRecordedCommands();
    ASSERT_EQ(records.size(), 3u);
    // The bad command keeps its record, with -1 for no draw call. It does not break the run
    // either: the quads on both sides share one batch, and only their 2 x 4 vertices are counted.
    EXPECT_EQ(records[1].drawCall, -1);
    EXPECT_EQ(renderer.getDrawnBatches(), 1u);
    EXPECT_EQ(renderer.getDrawnVertices(), 8u);
}

TEST_F(RendererTest, BatchesSplitWhenTheVertexBufferIsFull)
{
    // 20,000 quads of one texture need 80,000 vertices: more than one 16-bit-indexed buffer.
    std::vector<fw::V3F_C4B_T2F_Quad> many(20000, quad);
    fw::QuadCommand first, second;
    // Each command brings 40,000 vertices and fits a buffer alone; the second no longer fits
    // behind the first, since 16-bit indices reach only 65,536 vertices.
    first.init(0.0f, textures[0], state, fw::BlendFunc::ALPHA_PREMULTIPLIED, many.data(), 10000,
               fw::Mat4::IDENTITY);
    second.init(0.0f, textures[0], state, fw::BlendFunc::ALPHA_PREMULTIPLIED, many.data() + 10000, 10000,
                fw::Mat4::IDENTITY);
    renderer.addCommand(&first);
    renderer.addCommand(&second);
    renderer.render();
    EXPECT_EQ(renderer.getDrawnBatches(), 2u);
    EXPECT_EQ(renderer.getDrawnVertices(), 80000u);
}

TEST_F(RendererTest, RunsOfSmallQuadCommandsKeepArrivalOrderAndOneRecordEach)
{
    // Same texture throughout, so only the order of the vertices in the one batch shows where
    // each command went: command i is moved by (100 * i, 0).
    const float zs[] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    for (std::size_t i = 0; i < 6; ++i) {
        fw::Mat4 mv;
        fw::Mat4::createTranslation(100.0f * static_cast<float>(i), 0.0f, 0.0f, &mv);
        renderer.addCommand(quadCommand(zs[i], 0, mv));
    }
    renderer.render();
    const auto& records = renderer.getRecordedCommands();
    ASSERT_EQ(records.size(), 6u);
    // Arrivals 1, 2, 4 and 5 have z 0 and come first, followed by 0 and 3 with z 1.
    const int expectedArrival[] = {1, 2, 4, 5, 0, 3};
    const fw::V3F_C4B_T2F* verts = renderer.getLastBatchVertexData();
    ASSERT_EQ(renderer.getLastBatchVertexCount(), 24u);
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].globalOrder, zs[expectedArrival[i]]);
        EXPECT_EQ(records[i].vertexCount, 4);
        EXPECT_EQ(records[i].indexCount, 6);
        EXPECT_EQ(records[i].drawCall, 0);
        // The first vertex of a quad has x 0 before the move, so its x names the command: record 2
        // is arrival 4, and vertex 8 must be at x 400.
        EXPECT_EQ(verts[i * 4].vertices.x, 100.0f * static_cast<float>(expectedArrival[i]));
    }
    EXPECT_EQ(renderer.getDrawnBatches(), 1u);
}

TEST_F(RendererTest, RunOfQuadCommandsSplitsAtTheFullBufferCommandByCommand)
{
    // 20,000 one-quad commands: the first 16,384 fill one buffer, the rest go to a second.
    std::vector<std::unique_ptr<fw::QuadCommand>> commands;
    for (int i = 0; i < 20000; ++i) {
        fw::Mat4 mv;
        // The offset equals the command's index, so a vertex read back later shows which command
        // it came from.
        fw::Mat4::createTranslation(static_cast<float>(i), 0.0f, 0.0f, &mv);
        commands.push_back(std::make_unique<fw::QuadCommand>());
        commands.back()->init(0.0f, textures[0], state, fw::BlendFunc::ALPHA_PREMULTIPLIED, &quad, 1, mv);
        renderer.addCommand(commands.back().get());
    }
    renderer.render();
    const auto& records = renderer.getRecordedCommands();
    ASSERT_EQ(records.size(), 20000u);
    // VBO_SIZE counts vertices, and a quad takes four of them.
    const std::size_t perBuffer = fw::Renderer::VBO_SIZE / 4;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].drawCall != (i < perBuffer ? 0 : 1)) {
            ADD_FAILURE() << "record " << i << " in draw call " << records[i].drawCall;
            // Stops at the first wrong record, since one shift could otherwise report thousands of
            // failures.
            break;
        }
    }
    EXPECT_EQ(renderer.getDrawnBatches(), 2u);
    EXPECT_EQ(renderer.getDrawnVertices(), 80000u);
    // The second buffer gets the remaining 3,616 quads, or 14,464 vertices, and its first vertex
    // must come from command 16,384: nothing is lost or repeated at the split.
    ASSERT_EQ(renderer.getLastBatchVertexCount(), 80000u - perBuffer * 4);
    EXPECT_EQ(renderer.getLastBatchVertexData()[0].vertices.x, static_cast<float>(perBuffer));
}

TEST(GroupCommandTest, QueueIdsAreUniqueWhileAliveAndReused)
{
    int freedId = 0;
    {
        fw::GroupCommand a;
        fw::GroupCommand b;
        EXPECT_NE(a.getRenderQueueID(), b.getRenderQueueID());
        EXPECT_NE(a.getRenderQueueID(), 0);
        // Both ids are given back when the block ends and the two groups are destroyed.
        freedId = b.getRenderQueueID();
    }
    fw::GroupCommand c;
    fw::GroupCommand d;
    // Accepts the freed id in either new group, so the test does not depend on the order in which
    // ids are reused.
    EXPECT_TRUE(c.getRenderQueueID() == freedId || d.getRenderQueueID() == freedId);
}

} // namespace
