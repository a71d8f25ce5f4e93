// GLView: the five resolution policies (scale, design size, viewport, visible area), pixel to
// point conversion, and the headless view's scripted input delivered at pollEvents().
#include "framework/window/glview_headless.h"

#include "framework/runtime/director.h"
#include "framework/runtime/event_dispatcher.h"
#include "framework/runtime/event_listener_keyboard.h"
#include "framework/runtime/event_listener_touch.h"
#include "framework/runtime/touch.h"

#include "support/headless_director.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using fw::Rect;
using fw::ResolutionPolicy;
using fw::Size;
using fw::Vec2;

namespace {

// Checks how a view maps a design size in points onto a frame in pixels, and how scripted input
// reaches listeners. Each PolicyCase row holds a frame, a design size and a policy with the
// results expected from them, and PolicyTable runs one test per row on a fresh headless director.
// The two tests after the table cover conversions between pixels and points, and the input queue.
// Queued input stays in the view until pollEvents() hands it to the dispatcher.
struct PolicyCase
{
    const char* name;
    Size frame;
    Size design;
    ResolutionPolicy policy;
    // Frame pixels per design point: a 1000-pixel frame over 800 points gives 1.25.
    float scaleX;
    float scaleY;
    // The fixed-height and fixed-width policies replace one side of the requested size. A 1001x400
    // frame with 300 points of height has scale 4/3, and 1001 / (4/3) = 750.75 is rounded up to
    // 751.
    Size designAfter;
    // In frame pixels, centred on the frame, so the origin goes negative when the scaled design is
    // larger. NO_BORDER scales 800x600 by 1.25 to 1000x750, and (500 - 750) / 2 = -125.
    Rect viewport;
    // In design points: with NO_BORDER the 500-pixel frame shows 500 / 1.25 = 400 of the 600
    // points of height.
    Size visibleSize;
    // Also in design points: the 125 pixels cropped below are 125 / 1.25 = 100 points.
    Vec2 visibleOrigin;
};

// EXACT_FIT scales each axis by itself, NO_BORDER takes the larger of the two ratios and SHOW_ALL
// the smaller. With SHOW_ALL, 800 points at 500/600 fill 666.7 of 1000 pixels, which leaves a bar
// of 166.7 on either side.
const PolicyCase kPolicyCases[] = {
    {"exact fit stretches",
     {1000, 500},
     {800, 600},
     ResolutionPolicy::EXACT_FIT,
     1.25f,
     500.0f / 600.0f,
     {800, 600},
     {0, 0, 1000, 500},
     {800, 600},
     {0, 0}},
    {"no border covers and crops",
     {1000, 500},
     {800, 600},
     ResolutionPolicy::NO_BORDER,
     1.25f,
     1.25f,
     {800, 600},
     {0, -125, 1000, 750},
     {800, 400},
     {0, 100}},
    {"show all fits with bars",
     {1000, 500},
     {800, 600},
     ResolutionPolicy::SHOW_ALL,
     500.0f / 600.0f,
     500.0f / 600.0f,
     {800, 600},
     {1000.0f / 6.0f, 0, 2000.0f / 3.0f, 500},
     {800, 600},
     {0, 0}},
    {"fixed height widens the design",
     {1000, 500},
     {800, 1000},
     ResolutionPolicy::FIXED_HEIGHT,
     0.5f,
     0.5f,
     {2000, 1000},
     {0, 0, 1000, 500},
     {2000, 1000},
     {0, 0}},
    {"fixed height rounds the width up",
     {1001, 400},
     {640, 300},
     ResolutionPolicy::FIXED_HEIGHT,
     4.0f / 3.0f,
     4.0f / 3.0f,
     {751, 300},
     {-1.0f / 6.0f, 0, 751.0f * 4.0f / 3.0f, 400},
     {751, 300},
     {0, 0}},
    {"fixed width sets the height",
     {1000, 500},
     {500, 800},
     ResolutionPolicy::FIXED_WIDTH,
     2.0f,
     2.0f,
     {500, 250},
     {0, 0, 1000, 500},
     {500, 250},
     {0, 0}},
};

class PolicyTable : public ::testing::TestWithParam<PolicyCase>
{
};

} // namespace

TEST_P(PolicyTable, ScaleViewportAndVisibleArea)
{
    const PolicyCase& c = GetParam();
    fwtest::HeadlessDirector headless(c.frame.width, c.frame.height);
    fw::GLViewHeadless* view = headless.view();
    view->setDesignResolutionSize(c.design.width, c.design.height, c.policy);
    // Puts the row's name into failure messages, since the test's own name carries just an index.
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(view->getScaleX(), c.scaleX, 1e-4f);
    EXPECT_NEAR(view->getScaleY(), c.scaleY, 1e-4f);
    EXPECT_EQ(view->getDesignResolutionSize(), c.designAfter);
    const Rect& viewport = view->getViewPortRect();
    EXPECT_NEAR(viewport.origin.x, c.viewport.origin.x, 1e-3f);
    EXPECT_NEAR(viewport.origin.y, c.viewport.origin.y, 1e-3f);
    EXPECT_NEAR(viewport.size.width, c.viewport.size.width, 1e-3f);
    EXPECT_NEAR(viewport.size.height, c.viewport.size.height, 1e-3f);
    EXPECT_NEAR(view->getVisibleSize().width, c.visibleSize.width, 1e-3f);
    EXPECT_NEAR(view->getVisibleSize().height, c.visibleSize.height, 1e-3f);
    EXPECT_NEAR(view->getVisibleOrigin().x, c.visibleOrigin.x, 1e-3f);
    EXPECT_NEAR(view->getVisibleOrigin().y, c.visibleOrigin.y, 1e-3f);
    // The director follows its view.
    EXPECT_EQ(headless.director()->getWinSize(), c.designAfter);
}

// ValuesIn takes the whole array, so a row added to the table becomes a test without further
// changes.
INSTANTIATE_TEST_SUITE_P(GLView, PolicyTable, ::testing::ValuesIn(kPolicyCases));

TEST(GLView, PixelsBecomeDesignPointsWithYUpAndZeroSizesAreIgnored)
{
    fwtest::HeadlessDirector headless(1000, 500);
    fw::GLViewHeadless* view = headless.view();
    view->setDesignResolutionSize(800, 600, ResolutionPolicy::SHOW_ALL);
    const Rect& viewport = view->getViewPortRect();
    EXPECT_TRUE(view->convertFramePointToDesign(viewport.origin.x, 0).fuzzyEquals(Vec2(0, 600), 1e-3f));
    // The frame's centre less the left bar is 500 - 166.7 = 333.3 pixels, and divided by 5/6 that
    // is 400 points.
    EXPECT_TRUE(view->convertFramePointToDesign(500, 250).fuzzyEquals(Vec2(400, 300), 1e-3f));
    EXPECT_TRUE(view->convertFramePointToDesign(viewport.getMaxX(), 500).fuzzyEquals(Vec2(800, 0), 1e-3f));

    view->setDesignResolutionSize(0, 300, ResolutionPolicy::SHOW_ALL);
    // One zero side rejects the whole call, so the valid height of 300 is dropped too.
    EXPECT_EQ(view->getDesignResolutionSize(), Size(800, 600));

    // Viewport and scissor in points land in frame pixels and come back.
    view->setScissorInPoints(100, 100, 200, 100);
    const Rect scissor = view->getScissorRect();
    // The rectangle is read back in points: 100 points of height are 83.3 pixels in the frame, yet
    // 100 is expected here.
    EXPECT_NEAR(scissor.origin.x, 100, 1e-3f);
    EXPECT_NEAR(scissor.size.height, 100, 1e-3f);
    view->setViewPortInPoints(0, 0, 800, 600);
    EXPECT_NEAR(view->getLastViewPortInPixels().size.width, viewport.size.width, 1e-3f);

    // A new frame size keeps the policy.
    view->setFrameSize(800, 600);
    // Design and frame are now both 800x600, so SHOW_ALL gives scale 1 and no bars.
    EXPECT_FLOAT_EQ(view->getScaleX(), 1.0f);
    EXPECT_EQ(view->getViewPortRect(), Rect(0, 0, 800, 600));
}

TEST(GLViewHeadless, ScriptedInputArrivesAtThePollInOrderBeforeThePollHook)
{
    fwtest::HeadlessDirector headless(960, 640);
    fw::GLViewHeadless* view = headless.view();
    fw::EventDispatcher* dispatcher = headless.director()->getEventDispatcher();
    std::vector<std::string> events;

    auto* keys = fw::EventListenerKeyboard::create();
    keys->onKeyPressed = [&](fw::EventKeyboard::KeyCode code, fw::Event*) {
        events.push_back("key " + std::to_string(static_cast<int>(code)));
    };
    dispatcher->addEventListenerWithFixedPriority(keys, 1);
    auto* touches = fw::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [&](fw::Touch* touch, fw::Event*) {
        const Vec2 at = touch->getLocation();
        events.push_back("touch " + std::to_string(static_cast<int>(at.x)) + "," +
                         std::to_string(static_cast<int>(at.y)));
        // Claims the touch, so that its end is delivered to this listener as well.
        return true;
    };
    touches->onTouchEnded = [&](fw::Touch*, fw::Event*) { events.push_back("touch end"); };
    dispatcher->addEventListenerWithFixedPriority(touches, 1);
    view->setPollHook([&]() { events.push_back("hook"); });

    view->queueKey(fw::EventKeyboard::KeyCode::KEY_SPACE, true);
    view->queueTouchBegin(7, 100, 40); // y down in the window: 640 - 40 = 600 points up
    view->queueTouchEnd(7, 100, 40);
    // The inner callback is queued while the poll is running and must wait for the next one, so a
    // callback that queues again cannot keep a single poll going forever.
    view->queueCallback([&]() { view->queueCallback([&]() { events.push_back("queued while polling"); }); });
    EXPECT_TRUE(events.empty()) << "nothing is delivered before the poll";
    // The key, the touch's begin and end, and the outer callback; the inner one is not queued yet.
    EXPECT_EQ(view->getPendingInputCount(), 4u);

    view->pollEvents();
    EXPECT_EQ(events, (std::vector<std::string>{"key 59", "touch 100,600", "touch end", "hook"}));
    events.clear();
    view->pollEvents();
    EXPECT_EQ(events, (std::vector<std::string>{"queued while polling", "hook"}));

    EXPECT_FALSE(view->windowShouldClose());
    // The request travels through the same queue, so the close flag is checked after a further
    // poll.
    view->queueCloseRequest();
    view->pollEvents();
    EXPECT_TRUE(view->windowShouldClose());
    EXPECT_FALSE(view->isOpenGLReady()) << "no GL context in a headless view";
}
