// The game's key and pad table as the launch registers it: every button and stick side with
// its engine code, handler, repeat, interval and side; an axis row's scale, threshold, fast
// threshold and fast value read back through the socket it decides.
#include "game/hero/hero_key_bindings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/input/key_sockets.h"
#include "engine/gameplay/procs/proc_registry.h"
#include "framework/base/file_utils.h"
#include "game/app/game_hooks.h"
#include "game/hero/hero_controls.h"
#include "game/state/game_state_shell.h"
#include "game/ui/menu_shell.h"
#include "game/test_keys.h"

namespace {

using namespace gametest::keys;

// Side of the rows with a negative scale; the other rows have 0. It is checked against the
// handler's codeModifier, not mixed into the code, so both directions of one stick axis share a
// code and differ only here and in their scale.
constexpr uint32_t Negative = 0x800000;

// One expected handler. Button rows leave the fields from axis on at their defaults, and the axis
// flag decides which decider check a row gets.
struct Row
{
    uint32_t code;
    vyk_ConkeyCallback handler;
    bool repeat;
    float interval;
    bool axis = false;
    float scale = 0.0f;
    float threshold = 0.0f;
    float fastThreshold = 0.0f;
    float fastValue = 0.0f;
    uint32_t side = 0;
};

Row button(uint32_t code, vyk_ConkeyCallback handler, bool repeat, float interval)
{
    return Row{code, handler, repeat, interval};
}

// The Pad bit is added here, so axis rows pass the bare number while button rows pass their device
// bit themselves. The interval is fixed at 0 for every axis.
Row axis(uint32_t code, vyk_ConkeyCallback handler, float scale, float threshold, bool repeat, float fastThreshold,
         float fastValue, uint32_t side)
{
    return Row{Pad | code, handler, repeat, 0.0f, true, scale, threshold, fastThreshold, fastValue, side};
}

// The table in registration order, framework codes written as numbers.
const std::vector<Row>& expectedTable()
{
    // The test compares by index, so a row's place matters as much as its content. Two directions
    // of one axis stay separate rows.
    static const std::vector<Row> rows = {
        button(Keyboard | 12, FireAction, true, 0.0f),
        button(Keyboard | 13, UseChestItemAction, false, 0.0f),
        button(Keyboard | 14, LeftChestSelectAction, false, 0.0f),
        button(Keyboard | 15, RightChestSelectAction, false, 0.0f),
        button(Keyboard | 28, MoveUpAction, true, 0.2f),
        button(Keyboard | 29, MoveDownAction, false, 0.0f),
        button(Keyboard | 26, MoveLeftAction, true, 0.0f),
        button(Keyboard | 27, MoveRightAction, true, 0.0f),
        button(Keyboard | 146, MoveUpAction, true, 0.2f),
        button(Keyboard | 142, MoveDownAction, false, 0.0f),
        button(Keyboard | 124, MoveLeftAction, true, 0.0f),
        button(Keyboard | 127, MoveRightAction, true, 0.0f),
        button(Keyboard | 59, LookAction, true, 0.0f),
        button(Pad | 1010, MoveUpAction, true, 0.2f),
        button(Pad | 1011, MoveDownAction, false, 0.0f),
        button(Pad | 1013, MoveRightAction, true, 0.0f),
        button(Pad | 1012, MoveLeftAction, true, 0.0f),
        button(Pad | 1008, LookAction, true, 0.0f),
        button(Pad | 1007, FireAction, true, 0.0f),
        button(Pad | 1004, MoveUpAction, true, 0.0f),
        button(Pad | 1005, UseChestItemAction, false, 0.0f),
        axis(1003, MoveUpAction, 1.0f, 0.3f, true, 0.3f, 0.3f, 0),
        axis(1003, MoveDownAction, -1.0f, 0.6f, false, 0.0f, 1.0f, Negative),
        axis(1002, MoveRightAction, 1.0f, 0.02f, true, 0.3f, 1.0f, 0),
        axis(1002, MoveLeftAction, -1.0f, 0.02f, true, 0.3f, 1.0f, Negative),
        axis(1001, MoveUpAction, 1.0f, 0.5f, true, 0.3f, 0.3f, 0),
        axis(1001, MoveDownAction, -1.0f, 0.6f, false, 0.0f, 1.0f, Negative),
        axis(1000, MoveRightAction, 1.0f, 0.02f, true, 0.3f, 0.11f, 0),
        axis(1000, MoveLeftAction, -1.0f, 0.02f, true, 0.3f, 0.11f, Negative),
        button(Pad | 1015, FireAction, true, 0.0f),
        button(Pad | 1016, UseChestItemAction, false, 0.0f),
        axis(1017, LeftChestSelectAction, 0.5f, 0.1f, false, 0.0f, 1.0f, 0),
        axis(1018, RightChestSelectAction, 0.5f, 0.1f, false, 0.0f, 1.0f, 0),
        button(Pad | 1023, PauseAction, false, 0.0f),
        button(Keyboard | 6, PauseAction, false, 0.0f),
    };
    return rows;
}

// What the handler's decider answers for value, and the repeat timer it leaves on a socket.
struct Decision
{
    int active;
    float timer;
};

// Runs the decider on a fresh socket, so no probe sees a timer left by an earlier one.
Decision decide(vyk_ConkeyHandler* handler, bool pressed, float value)
{
    vyk_ConkeySocketHandler socket;
    // The start value differs from the 9999 and from every fastValue that axis rows expect, so a
    // decider that leaves the timer untouched fails them. Button rows expect exactly this value
    // back.
    socket.timer = 10000.0f;
    const int active = handler->decider(pressed, value, &socket);
    return {active, socket.timer};
}

// The analog rule with the row's numbers, probed on both sides of the threshold and of the
// fast threshold: active beyond the threshold, the timer never running out beyond the fast
// threshold and the fast value otherwise.
void expectAxisDecider(const Row& row, vyk_ConkeyHandler* handler)
{
    const float margin = 0.001f;
    // Dividing by the scale turns a limit on the scaled value into the raw value to feed in, and
    // flips its sign for a negative scale. With scale -1 and threshold 0.6 the probes are -0.601
    // (active) and -0.599 (idle); with scale 0.5 and threshold 0.1 they are 0.202 and 0.198.
    const float justActive = (row.threshold + margin) / row.scale;
    const float justIdle = (row.threshold - margin) / row.scale;
    EXPECT_EQ(decide(handler, true, justActive).active, 1);
    EXPECT_EQ(decide(handler, true, justIdle).active, 0);
    EXPECT_EQ(decide(handler, false, justActive).active, 1) << "an axis reads its value, not its press";
    // The timer is checked apart from the active answer. For the row with threshold 0.5 and fast
    // threshold 0.3, a raw 0.301 is still idle yet must leave 9999, and 0.299 must leave the fast
    // value 0.3.
    EXPECT_FLOAT_EQ(decide(handler, true, (row.fastThreshold + margin) / row.scale).timer, 9999.0f);
    EXPECT_FLOAT_EQ(decide(handler, true, (row.fastThreshold - margin) / row.scale).timer, row.fastValue);
}

class HeroKeyBindingsTest : public ::testing::Test
{
protected:
    // The process id in the folder name keeps test processes running at the same time out of each
    // other's state file. The path has to be set before launch() is called.
    void SetUp() override
    {
        // The launch reads the state file from the writable folder: an empty one.
        writable = ::testing::TempDir() + "hero_key_bindings_" + std::to_string(::getpid()) + "/";
        std::filesystem::create_directories(writable);
        fw::FileUtils::getInstance()->setWritablePath(writable);
    }

    void TearDown() override
    {
        // The shells and the handler table outlive a test unless dropped here, and the next test
        // would start with them. The folder goes last, after everything that was set up to use it.
        ReleaseGameStateShell();
        ReleaseMenuShell();
        vykcom_ConkeyClearHandlers();
        fw::FileUtils::destroyInstance();
        std::filesystem::remove_all(writable);
    }

    std::string writable;

    // ASSERT_EQ needs a function returning void, so a failed launch is reported here and not
    // through a return value.
    static void launch()
    {
        ASSERT_EQ(GameProcAppLaunch(vykEvent_AppLaunch, nullptr, nullptr, nullptr, 0, 0, 0, 0), 0);
    }
};

TEST_F(HeroKeyBindingsTest, LaunchRegistersTheButtonsAndAxesInTheirOrder)
{
    // Starts from an empty table, so the handlers counted and indexed below come from this launch
    // alone.
    vykcom_ConkeyClearHandlers();
    launch();
    const std::vector<vyk_ConkeyHandler*>& handlers = vykcom_GetConkeyHandlers();
    const std::vector<Row>& rows = expectedTable();
    // Fatal on purpose: the loop indexes handlers by the rows' count and would read past the end
    // of a shorter table.
    ASSERT_EQ(handlers.size(), rows.size()) << "25 buttons and 10 stick sides";
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        vyk_ConkeyHandler* handler = handlers[i];
        SCOPED_TRACE(testing::Message() << "row " << i << " code 0x" << std::hex << row.code);
        EXPECT_EQ(handler->code, row.code);
        EXPECT_EQ(handler->callback, row.handler);
        EXPECT_FLOAT_EQ(handler->ticking, row.repeat ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(handler->minInterval, row.interval);
        EXPECT_EQ(handler->codeModifier, row.side);
        if (row.axis) {
            expectAxisDecider(row, handler);
        } else {
            // The opposite of an axis: the press decides and the value is ignored, so pressed with
            // value 0 is active and released with value 1 is not.
            EXPECT_EQ(decide(handler, true, 0.0f).active, 1) << "a button is active while pressed";
            EXPECT_EQ(decide(handler, false, 1.0f).active, 0);
            EXPECT_FLOAT_EQ(decide(handler, true, 1.0f).timer, 10000.0f) << "a held button repeats without end";
        }
    }
}

TEST_F(HeroKeyBindingsTest, TheTableIsRegisteredOnceHoweverOftenTheShellIsMade)
{
    launch();
    // The count is copied before the second launch changes the list. A table added to instead of
    // replaced would show 35 handlers more.
    const size_t registered = vykcom_GetConkeyHandlers().size();
    ReleaseGameStateShell();
    launch();
    EXPECT_EQ(vykcom_GetConkeyHandlers().size(), registered) << "a new shell replaces the table";
}

} // namespace
