// Raw input on a real X server: key presses made through the XTEST extension arrive as raw key
// records with set-1 make codes, from the XTEST keyboard device, which the device list holds.
#include "platform/raw_input.h"

#include <gtest/gtest.h>

// Xlib's macros (None, Bool, ...) clash with the test framework's names, so it comes last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

TEST(RawInputX11Display, XtestKeysArriveAsRecordsWithTheirDevice)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "needs an X display";
    platform::setRawInputBackend(nullptr);

    std::vector<platform::RawInputDevice> devices;
    ASSERT_TRUE(platform::listRawInputDevices(devices));
    const platform::RawInputDevice* xtest = nullptr;
    for (const auto& device : devices)
        if (device.type == platform::RawDeviceType::Keyboard &&
            device.path.find("XTEST") != std::string::npos)
            xtest = &device;
    ASSERT_NE(xtest, nullptr) << "the server's XTEST keyboard is a listed keyboard";

    std::vector<platform::RawKeyRecord> records;
    platform::setRawKeyHandler([&](const platform::RawKeyRecord& r) { records.push_back(r); });
    ASSERT_TRUE(platform::registerRawKeyboard());

    // evdev 30 (A) is X key code 38; evdev 105 (arrow left) is X key code 113.
    for (unsigned keycode : {38u, 113u}) {
        XTestFakeKeyEvent(display, keycode, True, CurrentTime);
        XTestFakeKeyEvent(display, keycode, False, CurrentTime);
    }
    XSync(display, False);
    for (int i = 0; i < 100 && records.size() < 4; ++i) {
        platform::pumpRawInput();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].makeCode, 0x1E);
    EXPECT_EQ(records[0].flags, 0);
    EXPECT_EQ(records[1].flags, platform::RAW_KEY_BREAK);
    EXPECT_EQ(records[2].makeCode, 0x4B);
    EXPECT_EQ(records[2].flags, platform::RAW_KEY_E0);
    EXPECT_EQ(records[3].flags, platform::RAW_KEY_E0 | platform::RAW_KEY_BREAK);
    for (const auto& record : records)
        EXPECT_EQ(record.device, xtest->handle);

    ASSERT_TRUE(platform::unregisterRawKeyboard());
    XTestFakeKeyEvent(display, 38, True, CurrentTime);
    XTestFakeKeyEvent(display, 38, False, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    platform::pumpRawInput();
    EXPECT_EQ(records.size(), 4u) << "no records once unregistered";

    platform::setRawKeyHandler(nullptr);
    platform::setRawInputBackend(nullptr);
    XCloseDisplay(display);
}

} // namespace
