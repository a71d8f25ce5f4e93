// Tests of raw input in the engine: the scan table, the device table's kinds and ageing, the
// device cap, the hook installed once, and key records reaching the key sockets once each with
// their device, all through the platform's scripted raw-input backend.
#include "engine/core/input/raw_input_devices.h"

#include "engine/core/app/option_string_settings.h"
#include "engine/core/input/key_sockets.h"
#include "support/headless_director.h"
#include "framework/base/log_capture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One row pairs a raw make code and its prefix flags with the framework key code expected for
// them; 0 stands for no key.
struct ScanCase
{
    uint32_t makeCode;
    uint32_t flags;
    int keyCode;
};

TEST(RawInputScanTable, MakeCodesAndPrefixesGiveFrameworkKeys)
{
    const ScanCase cases[] = {
        {0x4B, 0, 39},                                            // keypad 4
        {0x4B, platform::RAW_KEY_E0, 26},                          // arrow left
        {0x4B, platform::RAW_KEY_E1, 26},                          // either prefix picks the second column
        {0x4B, platform::RAW_KEY_E0 | platform::RAW_KEY_E1, 0},    // both: the empty third column
        {0x1D, 0, 14},                                            // left control
        {0x1D, platform::RAW_KEY_E0, 15},                          // right control
        {0x38, platform::RAW_KEY_E0, 17},                          // right alt
        {0x1C, 0, 164},                                           // enter
        {0x39, 0, 59},                                            // space
        {0x27, 0, 87},                                            // both 27 and 28 give 87
        {0x28, 0, 87},
        {0x47, platform::RAW_KEY_E0, 0},                           // home shares no key
        {0x53, platform::RAW_KEY_E0, 0},
        {0x60, 0, 0},                                             // beyond the filled rows
        {0x00, 0, 0},
        {300, 0, 0},                                              // beyond the table
    };
    // Rows are checked with EXPECT, so a wrong one does not hide those after it. The failure text
    // is hexadecimal for both numbers: the row with 300 prints as 12c.
    for (const ScanCase& c : cases)
        EXPECT_EQ(vykcom_RawScanToKeyCode(c.makeCode, c.flags), c.keyCode) << std::hex << c.makeCode << " " << c.flags;
}

// The clock stands still at 100.0, so a press and its release in these tests happen at the same
// time whatever the speed of the machine.
double renderClockAfterFirstFrames() { return 100.0; }

// The counters are globals because the callback is registered as a plain function, which can't
// capture the fixture. SetUp clears them, since tests in one process share them.
int g_pressed = 0;
int g_released = 0;
std::vector<vyk_DeviceKey> g_devices;
// A non-zero state counts as a press and zero as a release. The device is read from the socket
// during the call, so g_devices keeps one entry per call, in call order.
bool countingCallback(float, int state, vyk_ConkeySocketHandler* socket)
{
    (state ? g_pressed : g_released)++;
    g_devices.push_back(socket->device);
    return true;
}

class RawInputDevices : public ::testing::Test
{
protected:
    // The director must stay declared above view: members are initialised in declaration order,
    // and the initialiser of view calls into it.
    fwtest::HeadlessDirector director;
    fw::GLViewHeadless* view = director.view();
    // This pointer does not own the backend; SetUp hands the ownership to the platform, so use it
    // only while that backend is installed.
    platform::ScriptedRawInput* raw = nullptr;

    void SetUp() override
    {
        auto backend = std::make_unique<platform::ScriptedRawInput>();
        // The address has to be taken before the move below, which leaves backend empty.
        raw = backend.get();
        platform::setRawInputBackend(std::move(backend));
        // Settings, device table, key handlers and clock live in the engine rather than in the
        // fixture, so each test first resets what an earlier one may have left.
        vykcom_ResetOptionSettings();
        vykcom_ResetRawInput();
        vykcom_ConkeyClearHandlers();
        vykcom_SetConkeyClock(renderClockAfterFirstFrames);
        g_pressed = g_released = 0;
        g_devices.clear();
    }

    void TearDown() override
    {
        vykcom_SetConkeyClock(nullptr);
        vykcom_ConkeyClearHandlers();
        vykcom_ResetRawInput();
        vykcom_ResetOptionSettings();
        // The scripted backend goes last, so that the resets above still run with it installed.
        platform::setRawInputBackend(nullptr);
    }

    // Table keys join the handle with the vykDeviceKind_ value, not with the RawDeviceType that
    // the scripted devices carry.
    static uint64_t key(uint32_t handle, uint32_t kind) { return vykcom_MakeDeviceKey(handle, kind); }
};

TEST_F(RawInputDevices, TheKindsMaskChoosesWhatIsListed)
{
    raw->devices = {{1, platform::RawDeviceType::Keyboard, "k"},
                    {2, platform::RawDeviceType::Mouse, "m"},
                    {3, platform::RawDeviceType::Hid, "h"}};
    vykcom_EnumRawInputDevices();
    EXPECT_TRUE(vykcom_GetRawInputDevices().empty()) << "the default mask lists nothing";

    vykcom_Settings().inputDeviceKinds = vykDeviceKind_Keyboard | vykDeviceKind_Hid;
    vykcom_EnumRawInputDevices();
    const auto& table = vykcom_GetRawInputDevices();
    // Three devices are scripted and the mask leaves out the mouse, hence 2. The size is asserted
    // first because at() throws for a key that is absent.
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.at(key(1, vykDeviceKind_Keyboard)).kindName, "Keyboard");
    EXPECT_EQ(table.at(key(3, vykDeviceKind_Hid)).kindName, "HID");
    // Being listed does not count as being used; that takes a separate mark.
    EXPECT_FALSE(table.at(key(1, vykDeviceKind_Keyboard)).used);
}

TEST_F(RawInputDevices, AUsedDeviceSurvivesOneEnumerationAfterItLeaves)
{
    vykcom_Settings().inputDeviceKinds = vykDeviceKind_Keyboard;
    raw->devices = {{1, platform::RawDeviceType::Keyboard, "k1"}, {2, platform::RawDeviceType::Keyboard, "k2"}};
    vykcom_EnumRawInputDevices();
    ASSERT_TRUE(vykcom_MarkRawDeviceUsed(key(1, vykDeviceKind_Keyboard)));
    // Handle 9 was never listed, so there is no entry to mark and the call answers false.
    EXPECT_FALSE(vykcom_MarkRawDeviceUsed(key(9, vykDeviceKind_Keyboard)));

    raw->devices.clear(); // both unplugged
    vykcom_EnumRawInputDevices();
    EXPECT_TRUE(vykcom_IsRawDeviceUsed(key(1, vykDeviceKind_Keyboard))) << "still there after one enumeration";
    vykcom_EnumRawInputDevices();
    EXPECT_TRUE(vykcom_GetRawInputDevices().empty()) << "gone after the second";

    raw->devices = {{2, platform::RawDeviceType::Keyboard, "k2"}};
    // Three enumerations are one more than it took above for an absent device to vanish, so a
    // listed device that aged by mistake would be gone by now.
    vykcom_EnumRawInputDevices();
    vykcom_EnumRawInputDevices();
    vykcom_EnumRawInputDevices();
    EXPECT_EQ(vykcom_GetRawInputDevices().size(), 1u) << "an unused listed device is remade, never lost";
}

TEST_F(RawInputDevices, AUsedDeviceStaysUsedThroughEnumerationsWhileListed)
{
    // However many enumerations listed the keyboard before it was used (the launch makes two),
    // the ones after keep it used while it is listed: another device joining enumerates.
    vykcom_Settings().inputDeviceKinds = vykDeviceKind_Keyboard;
    raw->devices = {{1, platform::RawDeviceType::Keyboard, "k1"}};
    for (int enumerationsBefore : {1, 2, 3}) {
        // Clearing the table gives each round a new entry; otherwise the second round would start
        // with the age and the used mark left by the first.
        vykcom_ClearRawInputDevices();
        for (int i = 0; i < enumerationsBefore; ++i) vykcom_EnumRawInputDevices();
        ASSERT_TRUE(vykcom_MarkRawDeviceUsed(key(1, vykDeviceKind_Keyboard)));
        // An absent used device is gone after two enumerations, so three in a row show that being
        // listed stops the ageing.
        for (int i = 0; i < 3; ++i) {
            vykcom_EnumRawInputDevices();
            EXPECT_TRUE(vykcom_IsRawDeviceUsed(key(1, vykDeviceKind_Keyboard)))
                << enumerationsBefore << " enumerations before the use, " << i + 1 << " after";
        }
    }
}

TEST_F(RawInputDevices, FiftyDevicesAreCutToFortySevenWithALogLine)
{
    vykcom_Settings().inputDeviceKinds = vykDeviceKind_Keyboard;
    // Handles run from 1 to 50 in list order, which makes 48 the first one past the limit of 47;
    // the last check of this test relies on that.
    for (uint32_t i = 1; i <= 50; ++i) raw->devices.push_back({i, platform::RawDeviceType::Keyboard, "k"});
    // The capture has to exist before the enumeration, which writes the line being counted.
    fw::LogCapture log;
    vykcom_EnumRawInputDevices();
    EXPECT_EQ(vykcom_GetRawInputDevices().size(), 47u);
    EXPECT_EQ(log.count("Raw input devices count 50 > 47"), 1u);
    EXPECT_EQ(vykcom_GetRawInputDevices().count(key(48, vykDeviceKind_Keyboard)), 0u);
}

TEST_F(RawInputDevices, HooksInstallOnceAndRegistrationSuppressesFrameworkKeys)
{
    fw::LogCapture log;
    EXPECT_FALSE(vykcom_SetRawInputWndProc(nullptr));
    // The refused null view did not use up the one installation, so this first real view is still
    // accepted.
    ASSERT_TRUE(vykcom_SetRawInputWndProc(view));
    // A second installation is refused even for the same view, and it alone writes the log line:
    // the count of 1 covers all three calls.
    EXPECT_FALSE(vykcom_SetRawInputWndProc(view));
    EXPECT_EQ(log.count("VYK WndProc already set"), 1u);

    // The first argument asks for registration on or off. With the second one true, as in the
    // later call, the registration changes but the stored switch keeps its value.
    EXPECT_TRUE(vykcom_SetRawKeyboard(true, false));
    EXPECT_TRUE(vykcom_GetRawKeyboardSwitch());
    EXPECT_TRUE(view->areKeyEventsSuppressed()) << "keys come only through raw input while registered";
    EXPECT_TRUE(vykcom_SetRawKeyboard(false, true)); // focus lost: the switch is kept
    EXPECT_TRUE(vykcom_GetRawKeyboardSwitch());
    EXPECT_FALSE(view->areKeyEventsSuppressed());
    // Applying takes no argument: it registers again because the stored switch stayed on through
    // the loss of focus.
    EXPECT_TRUE(vykcom_ApplyRawKeyboard()); // focus back
    EXPECT_TRUE(platform::isRawKeyboardRegistered());

    // The backend is made to refuse only now, since the calls above need working registration. A
    // refused change is reported both as false and in the log.
    raw->registrationFails = true;
    EXPECT_FALSE(vykcom_SetRawKeyboard(false, false));
    EXPECT_EQ(log.count("Can't unregister raw keyboard"), 1u);
    EXPECT_FALSE(vykcom_RegisterRawKeyboard(nullptr));
    EXPECT_EQ(log.count("Can't register raw  - GLView is 0"), 1u);
}

TEST_F(RawInputDevices, EachRawKeyReachesTheSocketsOnceWithItsDevice)
{
    vykcom_Settings().inputDeviceKinds = vykDeviceKind_Keyboard;
    raw->devices = {{4, platform::RawDeviceType::Keyboard, "k4"}};
    vykcom_ConkeyReset(); // lists, registers (start value on) and lists again
    ASSERT_TRUE(platform::isRawKeyboardRegistered());
    ASSERT_TRUE(vykcom_SetRawInputWndProc(view));
    // Key 26 is what make code 0x4B with the E0 prefix gives in the scan table, so the records
    // queued below reach this handler.
    vykcom_ConkeyRegisterHandler(26 | vykConkey_KeyboardBit, countingCallback, 0, 0.0f, nullptr);

    // Both records come from handle 4 and the same key; RAW_KEY_BREAK makes the second a release.
    // One press and one release are therefore expected.
    raw->pendingKeys = {{4, 0x4B, platform::RAW_KEY_E0}, {4, 0x4B, platform::RAW_KEY_E0 | platform::RAW_KEY_BREAK}};
    platform::pumpRawInput();
    EXPECT_EQ(g_pressed, 1);
    EXPECT_EQ(g_released, 1);
    // The size is asserted before the first entry is read, as indexing an empty vector is
    // undefined.
    ASSERT_EQ(g_devices.size(), 2u);
    EXPECT_EQ(g_devices[0], key(4, vykDeviceKind_Keyboard));
    // Nothing new was queued, so the total must stay at 1 + 1 = 2.
    platform::pumpRawInput();
    EXPECT_EQ(g_pressed + g_released, 2) << "nothing is delivered twice";
}

TEST_F(RawInputDevices, TheStartValueOfTheSwitchComesFromTheOptions)
{
    vykcom_Settings().rawInputEnabled = false; // option N
    vykcom_ConkeyReset();
    EXPECT_FALSE(vykcom_GetRawKeyboardSwitch());
    EXPECT_FALSE(platform::isRawKeyboardRegistered());
    // The count starts from the new backend made in SetUp, so both listings belong to this one
    // reset; they happen although the switch is off.
    EXPECT_EQ(raw->listCalls, 2) << "the reset lists the devices before and after applying the switch";
}

} // namespace
