// ListView and ScrollView: item placement for both directions and gravities, dragging with
// and without bounce, gliding after a quick release, child buttons pressed through the list
// (directly or inside row layouts), a drag over a child taking its touch over, clipped and
// disabled children.
#include "framework/scene/layer_color.h"
#include "framework/ui/button.h"
#include "framework/ui/list_view.h"
#include "ui_test_support.h"

namespace {

using fw::ui::Button;
using fw::ui::ListView;
using fw::ui::ScrollView;
using Type = fw::ui::Widget::TouchEventType;

// Lists of 100 x 40 buttons are tapped and dragged, and two things are checked: the position of
// the inner container and the events the buttons saw. A touch is queued on the view and handled in
// a frame; the list either leaves it to the child below or scrolls and takes it over. Each button
// listener adds "index:type" to events, where 0 is a press, 1 a move, 2 a release and 3 a touch
// taken over by the list. For addList's list the container's y runs from -140, with the first row
// at the top, up to 0, with the last row in view.
class ListViewTest : public uitest::UiTest
{
protected:
    // A vertical list at world (100, 100), 200x100, of five 100x40 buttons 10 apart: the inner
    // container is 240 high and starts at y -140 with the first row at the top. Row i's centre
    // is at world y 180 - 50 i.
    ListView* addList()
    {
        ListView* list = ListView::create();
        list->setContentSize(fw::Size(200, 100));
        list->setPosition(fw::Vec2(100, 100));
        list->setItemsMargin(10);
        list->setGravity(ListView::Gravity::CENTER_HORIZONTAL);
        for (int i = 0; i < 5; ++i) {
            Button* button = Button::create("normal.png");
            // The index is captured by value, since the loop variable is gone by the time a touch
            // arrives.
            button->addTouchEventListener([this, i](fw::Ref*, Type type) {
                events.push_back(std::to_string(i) + ":" + std::to_string(static_cast<int>(type)));
            });
            list->pushBackCustomItem(button);
        }
        scene->addChild(list);
        return list;
    }
    void drag(float x, float fromY, float toY, int steps, float dt = 1.0f / 60.0f)
    {
        // The view counts y down from the top of a 640 high window, while the tests count it up
        // from the bottom.
        headless.view()->queueTouchBegin(1, x, 640.0f - fromY);
        headless.frame(dt);
        for (int i = 1; i <= steps; ++i) {
            // Each position is worked out from the start, so the last move lands on toY. From 130
            // to 190 in 6 steps gives 140, 150 and so on. Each move gets its own frame, so the
            // list sees a series of moves and not one jump.
            headless.view()->queueTouchMove(1, x, 640.0f - (fromY + (toY - fromY) * i / steps));
            headless.frame(dt);
        }
        headless.view()->queueTouchEnd(1, x, 640.0f - toY);
        headless.frame(dt);
    }
    std::vector<std::string> events;
};

TEST_F(ListViewTest, VerticalItemsStackFromTheTopWithGravity)
{
    ListView* list = addList();
    // Five rows of 40 and four margins of 10 make 240. The view is 100 high, so the top position
    // is 100 - 240 = -140.
    EXPECT_EQ(list->getInnerContainerSize(), fw::Size(200, 240));
    EXPECT_EQ(list->getInnerContainerPosition(), fw::Vec2(0, -140));
    // The first centre is half a row below the top, 240 - 20 = 220, and each later one is 50
    // lower, down to 20 for the fifth.
    EXPECT_EQ(list->getItem(0)->getPosition(), fw::Vec2(100, 220));
    EXPECT_EQ(list->getItem(4)->getPosition(), fw::Vec2(100, 20));

    list->setGravity(ListView::Gravity::RIGHT);
    // Half a button in from the right edge is 200 - 50 = 150. No frame is drawn in between, so
    // reading the position must already give the new placement.
    EXPECT_EQ(list->getItem(1)->getPosition(), fw::Vec2(150, 170));
    list->setGravity(ListView::Gravity::LEFT);
    EXPECT_EQ(list->getItem(1)->getPosition(), fw::Vec2(50, 170));

    list->removeItem(0);
    EXPECT_EQ(list->getItems().size(), 4u);
    // Four rows and three margins make 190, and the former second row now has its centre at 190 -
    // 20 = 170.
    EXPECT_EQ(list->getInnerContainerSize(), fw::Size(200, 190));
    EXPECT_EQ(list->getItem(0)->getPosition(), fw::Vec2(50, 170));
    list->removeAllItems();
    EXPECT_EQ(list->getInnerContainerSize(), fw::Size(200, 100)) << "never smaller than the view";
    // An index with no item gives null.
    EXPECT_EQ(list->getItem(0), nullptr);
}

TEST_F(ListViewTest, HorizontalItemsRunFromTheLeftWithGravity)
{
    ListView* list = ListView::create();
    list->setDirection(ScrollView::Direction::HORIZONTAL);
    list->setContentSize(fw::Size(150, 100));
    list->setGravity(ListView::Gravity::LEFT);
    for (int i = 0; i < 3; ++i)
        list->pushBackCustomItem(Button::create("normal.png"));
    // No margin was set, so three buttons of 100 fill exactly 300.
    EXPECT_EQ(list->getInnerContainerSize(), fw::Size(300, 100));
    EXPECT_EQ(list->getInnerContainerPosition(), fw::Vec2(0, 0));
    // LEFT has no meaning across a horizontal list and acts as top: y is 100 - 20 = 80, and x is 2
    // * 100 + 50 = 250.
    EXPECT_EQ(list->getItem(2)->getPosition(), fw::Vec2(250, 80)) << "a horizontal gravity means top";
    list->setGravity(ListView::Gravity::BOTTOM);
    EXPECT_EQ(list->getItem(0)->getPosition(), fw::Vec2(50, 20));
    list->setGravity(ListView::Gravity::CENTER_VERTICAL);
    EXPECT_EQ(list->getItem(0)->getPosition(), fw::Vec2(50, 50));
}

TEST_F(ListViewTest, ChildButtonsArePressedThroughTheList)
{
    addList();
    // The centre of row 1 is at 180 - 50 = 130.
    tap(200, 130);
    EXPECT_EQ(events, (std::vector<std::string>{"1:0", "1:2"}));
    events.clear();
    // Row 2 has its centre at 80, but the list starts at y 100, so the tap hits the button's place
    // outside the visible area.
    tap(200, 80);
    EXPECT_TRUE(events.empty()) << "row 2 lies below the list's clipped area";
}

TEST_F(ListViewTest, ButtonsInsideRowLayoutsArePressedAndDragsOverThemScroll)
{
    // A grid as rows: each row a 200x40 layout holding an enabled and a disabled 100x40 button,
    // side by side. Row i's centre is at world y 180 - 50 i; its buttons span x 100..200 and
    // 200..300.
    ListView* list = ListView::create();
    list->setContentSize(fw::Size(200, 100));
    list->setPosition(fw::Vec2(100, 100));
    list->setItemsMargin(10);
    // Without gliding, the container stays exactly where the drag leaves it, so the positions
    // below can be given as numbers.
    list->setInertiaScrollEnabled(false);
    for (int i = 0; i < 5; ++i) {
        fw::ui::Layout* row = fw::ui::Layout::create();
        row->setContentSize(fw::Size(200, 40));
        for (int column = 0; column < 2; ++column) {
            Button* button = Button::create("normal.png");
            // With the anchor at the corner, 100 * column is the button's left edge.
            button->setAnchorPoint(fw::Vec2(0, 0));
            button->setPosition(fw::Vec2(100.0f * column, 0));
            button->setEnabled(column == 0);
            const std::string name = std::to_string(i) + (column == 0 ? "a" : "b");
            button->addTouchEventListener([this, name](fw::Ref*, Type type) {
                events.push_back(name + ":" + std::to_string(static_cast<int>(type)));
            });
            row->addChild(button);
        }
        list->pushBackCustomItem(row);
    }
    scene->addChild(list);

    tap(150, 130);
    EXPECT_EQ(events, (std::vector<std::string>{"1a:0", "1a:2"}));
    events.clear();
    tap(250, 130);
    EXPECT_TRUE(events.empty()) << "a disabled button in a row does not react";

    drag(150, 130, 190, 6);
    ASSERT_FALSE(events.empty());
    // Moves may be reported between press and takeover, so the test fixes just the first and the
    // last event.
    EXPECT_EQ(events.front(), "1a:0");
    EXPECT_EQ(events.back(), "1a:3") << "the list took the touch over through the row";
    // The full 60 of the drag count, including the part before the list took over: -140 + 60 =
    // -80.
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -80.0f);

    events.clear();
    // After the first drag, row 2 has its centre at 80 + 60 = 140, so this drag starts on its
    // disabled button. It moves 60 down, back to -140.
    drag(250, 130, 70, 6);
    EXPECT_TRUE(events.empty());
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -140.0f) << "a drag over a disabled button scrolls too";
}

TEST_F(ListViewTest, DragOverAChildScrollsAndCancelsItsPress)
{
    ListView* list = addList();
    // A wobble shorter than the threshold stays a press.
    touchBegin(200, 130);
    // A move of 4 stays below the distance at which the list takes over, so the button still gets
    // its move and its release.
    touchMove(200, 134);
    touchEnd(200, 134);
    EXPECT_EQ(events, (std::vector<std::string>{"1:0", "1:1", "1:2"}));
    EXPECT_EQ(list->getInnerContainerPosition(), fw::Vec2(0, -140));

    events.clear();
    list->setInertiaScrollEnabled(false);
    drag(200, 130, 190, 6);
    EXPECT_EQ(events.front(), "1:0");
    EXPECT_EQ(events.back(), "1:3") << "the list took the touch over";
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -80.0f);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().x, 0.0f) << "a vertical list only moves vertically";

    events.clear();
    // The same point now hits row 2, which covers y 120 to 160 after moving up by 60.
    tap(200, 130);
    EXPECT_EQ(events, (std::vector<std::string>{"2:0", "2:2"})) << "row 2 moved up into view";
}

TEST_F(ListViewTest, DraggingStopsAtTheEndsWithoutBounceAndSpringsBackWithIt)
{
    ListView* list = addList();
    list->setInertiaScrollEnabled(false);
    drag(290, 150, 450, 10); // right margin of the list: no child there
    // The drag is 300 long but the container has just 140 to go, so it stops at 0.
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 0.0f) << "held at the bottom end";

    drag(290, 150, 0, 10);
    // From 0 the drag of 150 would reach -150, which is past the end at -140.
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -140.0f) << "held at the top end";

    list->setBounceEnabled(true);
    drag(290, 150, 110, 4);
    // With bounce the container follows beyond the end: -140 - 40 = -180. The spring back starts
    // on release.
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -180.0f) << "pulled past the top";
    EXPECT_TRUE(list->isAutoScrolling());
    headless.frames(60);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -140.0f);
    EXPECT_FALSE(list->isAutoScrolling());
}

TEST_F(ListViewTest, QuickReleaseGlidesOnAndStopsInsideTheEnds)
{
    ListView* list = addList();
    // Thirty units in three frames are fast enough to start a glide.
    drag(290, 110, 140, 3);
    const float released = list->getInnerContainerPosition().y;
    // The frame that handles the release does not move the container yet: -140 + 30 = -110.
    EXPECT_FLOAT_EQ(released, -110.0f);
    headless.frame();
    EXPECT_GT(list->getInnerContainerPosition().y, released) << "keeps moving after the release";
    headless.frames(300);
    EXPECT_FALSE(list->isAutoScrolling());
    // Where the glide ends is not fixed here, just that it stops between the two ends and beyond
    // the point of release.
    EXPECT_GE(list->getInnerContainerPosition().y, -140.0f);
    EXPECT_LE(list->getInnerContainerPosition().y, 0.0f);
    EXPECT_GT(list->getInnerContainerPosition().y, released);

    list->setInertiaScrollEnabled(false);
    drag(290, 110, 100, 2);
    // The glide left the container at a position not known in advance, so it is compared with
    // itself ten frames later.
    const float stopped = list->getInnerContainerPosition().y;
    headless.frames(10);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, stopped);
}

TEST_F(ListViewTest, ChildrenScrollButTheBackGroundStays)
{
    ScrollView* view = ScrollView::create();
    view->setContentSize(fw::Size(100, 100));
    view->setInnerContainerSize(fw::Size(100, 300));
    view->setBackGroundColorType(fw::ui::Layout::BackGroundColorType::SOLID);
    fw::Node* child = fw::Node::create();
    view->addChild(child, 3);
    // The scroll view passes its children on to the inner container, which moves. The background
    // stays a child of the view itself and so does not scroll.
    EXPECT_EQ(child->getParent(), view->getInnerContainer());
    EXPECT_EQ(view->getBackGroundColorRenderer()->getParent(), view);
    // The start is at the top: 100 - 300 = -200.
    EXPECT_EQ(view->getInnerContainerPosition(), fw::Vec2(0, -200));
    // Removal goes through the view as well, although the child's parent is the inner container.
    view->removeChild(child);
    EXPECT_EQ(view->getInnerContainer()->getChildrenCount(), 0u);
}

TEST_F(ListViewTest, DisabledListKeepsItsChildrenFromTouches)
{
    ListView* list = addList();
    list->setEnabled(false);
    tap(200, 130);
    // This drag starts on the margin beside the buttons, so it shows that the list's own scrolling
    // is off too, not just its children's touches.
    drag(290, 110, 150, 4);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(list->getInnerContainerPosition(), fw::Vec2(0, -140));
}

} // namespace
