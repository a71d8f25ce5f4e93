// SampleWindowTest: the sample game's resources in a real window (Xvfb, Mesa's software GL),
// 1280 x 800 pixels for 1280 x 800 design points, with an application in the running state,
// so a test can load a sample scene, draw it and read pixels under points of its nodes.
#pragma once

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <memory>
#include <string>

#include "engine/core/app/application.h"
#include "engine/core/app/application_state.h"
#include "engine/core/app/resources.h"
#include "engine/core/scene/scene_loading.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/sample_resources.h"
#include "framework/audio/audio_engine.h"
#include "framework/base/autorelease_pool.h"
#include "framework/base/file_utils.h"
#include "framework/render/glprogram_cache.h"
#include "framework/render/renderer.h"
#include "framework/render/texture_cache.h"
#include "framework/runtime/director.h"
#include "framework/window/glview_sdl.h"
#include "platform/message_box.h"

namespace vyktest {

struct Rgb
{
    int r, g, b;
};

// The flat colour of the far hills that the sample scenes show on their back parallax
// (img/hills.png of tools/sample_assets).
constexpr Rgb sampleFarHills{46, 96, 72};

inline void expectNear(const Rgb& seen, const Rgb& expected, const char* what)
{
    EXPECT_NEAR(seen.r, expected.r, 12) << what;
    EXPECT_NEAR(seen.g, expected.g, 12) << what;
    EXPECT_NEAR(seen.b, expected.b, 12) << what;
}

class SampleWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view = fw::GLViewSDL::createWithRect("sample scene", fw::Rect(0, 0, 1280, 800));
        ASSERT_NE(view, nullptr);
        view->retain();
        view->setDesignResolutionSize(1280, 800, fw::ResolutionPolicy::SHOW_ALL);
        fw::Director::getInstance()->setOpenGLView(view);
        previousBox = platform::setMessageBoxHandler([](const std::string&, const std::string&) {});
        app = std::make_unique<vyk_Application>("SampleWindowTest", nullptr);
        vykcom_SetAppState(vykAppState_Running);
        ASSERT_TRUE(vyktest::useSampleResources());
    }

    void TearDown() override
    {
        vykcom_TeardownScene(nullptr);
        fw::experimental::AudioEngine::stopAll();
        app.reset();
        vykcom_SetCurrentScene(nullptr);
        fw::Director::destroyInstance();
        fw::PoolManager::getInstance()->getCurrentPool()->clear();
        fw::TextureCache::destroyInstance();
        fw::GLProgramCache::destroyInstance();
        fw::safeRelease(view);
        platform::setMessageBoxHandler(previousBox);
        vykcom_ResetResources();
        fw::FileUtils::destroyInstance();
    }

    // Draws the running scene into the back buffer.
    void render()
    {
        fw::Renderer* renderer = fw::Director::getInstance()->getRenderer();
        renderer->clear();
        fw::Director::getInstance()->getRunningScene()->render(renderer, &fw::Mat4::IDENTITY, nullptr, 1);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // The window pixel (x right, y up) under a point of node's own space.
    fw::Vec2 pixelOf(const fw::Node* node, const fw::Vec2& local) const
    {
        const fw::Vec2 world = node->convertToWorldSpace(local);
        const fw::Rect& viewport = view->getViewPortRect();
        return fw::Vec2(viewport.origin.x + world.x * view->getScaleX(),
                        viewport.origin.y + world.y * view->getScaleY());
    }

    Rgb pixel(const fw::Vec2& at) const
    {
        unsigned char rgba[4] = {};
        EXPECT_TRUE(view->readPixels(static_cast<int>(at.x), static_cast<int>(at.y), 1, 1, rgba));
        return Rgb{rgba[0], rgba[1], rgba[2]};
    }

    // How many window pixels along the middle line of node's content rectangle are white: the
    // sample fonts draw white letters.
    int whitePixelsAcross(const fw::Node* node) const
    {
        const fw::Size size = node->getContentSize();
        int white = 0;
        for (float x = 0; x < size.width; x += 1.0f) {
            const Rgb seen = pixel(pixelOf(node, fw::Vec2(x, size.height / 2)));
            if (seen.r > 240 && seen.g > 240 && seen.b > 240) ++white;
        }
        return white;
    }

    fw::GLViewSDL* view = nullptr;
    std::unique_ptr<vyk_Application> app;
    platform::MessageBoxHandler previousBox;
};

} // namespace vyktest
