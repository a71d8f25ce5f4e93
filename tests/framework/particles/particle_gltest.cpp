// Pixel test: a particle system drawn into a real window (Xvfb, Mesa's software GL) and read
// back: a large green particle covers the emitter and the rest of the screen stays clear.
#include "framework/base/autorelease_pool.h"
#include "framework/render/glprogram_cache.h"
#include "framework/render/renderer.h"
#include "framework/runtime/director.h"
#include "framework/scene/scene.h"
#include "framework/window/glview_sdl.h"
#include "particle_fixtures.h"

#include <GL/glew.h>

#include <array>

namespace {

class ParticleGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view = fw::GLViewSDL::createWithRect("particle_gltest", fw::Rect(0, 0, 320, 240));
        ASSERT_NE(view, nullptr) << "no GL window: run the gl tests under xvfb-run";
        view->retain();
        fw::Director::destroyInstance();
        view->setDesignResolutionSize(320, 240, fw::ResolutionPolicy::SHOW_ALL);
        fw::Director::getInstance()->setOpenGLView(view);
        _oldPaths = fw::FileUtils::getInstance()->getSearchPaths();
        fw::FileUtils::getInstance()->addSearchPath(VYK_FIXTURES_DIR, true);
    }
    void TearDown() override
    {
        fw::Director::destroyInstance();
        fw::PoolManager::getInstance()->getCurrentPool()->clear();
        fw::TextureCache::destroyInstance();
        fw::GLProgramCache::destroyInstance();
        fw::FileUtils::getInstance()->setSearchPaths(_oldPaths);
        fw::safeRelease(view);
    }

    fw::GLViewSDL* view = nullptr;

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
    system->update(1.0f / 60.0f);
    ASSERT_EQ(system->getParticleCount(), 1);

    fw::Renderer* renderer = director->getRenderer();
    ASSERT_FALSE(renderer->isHeadless());
    renderer->setClearColor(fw::Color4F(0.0f, 0.0f, 0.0f, 1.0f));
    renderer->clear();
    scene->render(renderer, &fw::Mat4::IDENTITY, nullptr, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    auto pixel = [&](int x, int y) {
        std::array<unsigned char, 4> rgba{};
        EXPECT_TRUE(view->readPixels(x, y, 1, 1, rgba.data()));
        return rgba;
    };
    const auto inside = pixel(200, 120);
    EXPECT_EQ(inside[0], 0);
    EXPECT_GE(inside[1], 250);
    EXPECT_EQ(inside[2], 0);
    const auto edge = pixel(215, 135);
    EXPECT_GE(edge[1], 250);
    const auto outside = pixel(230, 120);
    EXPECT_LE(outside[1], 3);
    EXPECT_LE(pixel(40, 40)[1], 3);
}

} // namespace
