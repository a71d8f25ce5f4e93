// Tests of the polled pad controllers on the platform's scripted pads, with a scripted
// millisecond clock: probing, connection, events in table order, axis scaling, disconnection,
// the cost of an unchanged pad, and no poll outside the running state.
#include "engine/core/input/game_pads.h"

#include "engine/core/app/application.h"
#include "engine/core/app/application_state.h"
#include "framework/runtime/event_controller.h"
#include "framework/runtime/event_dispatcher.h"
#include "framework/runtime/event_listener_controller.h"
#include "support/headless_director.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Time stands still unless a test adds to it, which lets the tests check the 2000 ms limit to the
// exact millisecond.
uint64_t g_now = 10000;
uint64_t scriptedMs() { return g_now; }

class GamePads : public ::testing::Test
{
protected:
    fwtest::HeadlessDirector director;
    // Not owned: the platform layer holds the backend, and this pointer is good until TearDown
    // replaces it.
    platform::ScriptedPads* pads = nullptr;
    Win32Controller pad;
    std::vector<std::string> events;
    fw::EventListenerController* listener = nullptr;

    void SetUp() override
    {
        auto backend = std::make_unique<platform::ScriptedPads>();
        // The pointer has to be taken before the move, which leaves the local owner empty.
        pads = backend.get();
        platform::setPadBackend(std::move(backend));
        vykcom_SetPadClock(scriptedMs);
        // The pad does nothing in other application states, so without this line no test would see
        // an event.
        vykcom_SetAppState(vykAppState_Running);
        // The clock is a global and keeps what an earlier test added, so each test sets it back.
        g_now = 10000;
        // The index has to match the slot 1 that plugIn() and the tests use on the scripted pads.
        pad.userIndex = 1;

        listener = fw::EventListenerController::create();
        listener->onConnected = [this](fw::Controller* c, fw::Event*) {
            events.push_back("connected " + std::to_string(c->getDeviceId()));
        };
        listener->onDisconnected = [this](fw::Controller*, fw::Event*) { events.push_back("disconnected"); };
        listener->onKeyDown = [this](fw::Controller*, int key, fw::Event*) {
            events.push_back("down " + std::to_string(key));
        };
        listener->onKeyUp = [this](fw::Controller*, int key, fw::Event*) {
            events.push_back("up " + std::to_string(key));
        };
        // The value is read back from the controller while the event is being delivered, so this
        // also checks that the new axis value is stored before the event goes out.
        listener->onAxisEvent = [this](fw::Controller* c, int key, fw::Event*) {
            events.push_back("axis " + std::to_string(key) + " " + std::to_string(c->getKeyStatus(key).value));
        };
        director.director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }

    void TearDown() override
    {
        // The callbacks hold a pointer to this fixture, so the listener has to be gone before the
        // fixture is destroyed.
        director.director()->getEventDispatcher()->removeEventListener(listener);
        vykcom_SetPadClock(nullptr);
        platform::setPadBackend(nullptr);
        vykcom_ResetApplicationState();
    }

    // Makes the pad present in slot 1, with the given buttons already down before the controller
    // first sees it.
    void plugIn(uint16_t heldButtons = 0)
    {
        pads->present[1] = true;
        platform::PadState state;
        state.buttons = heldButtons;
        pads->change(1, state);
    }
};

TEST_F(GamePads, ProbesAtMostEveryTwoSecondsAndHeldButtonsGiveNoEvents)
{
    pad.poll(); // first probe: nothing there
    EXPECT_EQ(pads->capabilityReads[1], 1);
    plugIn(platform::PAD_A);
    // The first probe set the start of the wait: 1999 ms later is too early, and one more
    // millisecond makes exactly 2000, when the next probe is allowed.
    g_now += 1999;
    pad.poll();
    EXPECT_EQ(pads->capabilityReads[1], 1) << "no second probe within 2000 ms";
    g_now += 1;
    pad.poll();
    EXPECT_TRUE(pad.connected);
    EXPECT_EQ(events, (std::vector<std::string>{"connected 1"}));

    pad.poll();
    EXPECT_EQ(events.size(), 1u) << "A held at connection is no press";
    platform::PadState released;
    // Button A goes up and then down again. Only the second press is a change from a known
    // released state, so it is the one that is reported.
    pads->change(1, released);
    pad.poll();
    platform::PadState pressed;
    pressed.buttons = platform::PAD_A;
    pads->change(1, pressed);
    pad.poll();
    // The release of a button never seen pressed reaches no key-up listener.
    EXPECT_EQ(events, (std::vector<std::string>{"connected 1", "down 1004"}));
}

TEST_F(GamePads, ChangesGoOutInTableOrderWithScaledAxes)
{
    plugIn();
    pad.poll();
    // Drops the connection event, so the list compared below holds only what the next poll sends.
    events.clear();
    platform::PadState state;
    // The flags are combined in another order than the expected events, since the order comes from
    // the controller's table. Buttons go out before axes.
    state.buttons = platform::PAD_BACK | platform::PAD_A | platform::PAD_DPAD_UP | platform::PAD_START;
    // Sticks are divided by 32767, so full right is 1, while the lowest raw value, -32768, gives
    // -1.000031 and is not cut to -1. The trigger is divided by 255. Axes that stay at zero send
    // nothing.
    state.thumbLX = 32767;
    state.thumbLY = -32768;
    state.rightTrigger = 255;
    pads->change(1, state);
    pad.poll();
    const std::vector<std::string> expected = {
        "down 1010", "down 1004", "down 1021", "down 1023", // d-pad, A, start, back (the pause key)
        "axis 1000 1.000000", "axis 1001 -1.000031", "axis 1018 1.000000",
    };
    EXPECT_EQ(events, expected);
}

TEST_F(GamePads, AnUnchangedPacketCostsOneStateReadAndAFailedReadDisconnects)
{
    plugIn();
    pad.poll();
    // The polls after this one are counted from here, because connecting may already have read the
    // state.
    const int reads = pads->stateReads[1];
    pad.poll();
    pad.poll();
    EXPECT_EQ(pads->stateReads[1], reads + 2);
    EXPECT_EQ(pads->capabilityReads[1], 1);

    events.clear();
    // No unplug message exists in this setup; the controller learns of the loss when its next
    // state read fails.
    pads->present[1] = false; // the cable is pulled
    pad.poll();
    EXPECT_FALSE(pad.connected);
    EXPECT_EQ(events, (std::vector<std::string>{"disconnected"}));
    pads->present[1] = true;
    // The pad is back at once, but the clock has moved only 1000 ms since the loss. The second
    // step completes the 2000 ms.
    g_now += 1000;
    pad.poll();
    EXPECT_FALSE(pad.connected) << "the reconnection waits for 2000 ms after the disconnection";
    g_now += 1000;
    pad.poll();
    EXPECT_TRUE(pad.connected);
}

TEST_F(GamePads, NoPollOutsideTheRunningState)
{
    plugIn();
    vykcom_SetAppState(vykAppState_Loading);
    pad.poll();
    // The sum is zero only if neither kind of read took place, so the state is checked before the
    // pad is touched at all.
    EXPECT_EQ(pads->capabilityReads[1] + pads->stateReads[1], 0);
    EXPECT_FALSE(pad.connected);
}

} // namespace
