// The pause keys on level A1 through the key sockets and the table the game registered: ESCAPE
// and the pad's pause button pause, resume, bring the pause button back and pause again; ESCAPE
// does so too as the window delivers it, also while the level is paused; and while the level
// is paused no other key acts on the hero, its chests or its bombs.
#include <gtest/gtest.h>

#include "engine/core/input/key_sockets.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/weapons/vyk_weapon.h"
#include "framework/runtime/event_keyboard.h"
#include "game/hero/tv_character.h"
#include "game/state/game_state_shell.h"
#include "game/state/game_values.h"
#include "game/ui/chest.h"
#include "game/ui/chest_creation.h"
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

TEST_F(PauseKeyTest, APausedLevelTakesNoKeyButThePauseKey)
{
    using Key = fw::EventKeyboard::KeyCode;
    vyk_TVCharacter* hero = vyk_TVCharacter::Of(vykcom_GetCharacterAt(-1));
    tvLeftChest* left = GetDisplayLeftChest();
    tvRightChest* right = GetDisplayRightChest();
    ASSERT_TRUE(hero && left && right);
    const vyk_WeaponRecord* record = hero->FindWeapon(0, "black_gun");
    auto* gun = record ? dynamic_cast<vyk_Weapon*>(record->weapon) : nullptr;
    ASSERT_NE(gun, nullptr);
    int& bombs = g_GameStateShell->GetArtefactRecord().count;
    left->SetCurrentItem("black_gun", "bomb1");
    right->Items()[0].count = 1; // firstaid30
    right->SetCurrentItem("firstaid30", "");

    // A key held for a few frames, with its repeats, and let go.
    auto tap = [this](Key key) {
        headless->view()->queueKey(key, true);
        headless->frames(8);
        headless->view()->queueKey(key, false);
        headless->frame();
    };

    const Key keys[] = {Key::KEY_LEFT_SHIFT, Key::KEY_RIGHT_SHIFT, Key::KEY_LEFT_CTRL, Key::KEY_RIGHT_CTRL,
                        Key::KEY_UP_ARROW,   Key::KEY_RIGHT_ARROW, Key::KEY_A,         Key::KEY_DOWN_ARROW};
    for (Key key : keys) {
        SCOPED_TRACE(static_cast<int>(key));
        bombs = 3;
        hero->Life().health = 50.0f;
        headless->frames(60); // the hero stands
        const fw::Vec2 standing = hero->getPosition();

        tap(Key::KEY_ESCAPE);
        ASSERT_TRUE(vykcom_GetCurrentScene()->IsPaused());
        tap(key);
        tap(Key::KEY_ESCAPE);
        ASSERT_FALSE(vykcom_GetCurrentScene()->IsPaused());
        headless->frames(60);

        EXPECT_EQ(bombs, 3) << "no bomb spent";
        EXPECT_TRUE(gun->GetBullets().empty()) << "no bomb thrown";
        EXPECT_FALSE(left->IsOpen());
        EXPECT_FALSE(right->IsOpen());
        EXPECT_EQ(right->Items()[0].count, 1) << "no first aid used";
        EXPECT_LT(hero->Life().health, 60.0f);
        EXPECT_NEAR(hero->getPosition().x, standing.x, 2.0f) << "no run";
        EXPECT_NEAR(hero->getPosition().y, standing.y, 2.0f) << "no jump";
        tap(Key::KEY_ESCAPE); // the pause button back for the next round
    }

    // Running again, the same fire key throws and pays.
    tap(Key::KEY_LEFT_SHIFT);
    EXPECT_EQ(bombs, 2);
}

} // namespace
