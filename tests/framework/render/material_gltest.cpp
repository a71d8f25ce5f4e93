// Materials in a real window (Xvfb, Mesa's software GL): a sprite drawn with a pass's
// program state shows the pass's shader with the file's number and vector uniforms and its
// sampler texture; binding a pass applies its render state; a shader that does not compile
// gives no material.
#include "framework/base/autorelease_pool.h"
#include "framework/base/color.h"
#include "framework/render/gl_state_cache.h"
#include "framework/render/glprogram.h"
#include "framework/render/glprogram_state.h"
#include "framework/render/material.h"
#include "framework/render/pass.h"
#include "framework/render/technique.h"
#include "framework/runtime/director.h"
#include "framework/scene/scene.h"
#include "framework/scene/sprite.h"
#include "render_fixtures.h"
#include "support/gl_window_fixture.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using fwtest::Rgb;

// Loads a material from files and looks at its effect through GL itself: pixels read back from a
// drawn frame, or state queried after a bind. One window serves the whole suite, while the files
// and the Director are made anew in SetUp(), before a test loads the material that names those
// files. Because the context lives on into the next test, a test that changes GL state has to put
// it back. The shaders use CC_PMatrix and CC_Texture0 without declaring them, so building the
// program has to supply both.
const char* const TINT_VERTEX = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main()
{
    gl_Position = CC_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// Every uniform kind a file can give takes part in the colour.
const char* const TINT_FRAGMENT = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform float u_gain;
uniform vec2 u_add;
uniform vec3 u_mix;
uniform vec4 u_tint;
uniform sampler2D u_mask;
void main()
{
    vec4 base = texture2D(CC_Texture0, v_texCoord) * v_fragmentColor;
    vec4 mask = texture2D(u_mask, v_texCoord);
    gl_FragColor = vec4(base.rgb * u_tint.rgb * mask.rgb * u_gain + vec3(u_add, 0.0) + u_mix, 1.0);
}
)";

// The values act on different channels so that a lost uniform shows in the pixels: u_add lifts
// green, u_mix lifts red, u_tint removes green and u_gain halves the product. The number of values
// matches the uniform's size, from one for a float to four for a vec4. The passes of the second
// technique have no shader and are there for their render state.
const char* const TINT_MATERIAL = R"(
material tinted
{
    technique tint
    {
        pass
        {
            shader
            {
                vertexShader = tint.vsh
                fragmentShader = tint.fsh
                u_gain = 0.5
                u_add = 0, 0.25
                u_mix = 0.25, 0, 0
                u_tint = 1, 0, 1, 1
                sampler u_mask
                {
                    path = halves.png
                    minFilter = NEAREST
                    magFilter = NEAREST
                }
            }
        }
    }
    technique states
    {
        renderState
        {
            depthTest = true
            depthFunc = LEQUAL
            cullFace = true
        }
        pass quiet
        {
            renderState
            {
                blend = false
                cullFaceSide = FRONT
                depthWrite = true
            }
        }
        pass additive
        {
            renderState
            {
                blendSrc = ONE
                blendDst = ONE
            }
        }
    }
}
)";

class MaterialGLTest : public fwtest::GLWindowTest
{
protected:
    // Runs once, before the first test of the suite; SetUp() checks the outcome, so without a
    // window each test stops with a message.
    static void SetUpTestSuite() { openWindow("material_gltest"); }

    void SetUp() override
    {
        ASSERT_NE(view, nullptr) << "no GL window: run the gl tests under xvfb-run";
        director = startDirector();
        // A headless renderer draws nothing, so the pixels read back would have no meaning.
        ASSERT_FALSE(renderer->isHeadless());
        renderer->setClearColor(fw::Color4F(0.0f, 0.0f, 0.0f, 1.0f));
        rendertest::writeText(files.path("tint.vsh"), TINT_VERTEX);
        rendertest::writeText(files.path("tint.fsh"), TINT_FRAGMENT);
        rendertest::writeText(files.path("tinted.material"), TINT_MATERIAL);
        rendertest::writePng(files.path("white.png"), 32, 32,
                             [](int, int) { return rendertest::Rgba{255, 255, 255, 255}; });
        // Left half white, right half green.
        rendertest::writePng(files.path("halves.png"), 32, 32, [](int x, int) {
            return x < 16 ? rendertest::Rgba{255, 255, 255, 255} : rendertest::Rgba{0, 255, 0, 255};
        });
    }
    void TearDown() override
    {
        fw::Director::destroyInstance();
        fw::PoolManager::getInstance()->getCurrentPool()->clear();
        // The window outlives the test while textures and programs may be deleted. GL can hand out
        // their names again, so a remembered binding could wrongly look current.
        fw::GL::invalidateStateCache();
    }

    // Allows a difference of 3 out of 255 per channel for rounding. A failure prints the three
    // channels that were read, along with the place.
    static void expectNear(const Rgb& got, const Rgb& want, const char* where)
    {
        SCOPED_TRACE(where);
        EXPECT_LE(std::abs(got.r - want.r), 3) << got.r << "," << got.g << "," << got.b;
        EXPECT_LE(std::abs(got.g - want.g), 3) << got.r << "," << got.g << "," << got.b;
        EXPECT_LE(std::abs(got.b - want.b), 3) << got.r << "," << got.g << "," << got.b;
    }

    fw::Director* director = nullptr;
    rendertest::CacheReset caches;
    rendertest::RenderFiles files;
};

// Over the white half, red is 0.5 + 0.25 = 0.75, or 191, green is 0 + 0.25, or 64, and blue is
// 0.5, or 128. Over the green half the product is zero in all three channels, because the tint has
// no green, and the two added terms leave 64, 64, 0.
TEST_F(MaterialGLTest, ASpriteDrawnWithAPassShowsItsShaderUniformsAndSampler)
{
    fw::Material* material = fw::Material::createWithFilename("tinted.material");
    ASSERT_NE(material, nullptr);
    fw::Pass* pass = material->getTechniqueByName("tint")->getPassByIndex(0);
    ASSERT_NE(pass->getGLProgramState(), nullptr);
    EXPECT_TRUE(pass->getGLProgramState()->getGLProgram()->isLinked());

    fw::Scene* scene = fw::Scene::create();
    // 128 x 128 points around (80, 120): x 16..144.
    fw::Sprite* tinted = fw::Sprite::create("white.png");
    ASSERT_NE(tinted, nullptr);
    // The sampler's colour edge falls on the sprite's centre at x 80, so the pixels at x 40 and x
    // 120 read its two halves.
    tinted->setPosition(fw::Vec2(80.0f, 120.0f));
    tinted->setScale(4.0f);
    // The sprite's own image stays CC_Texture0; the pass's state brings the shader, the uniform
    // values and the second texture.
    tinted->setGLProgramState(pass->getGLProgramState());
    scene->addChild(tinted);
    // The same image with the sprite's own program, for comparison.
    fw::Sprite* plain = fw::Sprite::create("white.png");
    plain->setPosition(fw::Vec2(240.0f, 120.0f));
    // 32 x 2 = 64 points wide, so it covers x 208 to 272, clear of the tinted sprite that ends at
    // 144.
    plain->setScale(2.0f);
    scene->addChild(plain);

    director->runWithScene(scene);
    director->drawScene();
    renderFrame(scene);

    // Left: white * (1, 0, 1) * white * 0.5 + (0, 0.25, 0) + (0.25, 0, 0).
    expectNear(pixel(40, 120), Rgb{191, 64, 128}, "over the white half of the sampler");
    // Right: the green half of the sampler zeroes red and blue of the tinted texture.
    expectNear(pixel(120, 120), Rgb{64, 64, 0}, "over the green half of the sampler");
    expectNear(pixel(240, 120), Rgb{255, 255, 255}, "the sprite with its own program");
    expectNear(pixel(300, 20), Rgb{0, 0, 0}, "background");
}

TEST_F(MaterialGLTest, BindingAPassAppliesItsProgramAndTheCombinedRenderState)
{
    fw::Material* material = fw::Material::createWithFilename("tinted.material");
    ASSERT_NE(material, nullptr);
    fw::Technique* states = material->getTechniqueByName("states");
    ASSERT_NE(states, nullptr);

    fw::Pass* tint = material->getTechniqueByName("tint")->getPassByIndex(0);
    tint->bind(fw::Mat4::IDENTITY);
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(static_cast<GLuint>(program), tint->getGLProgramState()->getGLProgram()->getProgram());

    // Two levels meet here: the depth test, LEQUAL and culling come from the technique, while
    // blending off, the front side and depth writes come from the pass.
    states->getPassByIndex(0)->bind(fw::Mat4::IDENTITY);
    GLint value = 0;
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    glGetIntegerv(GL_CULL_FACE_MODE, &value);
    EXPECT_EQ(value, GL_FRONT);
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_LEQUAL);
    GLboolean depthWrite = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    EXPECT_EQ(depthWrite, GL_TRUE);

    // This pass sets the blend factors but not blend itself. The pass bound before it turned
    // blending off, so finding it on shows that a bind also sets states the material leaves out.
    states->getPassByIndex(1)->bind(fw::Mat4::IDENTITY);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    glGetIntegerv(GL_BLEND_SRC_RGB, &value);
    EXPECT_EQ(value, GL_ONE);
    glGetIntegerv(GL_BLEND_DST_RGB, &value);
    EXPECT_EQ(value, GL_ONE);
    // GL keeps an error until it is fetched, so this one check covers the binds and queries before
    // it.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Back to what the renderer expects.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDepthMask(GL_FALSE);
    // The gl calls above go past the state cache, which must forget its record or it could skip a
    // change that is needed.
    fw::GL::invalidateStateCache();
}

TEST_F(MaterialGLTest, AShaderThatDoesNotCompileGivesNoMaterial)
{
    // The vertex shader is the working one, so the undeclared name here is what stops the build.
    // It takes a real GLSL compiler to find it, hence a test with a window.
    rendertest::writeText(files.path("broken.fsh"), "void main() { gl_FragColor = not_declared; }\n");
    rendertest::writeText(files.path("broken.material"),
                          "material m {\n technique t {\n  pass {\n   shader {\n"
                          "    vertexShader = tint.vsh\n    fragmentShader = broken.fsh\n   }\n  }\n }\n}\n");
    rendertest::LogCatcher log;
    EXPECT_EQ(fw::Material::createWithFilename("broken.material"), nullptr);
    EXPECT_TRUE(log.contains("the program of \"tint.vsh\" and \"broken.fsh\" cannot be built"));
}

} // namespace
