// Layout: container defaults, background colour and image, clipping rectangles (nested,
// moved) and clipped touches of the children.
#include "framework/runtime/event_dispatcher.h"
#include "framework/runtime/event_listener_touch.h"
#include "framework/scene/layer_color.h"
#include "framework/scene/sprite.h"
#include "framework/ui/button.h"
#include "framework/ui/layout.h"
#include "ui_test_support.h"

namespace {

using fw::ui::Layout;
using LayoutTest = uitest::UiTest;

// A Layout is given sizes, backgrounds and clipping, and its renderers, rectangles and touch
// behaviour are read back. The background tests use a layout outside the scene and draw no frame,
// so the setters have to take effect at once. The clipping and touch tests add the layout to the
// scene first, because their numbers are world coordinates. With its anchor at the corner, a
// layout's position is its lower left point, which the expected rectangles build on.
TEST_F(LayoutTest, IsAContainerAnchoredAtItsCornerThatTakesNoTouches)
{
    Layout* layout = Layout::create();
    EXPECT_EQ(layout->getAnchorPoint(), fw::Vec2::ZERO);
    layout->setContentSize(fw::Size(300, 120));
    EXPECT_EQ(layout->getContentSize(), fw::Size(300, 120));
    EXPECT_FALSE(layout->isTouchEnabled());
    scene->addChild(layout);

    int below = 0;
    // This listener stands for whatever lies behind the layout. The tap at (50, 50) is inside the
    // layout's 300 x 120 area, so a count of 1 shows that the layout let it through.
    auto* listener = fw::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](fw::Touch*, fw::Event*) {
        ++below;
        return true;
    };
    scene->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    tap(50, 50);
    EXPECT_EQ(below, 1);
}

TEST_F(LayoutTest, BackGroundColourFollowsTheSizeAndCanBeRemoved)
{
    Layout* layout = Layout::create();
    layout->setContentSize(fw::Size(300, 120));
    EXPECT_EQ(layout->getBackGroundColorRenderer(), nullptr);
    layout->setBackGroundColor(fw::Color3B(10, 20, 30));
    layout->setBackGroundColorOpacity(100);
    // Colour and opacity were given before the type, so the renderer has to show values set before
    // SOLID asked for it.
    layout->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    fw::LayerColor* colour = layout->getBackGroundColorRenderer();
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->getColor(), fw::Color3B(10, 20, 30));
    EXPECT_EQ(colour->getOpacity(), 100);
    EXPECT_EQ(colour->getContentSize(), fw::Size(300, 120));
    layout->setContentSize(fw::Size(50, 60));
    // The pointer from before the resize is used again: the existing renderer is resized, not
    // replaced.
    EXPECT_EQ(colour->getContentSize(), fw::Size(50, 60));

    layout->setBackGroundColorType(Layout::BackGroundColorType::NONE);
    // The colour pointer must not be used from here on, as the layout has given up its renderer.
    EXPECT_EQ(layout->getBackGroundColorRenderer(), nullptr);
    EXPECT_EQ(layout->getChildrenCount(), 0u);
}

TEST_F(LayoutTest, BackGroundImageIsCentredAndAMissingOneLogs)
{
    Layout* layout = Layout::create();
    layout->setContentSize(fw::Size(300, 120));
    layout->setBackGroundImage("normal.png");
    ASSERT_NE(layout->getBackGroundImage(), nullptr);
    EXPECT_EQ(layout->getBackGroundImageTextureSize(), fw::Size(100, 40));
    // The centre of 300 x 120 is (150, 60).
    EXPECT_EQ(layout->getBackGroundImage()->getPosition(), fw::Vec2(150, 60));

    uitest::LogCatcher log;
    layout->setBackGroundImage("menu/bg.png");
    EXPECT_TRUE(log.contains("Layout: cannot load image menu/bg.png"));
    // A failed load does not keep the earlier image: both the sprite and its texture size are
    // reset.
    EXPECT_EQ(layout->getBackGroundImage(), nullptr);
    EXPECT_EQ(layout->getBackGroundImageTextureSize(), fw::Size::ZERO);
}

TEST_F(LayoutTest, ClippingRectIsTheWorldBoxCutByClippingParents)
{
    Layout* outer = Layout::create();
    outer->setContentSize(fw::Size(200, 100));
    outer->setPosition(fw::Vec2(100, 100));
    outer->setClippingEnabled(true);
    Layout* inner = Layout::create();
    inner->setContentSize(fw::Size(200, 200));
    inner->setPosition(fw::Vec2(150, 50));
    inner->setClippingEnabled(true);
    outer->addChild(inner);
    scene->addChild(outer);

    EXPECT_EQ(outer->getClippingRect(), fw::Rect(100, 100, 200, 100));
    // The inner box starts at (100 + 150, 100 + 50) and would reach (450, 350), but the outer one
    // ends at (300, 200), which leaves 50 x 50.
    EXPECT_EQ(inner->getClippingRect(), fw::Rect(250, 150, 50, 50));
    outer->setPosition(fw::Vec2(0, 0));
    EXPECT_EQ(inner->getClippingRect(), fw::Rect(150, 50, 50, 50)) << "follows a moved parent";
    outer->setScale(2.0f);
    // Scaling works from the corner anchor at (0, 0), so the origin stays and 200 x 100 doubles.
    EXPECT_EQ(outer->getClippingRect(), fw::Rect(0, 0, 400, 200));
    // Headless the scissor commands are only recorded.
    headless.frame();
}

TEST_F(LayoutTest, ClippingHidesTheChildrensTouchesOutsideIt)
{
    Layout* layout = Layout::create();
    layout->setContentSize(fw::Size(100, 100));
    layout->setPosition(fw::Vec2(100, 100));
    scene->addChild(layout);
    // The button spans x 150..250 in the world, half outside the layout.
    fw::ui::Button* button = fw::ui::Button::create("normal.png");
    button->setPosition(fw::Vec2(100, 50));
    int presses = 0;
    button->addTouchEventListener([&](fw::Ref*, fw::ui::Widget::TouchEventType type) {
        // Counting just BEGAN makes a tap one press, whatever other events follow it.
        if (type == fw::ui::Widget::TouchEventType::BEGAN) ++presses;
    });
    layout->addChild(button);

    // The layout ends at x 200, so 230 is outside it but still on the button.
    tap(230, 150);
    EXPECT_EQ(presses, 1) << "no clipping: the whole button answers";
    layout->setClippingEnabled(true);
    tap(230, 150);
    EXPECT_EQ(presses, 1);
    // At x 170 the tap is inside both the layout and the button, so clipping leaves that part
    // working.
    tap(170, 150);
    EXPECT_EQ(presses, 2);
}

} // namespace
