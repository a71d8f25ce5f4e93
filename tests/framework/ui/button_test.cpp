// Widget touch handling through Button: event order, swallowing, refusals (disabled, hidden,
// disabled ancestor, miss), a modal layer above, highlight following the finger, press and
// disabled looks, images from files and sprite frames, missing images, cascade, and a handler
// that removes its button.
#include "framework/base/autorelease_pool.h"
#include "framework/render/glprogram.h"
#include "framework/render/glprogram_cache.h"
#include "framework/render/glprogram_state.h"
#include "framework/runtime/event_dispatcher.h"
#include "framework/runtime/event_listener_touch.h"
#include "framework/scene/label.h"
#include "framework/scene/layer.h"
#include "framework/scene/sprite.h"
#include "framework/scene/sprite_frame.h"
#include "framework/ui/button.h"
#include "ui_test_support.h"

namespace {

using fw::ui::Button;
using fw::ui::Widget;
using Type = Widget::TouchEventType;

// Drives buttons with simulated touches and compares the recorded touch events, and those that
// fall through to a layer beneath, with the expected order. The recording layer sits at z order 0
// and the buttons from addButton at 1, so a touch meets the button first and reaches the layer
// only if the button refuses or misses it. Both records are members of the fixture and keep
// growing during a test, so a test with several phases clears them before checking the next one.
// The remaining tests read a button's renderers directly to check looks, sizes and missing images.
class ButtonTest : public uitest::UiTest
{
protected:
    // A layer under the button whose listener accepts every touch and records it.
    void addRecordingLayer()
    {
        layer = fw::Layer::create();
        scene->addChild(layer, 0);
        auto* listener = fw::EventListenerTouchOneByOne::create();
        // Returning true claims the touch; without that the layer would not receive the matching
        // end, and the "ended" entries the tests expect would be missing.
        listener->onTouchBegan = [this](fw::Touch*, fw::Event*) {
            layerEvents.push_back("began");
            return true;
        };
        listener->onTouchEnded = [this](fw::Touch*, fw::Event*) { layerEvents.push_back("ended"); };
        layer->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    }

    // A button at (200, 100) (anchor at its centre), covering x 150..250 and y 80..120.
    Button* addButton(const std::string& normal = "normal.png", const std::string& pressed = "",
                      const std::string& disabled = "")
    {
        Button* button = Button::create(normal, pressed, disabled);
        // The image is 100 by 40 and the anchor is central, so the button reaches 50 to each side
        // of x 200 and 20 above and below y 100.
        button->setPosition(fw::Vec2(200.0f, 100.0f));
        button->addTouchEventListener([this](fw::Ref*, Type type) { events.push_back(type); });
        scene->addChild(button, 1);
        return button;
    }

    fw::Layer* layer = nullptr;
    std::vector<std::string> layerEvents;
    std::vector<Type> events;
};

TEST_F(ButtonTest, TouchOnButtonReportsInOrderAndIsSwallowed)
{
    addRecordingLayer();
    Button* button = addButton();
    int clicks = 0;
    // The click listener works beside the touch listener from addButton, so one press feeds both
    // `events` and `clicks`.
    button->addClickEventListener([&](fw::Ref* sender) {
        EXPECT_EQ(sender, button);
        ++clicks;
    });

    touchBegin(200, 100);
    EXPECT_TRUE(button->isHighlighted());
    // (210, 105) is still inside the button, so the highlight holds and the release counts as a
    // click.
    touchMove(210, 105);
    touchEnd(210, 105);
    EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::MOVED, Type::ENDED}));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_TRUE(layerEvents.empty()) << "the button swallowed the touch";

    // Without this the entries of the first press would still be there and the empty check after
    // the miss would fail.
    events.clear();
    tap(400, 300);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(layerEvents, (std::vector<std::string>{"began", "ended"})) << "a miss falls through";
}

TEST_F(ButtonTest, ReleaseOffTheButtonCancelsAndHighlightFollowsTheFinger)
{
    Button* button = addButton();
    int clicks = 0;
    button->addClickEventListener([&](fw::Ref*) { ++clicks; });

    touchBegin(200, 100);
    touchMove(300, 100);
    EXPECT_FALSE(button->isHighlighted());
    // (240, 115) is just inside the right edge at 250 and the top edge at 120, so the highlight
    // returns although the finger had left.
    touchMove(240, 115);
    EXPECT_TRUE(button->isHighlighted());
    touchMove(300, 100);
    // The release point decides the outcome: at x 300 the press ends as CANCELED and gives no
    // click, even though it began on the button and came back once.
    touchEnd(300, 100);
    EXPECT_EQ(events,
              (std::vector<Type>{Type::BEGAN, Type::MOVED, Type::MOVED, Type::MOVED, Type::CANCELED}));
    EXPECT_EQ(clicks, 0);

    events.clear();
    touchBegin(200, 100);
    // A cancel from the view, not a release. The frame that follows delivers it, and the button
    // reports CANCELED although the finger never left it.
    headless.view()->queueTouchCancel(1, 200, 540);
    headless.frame();
    EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::CANCELED}));
}

TEST_F(ButtonTest, RefusedTouchesReachNothingAndFallThrough)
{
    struct Case
    {
        const char* name;
        // Receives both the button and its parent, so that a case can switch off either one.
        std::function<void(Button*, Widget*)> refuse;
    };
    const std::vector<Case> cases = {
        {"disabled", [](Button* b, Widget*) { b->setEnabled(false); }},
        {"touch off", [](Button* b, Widget*) { b->setTouchEnabled(false); }},
        {"hidden", [](Button* b, Widget*) { b->setVisible(false); }},
        {"hidden parent", [](Button*, Widget* parent) { parent->setVisible(false); }},
        {"disabled parent", [](Button*, Widget* parent) { parent->setEnabled(false); }},
    };
    addRecordingLayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Widget* parent = Widget::create();
        // With the anchor at the origin and no position set, the button's (200, 100) inside the
        // parent is also its place in the scene, so the touches below would hit it if it accepted
        // them.
        parent->setAnchorPoint(fw::Vec2::ZERO);
        scene->addChild(parent, 1);
        Button* button = Button::create("normal.png");
        button->setPosition(fw::Vec2(200.0f, 100.0f));
        button->addTouchEventListener([this](fw::Ref*, Type type) { events.push_back(type); });
        parent->addChild(button);
        c.refuse(button, parent);

        // Both records outlive the loop pass, so each case starts from empty ones.
        events.clear();
        layerEvents.clear();
        touchBegin(200, 100);
        touchMove(205, 100);
        touchEnd(205, 100);
        EXPECT_TRUE(events.empty());
        EXPECT_FALSE(button->isHighlighted());
        // The move in between leaves no entry because the layer records only began and ended.
        EXPECT_EQ(layerEvents, (std::vector<std::string>{"began", "ended"}));
        // Takes the button away too, so the next case has only its own button at this spot.
        parent->removeFromParent();
    }
}

TEST_F(ButtonTest, ModalLayerAboveStopsTouchesButItsOwnButtonsGetThem)
{
    addRecordingLayer();
    Button* below = addButton();
    // A layer over everything that accepts and swallows every touch, holding a button of its own.
    fw::Layer* modal = fw::Layer::create();
    // Order 5 puts the layer above the button at 1 and the recording layer at 0, so its listener
    // is asked before theirs.
    scene->addChild(modal, 5);
    auto* swallowAll = fw::EventListenerTouchOneByOne::create();
    swallowAll->setSwallowTouches(true);
    int modalTouches = 0;
    swallowAll->onTouchBegan = [&](fw::Touch*, fw::Event*) {
        ++modalTouches;
        return true;
    };
    modal->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallowAll, modal);
    Button* own = Button::create("normal.png");
    own->setPosition(fw::Vec2(400.0f, 300.0f));
    std::vector<Type> ownEvents;
    own->addTouchEventListener([&](fw::Ref*, Type type) { ownEvents.push_back(type); });
    // As a child of the modal layer the button lies above it and is offered the touch first.
    modal->addChild(own);

    tap(200, 100);
    EXPECT_TRUE(events.empty()) << "the button below the modal layer";
    EXPECT_TRUE(layerEvents.empty());
    EXPECT_EQ(modalTouches, 1);
    tap(400, 300);
    EXPECT_EQ(ownEvents, (std::vector<Type>{Type::BEGAN, Type::ENDED}));
    // The count stays at 1 from the first tap, which shows that the second one never reached the
    // layer's listener.
    EXPECT_EQ(modalTouches, 1) << "the modal layer's own button swallowed its touch";

    // Removing the layer also ends its listener, so the same tap now arrives at the button below.
    modal->removeFromParent();
    tap(200, 100);
    EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::ENDED}));
    EXPECT_FALSE(below->isHighlighted());
}

TEST_F(ButtonTest, PressZoomsTheNormalImageWithoutAPressedImage)
{
    Button* button = addButton();
    EXPECT_FLOAT_EQ(button->getZoomScale(), 0.1f);
    touchBegin(200, 100);
    EXPECT_TRUE(button->getRendererNormal()->isVisible());
    // The zoom scale is added to the normal scale of 1: 1 + 0.1 gives 1.1 here, and 1 + 0.5 gives
    // 1.5 further down.
    EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleX(), 1.1f);
    EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleY(), 1.1f);
    touchMove(400, 100);
    EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleX(), 1.0f) << "the zoom follows the highlight";
    touchEnd(400, 100);

    button->setZoomScale(0.5f);
    touchBegin(200, 100);
    EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleX(), 1.5f);
    touchEnd(200, 100);
    EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleX(), 1.0f);
}

TEST_F(ButtonTest, PressedAndDisabledImagesReplaceTheNormalOne)
{
    Button* button = addButton("normal.png", "pressed.png", "disabled.png");
    touchBegin(200, 100);
    EXPECT_FALSE(button->getRendererNormal()->isVisible());
    EXPECT_TRUE(button->getRendererClicked()->isVisible());
    // A pressed image takes the place of the zoom, so it is shown at its own size.
    EXPECT_FLOAT_EQ(button->getRendererClicked()->getScaleX(), 1.0f);
    touchEnd(200, 100);
    EXPECT_TRUE(button->getRendererNormal()->isVisible());
    EXPECT_FALSE(button->getRendererClicked()->isVisible());

    // Disabling swaps images in the same way as a press, and enabling must bring the normal one
    // back.
    button->setEnabled(false);
    EXPECT_FALSE(button->getRendererNormal()->isVisible());
    EXPECT_TRUE(button->getRendererDisabled()->isVisible());
    button->setEnabled(true);
    EXPECT_TRUE(button->getRendererNormal()->isVisible());
    EXPECT_FALSE(button->getRendererDisabled()->isVisible());
}

TEST_F(ButtonTest, DisabledWithoutADisabledImageDrawsTheNormalImageInGrey)
{
    Button* button = addButton();
    // The cache hands out one shared program for this name, so comparing pointers is enough to
    // tell whether the image is drawn in grey.
    fw::GLProgram* grey =
        fw::GLProgramCache::getInstance()->getGLProgram(fw::GLProgram::SHADER_NAME_POSITION_GRAYSCALE);
    button->setEnabled(false);
    EXPECT_TRUE(button->getRendererNormal()->isVisible());
    EXPECT_EQ(button->getRendererNormal()->getGLProgram(), grey);
    button->setEnabled(true);
    EXPECT_NE(button->getRendererNormal()->getGLProgram(), grey);
}

TEST_F(ButtonTest, ImagesFromFilesAndSpriteFramesSetTheSize)
{
    Button* local = Button::create("normal.png");
    EXPECT_EQ(local->getNormalTextureSize(), fw::Size(100, 40));
    EXPECT_EQ(local->getContentSize(), fw::Size(100, 40));
    EXPECT_EQ(local->getAnchorPoint(), fw::Vec2(0.5f, 0.5f));

    // Registers a 30 by 20 cut of bar.png under a name. With PLIST the button looks that name up
    // in the cache instead of opening a file, and takes the size of the cut, not of the whole
    // image.
    fw::SpriteFrameCache::getInstance()->addSpriteFrame(
        fw::SpriteFrame::create("bar.png", fw::Rect(10, 0, 30, 20)), "bar_part");
    Button* framed = Button::create("bar_part", "", "", fw::ui::TextureResType::PLIST);
    EXPECT_EQ(framed->getNormalTextureSize(), fw::Size(30, 20));
    EXPECT_EQ(framed->getRendererNormal()->getTextureRect(), fw::Rect(10, 0, 30, 20));
}

TEST_F(ButtonTest, MissingImagesLogAndLeaveAnEmptyButton)
{
    // Set up before the buttons are created, because the images are loaded, and failures logged,
    // during create.
    uitest::LogCatcher log;
    Button* missing = Button::create("nowhere.png", "gone.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(log.contains("nowhere.png"));
    EXPECT_TRUE(log.contains("gone.png"));
    EXPECT_EQ(missing->getNormalTextureSize(), fw::Size::ZERO);
    // The renderer itself still exists and merely has no texture, so callers can use it without a
    // null check.
    EXPECT_EQ(missing->getRendererNormal()->getTexture(), nullptr);

    Button* noFrame = Button::create("no_such_frame", "", "", fw::ui::TextureResType::PLIST);
    ASSERT_NE(noFrame, nullptr);
    EXPECT_TRUE(log.contains("no_such_frame"));

    // An empty button has nothing to hit and draws without a texture.
    missing->setPosition(fw::Vec2(200, 100));
    missing->addTouchEventListener([this](fw::Ref*, Type type) { events.push_back(type); });
    scene->addChild(missing);
    // The tap is exactly on the button's position, yet a button of size zero has no area to hit.
    tap(200, 100);
    EXPECT_TRUE(events.empty());
    headless.frame();
}

TEST_F(ButtonTest, TitleSitsInTheMiddleAndZoomsWithThePress)
{
    Button* button = addButton();
    // The title label is made only when a title is first set, so it is null on a button without
    // one.
    EXPECT_EQ(button->getTitleRenderer(), nullptr);
    button->setTitleText("Play");
    button->setTitleColor(fw::Color3B(10, 20, 30));
    ASSERT_NE(button->getTitleRenderer(), nullptr);
    EXPECT_EQ(button->getTitleText(), "Play");
    EXPECT_EQ(button->getTitleColor(), fw::Color3B(10, 20, 30));
    // The middle of the 100 by 40 button, in the button's own space.
    EXPECT_EQ(button->getTitleRenderer()->getPosition(), fw::Vec2(50, 20));
    touchBegin(200, 100);
    EXPECT_FLOAT_EQ(button->getTitleRenderer()->getScale(), 1.1f);
    touchEnd(200, 100);
    EXPECT_FLOAT_EQ(button->getTitleRenderer()->getScale(), 1.0f);
}

TEST_F(ButtonTest, ColourAndOpacityCascadeToTheImages)
{
    Button* button = addButton();
    button->setOpacity(100);
    button->setColor(fw::Color3B(255, 0, 0));
    // The image's own opacity is full and its colour white, so what it displays equals the
    // button's values.
    EXPECT_EQ(button->getRendererNormal()->getDisplayedOpacity(), 100);
    EXPECT_EQ(button->getRendererNormal()->getDisplayedColor(), fw::Color3B(255, 0, 0));
}

TEST_F(ButtonTest, HandlerMayRemoveItsButtonWhileTheTouchEnds)
{
    addRecordingLayer();
    Button* button = addButton();
    // Counted while the button is alive, so that its destruction shows as a lower number.
    const int liveBefore = fw::Ref::getLiveObjectCount();
    // Replaces the handler set by addButton; if both were kept, each event would be recorded
    // twice.
    button->addTouchEventListener([&](fw::Ref* sender, Type type) {
        events.push_back(type);
        // The button leaves the scene from inside its own callback, while the touch is still being
        // delivered to it.
        if (type == Type::ENDED) static_cast<Button*>(sender)->removeFromParent();
    });
    tap(200, 100);
    EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::ENDED}));
    EXPECT_LT(fw::Ref::getLiveObjectCount(), liveBefore) << "the button and its images are gone";
    tap(200, 100);
    // This record is not cleared between the taps, so a single pair also proves that the first tap
    // was swallowed by the button.
    EXPECT_EQ(layerEvents, (std::vector<std::string>{"began", "ended"})) << "its listener went with it";
}

} // namespace
