// GLWindowTest: a GoogleTest fixture base for pixel tests in a real window (Xvfb, Mesa's
// software GL). The tests of a suite share one 320 x 240 window, which the suite opens with
// openWindow(title) in its SetUpTestSuite; TearDownTestSuite ends the Director and the
// program cache and closes it. startDirector() gives a test a fresh Director drawing into
// the window, renderFrame() draws a scene into the back buffer (no swap), where pixel()
// reads it back.
#pragma once

#include "framework/base/autorelease_pool.h"
#include "framework/base/ref.h"
#include "framework/render/glprogram_cache.h"
#include "framework/render/renderer.h"
#include "framework/runtime/director.h"
#include "framework/scene/scene.h"
#include "framework/window/glview_sdl.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

namespace fwtest {

struct Rgb
{
    int r, g, b;
};

class GLWindowTest : public ::testing::Test
{
protected:
    // Leaves view null when no window can be made; tests then fail on it in SetUp.
    static void openWindow(const char* title)
    {
        view = fw::GLViewSDL::createWithRect(title, fw::Rect(0, 0, 320, 240));
        if (view) view->retain();
    }
    static void TearDownTestSuite()
    {
        fw::Director::destroyInstance();
        fw::PoolManager::getInstance()->getCurrentPool()->clear();
        fw::GLProgramCache::destroyInstance();
        fw::safeRelease(view);
    }

    // Ends any Director and starts a new one showing the window at 320 x 240 design points
    // (SHOW_ALL); sets renderer to its renderer.
    fw::Director* startDirector()
    {
        fw::Director::destroyInstance();
        fw::Director* director = fw::Director::getInstance();
        view->setDesignResolutionSize(320, 240, fw::ResolutionPolicy::SHOW_ALL);
        director->setOpenGLView(view);
        renderer = director->getRenderer();
        return director;
    }
    void renderFrame(fw::Scene* scene)
    {
        renderer->clear();
        scene->render(renderer, &fw::Mat4::IDENTITY, nullptr, 1);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    Rgb pixel(int x, int y) const
    {
        unsigned char rgba[4] = {};
        EXPECT_TRUE(view->readPixels(x, y, 1, 1, rgba));
        return Rgb{rgba[0], rgba[1], rgba[2]};
    }

    static inline fw::GLViewSDL* view = nullptr;
    fw::Renderer* renderer = nullptr;
};

// A window test whose Director runs one scene, entered by a first frame (the scene's camera
// registers on entering); the test adds what it draws to scene.
class SceneGLWindowTest : public GLWindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_NE(view, nullptr) << "no GL window: run the gl tests under xvfb-run";
        fw::Director* director = startDirector();
        ASSERT_FALSE(renderer->isHeadless());
        scene = fw::Scene::create();
        scene->retain();
        director->runWithScene(scene);
        director->drawScene();
    }
    void TearDown() override
    {
        fw::safeRelease(scene);
        fw::Director::destroyInstance();
        fw::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    fw::Scene* scene = nullptr;
};

} // namespace fwtest
