// Raw input through the X input extension (XI2) on a display connection of its own.
//
// Devices are the slave devices of the server (keyboards, pointers, floating devices); a
// device's path is its "Device Node" property, or its name when it has none. While the keyboard
// is registered, raw key events of every slave keyboard are selected on the root window; they
// arrive whatever window has the focus, so raw_input.cpp gates them on the game window's focus.
// Master devices repeat their slaves' events and are skipped.
#include "platform/raw_input_x11.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <cstdlib>
#include <set>

namespace platform {

namespace {

// Turns XI2 events into raw key records and device changes. The display connection opens on the
// first device listing or registration, and pump does nothing before that. slaveIds ties the parts
// together: listDevices rebuilds it, hierarchy events keep it current, and deliverKey drops keys
// from devices outside it. registerKeyboard therefore lists the devices before it selects events,
// and pump then drains the queue into the two handlers.
class X11RawInput : public RawInputBackend
{
public:
    ~X11RawInput() override
    {
        if (display) XCloseDisplay(display);
    }

    bool listDevices(std::vector<RawInputDevice>& devices) override
    {
        if (!connect()) return true; // no display: no device to list
        int count = 0;
        XIDeviceInfo* infos = XIQueryDevice(display, XIAllDevices, &count);
        if (!infos) return false;
        // Cleared only once the query has succeeded, so a failed one leaves the known slaves in
        // place and their keys still pass deliverKey.
        slaveIds.clear();
        for (int i = 0; i < count; ++i) {
            const XIDeviceInfo& info = infos[i];
            RawInputDevice device;
            device.handle = static_cast<uint32_t>(info.deviceid);
            switch (info.use) {
            case XISlaveKeyboard:
                device.type = RawDeviceType::Keyboard;
                break;
            case XISlavePointer:
                device.type = RawDeviceType::Mouse;
                break;
            case XIFloatingSlave:
                device.type = RawDeviceType::Hid;
                break;
            default:
                continue; // master devices only repeat their slaves
            }
            slaveIds.insert(info.deviceid);
            device.path = deviceNode(info.deviceid);
            if (device.path.empty() && info.name) device.path = info.name;
            devices.push_back(std::move(device));
        }
        XIFreeDeviceInfo(infos);
        return true;
    }

    bool registerKeyboard() override
    {
        if (!connect()) return false;
        std::vector<RawInputDevice> refreshed;
        listDevices(refreshed);
        if (!select(true)) return false;
        registered = true;
        return true;
    }

    bool unregisterKeyboard() override
    {
        if (!connect()) return false;
        if (!select(false)) return false;
        registered = false;
        return true;
    }

    bool isKeyboardRegistered() const override { return registered; }

    void pump(const RawKeyHandler& keys, const RawDeviceChangeHandler& changes) override
    {
        if (!display) return;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            XGenericEventCookie* cookie = &event.xcookie;
            // Generic events of different extensions share one event type, so the opcode stored by
            // connect() picks out those of XInput.
            if (cookie->type != GenericEvent || cookie->extension != xiOpcode) continue;
            if (!XGetEventData(display, cookie)) continue;
            switch (cookie->evtype) {
            case XI_RawKeyPress:
            case XI_RawKeyRelease:
                // Key events queued before an unregistration can still be read after it; they are
                // dropped here.
                if (registered) deliverKey(*static_cast<XIRawEvent*>(cookie->data), keys);
                break;
            case XI_HierarchyChanged:
                deliverHierarchy(*static_cast<XIHierarchyEvent*>(cookie->data), changes);
                break;
            default:
                break;
            }
            XFreeEventData(display, cookie);
        }
    }

private:
    Display* display = nullptr;
    // Makes connect() a single attempt: after a failure, later calls return false at once without
    // trying the display again.
    bool triedToConnect = false;
    int xiOpcode = -1;
    bool registered = false;
    std::set<int> slaveIds;

    bool connect()
    {
        if (display) return true;
        if (triedToConnect) return false;
        triedToConnect = true;
        if (!std::getenv("DISPLAY")) return false;
        display = XOpenDisplay(nullptr);
        if (!display) return false;
        int event = 0;
        int error = 0;
        int major = 2;
        int minor = 0;
        // XIQueryVersion announces XI 2.0 to the server and has to precede the other XI2 requests.
        // If either check fails, display goes back to null, which pump and the destructor read as
        // not connected.
        if (!XQueryExtension(display, "XInputExtension", &xiOpcode, &event, &error) ||
            XIQueryVersion(display, &major, &minor) != Success) {
            XCloseDisplay(display);
            display = nullptr;
            return false;
        }
        return true;
    }

    // Selects raw key events (when keys is true) and hierarchy changes on the root window.
    bool select(bool keys)
    {
        // The new mask replaces the earlier one on this window, so select(false) ends key events
        // by leaving their bits out. Hierarchy changes stay selected, and device changes are still
        // reported after unregisterKeyboard.
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_HierarchyChanged);
        if (keys) {
            XISetMask(bits, XI_RawKeyPress);
            XISetMask(bits, XI_RawKeyRelease);
        }
        XIEventMask mask;
        // Hierarchy changes can be selected only for XIAllDevices, which also brings in the
        // masters' raw keys that deliverKey filters out.
        mask.deviceid = XIAllDevices;
        mask.mask_len = sizeof(bits);
        mask.mask = bits;
        if (XISelectEvents(display, DefaultRootWindow(display), &mask, 1) != Success) return false;
        XFlush(display);
        return true;
    }

    std::string deviceNode(int deviceId)
    {
        // True looks up an existing atom without creating one; None means the server knows no such
        // property, and callers fall back to the device's name.
        const Atom property = XInternAtom(display, "Device Node", True);
        if (property == None) return {};
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::string node;
        // The length limit counts 32-bit units, so 255 allows 1020 bytes of path. With format 8,
        // items is the byte count.
        if (XIGetProperty(display, deviceId, property, 0, 255, False, XA_STRING, &type, &format, &items,
                          &after, &data) == Success &&
            type == XA_STRING && format == 8 && data) {
            node.assign(reinterpret_cast<const char*>(data), items);
        }
        if (data) XFree(data);
        return node;
    }

    // The device node of a device, else its name.
    std::string pathOf(int deviceId)
    {
        std::string path = deviceNode(deviceId);
        if (!path.empty()) return path;
        int count = 0;
        XIDeviceInfo* info = XIQueryDevice(display, deviceId, &count);
        if (info && count > 0 && info->name) path = info->name;
        if (info) XIFreeDeviceInfo(info);
        return path;
    }

    void deliverKey(const XIRawEvent& raw, const RawKeyHandler& keys)
    {
        if (!slaveIds.count(raw.deviceid)) return; // a master's copy of a slave's event
        RawKeyRecord record;
        // X key codes are evdev codes plus 8, and a smaller detail would wrap in the unsigned
        // cast. Releasing right control arrives as 105 and becomes evdev 97, make code 0x1D with
        // RAW_KEY_E0 (2); the break bit then makes flags 3.
        if (raw.detail < 8 ||
            !evdevToMakeCode(static_cast<unsigned>(raw.detail - 8), record.makeCode, record.flags))
            return;
        record.device = static_cast<uint32_t>(raw.deviceid);
        if (raw.evtype == XI_RawKeyRelease) record.flags |= RAW_KEY_BREAK;
        keys(record);
    }

    void deliverHierarchy(const XIHierarchyEvent& hierarchy, const RawDeviceChangeHandler& changes)
    {
        for (int i = 0; i < hierarchy.num_info; ++i) {
            const XIHierarchyInfo& info = hierarchy.info[i];
            const bool added = info.flags & XISlaveAdded;
            const bool removed = info.flags & XISlaveRemoved;
            if (!added && !removed) continue;
            RawDeviceChange change;
            change.device = static_cast<uint32_t>(info.deviceid);
            change.arrived = added;
            // A new slave joins slaveIds at once, so a keyboard plugged in after registration
            // works without another listing. A removed one can no longer be queried, so its change
            // carries an empty path.
            if (added) {
                slaveIds.insert(info.deviceid);
                change.path = pathOf(info.deviceid);
            } else {
                slaveIds.erase(info.deviceid);
            }
            changes(change);
        }
    }
};

} // namespace

// Opens no connection yet, so it succeeds without a display; the lack of one shows only when the
// keyboard is registered or devices are listed.
std::unique_ptr<RawInputBackend> createX11RawInput()
{
    return std::make_unique<X11RawInput>();
}

} // namespace platform
