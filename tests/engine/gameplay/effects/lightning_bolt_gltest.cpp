// Lightning bolts in a real window (Xvfb, Mesa's software GL): a bolt joins the two nodes it
// was set between, leaves the vertex attribute arrays as it found them so that a sprite
// drawn after it still shows, draws nothing (and makes no GL buffers) at opacity 0, and is
// not made from shaders that do not compile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/data/random.h"
#include "engine/gameplay/effects/lightning_bolt.h"
#include "engine/gameplay/effects/lightning_mesh.h"
#include "engine/sample_window_fixture.h"
#include "framework/base/log_capture.h"
#include "framework/render/gl_state_cache.h"
#include "framework/render/screen_capture.h"
#include "framework/scene/scene.h"
#include "framework/scene/sprite.h"

namespace {

using vyktest::Rgb;

// Opens a window scene with two nodes at the same height, 600 points apart, and reads back pixels
// at scene points to see where a bolt's light falls. The tests that draw hang the bolt under one
// node, aim it at the other through SetEndpoints, and then look at the frame. SetUp must have put
// both nodes in the scene before a bolt is aimed, since its end is worked out from where they
// stand. The last test stops at creation and looks at the log instead.
class LightningBoltGL : public vyktest::SampleWindowTest
{
protected:
    void SetUp() override
    {
        vyktest::SampleWindowTest::SetUp();
        // The bends are random, so a fixed seed keeps the pixels read below the same from run to
        // run.
        vykutils_RandomSeed(5);
        scene = fw::Scene::create();
        fw::Director::getInstance()->runWithScene(scene);
        from = fw::Node::create();
        from->setPosition(fw::Vec2(300, 400));
        to = fw::Node::create();
        to->setPosition(fw::Vec2(900, 400));
        scene->addChild(from);
        scene->addChild(to);
        fw::Director::getInstance()->mainLoop();
    }

    void draw()
    {
        fw::Renderer* renderer = fw::Director::getInstance()->getRenderer();
        renderer->clear();
        scene->render(renderer, &fw::Mat4::IDENTITY, nullptr, 1);
        // glGetError also reports an error left by earlier GL calls since the last query, so a
        // failure here may come from before this frame.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // A plain sum over the channels: black gives 0, and a threshold of 300 asks for an average of
    // 100 per channel whatever the hue.
    static int brightness(const Rgb& colour) { return colour.r + colour.g + colour.b; }

    static bool attributeEnabled(GLuint attribute)
    {
        GLint enabled = 0;
        glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        return enabled != 0;
    }

    fw::Scene* scene = nullptr;
    fw::Node* from = nullptr;
    fw::Node* to = nullptr;
};

TEST_F(LightningBoltGL, BoltJoinsItsTwoNodes)
{
    ClightningBoltSprite* bolt = ClightningBoltSprite::create();
    ASSERT_NE(bolt, nullptr);
    from->addChild(bolt);
    // With zero offsets the bolt starts on its parent and ends on the target as the parent sees
    // it: (900 - 300, 400 - 400) = (600, 0).
    bolt->SetEndpoints(fw::Vec2(), fw::Vec2(), false, to);
    draw();
    fw::utils::captureScreen(std::string(VYK_BUILD_DIR) + "/lightning_bolt.png");
    EXPECT_GT(brightness(pixel(pixelOf(scene, fw::Vec2(300, 400)))), 300) << "at the start node";
    EXPECT_GT(brightness(pixel(pixelOf(scene, fw::Vec2(900, 400)))), 300) << "at the target node";
    EXPECT_EQ(brightness(pixel(pixelOf(scene, fw::Vec2(600, 100)))), 0) << "far below the bolt";
    EXPECT_EQ(brightness(pixel(pixelOf(scene, fw::Vec2(100, 400)))), 0) << "before the start";
    // Along the way the stroke crosses every column within the jitter's reach.
    for (float x : {400.0f, 600.0f, 800.0f}) {
        int brightest = 0;
        // One probe at y = 400 could miss the stroke, since the first split alone may move the
        // midpoint by 0.14 * 600 = 84 points. The scan looks 150 points to either side.
        for (float y = 250; y <= 550; y += 2)
            brightest = std::max(brightest, brightness(pixel(pixelOf(scene, fw::Vec2(x, y)))));
        EXPECT_GT(brightest, 300) << x;
    }
}

TEST_F(LightningBoltGL, AttributeArraysComeBackAndALaterSpriteStillDraws)
{
    ClightningBoltSprite* bolt = ClightningBoltSprite::create();
    ASSERT_NE(bolt, nullptr);
    from->addChild(bolt);
    bolt->SetEndpoints(fw::Vec2(), fw::Vec2(), false, to);
    fw::Sprite* sun = fw::Sprite::create("img/sun.png");
    ASSERT_NE(sun, nullptr);
    sun->setPosition(fw::Vec2(640, 700));
    sun->setGlobalZOrder(1);
    scene->addChild(sun);

    fw::Director::getInstance()->getRenderer()->clear();
    // Both starting states are needed: a bolt that left the arrays disabled would pass with false
    // alone, and one that left them enabled would pass with true alone.
    for (bool enabledBefore : {false, true}) {
        for (GLuint attribute : {0u, 1u, 2u})
            enabledBefore ? glEnableVertexAttribArray(attribute) : glDisableVertexAttribArray(attribute);
        // The calls above went straight to GL, past the state cache, so its record has to be
        // dropped before the bolt relies on it.
        fw::GL::invalidateStateCache();
        bolt->visit(fw::Director::getInstance()->getRenderer(), fw::Mat4::IDENTITY, 0);
        fw::Director::getInstance()->getRenderer()->render();
        for (GLuint attribute : {0u, 1u, 2u})
            EXPECT_EQ(attributeEnabled(attribute), enabledBefore) << attribute;
    }
    draw();
    EXPECT_GT(brightness(pixel(pixelOf(scene, fw::Vec2(640, 700)))), 100) << "the sun after the bolt";
    // Proves that the bolt really drew; otherwise unchanged arrays would show nothing.
    EXPECT_TRUE(bolt->GetVBO()->HasBuffers());
}

TEST_F(LightningBoltGL, FadedBoltDrawsNothingAndMakesNoBuffers)
{
    ClightningBoltSprite* bolt = ClightningBoltSprite::create();
    ASSERT_NE(bolt, nullptr);
    from->addChild(bolt);
    bolt->SetEndpoints(fw::Vec2(), fw::Vec2(), false, to);
    bolt->setOpacity(0);
    draw();
    EXPECT_FALSE(bolt->GetVBO()->HasBuffers());
    EXPECT_EQ(brightness(pixel(pixelOf(scene, fw::Vec2(300, 400)))), 0);
    EXPECT_EQ(brightness(pixel(pixelOf(scene, fw::Vec2(900, 400)))), 0);
}

TEST_F(LightningBoltGL, ShadersThatDoNotCompileMakeNoBolt)
{
    const std::string scratch = ::testing::TempDir() + "/bolt_broken/";
    ASSERT_EQ(std::system(("rm -rf " + scratch + " && mkdir -p " + scratch + "shaders").c_str()), 0);
    ASSERT_EQ(std::system(("printf 'void main() { gl_Position = nonsense; }' > " + scratch +
                           "shaders/lightningBolt.vsh")
                              .c_str()),
              0);
    // The second argument puts the scratch folder in front, so its vertex shader, with an
    // undeclared name in it, is found before the real one.
    fw::FileUtils::getInstance()->addSearchPath(scratch, true);
    fw::LogCapture log;
    EXPECT_EQ(ClightningBoltSprite::create(), nullptr);
    EXPECT_EQ(
        log.count("Lightning shaders shaders/lightningBolt.vsh, shaders/lightningBolt.fsh do not build"), 1u);
}

} // namespace
