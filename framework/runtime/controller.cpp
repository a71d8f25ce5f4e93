// Controller key state and the events it dispatches through the Director's dispatcher.
#include "framework/runtime/controller.h"

#include "framework/runtime/director.h"
#include "framework/runtime/event_controller.h"
#include "framework/runtime/event_dispatcher.h"

namespace fw {

namespace {

// Stores the latest state of each reported key and turns a backend's reports into events for the
// Director's dispatcher. The state is written before the event goes out, so a listener that
// queries the controller sees the new value. Each kind of event has one object, reused for every
// report, so its contents hold only until the next one.
Controller::KeyStatus statusIn(const std::unordered_map<int, Controller::KeyStatus>& statuses, int keyCode)
{
    auto found = statuses.find(keyCode);
    return found == statuses.end() ? Controller::KeyStatus{} : found->second;
}

void dispatch(EventController* event)
{
    if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher())
        dispatcher->dispatchEvent(event);
}

} // namespace

Controller::Controller()
    : _connectEvent(new EventController(EventController::ControllerEventType::CONNECTION, this, false)),
      _keyEvent(new EventController(EventController::ControllerEventType::BUTTON_STATUS_CHANGED, this, 0)),
      _axisEvent(new EventController(EventController::ControllerEventType::AXIS_STATUS_CHANGED, this, 0))
{
}

Controller::~Controller()
{
    _connectEvent->release();
    _keyEvent->release();
    _axisEvent->release();
}

Controller::KeyStatus Controller::getKeyStatus(int keyCode) const
{
    return statusIn(_allKeyStatus, keyCode);
}

Controller::KeyStatus Controller::getPreviousKeyStatus(int keyCode) const
{
    return statusIn(_allKeyPrevStatus, keyCode);
}

void Controller::onConnected()
{
    _connectEvent->setConnectStatus(true);
    dispatch(_connectEvent);
}

void Controller::onButtonEvent(int keyCode, bool isPressed, float value, bool isAnalog)
{
    // Must come before the overwrite below: after a press and then a release, the previous state
    // reads as pressed.
    _allKeyPrevStatus[keyCode] = statusIn(_allKeyStatus, keyCode);
    _allKeyStatus[keyCode] = KeyStatus{isPressed, value, isAnalog};
    _keyEvent->setKeyCode(keyCode);
    dispatch(_keyEvent);
}

void Controller::onAxisEvent(int axisCode, float value, bool isAnalog)
{
    // Axis reports leave _allKeyPrevStatus alone; only button reports keep a history.
    _allKeyStatus[axisCode] = KeyStatus{false, value, isAnalog};
    _axisEvent->setKeyCode(axisCode);
    dispatch(_axisEvent);
}

} // namespace fw
