// The game's widgets under scripted touches and a stepped clock, with the silent audio output
// recording each sound: the plain button's three sounds and the cut of the last one, the
// hold-to-repeat button, the two confirm buttons, the form that blocks what lies under it,
// and a place button of the first scene clicking with the game's sounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/actions/action.h"
#include "framework/scene/sprite.h"
#include "game/ui/button_conf_rot.h"
#include "game/ui/button_continue.h"
#include "game/ui/form.h"
#include "game/ui/game_buttons.h"
#include "game/ui/game_ui_fixture.h"

namespace {

using fw::experimental::AudioEngine;
using gametest::GameUiTest;
using gametest::kCancelSound;
using gametest::kPressSound;
using gametest::kReleaseSound;
using Touch = fw::ui::Widget::TouchEventType;
using Sounds = std::vector<std::string>;

using fwtest::kFrameSeconds;

// The touch events a widget's listener got, in order.
struct EventLog
{
    std::vector<Touch> events;
    void listenTo(fw::ui::Widget* widget)
    {
        widget->addTouchEventListener([this](fw::Ref*, Touch type) { events.push_back(type); });
    }
    std::size_t count(Touch type) const
    {
        std::size_t n = 0;
        for (Touch event : events)
            n += event == type ? 1 : 0;
        return n;
    }
};

class GameWidgetsTest : public GameUiTest
{
protected:
    template <class Button> Button* onScreen(Button* button)
    {
        EXPECT_NE(button, nullptr);
        if (button == nullptr) return nullptr;
        button->setPosition(fw::Vec2(300, 300));
        addToScreen(button);
        return button;
    }

    // A touch that goes down on node and slides off it before it is lifted: cancelled.
    void slideOff(const fw::Node* node)
    {
        auto slide = fingerOn(node);
        slide.down();
        slide.moveBy(600, 0);
        slide.up();
    }

    // The one sound started since the last look, or "" for none or several.
    std::string onlySound()
    {
        const Sounds sounds = soundsPlayed();
        return sounds.size() == 1 ? sounds[0] : std::string();
    }
};

TEST_F(GameWidgetsTest, PlainButtonPlaysTheInterfaceSoundsOneAtATime)
{
    auto* button = onScreen(vyk_Button::create("ui/button.png", "", "", fw::ui::TextureResType::LOCAL));
    ASSERT_NE(button, nullptr);
    EventLog log;
    log.listenTo(button);

    auto tap = fingerOn(button);
    tap.down();
    EXPECT_EQ(soundsPlayed(), Sounds{kPressSound});
    tap.up();
    EXPECT_EQ(soundsPlayed(), Sounds{kReleaseSound});
    EXPECT_EQ(log.events, (std::vector<Touch>{Touch::BEGAN, Touch::ENDED}));

    // A touch released away from the button cancels it.
    slideOff(button);
    EXPECT_EQ(soundsPlayed(), (Sounds{kPressSound, kCancelSound}));
    EXPECT_EQ(log.events.back(), Touch::CANCELED);

    // A fast second press cuts the first press sound: one sound of the button at a time.
    auto first = fingerOn(button);
    first.down();
    const auto pressed = AudioEngine::takeSilentlyPlayed();
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(AudioEngine::getState(pressed[0].audioID), AudioEngine::AudioState::PLAYING);
    first.up();
    EXPECT_EQ(AudioEngine::getState(pressed[0].audioID), AudioEngine::AudioState::ERROR)
        << "cut by the release";
    EXPECT_EQ(soundsPlayed(), Sounds{kReleaseSound});

    // Sounds of the button's own replace the defaults.
    button->SetSounds("btn.mp3", "chest.mp3", "no.mp3");
    fingerOn(button).tap();
    EXPECT_EQ(soundsPlayed(), (Sounds{"btn.mp3", "chest.mp3"}));
}

TEST_F(GameWidgetsTest, ContinueButtonRepeatsTheBeganEventWhileHeld)
{
    auto* button = onScreen(vyk_ButtonContinue::create("ui/button.png", "", "", 0.1f));
    ASSERT_NE(button, nullptr);
    EventLog log;
    log.listenTo(button);

    auto hold = fingerOn(button);
    hold.down();
    headless->frames(59, kFrameSeconds); // one second held, counting the press frame
    const std::size_t began = log.count(Touch::BEGAN);
    EXPECT_GE(began, 1u + 9u) << "the press and about ten repeats";
    EXPECT_LE(began, 1u + 11u);
    hold.up();
    EXPECT_EQ(log.events.back(), Touch::ENDED);
    headless->frames(30, kFrameSeconds);
    EXPECT_EQ(log.count(Touch::BEGAN), began) << "no repeat after the release";
    EXPECT_EQ(soundsPlayed(), (Sounds{kPressSound, kReleaseSound}));

    // Sliding off cancels: the repeats stop and no cancel sound plays.
    log.events.clear();
    auto slide = fingerOn(button);
    slide.down();
    headless->frames(20, kFrameSeconds);
    slide.moveBy(600, 0);
    slide.up();
    const std::size_t beforeRest = log.count(Touch::BEGAN);
    headless->frames(30, kFrameSeconds);
    EXPECT_EQ(log.count(Touch::BEGAN), beforeRest);
    EXPECT_EQ(log.events.back(), Touch::CANCELED);
    EXPECT_EQ(soundsPlayed(), Sounds{kPressSound});

    // A held button taken off the screen repeats no more.
    log.events.clear();
    auto held = fingerOn(button);
    held.down();
    button->removeFromParent();
    headless->frames(30, kFrameSeconds);
    EXPECT_EQ(log.count(Touch::BEGAN), 1u);
}

TEST_F(GameWidgetsTest, ConfRotButtonFiresOnASecondTapWhileItsSpriteStandsTurned)
{
    auto* button = onScreen(vyk_ButtonConfRot::create("img/sun.png", "ui/button.png", "", ""));
    ASSERT_NE(button, nullptr);
    button->SetParams(90.0f, "btnconfrot.mp3", "btnconfrotbk.mp3", 1.0f, 5.0f);
    fw::Sprite* sprite = button->GetTurningSprite();
    ASSERT_NE(sprite, nullptr);
    EventLog log;
    log.listenTo(button);

    fingerOn(button).tap();
    EXPECT_EQ(soundsPlayed(), (Sounds{kPressSound, "btnconfrot.mp3"})) << "the turn cuts the release sound";
    EXPECT_EQ(log.count(Touch::ENDED), 0u);
    ASSERT_NE(sprite->getActionByTag(vyk_ButtonConfRot::kTurnActionTag), nullptr);

    headless->frames(20, kFrameSeconds);
    fingerOn(button).tap(); // still turning: nothing
    EXPECT_EQ(log.count(Touch::ENDED), 0u);
    EXPECT_LT(sprite->getRotation(), 89.0f);
    soundsPlayed();

    headless->frames(40, kFrameSeconds); // the turn has taken its second
    EXPECT_FLOAT_EQ(sprite->getRotation(), 90.0f);
    fingerOn(button).tap();
    fingerOn(button).tap(); // in the same frame: the sprite already turns back
    EXPECT_EQ(log.count(Touch::ENDED), 1u);
    EXPECT_EQ(soundsPlayed(), (Sounds{kPressSound, kReleaseSound, kPressSound}));

    // Fired, the sprite turns back within 0.3 s, so the next use asks again.
    headless->frames(20, kFrameSeconds);
    EXPECT_FLOAT_EQ(sprite->getRotation(), 0.0f);
    fingerOn(button).tap();
    EXPECT_EQ(log.count(Touch::ENDED), 1u);
    EXPECT_EQ(soundsPlayed(), (Sounds{kPressSound, "btnconfrot.mp3"}));

    // Left alone, the sprite is held for 5 s, then turns back within 0.3 s with the back sound.
    headless->frames(5 * 60, kFrameSeconds);
    EXPECT_TRUE(soundsPlayed().empty());
    headless->frames(60 + 5, kFrameSeconds);
    EXPECT_EQ(soundsPlayed(), Sounds{"btnconfrotbk.mp3"});
    headless->frames(20, kFrameSeconds);
    EXPECT_FLOAT_EQ(sprite->getRotation(), 0.0f);
    EXPECT_EQ(sprite->getActionByTag(vyk_ButtonConfRot::kTurnActionTag), nullptr);
    EXPECT_EQ(log.count(Touch::ENDED), 1u);

    // A cancelled touch turns the sprite back at once: the back sound, cut by the cancel sound.
    fingerOn(button).tap();
    headless->frames(30, kFrameSeconds);
    soundsPlayed();
    slideOff(button);
    EXPECT_EQ(soundsPlayed(), (Sounds{kPressSound, "btnconfrotbk.mp3", kCancelSound}));
    EXPECT_EQ(log.events.back(), Touch::CANCELED);
    headless->frames(20, kFrameSeconds);
    EXPECT_FLOAT_EQ(sprite->getRotation(), 0.0f);
}

TEST_F(GameWidgetsTest, ConfRotButtonWithoutItsSpriteFiresAtTheFirstTap)
{
    auto* button = onScreen(vyk_ButtonConfRot::create("img/no_such_picture.png", "ui/button.png", "", ""));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetTurningSprite(), nullptr);
    EventLog log;
    log.listenTo(button);
    fingerOn(button).tap();
    EXPECT_EQ(log.events, (std::vector<Touch>{Touch::BEGAN, Touch::ENDED}));
    EXPECT_EQ(vyk_ButtonConfRot::create("img/sun.png", "ui/no_such_picture.png", "", ""), nullptr);
}

TEST_F(GameWidgetsTest, ConfBtnButtonFiresThroughItsConfirmButton)
{
    auto* button = onScreen(
        vyk_ButtonConfBtn::create("menu/exit.png", "ui/button.png", "", "", fw::ui::TextureResType::LOCAL));
    ASSERT_NE(button, nullptr);
    vyk_Button* inner = button->GetInnerButton();
    EventLog log;
    log.listenTo(button);

    fingerOn(button, 0.25f).tap();
    EXPECT_TRUE(inner->isVisible());
    fingerOn(button, 0.25f).tap();
    EXPECT_FALSE(inner->isVisible()) << "the second tap on the outer button hides it again";
    EXPECT_EQ(log.count(Touch::ENDED), 0u);
    EXPECT_EQ(soundsPlayed(), (Sounds{kPressSound, kPressSound}));

    fingerOn(button, 0.25f).tap();
    soundsPlayed();
    fingerOn(inner, 0.75f).tap();
    EXPECT_EQ(log.count(Touch::ENDED), 1u);
    EXPECT_EQ(soundsPlayed(), (Sounds{kPressSound, kReleaseSound, kReleaseSound}))
        << "the confirm button's own sounds, then the outer button's release";
}

TEST_F(GameWidgetsTest, ConfBtnButtonWithoutItsConfirmPictureIsAPlainButton)
{
    auto* button = onScreen(vyk_ButtonConfBtn::create("menu/no_such_picture.png", "ui/button.png", "", "",
                                                      fw::ui::TextureResType::LOCAL));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetInnerButton(), nullptr);
    EventLog log;
    log.listenTo(button);
    fingerOn(button).tap();
    EXPECT_EQ(log.events, (std::vector<Touch>{Touch::BEGAN, Touch::ENDED}));
    EXPECT_EQ(soundsPlayed(), (Sounds{kPressSound, kReleaseSound}));
    slideOff(button);
    EXPECT_EQ(log.events.back(), Touch::CANCELED);
    EXPECT_EQ(vyk_ButtonConfBtn::create("menu/exit.png", "ui/no_such_picture.png", "", "",
                                        fw::ui::TextureResType::LOCAL),
              nullptr);
}

TEST_F(GameWidgetsTest, FormStopsTouchesOfWhatLiesUnderItButNotOfItsOwnButtons)
{
    vyk_ActivePlace* menu = placeNamed("menu");
    ASSERT_NE(menu, nullptr);
    auto* placeButton = dynamic_cast<fw::ui::Widget*>(menu->widget);
    ASSERT_NE(placeButton, nullptr);

    auto* form = vyk_Form::create(fw::Color4B(100, 100, 100, 160));
    ASSERT_NE(form, nullptr);
    form->setContentSize(fw::Size(4000, 4000));
    form->setPosition(fw::Vec2(-1000, -1000));
    addToScreen(form);
    auto* own = vyk_Button::create("ui/button.png", "", "", fw::ui::TextureResType::LOCAL);
    ASSERT_NE(own, nullptr);
    own->setPosition(fw::Vec2(1300, 1300));
    form->addChild(own);
    headless->frame();

    fingerOn(placeButton).tap();
    EXPECT_TRUE(soundsPlayed().empty()) << "the place button under the form is not touched";

    EventLog log;
    log.listenTo(own);
    fingerOn(own).tap();
    EXPECT_EQ(log.events, (std::vector<Touch>{Touch::BEGAN, Touch::ENDED}));

    form->removeFromParent();
    headless->frame();
    soundsPlayed();
    fingerOn(placeButton).tap();
    EXPECT_EQ(soundsPlayed(), (Sounds{kPressSound, kReleaseSound})) << "touched again once the form is gone";
}

TEST_F(GameWidgetsTest, PlaceButtonOfTheFirstSceneClicksWithTheGameSounds)
{
    EXPECT_EQ(firstScene, "start");
    vyk_ActivePlace* menu = placeNamed("menu");
    ASSERT_NE(menu, nullptr);
    auto* placeButton = dynamic_cast<vyk_Button*>(menu->widget);
    ASSERT_NE(placeButton, nullptr) << "the launch installs the game's buttons as the place buttons";

    fingerOn(placeButton).tap();
    // Recorded only when started: the MP3 files were found and decoded.
    EXPECT_EQ(soundsPlayed(), (Sounds{kPressSound, kReleaseSound}));
}

} // namespace
