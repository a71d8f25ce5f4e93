// The pixel test's scene drawn headless: the commands it records, with no GL call (no
// texture is uploaded, no program built, no custom command run).
#include "framework/render/glprogram.h"
#include "framework/render/glprogram_cache.h"
#include "framework/render/glprogram_state.h"
#include "framework/render/renderer.h"
#include "framework/render/texture2d.h"
#include "framework/runtime/director.h"
#include "render_fixtures.h"
#include "render_scene.h"
#include "support/headless_director.h"

#include <gtest/gtest.h>

namespace {

using Type = fw::RenderCommand::Type;

class RenderSceneTest : public fwtest::HeadlessDirectorTest
{
protected:
    RenderSceneTest() { headless.view()->setDesignResolutionSize(320, 240, fw::ResolutionPolicy::SHOW_ALL); }
    rendertest::CacheReset caches;
    rendertest::RenderFiles files;
};

TEST_F(RenderSceneTest, SceneRecordsItsCommandsInDrawOrder)
{
    rendertest::TestScene s = rendertest::buildTestScene();
    fw::Director* director = headless.director();
    director->runWithScene(s.scene);
    headless.frame();

    fw::Renderer* renderer = director->getRenderer();
    ASSERT_TRUE(renderer->isHeadless());
    const auto& records = renderer->getRecordedCommands();
    const struct
    {
        Type type;
        int depth;
        fw::Texture2D* texture;
    } expected[] = {
        {Type::QUAD_COMMAND, 0, nullptr},             // background
        {Type::QUAD_COMMAND, 0, s.red->getTexture()}, // red
        {Type::QUAD_COMMAND, 0, s.red->getTexture()}, // green
        {Type::TRIANGLES_COMMAND, 0, nullptr},        // yellow box
        {Type::GROUP_COMMAND, 0, nullptr},            // shape clip
        {Type::CUSTOM_COMMAND, 1, nullptr},
        {Type::TRIANGLES_COMMAND, 1, nullptr}, // stencil rectangle
        {Type::CUSTOM_COMMAND, 1, nullptr},
        {Type::QUAD_COMMAND, 1, s.red->getTexture()}, // clipped green
        {Type::CUSTOM_COMMAND, 1, nullptr},
        {Type::GROUP_COMMAND, 0, nullptr}, // alpha clip
        {Type::CUSTOM_COMMAND, 1, nullptr},
        {Type::QUAD_COMMAND, 1, nullptr}, // mask sprite (texture checked below)
        {Type::CUSTOM_COMMAND, 1, nullptr},
        {Type::QUAD_COMMAND, 1, s.red->getTexture()}, // clipped red
        {Type::CUSTOM_COMMAND, 1, nullptr},
        {Type::QUAD_COMMAND, 0, nullptr}, // bitmap label (font page)
        {Type::QUAD_COMMAND, 0, s.ttfLabel->getTextTexture()},
    };
    ASSERT_EQ(records.size(), sizeof(expected) / sizeof(expected[0]));
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].type, expected[i].type);
        EXPECT_EQ(records[i].groupDepth, expected[i].depth);
        if (expected[i].texture) {
            EXPECT_EQ(records[i].texture, expected[i].texture);
        }
    }
    // The two atlas sprites went out in one draw call.
    EXPECT_EQ(records[1].drawCall, records[2].drawCall);
    EXPECT_NE(records[1].drawCall, records[0].drawCall);
    // The mask stencil draws with the alpha-test program.
    EXPECT_EQ(records[12].programState->getGLProgram(),
              fw::GLProgramCache::getInstance()->getGLProgram(
                  fw::GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV));

    // No GL was touched.
    for (const fw::RenderRecord& record : records) {
        if (record.texture) {
            EXPECT_FALSE(record.texture->isUploaded());
        }
        if (record.programState) {
            EXPECT_EQ(record.programState->getGLProgram()->getProgram(), 0u);
        }
    }
    // Draw calls: background, sprites, box, stencil, green, mask, red, bitmap label, TTF label.
    EXPECT_EQ(renderer->getDrawnBatches(), 9u);
}

TEST_F(RenderSceneTest, InvisibleNodesRecordNothing)
{
    rendertest::TestScene s = rendertest::buildTestScene();
    for (fw::Node* node : {static_cast<fw::Node*>(s.background), static_cast<fw::Node*>(s.red),
                           static_cast<fw::Node*>(s.green), static_cast<fw::Node*>(s.box),
                           static_cast<fw::Node*>(s.shapeClip), static_cast<fw::Node*>(s.alphaClip),
                           static_cast<fw::Node*>(s.bitmapLabel), static_cast<fw::Node*>(s.ttfLabel)}) {
        node->setVisible(false);
    }
    headless.director()->runWithScene(s.scene);
    headless.frame();
    EXPECT_TRUE(headless.director()->getRenderer()->getRecordedCommands().empty());
}

} // namespace
