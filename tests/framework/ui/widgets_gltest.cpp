// Pixel tests of the widgets in a real window (Xvfb, Mesa's software GL): a button normal and
// disabled (grey), a loading bar filled from either end, and a clipping layout cutting a child.
#include "framework/base/autorelease_pool.h"
#include "framework/render/glprogram_cache.h"
#include "framework/render/renderer.h"
#include "framework/render/texture_cache.h"
#include "framework/runtime/director.h"
#include "framework/scene/layer_color.h"
#include "framework/scene/scene.h"
#include "framework/ui/button.h"
#include "framework/ui/layout.h"
#include "framework/ui/loading_bar.h"
#include "framework/window/glview_sdl.h"
#include "support/gl_window_fixture.h"
#include "ui_test_support.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

namespace {

using fwtest::Rgb;

// Draws widgets into a real window and reads single pixels back to see what was painted. The
// window is opened once for the suite, while each test gets its own director, scene and image
// folder. A test adds widgets to scene, calls drawFrame() and then samples with pixel(), so a
// changed property shows only after another drawFrame(). Samples sit a few pixels off the expected
// edges, and colours are compared with limits instead of exact values.
class WidgetsGLTest : public fwtest::GLWindowTest
{
protected:
    static void SetUpTestSuite() { openWindow("widgets_gltest"); }

    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test runs with a null scene.
        ASSERT_NE(view, nullptr) << "no GL window: run the gl tests under xvfb-run";
        dir = (std::filesystem::temp_directory_path() / ("fw_ui_gl_" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(dir);
        uitest::writeSolidPng(dir + "/red.png", 40, 20, 255, 0, 0);
        uitest::writeSolidPng(dir + "/blue.png", 100, 10, 0, 0, 255);
        oldPaths = fw::FileUtils::getInstance()->getSearchPaths();
        fw::FileUtils::getInstance()->addSearchPath(dir, true);

        fw::Director* director = startDirector();
        scene = fw::Scene::create();
        director->runWithScene(scene);
        director->drawScene();
    }
    void TearDown() override
    {
        // The order matters: the director goes first, then the pool drops objects still waiting
        // for release, and the texture cache goes once those users are gone.
        fw::Director::destroyInstance();
        fw::PoolManager::getInstance()->getCurrentPool()->clear();
        fw::TextureCache::destroyInstance();
        fw::FileUtils::getInstance()->setSearchPaths(oldPaths);
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    void drawFrame() { renderFrame(scene); }

    fw::Scene* scene = nullptr;
    std::string dir;
    std::vector<std::string> oldPaths;
};

TEST_F(WidgetsGLTest, ButtonDrawsItsImageAndGreyWhenDisabled)
{
    fw::ui::Button* button = fw::ui::Button::create("red.png");
    button->setPosition(fw::Vec2(60, 60)); // covers x 40..80, y 50..70
    scene->addChild(button);
    drawFrame();
    const Rgb normal = pixel(60, 60);
    EXPECT_GT(normal.r, 240);
    EXPECT_LT(normal.g, 10);
    EXPECT_LT(pixel(90, 60).r, 10) << "nothing outside the button";

    button->setEnabled(false);
    drawFrame();
    const Rgb grey = pixel(60, 60);
    // The lower limit rules out a plain black pixel, which would also pass the two equal-channel
    // checks below.
    EXPECT_GT(grey.r, 20);
    EXPECT_NEAR(grey.r, grey.g, 2);
    EXPECT_NEAR(grey.g, grey.b, 2);
}

TEST_F(WidgetsGLTest, LoadingBarFillsFromItsFixedEnd)
{
    fw::ui::LoadingBar* left = fw::ui::LoadingBar::create("blue.png", 30.0f);
    left->setAnchorPoint(fw::Vec2::ZERO);
    left->setPosition(fw::Vec2(100, 100)); // x 100..200, y 100..110
    fw::ui::LoadingBar* right = fw::ui::LoadingBar::create("blue.png", 30.0f);
    right->setDirection(fw::ui::LoadingBar::Direction::RIGHT);
    right->setAnchorPoint(fw::Vec2::ZERO);
    right->setPosition(fw::Vec2(100, 150));
    scene->addChild(left);
    scene->addChild(right);
    drawFrame();
    EXPECT_GT(pixel(110, 105).b, 240);
    // 30 percent of 100 pixels fills x 100 to 130, so 127 is painted and 133 is not.
    EXPECT_GT(pixel(127, 105).b, 240);
    EXPECT_LT(pixel(133, 105).b, 10);
    // Filled from the right end, the same 30 pixels cover x 170 to 200, so 165 stays empty and 173
    // is painted.
    EXPECT_LT(pixel(165, 155).b, 10);
    EXPECT_GT(pixel(173, 155).b, 240);
    EXPECT_GT(pixel(195, 155).b, 240);
}

TEST_F(WidgetsGLTest, ClippingLayoutCutsItsChildren)
{
    fw::ui::Layout* layout = fw::ui::Layout::create();
    layout->setContentSize(fw::Size(50, 50));
    layout->setPosition(fw::Vec2(100, 100));
    layout->addChild(fw::LayerColor::create(fw::Color4B(0, 255, 0, 255), 100, 100));
    scene->addChild(layout);
    drawFrame();
    // The child is 100x100 in a 50x50 layout, so it reaches to 200 on both axes until clipping
    // cuts it at 150.
    EXPECT_GT(pixel(175, 175).g, 240) << "no clipping yet";

    layout->setClippingEnabled(true);
    drawFrame();
    EXPECT_GT(pixel(125, 125).g, 240);
    EXPECT_LT(pixel(175, 175).g, 10);
    // Inside the layout's width but above its top edge, so this checks the vertical cut alone.
    EXPECT_LT(pixel(125, 175).g, 10);
    // Starts as GL_TRUE so that a query that writes nothing fails the test.
    GLboolean scissor = GL_TRUE;
    glGetBooleanv(GL_SCISSOR_TEST, &scissor);
    EXPECT_EQ(scissor, GL_FALSE) << "the scissor is switched off again";
}

} // namespace
