// Pixel test: a particle system drawn into a real window (Xvfb, Mesa's software GL) and read
// back: a large green particle covers the emitter and the rest of the screen stays clear.
#include "framework/base/autorelease_pool.h"
#include "framework/render/glprogram_cache.h"
#include "framework/render/renderer.h"
#include "framework/runtime/director.h"
#include "framework/scene/scene.h"
#include "framework/window/glview_sdl.h"
#include "particle_fixtures.h"
#include "support/gl_window_fixture.h"

#include <GL/glew.h>

namespace {

using fwtest::Rgb;

// Draws one large particle in a real GL window and reads pixels back. The window is opened once
// for the suite, while SetUp starts the director for a test and TearDown destroys it again. The
// test steps the system by hand to get its particle, then renders the scene on a known background
// and samples points inside and outside the quad.
class ParticleGLTest : public fwtest::GLWindowTest
{
protected:
    static void SetUpTestSuite() { openWindow("particle_gltest"); }

    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, which would otherwise draw
        // without a window.
        ASSERT_NE(view, nullptr) << "no GL window: run the gl tests under xvfb-run";
        startDirector();
        _oldPaths = fw::FileUtils::getInstance()->getSearchPaths();
        fw::FileUtils::getInstance()->addSearchPath(VYK_FIXTURES_DIR, true);
    }
    void TearDown() override
    {
        // The director goes first, then the pool drops what still waits for release, and the
        // texture cache goes after these possible users of its textures.
        fw::Director::destroyInstance();
        fw::PoolManager::getInstance()->getCurrentPool()->clear();
        fw::TextureCache::destroyInstance();
        fw::FileUtils::getInstance()->setSearchPaths(_oldPaths);
    }

private:
    std::vector<std::string> _oldPaths;
};

TEST_F(ParticleGLTest, ParticleDrawsWhereItWasEmitted)
{
    fw::ValueMap dict;
    dict["maxParticles"] = fw::Value(1);
    dict["particleLifespan"] = fw::Value(100.0f);
    dict["emitterType"] = fw::Value(0);
    dict["duration"] = fw::Value(-1.0f);
    // Size 40 around (200, 120) covers x from 180 to 220 and y from 100 to 140, which the sampled
    // points rely on.
    dict["startParticleSize"] = fw::Value(40.0f);
    dict["finishParticleSize"] = fw::Value(-1.0f);
    dict["startColorGreen"] = dict["startColorAlpha"] = fw::Value(1.0f);
    dict["finishColorGreen"] = dict["finishColorAlpha"] = fw::Value(1.0f);
    dict["sourcePositionx"] = fw::Value(200.0f);
    dict["sourcePositiony"] = fw::Value(120.0f);
    dict["textureFileName"] = fw::Value("particles/dot.png");
    fw::ParticleSystemQuad* system = fw::ParticleSystemQuad::create(dict);
    ASSERT_NE(system, nullptr);
    system->setEmissionRate(1000.0f);

    fw::Director* director = fw::Director::getInstance();
    fw::Scene* scene = fw::Scene::create();
    scene->addChild(system);
    director->runWithScene(scene);
    director->drawScene();
    // A step given by hand makes the birth independent of the time the director measures.
    system->update(1.0f / 60.0f);
    ASSERT_EQ(system->getParticleCount(), 1);

    ASSERT_FALSE(renderer->isHeadless());
    renderer->setClearColor(fw::Color4F(0.0f, 0.0f, 0.0f, 1.0f));
    renderFrame(scene);

    const Rgb inside = pixel(200, 120);
    EXPECT_EQ(inside.r, 0);
    EXPECT_GE(inside.g, 250);
    EXPECT_EQ(inside.b, 0);
    // 15 from the centre on both axes is inside the square but about 21 away diagonally, so a
    // round dot of radius 20 would miss it.
    const Rgb edge = pixel(215, 135);
    EXPECT_GE(edge.g, 250);
    // 30 to the right of the centre, so 10 past the quad's edge.
    const Rgb outside = pixel(230, 120);
    EXPECT_LE(outside.g, 3);
    EXPECT_LE(pixel(40, 40).g, 3);
}

} // namespace
