// Key sockets with the sample level's two player characters: two raw keyboards that join by an
// unconsumed key each steer one of them with two local players, keep them by name across a
// reload, and steer the one hero with one player; the players' log names the bindings. A
// keyboard keeps its character when a device that the device table does not know yet joins (a
// game pad, or a keyboard plugged in during play), though that join lists the devices again.
#include "engine/core/app/option_string_settings.h"
#include "engine/core/input/key_socket_services.h"
#include "engine/core/input/key_sockets.h"
#include "engine/core/input/raw_input_devices.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/loaded_scene_fixture.h"
#include "framework/base/log_capture.h"
#include "platform/raw_input.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

bool consumeNothing(float, int, vyk_ConkeySocketHandler*) { return false; }

class KeySocketsInScene : public vyktest::LoadedSceneTest
{
protected:
    const vyk_DeviceKey first = vykcom_MakeDeviceKey(31, vykDeviceKind_Keyboard);
    const vyk_DeviceKey second = vykcom_MakeDeviceKey(32, vykDeviceKind_Keyboard);
    platform::ScriptedRawInput* raw = nullptr;

    void SetUp() override
    {
        vyktest::LoadedSceneTest::SetUp();
        auto backend = std::make_unique<platform::ScriptedRawInput>();
        raw = backend.get();
        backend->devices = {{31, platform::RawDeviceType::Keyboard, "/dev/input/event31"},
                            {32, platform::RawDeviceType::Keyboard, "/dev/input/event32"}};
        platform::setRawInputBackend(std::move(backend));
        vykcom_ResetRawInput();
        vykcom_Settings().inputDeviceKinds = vykDeviceKind_Keyboard;
        vykcom_Settings().localPlayers = 2;
        vykcom_ConkeyReset();
        vykcom_ConkeyRegisterHandler(124 | vykConkey_KeyboardBit, consumeNothing, 0, 0.0f, nullptr);
    }

    void TearDown() override
    {
        vykcom_ConkeyClearHandlers();
        vykcom_ConkeyReset();
        vykcom_ResetRawInput();
        platform::setRawInputBackend(nullptr);
        vykcom_ResetOptionSettings();
        vyktest::LoadedSceneTest::TearDown();
    }

    static std::string steeredBy(vyk_DeviceKey device)
    {
        vyk_Character* character = vykcom_GetCharacterForKey(device);
        return character ? character->GetName() : std::string("(none)");
    }
};

TEST_F(KeySocketsInScene, TwoKeyboardsSteerTheTwoPlayerCharactersAcrossAReload)
{
    load("level1");
    vykcom_ConkeyInput(first, 124 | vykConkey_KeyboardBit, true, 1.0f);
    vykcom_ConkeyInput(second, 124 | vykConkey_KeyboardBit, true, 1.0f);

    const std::string atFirst = steeredBy(first);
    const std::string atSecond = steeredBy(second);
    EXPECT_EQ((std::set<std::string>{atFirst, atSecond}), (std::set<std::string>{"hero", "buddy"}));

    fw::LogCapture log;
    vykcom_LogKeySocketBindings();
    EXPECT_EQ(log.count("ok 0x1f Keyboard " + atFirst + " GG:" + atFirst), 1u);
    EXPECT_EQ(log.count("ok 0x20 Keyboard " + atSecond + " GG:" + atSecond), 1u);

    load("level1"); // the load rebuilds the bindings with the new scene's characters
    EXPECT_EQ(steeredBy(first), atFirst);
    EXPECT_EQ(steeredBy(second), atSecond);

    vykcom_SetLocalPlayers(1, 0);
    EXPECT_EQ(steeredBy(first), "hero") << "one player: every keyboard steers the current character";
    EXPECT_EQ(steeredBy(second), "hero");
}

TEST_F(KeySocketsInScene, AKeyboardKeepsItsCharacterWhenAnUnlistedDeviceJoins)
{
    const vyk_DeviceKey pad = vykcom_MakeDeviceKey(1, vykDeviceKind_Pad);
    const vyk_DeviceKey pluggedIn = vykcom_MakeDeviceKey(33, vykDeviceKind_Keyboard);
    for (const vyk_DeviceKey joining : {pad, pluggedIn}) {
        SCOPED_TRACE(joining == pad ? "a game pad" : "a keyboard plugged in during play");
        vykcom_ConkeyReset();
        load("level1");
        vykcom_ConkeyInput(first, 124 | vykConkey_KeyboardBit, true, 1.0f);
        const std::string firstSteers = steeredBy(first);
        ASSERT_NE(firstSteers, "(none)");

        if (joining == pluggedIn)
            raw->devices.push_back({33, platform::RawDeviceType::Keyboard, "/dev/input/event33"});
        vykcom_ConkeyInput(joining, 124 | vykConkey_KeyboardBit, true, 1.0f);
        EXPECT_EQ(steeredBy(first), firstSteers);
        EXPECT_EQ((std::set<std::string>{firstSteers, steeredBy(joining)}),
                  (std::set<std::string>{"hero", "buddy"}));
        raw->devices.resize(2);
    }
}

} // namespace
