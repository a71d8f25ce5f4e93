// ImageView, Text, TextBMFont and LoadingBar: sizes that follow the image or text, stretching
// to a custom size, the loading bar's shown part for each percent and direction, and missing
// images and fonts giving a logged message and an empty widget.
#include "framework/scene/label.h"
#include "framework/scene/sprite.h"
#include "framework/scene/sprite_frame.h"
#include "framework/ui/image_view.h"
#include "framework/ui/loading_bar.h"
#include "framework/ui/text.h"
#include "framework/ui/text_bmfont.h"
#include "ui_test_support.h"

#include <fstream>

namespace {

using fw::ui::LoadingBar;

using DisplayWidgetsTest = uitest::UiTest;

// Creates display widgets from small images and fonts and checks the size each one reports against
// what its inner renderer draws. Most checks need no scene, since sizes are brought up to date by
// the setters themselves. Widgets with a missing image are also added to the scene and drawn for
// one frame, to show that an empty widget can be rendered. A log catcher is set up before each
// failing load so that it sees the message.
TEST_F(DisplayWidgetsTest, ImageViewTakesItsImageSizeOrStretchesToACustomSize)
{
    fw::ui::ImageView* view = fw::ui::ImageView::create("normal.png");
    EXPECT_EQ(view->getContentSize(), fw::Size(100, 40));
    // The custom size is remembered but has no effect yet; it comes into force once adapting is
    // switched off below.
    view->setContentSize(fw::Size(300, 300));
    EXPECT_EQ(view->getContentSize(), fw::Size(100, 40)) << "the image decides while adapting";

    view->ignoreContentAdaptWithSize(false);
    EXPECT_EQ(view->getContentSize(), fw::Size(300, 300));
    auto* image = static_cast<fw::Sprite*>(view->getVirtualRenderer());
    // The 100 by 40 image is stretched separately on each axis: 300 / 100 = 3 and 300 / 40 = 7.5.
    EXPECT_FLOAT_EQ(image->getScaleX(), 3.0f);
    EXPECT_FLOAT_EQ(image->getScaleY(), 7.5f);
    EXPECT_EQ(image->getPosition(), fw::Vec2(150, 150));

    uitest::LogCatcher log;
    fw::ui::ImageView* missing = fw::ui::ImageView::create("absent.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(log.contains("ImageView: cannot load image absent.png"));
    EXPECT_EQ(missing->getContentSize(), fw::Size::ZERO);
    scene->addChild(missing);
    headless.frame();
}

TEST_F(DisplayWidgetsTest, TextSizeFollowsItsString)
{
    fw::ui::Text* text = fw::ui::Text::create("A", "", 20.0f);
    const float oneLetter = text->getContentSize().width;
    EXPECT_GT(oneLetter, 0.0f);
    text->setString("AAAA");
    EXPECT_EQ(text->getString(), "AAAA");
    EXPECT_GT(text->getContentSize().width, oneLetter);
    EXPECT_EQ(text->getContentSize(), text->getVirtualRendererSize());
}

TEST_F(DisplayWidgetsTest, TextBMFontShowsTextOnlyWithAUsableFont)
{
    uitest::writeSolidPng(dir + "/font.png", 32, 16, 255, 255, 255);
    // The stream is a temporary and closes at the end of this statement, so the font file is
    // complete before it is loaded.
    std::ofstream(dir + "/digits.fnt")
        << "info face=\"D\" size=10\n"
           "common lineHeight=10 base=8 scaleW=32 scaleH=16 pages=1\n"
           "page id=0 file=\"font.png\"\n"
           "chars count=1\n"
           "char id=48 x=0 y=0 width=8 height=8 xoffset=0 yoffset=1 xadvance=9 "
           "page=0 chnl=0\n";
    fw::ui::TextBMFont* label = fw::ui::TextBMFont::create("000", "digits.fnt");
    EXPECT_EQ(label->getString(), "000");
    // Character 48 is "0" and advances by 9, so three of them take 27.
    EXPECT_FLOAT_EQ(label->getContentSize().width, 27.0f);
    EXPECT_EQ(label->getLayoutSize(), label->getContentSize());

    uitest::LogCatcher log;
    // This font file was never written, so the load fails while the text is kept for a later font.
    fw::ui::TextBMFont* missing = fw::ui::TextBMFont::create("0000$", "number_count.fnt");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(log.contains("TextBMFont: cannot load font number_count.fnt"));
    EXPECT_EQ(missing->getString(), "0000$");
    EXPECT_EQ(missing->getContentSize(), fw::Size::ZERO) << "no fallback font is drawn";
    missing->setFntFile("digits.fnt");
    EXPECT_GT(missing->getContentSize().width, 0.0f) << "the kept text appears with a usable font";
}

TEST_F(DisplayWidgetsTest, LoadingBarShowsItsPercentFromTheFixedEnd)
{
    struct Case
    {
        LoadingBar::Direction direction;
        float percent;
        // The percent is limited to 0..100 first, then taken of 200: 60 gives 120, while 150 gives
        // the full 200.
        float shownWidth; // of the 200-wide image
        // With LEFT the left end is fixed. With RIGHT the right end stays at 200, so 60 percent
        // starts at 200 - 120 = 80.
        float expectLeft; // left edge of the shown part in the bar's space
        float expectRight;
    };
    const Case cases[] = {
        {LoadingBar::Direction::LEFT, 0.0f, 0.0f, 0.0f, 0.0f},
        {LoadingBar::Direction::LEFT, 25.0f, 50.0f, 0.0f, 50.0f},
        {LoadingBar::Direction::LEFT, 100.0f, 200.0f, 0.0f, 200.0f},
        {LoadingBar::Direction::LEFT, 150.0f, 200.0f, 0.0f, 200.0f},
        {LoadingBar::Direction::LEFT, -5.0f, 0.0f, 0.0f, 0.0f},
        {LoadingBar::Direction::RIGHT, 25.0f, 50.0f, 150.0f, 200.0f},
        {LoadingBar::Direction::RIGHT, 60.0f, 120.0f, 80.0f, 200.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "direction " << static_cast<int>(c.direction) << " percent " << c.percent);
        LoadingBar* bar = LoadingBar::create("bar.png", c.percent);
        // The percent is already applied at this point, so changing the direction has to lay out
        // the shown part again.
        bar->setDirection(c.direction);
        EXPECT_EQ(bar->getContentSize(), fw::Size(200, 20));
        EXPECT_FLOAT_EQ(bar->getPercent(), fw::clampf(c.percent, 0.0f, 100.0f));
        auto* image = static_cast<fw::Sprite*>(bar->getVirtualRenderer());
        EXPECT_FLOAT_EQ(image->getContentSize().width, c.shownWidth);
        EXPECT_FLOAT_EQ(image->getTextureRect().origin.x, 0.0f) << "the image's first part is shown";
        // A RIGHT bar still cuts from the start of the image and mirrors it, so that the image's
        // first part lies at the fixed right end.
        EXPECT_EQ(image->isFlippedX(), c.direction == LoadingBar::Direction::RIGHT);
        const fw::Rect box = image->getBoundingBox();
        EXPECT_FLOAT_EQ(box.getMinX(), c.expectLeft);
        EXPECT_FLOAT_EQ(box.getMaxX(), c.expectRight);
    }
}

TEST_F(DisplayWidgetsTest, LoadingBarFromASpriteFrameAndStretched)
{
    // The frame begins at x 100 in the image, so half of it must be cut from 100 to 150 and not
    // from the start of the file.
    fw::SpriteFrameCache::getInstance()->addSpriteFrame(
        fw::SpriteFrame::create("bar.png", fw::Rect(100, 0, 100, 20)), "life");
    LoadingBar* bar = LoadingBar::create("life", fw::ui::TextureResType::PLIST, 50.0f);
    auto* image = static_cast<fw::Sprite*>(bar->getVirtualRenderer());
    EXPECT_EQ(image->getTextureRect(), fw::Rect(100, 0, 50, 20)) << "cut inside the frame";

    bar->ignoreContentAdaptWithSize(false);
    bar->setContentSize(fw::Size(300, 20));
    // Half of the stretched width: the 50-wide cut is scaled by 300 / 100 = 3 and ends at 150.
    EXPECT_FLOAT_EQ(image->getBoundingBox().getMaxX(), 150.0f);
}

TEST_F(DisplayWidgetsTest, LoadingBarWithAMissingImageIsEmpty)
{
    uitest::LogCatcher log;
    LoadingBar* bar = LoadingBar::create("ui/LifeBar.png", 40.0f);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(log.contains("LoadingBar: cannot load image ui/LifeBar.png"));
    EXPECT_EQ(bar->getContentSize(), fw::Size::ZERO);
    // Both setters must cope with a bar that has no image, and the percent is kept all the same.
    bar->setDirection(LoadingBar::Direction::RIGHT);
    bar->setPercent(80.0f);
    EXPECT_FLOAT_EQ(bar->getPercent(), 80.0f);
    scene->addChild(bar);
    headless.frame();
}

} // namespace
