// Tests of the key sockets: dispatch with digital and analog deciders, ticks, handler order,
// joining devices and the bindings of devices to characters, with a scripted clock, a scripted
// raw-input device list and fake characters.
#include "engine/core/input/key_sockets.h"

#include "engine/core/app/option_string_settings.h"
#include "engine/core/input/raw_input_devices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

double g_clock = 100.0;
double scriptedClock() { return g_clock; }

struct Call
{
    float interval;
    int state;
    uint32_t code;
};
std::vector<Call> g_calls;
bool g_consume = true;

bool recordingCallback(float interval, int state, vyk_ConkeySocketHandler* socket)
{
    g_calls.push_back({interval, state, socket->code});
    return g_consume;
}

std::vector<int> g_order;
bool firstCallback(float, int, vyk_ConkeySocketHandler*)
{
    g_order.push_back(1);
    return true;
}
bool secondCallback(float, int, vyk_ConkeySocketHandler*)
{
    g_order.push_back(2);
    return false;
}

// Characters are only ever compared by address and asked for through the source, so the fake
// source hands out addresses of its own records.
struct FakeCharacter
{
    std::string name;
    bool active = false;
};

class FakeCharacters : public vyk_ConkeyCharacters
{
public:
    std::vector<std::unique_ptr<FakeCharacter>> players; // in registry order; [0] is current
    std::vector<vyk_Character*> activated;

    vyk_Character* add(const std::string& name)
    {
        players.push_back(std::make_unique<FakeCharacter>(FakeCharacter{name}));
        return as(players.back().get());
    }
    static vyk_Character* as(FakeCharacter* c) { return reinterpret_cast<vyk_Character*>(c); }
    static FakeCharacter* of(vyk_Character* c) { return reinterpret_cast<FakeCharacter*>(c); }

    vyk_Character* GetCharacterAt(int n) override
    {
        if (players.empty()) return nullptr;
        if (n == -1) return as(players[0].get());
        return n >= 0 && n < static_cast<int>(players.size()) ? as(players[n].get()) : nullptr;
    }
    std::string GetName(vyk_Character* c) override { return of(c)->name; }
    bool IsActive(vyk_Character* c) override { return of(c)->active; }
    void SetActive(vyk_Character* c, bool on) override
    {
        of(c)->active = on;
        activated.push_back(c);
    }
};

constexpr uint32_t KeyA = 124 | vykConkey_KeyboardBit;
constexpr uint32_t PadAxisLeftX = 1000 | vykConkey_PadBit;

class KeySockets : public ::testing::Test
{
protected:
    platform::ScriptedRawInput* raw = nullptr;
    FakeCharacters characters;
    const vyk_DeviceKey keyboard0 = vykcom_MakeDeviceKey(0, vykDeviceKind_Keyboard);

    void SetUp() override
    {
        auto backend = std::make_unique<platform::ScriptedRawInput>();
        raw = backend.get();
        platform::setRawInputBackend(std::move(backend));
        vykcom_ResetOptionSettings();
        vykcom_Settings().inputDeviceKinds = vykDeviceKind_Keyboard;
        vykcom_ResetRawInput();
        vykcom_ConkeyClearHandlers();
        vykcom_ConkeyReset();
        vykcom_SetConkeyClock(scriptedClock);
        vykcom_SetConkeyCharacters(&characters);
        g_clock = 100.0;
        g_calls.clear();
        g_order.clear();
        g_consume = true;
    }

    void TearDown() override
    {
        vykcom_SetConkeyCharacters(nullptr);
        vykcom_SetConkeyClock(nullptr);
        vykcom_ConkeyClearHandlers();
        vykcom_ConkeyReset();
        vykcom_ResetRawInput();
        vykcom_ResetOptionSettings();
        platform::setRawInputBackend(nullptr);
    }

    void press(vyk_DeviceKey device, uint32_t code, bool pressed, float value = 1.0f)
    {
        vykcom_ConkeyInput(device, code, pressed, value);
    }
};

TEST_F(KeySockets, ARePressWithinTheMinimumIntervalActivatesSilently)
{
    vykcom_ConkeyRegisterHandler(KeyA, recordingCallback, 0, 0.2f, nullptr);
    press(keyboard0, KeyA, true);
    g_clock += 0.05;
    press(keyboard0, KeyA, false);
    g_clock += 0.1; // 0.1 s after the release
    press(keyboard0, KeyA, true);
    vyk_ConkeySocketHandler* socket = vykcom_FindConkeySocket(keyboard0, KeyA);
    ASSERT_NE(socket, nullptr);
    EXPECT_TRUE(socket->flags & vykConkey_Active) << "the socket is active all the same";
    press(keyboard0, KeyA, false);
    g_clock += 0.3;
    press(keyboard0, KeyA, true);

    ASSERT_EQ(g_calls.size(), 4u);
    EXPECT_EQ(g_calls[0].state, 1);
    EXPECT_EQ(g_calls[1].state, 0);
    EXPECT_EQ(g_calls[2].state, 0) << "the silent activation's release is reported";
    EXPECT_EQ(g_calls[3].state, 1) << "later than 0.2 s after a release, the press is reported";

    press(keyboard0, KeyA, false);
    vykcom_ConkeyResetValue(recordingCallback);
    press(keyboard0, KeyA, true);
    ASSERT_EQ(g_calls.size(), 6u) << "after the reset the next activation is reported at once";
    EXPECT_EQ(g_calls[5].state, 1);
}

TEST_F(KeySockets, WithoutAMinimumIntervalEveryTapOfOneFrameIsReported)
{
    // The render clock reads the same for all the events one frame delivers: two quick taps on
    // a slow frame are two activations, and two releases.
    vykcom_ConkeyRegisterHandler(KeyA, recordingCallback, 1, 0.0f, nullptr);
    for (int tap = 0; tap < 2; ++tap) {
        press(keyboard0, KeyA, true);
        press(keyboard0, KeyA, false);
    }
    ASSERT_EQ(g_calls.size(), 4u);
    for (std::size_t i = 0; i < g_calls.size(); ++i)
        EXPECT_EQ(g_calls[i].state, i % 2 == 0 ? 1 : 0) << "call " << i;
}

TEST_F(KeySockets, TheFirstPressAndOneAfterAResetAreReportedInTheClocksFirstMoments)
{
    // The render clock starts at 0 with the program: a socket never released, or reset, has
    // no release time within the interval to hold a press back.
    vykcom_ConkeyRegisterHandler(KeyA, recordingCallback, 0, 0.2f, nullptr);
    g_clock = 0.05;
    press(keyboard0, KeyA, true);
    g_clock = 0.06;
    press(keyboard0, KeyA, false);
    vykcom_ConkeyResetValue(recordingCallback);
    g_clock = 0.07;
    press(keyboard0, KeyA, true);
    ASSERT_EQ(g_calls.size(), 3u);
    EXPECT_EQ(g_calls[0].state, 1) << "the first press";
    EXPECT_EQ(g_calls[2].state, 1) << "the press after the reset";
}

struct AnalogCase
{
    float value;
    int ticks;
    bool activeAfter;
    int releases;
};

TEST_F(KeySockets, AnalogTickingSocketsPulseOrHold)
{
    const AnalogCase cases[] = {
        {0.2f, 2, false, 1}, // timer 0.11: released by the second tick
        {0.2f, 1, true, 0},
        {0.5f, 5, true, 0},  // above "high": the timer never runs out
        {0.01f, 1, false, 0}, // below the threshold: never active
    };
    for (const AnalogCase& c : cases) {
        SetUp();
        vykcom_ConkeyRegisterHandlerLambda(PadAxisLeftX, recordingCallback, 1.0f, 0.02f, 1, 0.3f, 0.11f, 0);
        const vyk_DeviceKey pad = vykcom_MakeDeviceKey(1, vykDeviceKind_Pad);
        press(pad, PadAxisLeftX, false, c.value);
        for (int i = 0; i < c.ticks; ++i) vykcom_ConkeyUpdate(0.1f);
        vyk_ConkeySocketHandler* socket = vykcom_FindConkeySocket(pad, PadAxisLeftX);
        ASSERT_NE(socket, nullptr);
        EXPECT_EQ(bool(socket->flags & vykConkey_Active), c.activeAfter) << c.value << " " << c.ticks;
        int releases = 0;
        for (const Call& call : g_calls)
            if (call.state == 0) ++releases;
        EXPECT_EQ(releases, c.releases) << c.value << " " << c.ticks;
        TearDown();
    }
}

TEST_F(KeySockets, TimerReleaseIsFollowedByOneMoreTickCall)
{
    vykcom_ConkeyRegisterHandlerLambda(PadAxisLeftX, recordingCallback, 1.0f, 0.02f, 1, 0.3f, 0.11f, 0);
    const vyk_DeviceKey pad = vykcom_MakeDeviceKey(1, vykDeviceKind_Pad);
    press(pad, PadAxisLeftX, false, 0.2f);
    vykcom_ConkeyUpdate(0.1f);
    vykcom_ConkeyUpdate(0.1f);
    vykcom_ConkeyUpdate(0.1f);
    // activation, tick, release + tick; no more ticks once released
    ASSERT_EQ(g_calls.size(), 4u);
    EXPECT_EQ(g_calls[0].state, 1);
    EXPECT_FLOAT_EQ(g_calls[0].interval, 0.0f);
    EXPECT_FLOAT_EQ(g_calls[1].interval, 0.1f);
    EXPECT_EQ(g_calls[2].state, 0);
    EXPECT_EQ(g_calls[3].state, 1);
    EXPECT_FLOAT_EQ(g_calls[3].interval, 0.1f);
}

TEST_F(KeySockets, CodeModifierSocketsStaySeparate)
{
    vykcom_ConkeyRegisterHandlerLambda(PadAxisLeftX, recordingCallback, 1.0f, 0.02f, 0, 0.3f, 0.11f, 0);
    vykcom_ConkeyRegisterHandlerLambda(PadAxisLeftX, recordingCallback, -1.0f, 0.02f, 0, 0.3f, 0.11f, 0x800000);
    const vyk_DeviceKey pad = vykcom_MakeDeviceKey(1, vykDeviceKind_Pad);
    press(pad, PadAxisLeftX, false, -0.8f);
    vyk_ConkeySocketHandler* positive = vykcom_FindConkeySocket(pad, PadAxisLeftX);
    vyk_ConkeySocketHandler* negative = vykcom_FindConkeySocket(pad, PadAxisLeftX | 0x800000);
    ASSERT_NE(positive, nullptr);
    ASSERT_NE(negative, nullptr);
    EXPECT_FALSE(positive->flags & vykConkey_Active);
    EXPECT_TRUE(negative->flags & vykConkey_Active);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].code, PadAxisLeftX | 0x800000);
}

TEST_F(KeySockets, HandlersRunInInsertionOrderAndTheLastResultCounts)
{
    // Two handlers on one key; their code modifiers give each a socket of its own.
    vykcom_ConkeyRegisterHandlerLambda(KeyA, firstCallback, 1.0f, 0.5f, 0, 2.0f, 0.1f, 0x100000);
    vykcom_ConkeyRegisterHandlerLambda(KeyA, secondCallback, 1.0f, 0.5f, 0, 2.0f, 0.1f, 0x200000);
    raw->devices = {{7, platform::RawDeviceType::Keyboard, "/dev/input/event7"}};
    vykcom_EnumRawInputDevices();
    const vyk_DeviceKey keyboard7 = vykcom_MakeDeviceKey(7, vykDeviceKind_Keyboard);
    EXPECT_FALSE(vykcom_ConkeyInput(keyboard7, KeyA, true, 1.0f)) << "the second handler did not consume it";
    EXPECT_EQ(g_order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(vykcom_IsRawDeviceUsed(keyboard7)) << "an unconsumed event makes the device join";
}

TEST_F(KeySockets, OneOrTwoPlayersBindKeyboardsAndKeepNamesAcrossAReload)
{
    vyk_Character* hero = characters.add("hero");
    vyk_Character* second = characters.add("second");
    EXPECT_EQ(vykcom_GetCharacterForKey(keyboard0), hero) << "no bindings: the current character";

    raw->devices = {{5, platform::RawDeviceType::Keyboard, "kbd5"}, {6, platform::RawDeviceType::Keyboard, "kbd6"}};
    vykcom_EnumRawInputDevices();
    const vyk_DeviceKey k5 = vykcom_MakeDeviceKey(5, vykDeviceKind_Keyboard);
    const vyk_DeviceKey k6 = vykcom_MakeDeviceKey(6, vykDeviceKind_Keyboard);
    g_consume = false;
    vykcom_ConkeyRegisterHandler(KeyA, recordingCallback, 0, 0.0f, nullptr);

    // One player: every device steers the one hero.
    press(k5, KeyA, true);
    press(k6, KeyA, true);
    EXPECT_EQ(vykcom_GetCharacterForKey(k5), hero);
    EXPECT_EQ(vykcom_GetCharacterForKey(k6), hero);

    // Two players: each keyboard gets one of the first two characters.
    vykcom_Settings().localPlayers = 2;
    vykcom_ConkeyRebuild();
    vyk_Character* at5 = vykcom_GetCharacterForKey(k5);
    vyk_Character* at6 = vykcom_GetCharacterForKey(k6);
    EXPECT_NE(at5, at6);
    EXPECT_TRUE((at5 == hero && at6 == second) || (at5 == second && at6 == hero));
    EXPECT_TRUE(FakeCharacters::of(at5)->active) << "asking for the character activates it";
    const std::string name5 = characters.GetName(at5);

    // A reload makes new characters with the same names, in the other registry order.
    characters.players.clear();
    vyk_Character* newSecond = characters.add("second");
    vyk_Character* newHero = characters.add("hero");
    vykcom_ConkeyRebuild();
    EXPECT_EQ(characters.GetName(vykcom_GetCharacterForKey(k5)), name5) << "a keyboard keeps its character's name";
    EXPECT_NE(vykcom_GetCharacterForKey(k5), vykcom_GetCharacterForKey(k6));
    (void)newSecond;
    (void)newHero;
}

TEST_F(KeySockets, AForgottenCharacterIsNeverHandedOut)
{
    vyk_Character* hero = characters.add("hero");
    raw->devices = {{5, platform::RawDeviceType::Keyboard, "kbd5"}};
    vykcom_EnumRawInputDevices();
    const vyk_DeviceKey k5 = vykcom_MakeDeviceKey(5, vykDeviceKind_Keyboard);
    g_consume = false;
    vykcom_ConkeyRegisterHandler(KeyA, recordingCallback, 0, 0.0f, nullptr);
    press(k5, KeyA, true);
    ASSERT_EQ(vykcom_GetCharacterForKey(k5), hero);

    vykcom_ConkeyForgetCharacter(hero);
    characters.players.clear(); // the character is gone; its memory must not be read again
    EXPECT_EQ(vykcom_GetCharacterForKey(k5), nullptr);
}

// With the game's ten player slots: keyboards 5 and 6 of the raw table, a pad beyond it, and
// the characters hero and buddy in registry order.
class KeySocketPlayers : public KeySockets
{
protected:
    vyk_Character* hero = nullptr;
    vyk_Character* buddy = nullptr;
    const vyk_DeviceKey k5 = vykcom_MakeDeviceKey(5, vykDeviceKind_Keyboard);
    const vyk_DeviceKey k6 = vykcom_MakeDeviceKey(6, vykDeviceKind_Keyboard);
    const vyk_DeviceKey pad1 = vykcom_MakeDeviceKey(1, vykDeviceKind_Pad);
    static constexpr uint32_t KeyX = 147 | vykConkey_KeyboardBit; // no handler takes it
    static constexpr uint32_t PadStart = 1021 | vykConkey_PadBit; // no handler takes it

    void SetUp() override
    {
        KeySockets::SetUp();
        vykcom_SetLocalPlayers(5, 5);
        hero = characters.add("hero");
        buddy = characters.add("buddy");
        raw->devices = {{5, platform::RawDeviceType::Keyboard, "kbd5"},
                        {6, platform::RawDeviceType::Keyboard, "kbd6"}};
        vykcom_EnumRawInputDevices();
        vykcom_ConkeyRegisterHandler(KeyA, recordingCallback, 0, 0.0f, nullptr);
        vykcom_ConkeyRegisterHandlerLambda(PadAxisLeftX, recordingCallback, 1.0f, 0.02f, 1, 0.3f, 0.11f, 0);
    }

    void tap(vyk_DeviceKey device, uint32_t code)
    {
        press(device, code, true);
        press(device, code, false);
    }
};

TEST_F(KeySocketPlayers, AStrayKeyLeavesTheKeyboardOnTheHero)
{
    press(k5, KeyA, true);
    ASSERT_EQ(vykcom_GetCharacterForKey(k5), hero) << "the first device steers the first player character";
    // X, left Alt and Return.
    for (uint32_t stray : {KeyX, 16u | vykConkey_KeyboardBit, 164u | vykConkey_KeyboardBit}) {
        tap(k5, stray);
        EXPECT_EQ(vykcom_GetCharacterForKey(k5), hero) << "after the stray key " << stray;
    }
    vykcom_ConkeyRebuild();
    EXPECT_EQ(vykcom_GetCharacterForKey(k5), hero) << "and after a rebuild";

    // A stray key as the keyboard's very first press joins it all the same: to the hero.
    vykcom_ConkeyReset();
    vykcom_EnumRawInputDevices();
    tap(k6, KeyX);
    EXPECT_EQ(vykcom_GetCharacterForKey(k6), hero);
}

TEST_F(KeySocketPlayers, EachDeviceKeepsItsCharacterWhenAnotherJoins)
{
    // The keyboard later in the table's order joins first; the earlier one joining after it
    // must not take its character at the rebuild.
    tap(k6, KeyA);
    tap(k5, KeyX);
    EXPECT_EQ(vykcom_GetCharacterForKey(k6), hero);
    EXPECT_EQ(vykcom_GetCharacterForKey(k5), buddy);

    // A pad joins like a keyboard; with both characters taken it steers the current one.
    press(pad1, PadAxisLeftX, false, 0.01f);
    EXPECT_EQ(vykcom_GetConkeyBindings().count(pad1), 0u) << "a stick resting below its threshold joins nothing";
    press(pad1, PadAxisLeftX, false, 1.0f);
    ASSERT_EQ(vykcom_GetConkeyBindings().count(pad1), 1u);
    EXPECT_EQ(vykcom_GetCharacterForKey(pad1), hero);
    tap(pad1, PadStart);
    EXPECT_EQ(vykcom_GetCharacterForKey(k6), hero);
    EXPECT_EQ(vykcom_GetCharacterForKey(k5), buddy);

    // A reload makes new characters of the same names; each device takes the one it steered.
    vykcom_ConkeyForgetCharacter(hero);
    vykcom_ConkeyForgetCharacter(buddy);
    characters.players.clear();
    vyk_Character* newBuddy = characters.add("buddy");
    vyk_Character* newHero = characters.add("hero");
    vykcom_ConkeyRebuild();
    EXPECT_EQ(vykcom_GetCharacterForKey(k6), newHero);
    EXPECT_EQ(vykcom_GetCharacterForKey(k5), newBuddy);
    EXPECT_EQ(vykcom_GetCharacterForKey(pad1), newBuddy) << "the current character, first in the registry";

    // A level with one player character: every device steers it.
    characters.players.clear();
    vykcom_ConkeyForgetCharacter(newHero);
    vykcom_ConkeyForgetCharacter(newBuddy);
    vyk_Character* only = characters.add("hero");
    vykcom_ConkeyRebuild();
    for (vyk_DeviceKey device : {k5, k6, pad1}) EXPECT_EQ(vykcom_GetCharacterForKey(device), only);
}

TEST_F(KeySockets, FocusLossClearsPressedAndTickingAndClearingHandlersDropsSockets)
{
    vykcom_ConkeyRegisterHandler(KeyA, recordingCallback, 1, 0.0f, nullptr);
    press(keyboard0, KeyA, true);
    vykcom_ConkeyUpdate(0.1f);
    ASSERT_EQ(g_calls.size(), 2u);
    vykcom_ConkeyClearPressed();
    vykcom_ConkeyUpdate(0.1f);
    EXPECT_EQ(g_calls.size(), 2u) << "a key held across a focus loss no longer ticks";
    EXPECT_EQ(vykcom_FindConkeySocket(keyboard0, KeyA)->flags, 0u);

    vykcom_ConkeyClearHandlers();
    EXPECT_EQ(vykcom_FindConkeySocket(keyboard0, KeyA), nullptr);
    press(keyboard0, KeyA, true);
    EXPECT_EQ(g_calls.size(), 2u);
}

} // namespace
