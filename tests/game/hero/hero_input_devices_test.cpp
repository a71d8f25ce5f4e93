// The hero's controls from the devices a player holds, on level A1 through the engine's input
// paths and the game's key table: two raw keyboards (the platform's scripted raw input) steer
// the level's two player characters with two local players; a game pad (the platform's
// scripted pads, polled as the window polls them) steers the hero.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/core/app/option_string_settings.h"
#include "engine/core/input/game_pads.h"
#include "engine/core/input/key_sockets.h"
#include "engine/core/input/raw_input_devices.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "game/game_scene_fixture.h"
#include "game/hero/tv_character.h"
#include "platform/game_pads.h"
#include "platform/raw_input.h"

namespace {

using gametest::GameSceneTest;

// Set-1 make codes of the keys pressed.
constexpr uint16_t EnterMake = 0x1C;
constexpr uint16_t ArrowLeftMake = 0x4B;  // with the E0 prefix
constexpr uint16_t ArrowRightMake = 0x4D; // with the E0 prefix

class TwoKeyboardsTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        if (HasFatalFailure()) return;
        auto backend = std::make_unique<platform::ScriptedRawInput>();
        raw = backend.get();
        raw->devices = {{31, platform::RawDeviceType::Keyboard, "/dev/input/event31"},
                        {32, platform::RawDeviceType::Keyboard, "/dev/input/event32"}};
        platform::setRawInputBackend(std::move(backend));
        vykcom_ResetRawInput();
        vykcom_Settings().inputDeviceKinds = vykDeviceKind_Keyboard;
        vykcom_Settings().localPlayers = 2;
        vykcom_ConkeyReset();
        ASSERT_TRUE(vykcom_SetRawInputWndProc(headless->view()));
        ASSERT_TRUE(platform::isRawKeyboardRegistered());
        ASSERT_NE(load("A1"), nullptr);
    }

    void TearDown() override
    {
        vykcom_ConkeyReset();
        vykcom_ResetRawInput();
        platform::setRawInputBackend(nullptr);
        vykcom_ResetOptionSettings();
        GameSceneTest::TearDown();
    }

    // A key's press and release on the keyboard, delivered as the window's poll delivers them.
    void tap(uint32_t keyboard, uint16_t make, uint16_t prefix = 0)
    {
        raw->pendingKeys.push_back({keyboard, make, prefix});
        raw->pendingKeys.push_back({keyboard, make, static_cast<uint16_t>(prefix | platform::RAW_KEY_BREAK)});
        platform::pumpRawInput();
    }

    void hold(uint32_t keyboard, uint16_t make, uint16_t prefix)
    {
        raw->pendingKeys.push_back({keyboard, make, prefix});
        platform::pumpRawInput();
    }

    static vyk_TVCharacter* heroOf(uint32_t keyboard)
    {
        return vyk_TVCharacter::Of(vykcom_GetCharacterForKey(vykcom_MakeDeviceKey(keyboard, vykDeviceKind_Keyboard)));
    }

    platform::ScriptedRawInput* raw = nullptr;
};

TEST_F(TwoKeyboardsTest, EachKeyboardSteersItsOwnHero)
{
    // Each keyboard joins with a key that steers nothing.
    tap(31, EnterMake);
    tap(32, EnterMake);
    vyk_TVCharacter* first = heroOf(31);
    vyk_TVCharacter* second = heroOf(32);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ((std::set<std::string>{first->GetName(), second->GetName()}), (std::set<std::string>{"hero", "buddy"}));

    hold(31, ArrowRightMake, platform::RAW_KEY_E0);
    hold(32, ArrowLeftMake, platform::RAW_KEY_E0);
    EXPECT_EQ(first->Controls().moveDirection, 1);
    EXPECT_TRUE(first->Controls().rightHeld);
    EXPECT_FALSE(first->Controls().leftHeld);
    EXPECT_EQ(second->Controls().moveDirection, -1);
    EXPECT_TRUE(second->Controls().leftHeld);
    EXPECT_FALSE(second->Controls().rightHeld);

    // Letting go on one keyboard stops only its hero.
    raw->pendingKeys.push_back({31, ArrowRightMake, platform::RAW_KEY_E0 | platform::RAW_KEY_BREAK});
    platform::pumpRawInput();
    EXPECT_EQ(first->Controls().moveDirection, 0);
    EXPECT_EQ(second->Controls().moveDirection, -1);
}

uint64_t g_padNow = 10000;
uint64_t padClock() { return g_padNow; }

class GamePadTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        if (HasFatalFailure()) return;
        auto backend = std::make_unique<platform::ScriptedPads>();
        pads = backend.get();
        platform::setPadBackend(std::move(backend));
        vykcom_SetPadClock(padClock);
        ASSERT_NE(load("A1"), nullptr);
        hero = vyk_TVCharacter::Of(vykcom_GetCharacterAt(-1));
        ASSERT_NE(hero, nullptr);
        pads->present[0] = true;
        pads->change(0, platform::PadState());
        pad.poll(); // connects
        ASSERT_TRUE(pad.connected);
    }

    void TearDown() override
    {
        vykcom_SetPadClock(nullptr);
        platform::setPadBackend(nullptr);
        GameSceneTest::TearDown();
    }

    // The pad's new state, read by the next poll.
    void set(const platform::PadState& state)
    {
        pads->change(0, state);
        pad.poll();
    }

    platform::ScriptedPads* pads = nullptr;
    Win32Controller pad;
    vyk_TVCharacter* hero = nullptr;
};

TEST_F(GamePadTest, PadButtonsAndTheStickSteerTheHero)
{
    platform::PadState state;
    state.buttons = platform::PAD_DPAD_RIGHT;
    set(state);
    EXPECT_EQ(hero->Controls().moveDirection, 1);
    EXPECT_GT(hero->GetPhysicsVelocity().x, 0.0f);
    state.buttons = 0;
    set(state);
    EXPECT_EQ(hero->Controls().moveDirection, 0);

    hero->SetVelocity(fw::Vec2::ZERO);
    state.thumbLX = -32768; // the left stick fully left
    set(state);
    EXPECT_EQ(hero->Controls().moveDirection, -1);
    EXPECT_LT(hero->GetPhysicsVelocity().x, 0.0f);
    state.thumbLX = 0;
    set(state);
    EXPECT_EQ(hero->Controls().moveDirection, 0);

    state.buttons = platform::PAD_A;
    set(state);
    EXPECT_TRUE(hero->Controls().upHeld);
    EXPECT_GT(hero->GetPhysicsVelocity().y, 0.0f) << "A jumps";
    state.buttons = 0;
    set(state);
    EXPECT_FALSE(hero->Controls().upHeld);
}

} // namespace
