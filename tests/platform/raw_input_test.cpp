// Tests of the raw-input stand-in: the evdev to set-1 mapping, and the scripted backend behind
// the registration, the focus gate and the handlers.
#include "platform/raw_input.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// One row of the mapping table: a key code going in and the result expected for it. The last two
// fields count only when mapped is true.
struct MakeCodeCase
{
    unsigned evdev;
    bool mapped;
    uint16_t makeCode;
    uint16_t flags;
};

// Some rows come in pairs that share a make code, so only the flags tell the keys apart: 75 and
// 105 both give 0x4B, but 105 adds RAW_KEY_E0.
TEST(RawInputEvdev, KeysBecomeSetOneMakeCodesWithTheirPrefix)
{
    const MakeCodeCase cases[] = {
        {1, true, 0x01, 0},                      // escape
        {30, true, 0x1E, 0},                     // A
        {29, true, 0x1D, 0},                     // left control
        {97, true, 0x1D, platform::RAW_KEY_E0},  // right control shares it with the prefix
        {75, true, 0x4B, 0},                     // keypad 4
        {105, true, 0x4B, platform::RAW_KEY_E0}, // arrow left shares it with the prefix
        {103, true, 0x48, platform::RAW_KEY_E0}, // arrow up
        {83, true, 0x53, 0},                     // keypad dot, the last shared code
        {111, true, 0x53, platform::RAW_KEY_E0}, // delete
        {96, true, 0x1C, platform::RAW_KEY_E0},  // keypad enter
        {88, true, 0x58, 0},                     // F12
        {119, true, 0x1D, platform::RAW_KEY_E1}, // pause
        {0, false, 0, 0},                        // reserved
        {84, false, 0, 0},                       // no key
        {240, false, 0, 0},                      // beyond every keyboard key
    };
    for (const MakeCodeCase& c : cases) {
        // Starts both outputs at a value no row expects, so a mapping that reports success without
        // writing them fails the comparisons.
        uint16_t make = 0xFFFF;
        uint16_t flags = 0xFFFF;
        EXPECT_EQ(platform::evdevToMakeCode(c.evdev, make, flags), c.mapped) << c.evdev;
        // For a code without a key only the false result is checked, not what the outputs hold.
        if (!c.mapped) continue;
        EXPECT_EQ(make, c.makeCode) << c.evdev;
        EXPECT_EQ(flags, c.flags) << c.evdev;
    }
}

// Puts a scripted backend behind the platform functions and collects what the handlers receive.
// Tests fill the backend's pending lists, call pumpRawInput() and then look at keys and changes.
class RawInputScripted : public ::testing::Test
{
protected:
    // Not owned here: the platform side takes the backend over in SetUp, and the pointer serves
    // only until TearDown replaces it.
    platform::ScriptedRawInput* scripted = nullptr;
    std::vector<platform::RawKeyRecord> keys;
    std::vector<platform::RawDeviceChange> changes;

    void SetUp() override
    {
        auto backend = std::make_unique<platform::ScriptedRawInput>();
        scripted = backend.get();
        platform::setRawInputBackend(std::move(backend));
        // Both handlers capture this fixture, so TearDown must remove them before it is destroyed.
        platform::setRawKeyHandler([this](const platform::RawKeyRecord& r) { keys.push_back(r); });
        platform::setRawDeviceChangeHandler(
            [this](const platform::RawDeviceChange& c) { changes.push_back(c); });
        platform::setRawInputWindowFocused(true);
    }

    void TearDown() override
    {
        platform::setRawKeyHandler(nullptr);
        platform::setRawDeviceChangeHandler(nullptr);
        // Focus is state shared between tests, and a test may stop early while it is false.
        platform::setRawInputWindowFocused(true);
        platform::setRawInputBackend(nullptr);
    }
};

TEST_F(RawInputScripted, RecordsArriveOnlyWhileRegisteredAndFocused)
{
    scripted->pendingKeys = {{7, 0x1E, 0}};
    platform::pumpRawInput();
    EXPECT_TRUE(keys.empty()) << "an unregistered window gets no records";

    ASSERT_TRUE(platform::registerRawKeyboard());
    EXPECT_TRUE(platform::isRawKeyboardRegistered());
    platform::setRawInputWindowFocused(false);
    // Assigning replaces whatever is still pending, so each step starts with a known batch.
    scripted->pendingKeys = {{7, 0x1E, 0}};
    platform::pumpRawInput();
    EXPECT_TRUE(keys.empty()) << "records are dropped while the window lacks the focus";

    platform::setRawInputWindowFocused(true);
    scripted->pendingKeys = {{7, 0x1E, 0}, {9, 0x1E, platform::RAW_KEY_BREAK}};
    platform::pumpRawInput();
    // Exactly two records means that neither of the earlier batches was held back and delivered
    // late.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].device, 7u);
    EXPECT_EQ(keys[1].device, 9u);
    EXPECT_EQ(keys[1].flags, platform::RAW_KEY_BREAK);

    platform::pumpRawInput();
    EXPECT_EQ(keys.size(), 2u) << "each record is delivered once";
}

TEST_F(RawInputScripted, DeviceListRegistrationFailuresAndDeviceChanges)
{
    scripted->devices = {{5, platform::RawDeviceType::Keyboard, "/dev/input/event5"},
                         {6, platform::RawDeviceType::Mouse, "Some Mouse"}};
    // Starts with a stale entry: appending would give three devices instead of two.
    std::vector<platform::RawInputDevice> listed{{99, platform::RawDeviceType::Hid, "stale"}};
    ASSERT_TRUE(platform::listRawInputDevices(listed));
    ASSERT_EQ(listed.size(), 2u) << "the list is replaced, not appended to";
    EXPECT_EQ(listed[1].path, "Some Mouse");

    scripted->listFails = true;
    EXPECT_FALSE(platform::listRawInputDevices(listed));
    // A refused registration must also leave the registered state false, not only return false.
    scripted->registrationFails = true;
    EXPECT_FALSE(platform::registerRawKeyboard());
    EXPECT_FALSE(platform::isRawKeyboardRegistered());

    // One arrival and one removal; the keyboard is unregistered here, because the attempt above
    // failed.
    scripted->pendingChanges = {{12, true, "/dev/input/event12"}, {5, false, ""}};
    platform::pumpRawInput();
    ASSERT_EQ(changes.size(), 2u) << "device changes arrive whether or not the keyboard is registered";
    EXPECT_TRUE(changes[0].arrived);
    EXPECT_FALSE(changes[1].arrived);
}

TEST_F(RawInputScripted, AHandlerMayReplaceTheHandlersWhileRecordsAreDelivered)
{
    ASSERT_TRUE(platform::registerRawKeyboard());
    int calls = 0;
    // The handler removes itself during its first call, yet the second record of the batch still
    // reaches it, so the pump must keep the running handler alive until the batch is done.
    platform::setRawKeyHandler([&](const platform::RawKeyRecord&) {
        ++calls;
        platform::setRawKeyHandler(nullptr);
    });
    scripted->pendingKeys = {{1, 0x10, 0}, {1, 0x11, 0}};
    platform::pumpRawInput();
    EXPECT_EQ(calls, 2) << "the batch in hand finishes with the handler it started with";
    // This batch starts after the removal and finds no handler, so calls stays at 2.
    scripted->pendingKeys = {{1, 0x12, 0}};
    platform::pumpRawInput();
    EXPECT_EQ(calls, 2);
}

TEST(RawInputX11, WithoutADisplayNothingIsListedAndRegistrationFails)
{
    const char* saved = std::getenv("DISPLAY");
    // Copied because the text getenv points to may not survive the unsetenv below.
    const std::string display = saved ? saved : "";
    unsetenv("DISPLAY");
    // Reset after DISPLAY is gone, so the calls that follow run without a display.
    platform::setRawInputBackend(nullptr);
    std::vector<platform::RawInputDevice> devices;
    // A missing display counts as an empty list, not as a failed listing; only the registration
    // reports failure.
    EXPECT_TRUE(platform::listRawInputDevices(devices));
    EXPECT_TRUE(devices.empty());
    EXPECT_FALSE(platform::registerRawKeyboard());
    platform::setRawInputBackend(nullptr);
    // Restores the variable only if it existed, so one that was unset stays unset and one that was
    // empty becomes empty again.
    if (saved) setenv("DISPLAY", display.c_str(), 1);
}

} // namespace
