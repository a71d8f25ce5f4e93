// Controller: one game pad as the framework sees it. A backend (the engine's pad poller)
// derives from it and reports changes through onConnected, onButtonEvent and onAxisEvent, which
// store the key state and dispatch EventController events through the Director's dispatcher.
// The framework never deletes or detaches a controller: its owner does.
#pragma once

#include <unordered_map>

namespace fw {

class EventController;

class Controller
{
public:
    // Consecutive from each number written out.
    enum Key {
        KEY_NONE = 0,
        JOYSTICK_LEFT_X = 1000,
        JOYSTICK_LEFT_Y,
        JOYSTICK_RIGHT_X,
        JOYSTICK_RIGHT_Y,
        BUTTON_A = 1004,
        BUTTON_B,
        BUTTON_C,
        BUTTON_X,
        BUTTON_Y,
        BUTTON_Z,
        BUTTON_DPAD_UP = 1010,
        BUTTON_DPAD_DOWN,
        BUTTON_DPAD_LEFT,
        BUTTON_DPAD_RIGHT,
        BUTTON_DPAD_CENTER,
        BUTTON_LEFT_SHOULDER = 1015,
        BUTTON_RIGHT_SHOULDER,
        AXIS_LEFT_TRIGGER = 1017,
        AXIS_RIGHT_TRIGGER,
        BUTTON_LEFT_THUMBSTICK = 1019,
        BUTTON_RIGHT_THUMBSTICK,
        BUTTON_START = 1021,
        BUTTON_SELECT,
        BUTTON_PAUSE,
        KEY_MAX = 1024,
    };

    struct KeyStatus
    {
        bool isPressed = false;
        float value = 0.0f;
        bool isAnalog = false;
    };

    // Discovery is the backend's business; these exist for callers written against the API.
    static void startDiscoveryController() {}
    static void stopDiscoveryController() {}

    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;
    virtual ~Controller();

    int getDeviceId() const { return _deviceId; }
    // The last stored state of a key; a key never reported reads as released with value 0.
    KeyStatus getKeyStatus(int keyCode) const;
    // The state before the last button report of that key.
    KeyStatus getPreviousKeyStatus(int keyCode) const;

protected:
    Controller();

    // Marks the controller connected and dispatches the connection event.
    void onConnected();
    // Keeps the previous state of the key, stores the new one and dispatches a button event.
    void onButtonEvent(int keyCode, bool isPressed, float value, bool isAnalog);
    // Stores the axis value (pressed stays false) and dispatches an axis event.
    void onAxisEvent(int axisCode, float value, bool isAnalog);

    int _deviceId = 0;
    // The connection event; a backend that reports a disconnection clears its status and
    // dispatches it itself.
    EventController* _connectEvent = nullptr;
    EventController* _keyEvent = nullptr;
    EventController* _axisEvent = nullptr;
    std::unordered_map<int, KeyStatus> _allKeyStatus;
    std::unordered_map<int, KeyStatus> _allKeyPrevStatus;
};

} // namespace fw
