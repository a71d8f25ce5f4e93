// The pause keys on level A1 through the key sockets and the table the game registered: ESCAPE
// and the pad's pause button pause, resume, bring the pause button back and pause again; ESCAPE
// does so too as the window delivers it, also while the level is paused.
#include <gtest/gtest.h>

#include "engine/core/input/key_sockets.h"
#include "engine/core/scene/vyk_scene.h"
#include "framework/runtime/event_keyboard.h"
#include "game/state/game_values.h"
#include "game/ui/game_ui_fixture.h"
#include "game/ui/menu_shell.h"

namespace {

class PauseKeyTest : public gametest::GameUiTest
{
protected:
    void SetUp() override
    {
        GameUiTest::SetUp();
        if (HasFatalFailure()) return;
        g_TouchControls = true; // the pause button shows with the touch controls
        ASSERT_NE(load("A1"), nullptr);
        headless->frame();
        nodes = g_pMenuShell->GetDisplayNodes();
        ASSERT_NE(nodes.pauseButton, nullptr);
        ASSERT_NE(nodes.playButton, nullptr);
    }

    // A press and its release; true when the press was consumed.
    bool press(vyk_DeviceKey device, uint32_t code)
    {
        const bool consumed = vykcom_ConkeyInput(device, code, true, 1.0f);
        vykcom_ConkeyInput(device, code, false, 1.0f);
        headless->frame();
        return consumed;
    }

    MenuShellNodes nodes;
};

TEST_F(PauseKeyTest, PausePressesCycleThroughPauseResumeAndTheHiddenButton)
{
    struct Step
    {
        bool paused;
        bool pauseButtonShown;
        bool playButtonShown;
    };
    // From a running level: paused; resumed with the pause button hidden; the button back; paused.
    const Step steps[] = {{true, false, true}, {false, false, false}, {false, true, false}, {true, false, true}};
    const struct
    {
        vyk_DeviceKey device;
        uint32_t code;
    } keys[] = {{vykcom_MakeDeviceKey(1, 2), 0x2000000 | 6}, {vykcom_MakeDeviceKey(1, 8), 0x8000000 | 1023}};
    for (const auto& key : keys) {
        SCOPED_TRACE(key.code);
        ASSERT_FALSE(vykcom_GetCurrentScene()->IsPaused());
        ASSERT_TRUE(nodes.pauseButton->isVisible());
        int i = 0;
        for (const Step& step : steps) {
            SCOPED_TRACE(i++);
            EXPECT_TRUE(press(key.device, key.code));
            EXPECT_EQ(vykcom_GetCurrentScene()->IsPaused(), step.paused);
            EXPECT_EQ(nodes.pauseButton->isVisible(), step.pauseButtonShown);
            EXPECT_EQ(nodes.playButton->isVisible(), step.playButtonShown);
        }
        g_pMenuShell->Resume(nullptr, fw::ui::Widget::TouchEventType::ENDED);
        headless->frame();
    }
}

TEST_F(PauseKeyTest, EscapeFromTheWindowRunsTheSameCycle)
{
    struct Step
    {
        bool paused;
        bool pauseButtonShown;
    };
    const Step steps[] = {{true, false}, {false, false}, {false, true}, {true, false}, {false, false}};
    int i = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(i++);
        headless->view()->queueKey(fw::EventKeyboard::KeyCode::KEY_ESCAPE, true);
        headless->frame();
        headless->view()->queueKey(fw::EventKeyboard::KeyCode::KEY_ESCAPE, false);
        headless->frame();
        EXPECT_EQ(vykcom_GetCurrentScene()->IsPaused(), step.paused);
        EXPECT_EQ(nodes.pauseButton->isVisible(), step.pauseButtonShown);
        EXPECT_EQ(nodes.playButton->isVisible(), step.paused);
    }
}

} // namespace
