// EventController: a game pad's connection change, button change or axis change.
#pragma once

#include "framework/runtime/event.h"

namespace fw {

class Controller;

class EventController : public Event
{
public:
    enum class ControllerEventType { CONNECTION, BUTTON_STATUS_CHANGED, AXIS_STATUS_CHANGED };

    // A button or axis event for one key of the controller.
    EventController(ControllerEventType type, Controller* controller, int keyCode)
        : Event(Type::GAME_CONTROLLER), _controllerEventType(type), _controller(controller), _keyCode(keyCode)
    {
    }
    // A connection event.
    EventController(ControllerEventType type, Controller* controller, bool isConnected)
        : Event(Type::GAME_CONTROLLER), _controllerEventType(type), _controller(controller),
          _isConnected(isConnected)
    {
    }

    ControllerEventType getControllerEventType() const { return _controllerEventType; }
    Controller* getController() const { return _controller; }
    int getKeyCode() const { return _keyCode; }
    void setKeyCode(int keyCode) { _keyCode = keyCode; }
    bool isConnected() const { return _isConnected; }
    void setConnectStatus(bool isConnected) { _isConnected = isConnected; }

private:
    ControllerEventType _controllerEventType;
    Controller* _controller;
    int _keyCode = 0;
    bool _isConnected = true;
};

} // namespace fw
