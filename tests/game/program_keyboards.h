// Keyboards that the game program's raw input tells apart, for the program tests: each is an
// XTEST keyboard of the X server, and every key it sends reaches the program's raw input as a
// key of that device. The server's own XTEST keyboard (the one xdotool sends through) is
// always there; a second one comes with a new master keyboard and pointer pair added through
// the X input extension, as plugging in another keyboard adds a device, and the pair is removed
// again with it.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>

namespace vyktest {

class TestKeyboard
{
public:
    // The server's own XTEST keyboard; null without a display.
    static std::unique_ptr<TestKeyboard> core() { return open("Virtual core XTEST keyboard", false); }

    // A new master pair named name (unique on the display while it lives) with its XTEST
    // keyboard; null when the server refuses it.
    static std::unique_ptr<TestKeyboard> added(const std::string& name)
    {
        Display* display = XOpenDisplay(nullptr);
        if (!display) return nullptr;
        int opcode = 0, event = 0, error = 0, major = 2, minor = 0;
        bool made = false;
        if (XQueryExtension(display, "XInputExtension", &opcode, &event, &error) &&
            XIQueryVersion(display, &major, &minor) == Success) {
            XIAddMasterInfo add{};
            add.type = XIAddMaster;
            add.name = const_cast<char*>(name.c_str());
            add.send_core = True;
            add.enable = True;
            made =
                XIChangeHierarchy(display, reinterpret_cast<XIAnyHierarchyChangeInfo*>(&add), 1) == Success;
            XSync(display, False);
        }
        XCloseDisplay(display);
        if (!made) return nullptr;
        std::unique_ptr<TestKeyboard> keyboard = open(name + " XTEST keyboard", true);
        if (!keyboard) removeMaster(name + " keyboard");
        return keyboard;
    }

    ~TestKeyboard()
    {
        if (_device) XCloseDevice(_display, _device);
        XCloseDisplay(_display);
        if (_ownsMaster) removeMaster(_masterName);
    }

    TestKeyboard(const TestKeyboard&) = delete;
    TestKeyboard& operator=(const TestKeyboard&) = delete;

    // The device id, as the program's raw input numbers the device.
    int id() const { return _id; }

    // Presses or releases the key of the keysym (XK_Right, XK_x, ...) on this keyboard.
    bool down(KeySym key) { return send(key, true); }
    bool up(KeySym key) { return send(key, false); }

    // A press and a release 50 ms apart.
    bool tap(KeySym key)
    {
        if (!down(key)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return up(key);
    }

private:
    TestKeyboard(Display* display, XDevice* device, int id, bool ownsMaster, std::string masterName)
        : _display(display), _device(device), _id(id), _ownsMaster(ownsMaster),
          _masterName(std::move(masterName))
    {
    }

    // The slave keyboard named name, opened on a connection of its own.
    static std::unique_ptr<TestKeyboard> open(const std::string& name, bool ownsMaster)
    {
        Display* display = XOpenDisplay(nullptr);
        if (!display) return nullptr;
        const int id = deviceNamed(display, name, XISlaveKeyboard);
        XDevice* device = id > 0 ? XOpenDevice(display, static_cast<XID>(id)) : nullptr;
        if (!device) {
            XCloseDisplay(display);
            return nullptr;
        }
        const std::string suffix = " XTEST keyboard";
        const std::string master = name.substr(0, name.size() - suffix.size()) + " keyboard";
        return std::unique_ptr<TestKeyboard>(new TestKeyboard(display, device, id, ownsMaster, master));
    }

    // The id of the device of that name and use, or 0.
    static int deviceNamed(Display* display, const std::string& name, int use)
    {
        int opcode = 0, event = 0, error = 0, major = 2, minor = 0;
        if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error) ||
            XIQueryVersion(display, &major, &minor) != Success)
            return 0;
        int count = 0;
        int id = 0;
        XIDeviceInfo* infos = XIQueryDevice(display, XIAllDevices, &count);
        for (int i = 0; infos && i < count && id == 0; ++i)
            if (infos[i].use == use && infos[i].name && name == infos[i].name) id = infos[i].deviceid;
        if (infos) XIFreeDeviceInfo(infos);
        return id;
    }

    // Removes the master keyboard of that name, with its pointer and their XTEST devices.
    static void removeMaster(const std::string& masterKeyboard)
    {
        Display* display = XOpenDisplay(nullptr);
        if (!display) return;
        if (const int id = deviceNamed(display, masterKeyboard, XIMasterKeyboard)) {
            XIRemoveMasterInfo remove{};
            remove.type = XIRemoveMaster;
            remove.deviceid = id;
            remove.return_mode = XIFloating;
            XIChangeHierarchy(display, reinterpret_cast<XIAnyHierarchyChangeInfo*>(&remove), 1);
            XSync(display, False);
        }
        XCloseDisplay(display);
    }

    bool send(KeySym key, bool pressed)
    {
        const KeyCode code = XKeysymToKeycode(_display, key);
        if (code == 0) return false;
        XTestFakeDeviceKeyEvent(_display, _device, code, pressed ? True : False, nullptr, 0, CurrentTime);
        XSync(_display, False);
        return true;
    }

    Display* _display;
    XDevice* _device;
    int _id;
    bool _ownsMaster;
    std::string _masterName;
};

} // namespace vyktest
