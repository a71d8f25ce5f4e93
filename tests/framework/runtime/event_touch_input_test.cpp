// Window input to touch and mouse events: the touch-id table, pixel to design-point
// conversion, malformed sequences, and the mouse rules (left button as touch 0).
#include "framework/base/log.h"
#include "framework/runtime/director.h"
#include "framework/runtime/event_dispatcher.h"
#include "framework/runtime/event_listener_mouse.h"
#include "framework/runtime/event_listener_touch.h"
#include "framework/runtime/event_mouse.h"
#include "framework/runtime/mouse_input.h"
#include "framework/runtime/touch.h"
#include "framework/window/glview_headless.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fw::EventMouse;
using MouseButton = EventMouse::MouseButton;

// Feeds window input into a headless view and checks the touch and mouse events that come out. The
// fixture registers one touch and one mouse listener, which copy what they receive into two lists.
// Tests call the view's touch handlers directly, or go through MouseInput, whose left button makes
// touches as well as mouse events. Then they compare the phases, ids and positions recorded.
// Positions go in as pixels with y down and come out as design points with y up.
struct TouchRecord
{
    std::string phase;
    // The slot number given to the touch, not the id that the window passed in.
    int id;
    // The positions are in design points and are copied during the callback, because the touch
    // object changes as the touch goes on.
    fw::Vec2 location;
    fw::Vec2 previous;
    fw::Vec2 start;
};

class TouchInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dispatcher = fw::Director::getInstance()->getEventDispatcher();
        // 1000 x 640 pixels showing 480 x 320 points: scale 2, bars of 20 pixels left and right.
        view = fw::GLViewHeadless::createWithRect("input", fw::Rect(0, 0, 1000, 640));
        view->retain();
        // SHOW_ALL takes the smaller of 1000 / 480 = 2.08 and 640 / 320 = 2. The picture is then
        // 960 pixels wide, and the 40 left over are split between the two sides.
        view->setDesignResolutionSize(480, 320, fw::ResolutionPolicy::SHOW_ALL);

        auto* touches = fw::EventListenerTouchOneByOne::create();
        // Builds a callback with the phase name bound to it. The inner lambda copies the name,
        // because it is still called long after SetUp has returned.
        auto record = [this](const std::string& phase) {
            return [this, phase](fw::Touch* t, fw::Event*) {
                records.push_back(
                    {phase, t->getID(), t->getLocation(), t->getPreviousLocation(), t->getStartLocation()});
            };
        };
        // Wrapped because this callback has to return a value: true claims the touch, and without
        // that no moved, ended or cancelled would be recorded.
        touches->onTouchBegan = [record](fw::Touch* t, fw::Event* e) {
            record("began")(t, e);
            return true;
        };
        touches->onTouchMoved = record("moved");
        touches->onTouchEnded = record("ended");
        touches->onTouchCancelled = record("cancelled");
        dispatcher->addEventListenerWithFixedPriority(touches, 1);

        auto* mouse = fw::EventListenerMouse::create();
        // Same pattern as for touches: one maker of callbacks, with the kind of event bound to
        // each.
        auto recordMouse = [this](const std::string& kind) {
            return [this, kind](EventMouse* e) {
                mouseEvents.push_back({kind, e->getMouseButton(), e->getCursorX(), e->getCursorY(),
                                       e->getScrollX(), e->getScrollY()});
            };
        };
        mouse->onMouseDown = recordMouse("down");
        mouse->onMouseUp = recordMouse("up");
        mouse->onMouseMove = recordMouse("move");
        mouse->onMouseScroll = recordMouse("scroll");
        dispatcher->addEventListenerWithFixedPriority(mouse, 2);
    }

    void TearDown() override
    {
        // The callbacks write into this fixture, so they are removed before it goes away.
        dispatcher->removeAllEventListeners();
        view->release();
        fw::Director::destroyInstance();
    }

    // These four send a single touch in window pixels. The handlers take arrays, so the addresses
    // of the parameters serve as arrays of length one.
    void begin(intptr_t id, float x, float y) { view->handleTouchesBegin(1, &id, &x, &y); }
    void move(intptr_t id, float x, float y) { view->handleTouchesMove(1, &id, &x, &y); }
    void end(intptr_t id, float x, float y) { view->handleTouchesEnd(1, &id, &x, &y); }
    void cancel(intptr_t id, float x, float y) { view->handleTouchesCancel(1, &id, &x, &y); }

    // Joins phase and slot number, such as "began0", so that a whole sequence can be compared at
    // once.
    std::vector<std::string> phases() const
    {
        std::vector<std::string> out;
        for (const TouchRecord& r : records)
            out.push_back(r.phase + std::to_string(r.id));
        return out;
    }

    struct MouseRecord
    {
        std::string kind;
        // The button that the event carries; for a move this is a held button, or BUTTON_UNSET if
        // there is none.
        MouseButton button;
        float x, y, scrollX, scrollY;
    };

    fw::EventDispatcher* dispatcher = nullptr;
    fw::GLViewHeadless* view = nullptr;
    std::vector<TouchRecord> records;
    std::vector<MouseRecord> mouseEvents;
};

// With scale 2 and a left bar of 20, x is (px - 20) / 2 and y is 320 - py / 2. The begin at (120,
// 40) therefore becomes (50, 300).
TEST_F(TouchInputTest, PixelsBecomeDesignPointsWithYUp)
{
    begin(7, 120, 40);
    move(7, 140, 80);
    end(7, 160, 100);
    // An assertion, so that the test stops before it indexes records that are not there.
    ASSERT_EQ(phases(), (std::vector<std::string>{"began0", "moved0", "ended0"}));
    EXPECT_FLOAT_EQ(records[0].location.x, 50);
    EXPECT_FLOAT_EQ(records[0].location.y, 300);
    EXPECT_FLOAT_EQ(records[1].location.x, 60);
    EXPECT_FLOAT_EQ(records[1].location.y, 280);
    // The previous position of a move is where the begin was.
    EXPECT_FLOAT_EQ(records[1].previous.x, 50);
    EXPECT_FLOAT_EQ(records[1].previous.y, 300);
    EXPECT_FLOAT_EQ(records[2].location.x, 70);
    EXPECT_FLOAT_EQ(records[2].location.y, 270);
    // The start position stays at the begin, however far the touch has moved since.
    EXPECT_FLOAT_EQ(records[2].start.x, 50);
    EXPECT_FLOAT_EQ(records[2].start.y, 300);
}

// Window ids can be any number; listeners see the lowest free slot. Ids 100 and 200 take slots 0
// and 1.
TEST_F(TouchInputTest, TouchIdsAreTableSlotsReusedAfterTheEnd)
{
    intptr_t ids[] = {100, 200};
    float xs[] = {20, 20};
    float ys[] = {0, 0};
    view->handleTouchesBegin(2, ids, xs, ys);
    end(100, 20, 0);
    // Id 200 still holds slot 1 at this point, so the next begin would have got slot 2 if ended
    // slots were not reused.
    begin(300, 20, 0); // takes the freed slot 0
    cancel(200, 20, 0);
    cancel(300, 20, 0);
    EXPECT_EQ(phases(),
              (std::vector<std::string>{"began0", "began1", "ended0", "began0", "cancelled1", "cancelled0"}));
}

// Out of all these calls only the first begin and the first end of id 5 may produce events.
TEST_F(TouchInputTest, MalformedSequencesAreIgnored)
{
    move(5, 10, 10);   // never begun
    end(5, 10, 10);    // end without a begin
    cancel(5, 10, 10); // cancel without a begin
    begin(5, 10, 10);
    begin(5, 30, 30); // begun twice: the second is ignored
    end(5, 10, 10);
    end(5, 10, 10); // ended twice
    move(5, 10, 10);
    // A count of zero or less must return before the arrays are read, as they are null here.
    view->handleTouchesBegin(0, nullptr, nullptr, nullptr);
    view->handleTouchesMove(-3, nullptr, nullptr, nullptr);
    intptr_t id = 9;
    // The count is valid this time, but the coordinates are missing.
    view->handleTouchesEnd(1, &id, nullptr, nullptr);
    // The begin gets slot 0, so the stray calls before it took up no slot.
    EXPECT_EQ(phases(), (std::vector<std::string>{"began0", "ended0"}));
}

// Sends one touch more than the table's 15 slots can hold.
TEST_F(TouchInputTest, TouchesBeyondTheTableAreRefusedWithALogLine)
{
    std::vector<std::string> lines;
    // The sink writes to a local vector, so the old one is kept and put back before the test ends.
    fw::LogSink old = fw::setLogSink([&](const std::string& line) { lines.push_back(line); });
    std::vector<intptr_t> ids;
    std::vector<float> xs, ys;
    for (int i = 0; i < 16; ++i) {
        ids.push_back(1000 + i);
        xs.push_back(20);
        ys.push_back(0);
    }
    view->handleTouchesBegin(16, ids.data(), xs.data(), ys.data());
    view->handleTouchesMove(16, ids.data(), xs.data(), ys.data());
    view->handleTouchesEnd(16, ids.data(), xs.data(), ys.data());
    fw::setLogSink(old);
    // 15 accepted touches with three phases each. The 16th, id 1015, gets no event in any phase.
    EXPECT_EQ(records.size(), 45u);
    // Its begin, move and end make up three calls, yet just one line is logged in total.
    EXPECT_EQ(lines.size(), 1u);
    // Getting slot 0 shows that the ends above have freed the table.
    begin(1, 20, 0); // the table is empty again
    EXPECT_EQ(records.back().phase, "began");
    EXPECT_EQ(records.back().id, 0);
    end(1, 20, 0);
}

// Each of the six calls makes a mouse event, but only the press, the move while it is held and the
// matching release make touch events.
TEST_F(TouchInputTest, LeftButtonIsTouchZeroAndMovesGoOutWhileItIsHeld)
{
    // Mouse positions are divided by the zoom first: (240, 80) becomes (120, 40), and then the
    // point (50, 300).
    view->setFrameZoomFactor(2.0f); // window pixels are twice the frame's
    fw::MouseInput mouse(view);
    mouse.onMove(240, 80); // no button: no touch
    mouse.onButtonDown(MouseButton::BUTTON_LEFT, 240, 80);
    mouse.onMove(280, 160);
    mouse.onButtonUp(MouseButton::BUTTON_LEFT, 280, 160);
    mouse.onMove(300, 160);
    // Still reported as a mouse event, but no touch is open that it could end.
    mouse.onButtonUp(MouseButton::BUTTON_LEFT, 300, 160); // a release without a press

    EXPECT_EQ(phases(), (std::vector<std::string>{"began0", "moved0", "ended0"}));
    EXPECT_FLOAT_EQ(records[0].location.x, 50);
    EXPECT_FLOAT_EQ(records[0].location.y, 300);
    ASSERT_EQ(mouseEvents.size(), 6u);
    const char* kinds[] = {"move", "down", "move", "up", "move", "up"};
    // Presses and releases name their own button; a move names the held one, so the first and last
    // moves have none.
    const MouseButton buttons[] = {MouseButton::BUTTON_UNSET, MouseButton::BUTTON_LEFT,
                                   MouseButton::BUTTON_LEFT,  MouseButton::BUTTON_LEFT,
                                   MouseButton::BUTTON_UNSET, MouseButton::BUTTON_LEFT};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(mouseEvents[i].kind, kinds[i]) << i;
        EXPECT_EQ(mouseEvents[i].button, buttons[i]) << i;
    }
    EXPECT_FLOAT_EQ(mouseEvents[0].x, 50);
    EXPECT_FLOAT_EQ(mouseEvents[0].y, 300);
    EXPECT_FLOAT_EQ(mouseEvents[2].x, 60);
    EXPECT_FLOAT_EQ(mouseEvents[2].y, 280);
}

// With several buttons held, a move reports left before right and right before middle, whatever
// the order in which they were pressed.
TEST_F(TouchInputTest, MovesCarryTheHeldButtonByPreference)
{
    fw::MouseInput mouse(view);
    struct Step
    {
        MouseButton button;
        bool down;
        // What the move after this step must carry. Once left is released in the fifth step,
        // middle is still held from the first one and is reported again.
        MouseButton expectedOnMove;
    };
    const Step steps[] = {
        {MouseButton::BUTTON_MIDDLE, true, MouseButton::BUTTON_MIDDLE},
        {MouseButton::BUTTON_RIGHT, true, MouseButton::BUTTON_RIGHT},
        {MouseButton::BUTTON_LEFT, true, MouseButton::BUTTON_LEFT},
        {MouseButton::BUTTON_RIGHT, false, MouseButton::BUTTON_LEFT},
        {MouseButton::BUTTON_LEFT, false, MouseButton::BUTTON_MIDDLE},
        {MouseButton::BUTTON_MIDDLE, false, MouseButton::BUTTON_UNSET},
        {MouseButton::BUTTON_4, true, MouseButton::BUTTON_UNSET},
    };
    for (const Step& step : steps) {
        if (step.down) {
            mouse.onButtonDown(step.button, 20, 0);
        } else {
            mouse.onButtonUp(step.button, 20, 0);
        }
        // Drops the event of the press or release, so that only the move is left to check.
        mouseEvents.clear();
        mouse.onMove(22, 2);
        ASSERT_EQ(mouseEvents.size(), 1u);
        EXPECT_EQ(mouseEvents[0].button, step.expectedOnMove)
            << static_cast<int>(step.button) << " " << step.down;
    }
    // Only the left button makes touches: it was held for two of the moves.
    EXPECT_EQ(phases(), (std::vector<std::string>{"began0", "moved0", "moved0", "ended0"}));
}

// The wheel's y changes sign on the way to the event, while its x does not.
TEST_F(TouchInputTest, WheelYIsInvertedAndButtonsOutOfRangeAreDropped)
{
    fw::MouseInput mouse(view);
    // A wheel call has no position of its own; the event reports the cursor of the last move, here
    // (50, 300).
    mouse.onMove(120, 40);
    mouseEvents.clear();
    mouse.onWheel(1.0f, 2.0f);
    mouse.onButtonDown(MouseButton::BUTTON_UNSET, 0, 0);
    // The highest button number in the SDL table below is 7, so 8 is the first one past the end.
    mouse.onButtonDown(static_cast<MouseButton>(8), 0, 0);
    // The single event is the scroll; both bad presses left nothing behind.
    ASSERT_EQ(mouseEvents.size(), 1u);
    EXPECT_EQ(mouseEvents[0].kind, "scroll");
    EXPECT_FLOAT_EQ(mouseEvents[0].scrollX, 1.0f);
    EXPECT_FLOAT_EQ(mouseEvents[0].scrollY, -2.0f);
    EXPECT_FLOAT_EQ(mouseEvents[0].x, 50);
    EXPECT_FLOAT_EQ(mouseEvents[0].y, 300);
}

// SDL counts from 1 and has middle as 2 and right as 3, whereas the framework has right as 1 and
// middle as 2. From 4 on the number just drops by one, and anything outside 1 to 8 gives -1.
TEST(MouseButtonTest, SdlButtonsMapToFrameworkNumbers)
{
    // Each pair is the SDL number followed by the expected framework number.
    const std::pair<int, int> cases[] = {{1, 0}, {2, 2},  {3, 1},  {4, 3},  {5, 4},
                                         {8, 7}, {9, -1}, {0, -1}, {-2, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<int>(fw::mouseButtonFromSdl(c.first)), c.second) << "SDL button " << c.first;
    }
}

} // namespace
