// Slider: percent from touch positions (began and every move, clamped at the ends), events
// only from touches, ball and progress placement, max percent, disabled and missing images.
#include "framework/scene/sprite.h"
#include "framework/ui/slider.h"
#include "ui_test_support.h"

namespace {

using fw::ui::Slider;

// Drives a slider with scripted touches in a headless scene and checks the percents its listener
// hears, plus where the ball and progress bar end up. addSlider() builds the shared 200-point bar
// and hooks a listener that appends to reported, so a test compares that list with the touches it
// sent. The list gathers over a whole test, so one that judges its stages apart clears it in
// between. Expected percents follow (x - 100) / 200 times the maximum, held between 0 and that
// maximum.
class SliderTest : public uitest::UiTest
{
protected:
    // A 200x20 bar whose left end is at world x 100, centre line at y 300.
    Slider* addSlider()
    {
        Slider* slider = Slider::create();
        slider->loadBarTexture("bar.png");
        slider->loadSlidBallTextures("ball.png", "pressed.png", "");
        slider->loadProgressBarTexture("bar.png");
        slider->setPosition(fw::Vec2(200.0f, 300.0f));
        slider->addEventListener([this](fw::Ref* sender, Slider::EventType type) {
            EXPECT_EQ(type, Slider::EventType::ON_PERCENTAGE_CHANGED);
            reported.push_back(static_cast<Slider*>(sender)->getPercent());
        });
        scene->addChild(slider);
        return slider;
    }
    std::vector<int> reported;
};

TEST_F(SliderTest, TouchesReportThePercentUnderTheFinger)
{
    Slider* slider = addSlider();
    touchBegin(150, 300); // a quarter along
    touchMove(250, 305);  // three quarters
    touchMove(400, 300);  // past the right end
    touchMove(20, 300);   // past the left end
    touchEnd(20, 300);
    // Five touch calls give four reports: the press and the three moves each add one, the release
    // adds none. For example x 150 is 50 of 200 points, so 25.
    EXPECT_EQ(reported, (std::vector<int>{25, 75, 100, 0}));
    EXPECT_EQ(slider->getPercent(), 0);

    reported.clear();
    touchBegin(260, 300);
    // Renderer positions are in the slider's own space: 260 - 100 = 160 across, and half the
    // 20-point height up.
    EXPECT_EQ(slider->getSlidBallRenderer()->getPosition(), fw::Vec2(160, 10));
    EXPECT_FLOAT_EQ(slider->getProgressBarRenderer()->getContentSize().width, 160.0f);
    EXPECT_TRUE(slider->getSlidBallPressedRenderer()->isVisible());
    EXPECT_FALSE(slider->getSlidBallNormalRenderer()->isVisible());
    touchEnd(260, 300);
    EXPECT_TRUE(slider->getSlidBallNormalRenderer()->isVisible());
    EXPECT_EQ(reported, (std::vector<int>{80}));
}

TEST_F(SliderTest, MaxPercentScalesTheTouchAndSetPercentIsSilent)
{
    Slider* slider = addSlider();
    slider->setMaxPercent(10);
    tap(160, 300);
    // 60 of 200 points times the maximum of 10 gives 3.
    EXPECT_EQ(reported, (std::vector<int>{3}));

    reported.clear();
    slider->setPercent(50);
    EXPECT_EQ(slider->getPercent(), 10) << "clamped to the maximum";
    slider->setPercent(-3);
    EXPECT_EQ(slider->getPercent(), 0);
    slider->setPercent(5);
    EXPECT_EQ(slider->getSlidBallRenderer()->getPosition(), fw::Vec2(100, 10));
    EXPECT_TRUE(reported.empty()) << "only touches report";
}

TEST_F(SliderTest, BallOutsideTheBarCanBeGrabbed)
{
    Slider* slider = addSlider();
    slider->setPercent(100);
    // The ball (20x20) hangs 10 points past the bar's right end.
    touchBegin(308, 300);
    // The press is reported although the percent was already 100; x 308 would be 104 percent
    // without the clamp.
    EXPECT_EQ(reported, (std::vector<int>{100}));
    touchEnd(308, 300);
    // The ball is centred on x 300 and reaches x 310, so 330 misses it.
    tap(330, 300);
    EXPECT_EQ(reported.size(), 1u) << "a touch beyond the ball misses";
}

TEST_F(SliderTest, HandlerMayRemoveItsSliderOnThePress)
{
    const std::size_t childrenBefore = scene->getChildrenCount();
    Slider* slider = addSlider();
    slider->addEventListener([&](fw::Ref* sender, Slider::EventType) {
        // Read before the removal, which may release the slider. For the same reason the test
        // leaves its own pointer alone after the tap.
        reported.push_back(static_cast<Slider*>(sender)->getPercent());
        static_cast<Slider*>(sender)->removeFromParent();
    });
    tap(150, 300);
    EXPECT_EQ(reported, (std::vector<int>{25}));
    EXPECT_EQ(scene->getChildrenCount(), childrenBefore);
}

TEST_F(SliderTest, DisabledSliderIgnoresTouches)
{
    Slider* slider = addSlider();
    slider->setPercent(40);
    slider->setEnabled(false);
    tap(250, 300);
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(slider->getPercent(), 40);
}

TEST_F(SliderTest, MissingImagesLogAndLeaveAnEmptySlider)
{
    // Must exist before create(), which already logs the first two missing images.
    uitest::LogCatcher log;
    Slider* slider = Slider::create("menu/sliderTrack.png", "menu/sliderThumb.png");
    ASSERT_NE(slider, nullptr);
    slider->loadProgressBarTexture("menu/sliderProgress.png");
    EXPECT_TRUE(log.contains("menu/sliderTrack.png"));
    EXPECT_TRUE(log.contains("menu/sliderThumb.png"));
    EXPECT_TRUE(log.contains("menu/sliderProgress.png"));
    slider->setPercent(30);
    slider->setPosition(fw::Vec2(200, 300));
    slider->addEventListener([this](fw::Ref*, Slider::EventType) { reported.push_back(0); });
    scene->addChild(slider);
    tap(200, 300);
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(slider->getPercent(), 30);
}

} // namespace
