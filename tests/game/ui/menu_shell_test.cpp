// The menu shell made by the launch: pause and resume through the display's buttons (the
// frame rate, the scene and its sounds paused, the pause group shown, the curtain drawn), only
// on ENDED, and the display's nodes forgotten at a scene change.
#include "game/ui/menu_shell.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/app/application.h"
#include "framework/scene/layer_color.h"
#include "game/app/game_hooks.h"
#include "game/ui/game_buttons.h"
#include "game/ui/game_ui_fixture.h"

namespace {

using gametest::GameUiTest;
using Touch = fw::ui::Widget::TouchEventType;

class MenuShellTest : public GameUiTest
{
protected:
    void SetUp() override
    {
        GameUiTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(g_pMenuShell, nullptr) << "made by the launch";
        ASSERT_NE(load("A1"), nullptr);
        headless->frame();
        nodes.pauseButton = button(100, true);
        nodes.playButton = button(200, false);
        nodes.menuButton = button(300, false);
        nodes.giveUpButton = button(400, false);
        nodes.keyboardGuideButton = button(500, false);
        nodes.padGuideButton = button(600, false);
        using std::placeholders::_1;
        using std::placeholders::_2;
        nodes.pauseButton->addTouchEventListener(std::bind(&MenuShellClass::Pause, g_pMenuShell, _1, _2));
        nodes.playButton->addTouchEventListener(std::bind(&MenuShellClass::Resume, g_pMenuShell, _1, _2));
        g_pMenuShell->HoldDisplayNodes(nodes);
    }

    // A display button on the top layer at (x, 500), as the display makes them.
    vyk_Button* button(float x, bool shown)
    {
        auto* made = vyk_Button::create("ui/button.png", "", "", fw::ui::TextureResType::LOCAL);
        made->setPosition(fw::Vec2(x, 500));
        made->setVisible(shown);
        addToScreen(made, 13);
        return made;
    }

    bool pauseGroupShown() const
    {
        bool all = true;
        for (fw::Node* node : {nodes.playButton, nodes.menuButton, nodes.giveUpButton, nodes.keyboardGuideButton,
                               nodes.padGuideButton})
            all = all && node->isVisible();
        return all && !nodes.pauseButton->isVisible();
    }

    MenuShellNodes nodes;
};

TEST_F(MenuShellTest, PauseAndPlayButtonsPauseAndResumeTheGame)
{
    const float running = fw::Director::getInstance()->getAnimationInterval();
    vyk_Scene* scene = vykcom_GetCurrentScene();

    fingerOn(nodes.pauseButton).tap();
    EXPECT_FLOAT_EQ(fw::Director::getInstance()->getAnimationInterval(), 1.0f / 20.0f);
    EXPECT_TRUE(scene->IsPaused());
    EXPECT_TRUE(pauseGroupShown());
    fw::LayerColor* curtain = g_pMenuShell->GetCurtain();
    ASSERT_NE(curtain, nullptr);
    EXPECT_EQ(curtain->getParent(), scene->GetCurtainLayer());
    EXPECT_EQ(curtain->getLocalZOrder(), MenuShellClass::kCurtainZ);
    EXPECT_EQ(curtain->getColor(), fw::Color3B(0, 0, 0));
    EXPECT_EQ(curtain->getOpacity(), 160);

    // Paused again (the pause key): one curtain.
    g_pMenuShell->Pause(nullptr, Touch::ENDED);
    EXPECT_EQ(g_pMenuShell->GetCurtain(), curtain);
    EXPECT_EQ(scene->GetCurtainLayer()->getChildrenCount(), 1u);

    fingerOn(nodes.playButton).tap();
    EXPECT_FLOAT_EQ(fw::Director::getInstance()->getAnimationInterval(), running);
    EXPECT_FALSE(scene->IsPaused());
    EXPECT_TRUE(nodes.pauseButton->isVisible());
    EXPECT_FALSE(nodes.playButton->isVisible());
    EXPECT_FALSE(nodes.padGuideButton->isVisible());
    EXPECT_EQ(g_pMenuShell->GetCurtain(), nullptr);
    EXPECT_EQ(scene->GetCurtainLayer()->getChildrenCount(), 0u);
}

TEST_F(MenuShellTest, HandlersActOnlyWhenATouchEnds)
{
    for (Touch type : {Touch::BEGAN, Touch::MOVED, Touch::CANCELED}) {
        g_pMenuShell->Pause(nullptr, type);
        EXPECT_FALSE(vykcom_GetCurrentScene()->IsPaused());
        EXPECT_EQ(g_pMenuShell->GetCurtain(), nullptr);
    }
    g_pMenuShell->Pause(nullptr, Touch::ENDED);
    for (Touch type : {Touch::BEGAN, Touch::MOVED, Touch::CANCELED}) {
        g_pMenuShell->Resume(nullptr, type);
        EXPECT_TRUE(vykcom_GetCurrentScene()->IsPaused());
    }
    g_pMenuShell->Resume(nullptr, Touch::ENDED);
    EXPECT_FALSE(vykcom_GetCurrentScene()->IsPaused());
}

TEST_F(MenuShellTest, ASceneChangeForgetsTheDisplayAndTheCurtain)
{
    g_pMenuShell->Pause(nullptr, Touch::ENDED);
    ASSERT_NE(g_pMenuShell->GetCurtain(), nullptr);
    g_pMenuShell->Resume(nullptr, Touch::ENDED);
    g_pMenuShell->Pause(nullptr, Touch::ENDED);
    ASSERT_NE(load("A2"), nullptr);
    EXPECT_EQ(g_pMenuShell->GetCurtain(), nullptr);
    EXPECT_EQ(g_pMenuShell->GetDisplayNodes().pauseButton, nullptr);
    EXPECT_EQ(g_pMenuShell->GetDisplayNodes().padGuideButton, nullptr);
    // Nothing of the old scene is touched: resuming works on the new scene alone.
    g_pMenuShell->Resume(nullptr, Touch::ENDED);
    EXPECT_FALSE(vykcom_GetCurrentScene()->IsPaused());
}

TEST_F(MenuShellTest, TheCloseReleasesTheShell)
{
    EXPECT_EQ(GameProcAppClose(vykEvent_AppClose, nullptr, nullptr, nullptr, 0, 0, 0, 0), 0);
    EXPECT_EQ(g_pMenuShell, nullptr);
}

} // namespace
