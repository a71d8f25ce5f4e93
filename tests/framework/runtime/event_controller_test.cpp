// Game controller keys, key-state bookkeeping and the listener's down, up and repeat rules.
#include "framework/runtime/controller.h"
#include "framework/runtime/director.h"
#include "framework/runtime/event_controller.h"
#include "framework/runtime/event_dispatcher.h"
#include "framework/runtime/event_listener_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fw::Controller;

// A backend as the engine writes one: it reports through the protected entry points.
class ScriptedController : public Controller
{
public:
    // The id is set directly on the base class's member; it is the first number in every line the
    // tests log.
    explicit ScriptedController(int deviceId) { _deviceId = deviceId; }
    void connect() { onConnected(); }
    // The disconnect event is dispatched by hand, so the controller is merely reported as gone and
    // remains usable, which the connection test depends on.
    void disconnect()
    {
        _connectEvent->setConnectStatus(false);
        fw::Director::getInstance()->getEventDispatcher()->dispatchEvent(_connectEvent);
    }
    // The last argument marks the key as not analog; axis() passes true instead. The stored
    // KeyStatus shows this as isAnalog.
    void button(int key, bool pressed, float value = 1.0f) { onButtonEvent(key, pressed, value, false); }
    void axis(int key, float value) { onAxisEvent(key, value, true); }
};

// A listener on the shared director's dispatcher turns each callback into a text line of event,
// device id and key, such as "down 2 1004". Tests drive a ScriptedController and then compare the
// whole log, so missing, extra and misordered events all show up.
class EventControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dispatcher = fw::Director::getInstance()->getEventDispatcher();
        listener = fw::EventListenerController::create();
        // A function that makes callbacks. The returned lambda holds its own copy of what, so it
        // stays valid after SetUp has returned.
        auto record = [this](const std::string& what) {
            return [this, what](Controller* controller, int key, fw::Event*) {
                log.push_back(what + " " + std::to_string(controller->getDeviceId()) + " " +
                              std::to_string(key));
            };
        };
        listener->onKeyDown = record("down");
        listener->onKeyUp = record("up");
        listener->onKeyRepeat = record("repeat");
        listener->onAxisEvent = record("axis");
        listener->onConnected = [this](Controller* controller, fw::Event*) {
            log.push_back("connected " + std::to_string(controller->getDeviceId()));
        };
        listener->onDisconnected = [this](Controller* controller, fw::Event*) {
            log.push_back("disconnected " + std::to_string(controller->getDeviceId()));
        };
        dispatcher->addEventListenerWithFixedPriority(listener, 1);
    }

    void TearDown() override
    {
        // The listeners go first, while the dispatcher still exists, because it belongs to the
        // director destroyed on the next line. Their callbacks also point into this fixture.
        // Destroying the director gives the next test a new dispatcher.
        dispatcher->removeAllEventListeners();
        fw::Director::destroyInstance();
    }

    using Lines = std::vector<std::string>;
    fw::EventDispatcher* dispatcher = nullptr;
    fw::EventListenerController* listener = nullptr;
    Lines log;
};

// The table lists the keys in numeric order, so the entry at index i must be 1000 + i. Inserting
// or moving a key shifts all that follow and fails here; KEY_MAX at index 24 has to be 1024.
TEST(ControllerKeyTest, KeyNumbersAreConsecutiveFromEachAnchor)
{
    const int keys[] = {
        Controller::JOYSTICK_LEFT_X,
        Controller::JOYSTICK_LEFT_Y,
        Controller::JOYSTICK_RIGHT_X,
        Controller::JOYSTICK_RIGHT_Y,
        Controller::BUTTON_A,
        Controller::BUTTON_B,
        Controller::BUTTON_C,
        Controller::BUTTON_X,
        Controller::BUTTON_Y,
        Controller::BUTTON_Z,
        Controller::BUTTON_DPAD_UP,
        Controller::BUTTON_DPAD_DOWN,
        Controller::BUTTON_DPAD_LEFT,
        Controller::BUTTON_DPAD_RIGHT,
        Controller::BUTTON_DPAD_CENTER,
        Controller::BUTTON_LEFT_SHOULDER,
        Controller::BUTTON_RIGHT_SHOULDER,
        Controller::AXIS_LEFT_TRIGGER,
        Controller::AXIS_RIGHT_TRIGGER,
        Controller::BUTTON_LEFT_THUMBSTICK,
        Controller::BUTTON_RIGHT_THUMBSTICK,
        Controller::BUTTON_START,
        Controller::BUTTON_SELECT,
        Controller::BUTTON_PAUSE,
        Controller::KEY_MAX,
    };
    for (int i = 0; i < static_cast<int>(sizeof keys / sizeof keys[0]); ++i)
        EXPECT_EQ(keys[i], 1000 + i);
    // Zero lies outside the 1000 range, so KEY_NONE cannot be mistaken for a real key. The
    // literals below also pin the start of some groups independently of the table.
    EXPECT_EQ(Controller::KEY_NONE, 0);
    EXPECT_EQ(Controller::BUTTON_A, 1004);
    EXPECT_EQ(Controller::BUTTON_DPAD_UP, 1010);
    EXPECT_EQ(Controller::AXIS_LEFT_TRIGGER, 1017);
    EXPECT_EQ(Controller::BUTTON_PAUSE, 1023);
}

TEST_F(EventControllerTest, ButtonChangesFireDownUpAndRepeat)
{
    ScriptedController pad(2);
    pad.button(Controller::BUTTON_A, false); // up -> up: nothing
    pad.button(Controller::BUTTON_A, true);
    pad.button(Controller::BUTTON_A, true);
    pad.button(Controller::BUTTON_B, true); // other keys have their own state
    pad.button(Controller::BUTTON_A, false);
    pad.button(Controller::BUTTON_A, false);
    // The event is chosen by comparing the new state with the stored one: up to down gives down,
    // down to down gives repeat, down to up gives up, and up to up gives nothing. Five of the six
    // reports concern A and yield three lines.
    EXPECT_EQ(log, (Lines{"down 2 1004", "repeat 2 1004", "down 2 1005", "up 2 1004"}));

    const Controller::KeyStatus b = pad.getKeyStatus(Controller::BUTTON_B);
    EXPECT_TRUE(b.isPressed);
    EXPECT_FLOAT_EQ(b.value, 1.0f);
    EXPECT_FALSE(b.isAnalog);
    // A key that was never reported reads as not pressed.
    EXPECT_FALSE(pad.getKeyStatus(Controller::BUTTON_X).isPressed);
}

TEST_F(EventControllerTest, AxisEventsAlwaysFireAndStoreTheValueUnpressed)
{
    ScriptedController pad(0);
    pad.axis(Controller::JOYSTICK_LEFT_X, 1.0f);
    pad.axis(Controller::JOYSTICK_LEFT_X, 1.0f);
    pad.axis(Controller::AXIS_RIGHT_TRIGGER, 0.5f);
    // The second, identical value is reported again, unlike a button release sent twice. An axis
    // has no down, up or repeat, so even the full value 1.0 brings only axis lines.
    EXPECT_EQ(log, (Lines{"axis 0 1000", "axis 0 1000", "axis 0 1018"}));
    const Controller::KeyStatus trigger = pad.getKeyStatus(Controller::AXIS_RIGHT_TRIGGER);
    // A half-pulled trigger is not a press: code that wants one has to compare value with its own
    // threshold.
    EXPECT_FALSE(trigger.isPressed);
    EXPECT_FLOAT_EQ(trigger.value, 0.5f);
    EXPECT_TRUE(trigger.isAnalog);
}

TEST_F(EventControllerTest, ConnectionEventsAndTheControllerOutlivesThem)
{
    {
        // The inner block destroys the controller while the listener is still registered. The log
        // can be read afterwards because it holds text, not pointers to the controller.
        ScriptedController pad(3);
        pad.connect();
        pad.disconnect();
        // Still usable after its disconnection was reported.
        pad.connect();
        pad.button(Controller::BUTTON_START, true);
    }
    EXPECT_EQ(log, (Lines{"connected 3", "disconnected 3", "connected 3", "down 3 1021"}));
}

TEST_F(EventControllerTest, AStoppedEventDoesNotSilenceTheNextReport)
{
    auto* stopper = fw::EventListenerController::create();
    stopper->onKeyDown = [](Controller*, int, fw::Event* event) { event->stopPropagation(); };
    // Priority -1 comes before the fixture's 1, so the stopper sees the press first and the
    // fixture's listener gets nothing.
    dispatcher->addEventListenerWithFixedPriority(stopper, -1);
    ScriptedController pad(1);
    pad.button(Controller::BUTTON_Y, true);
    pad.button(Controller::BUTTON_Y, false);
    // The release still arrives, so the stop must not carry over to the next event. It is reported
    // as up only because the press was stored even though its event was stopped.
    EXPECT_EQ(log, (Lines{"up 1 1008"}));
}

} // namespace
