// The game button confirmed by a second tap while its sprite stands turned.
#include "game/ui/button_conf_rot.h"

#include "framework/actions/action_composition.h"
#include "framework/actions/action_delay_time.h"
#include "framework/actions/action_instants.h"
#include "framework/actions/action_motion.h"
#include "framework/scene/sprite.h"

// Makes a button that asks for a second tap by turning a sprite. The sprite's rotation and its two
// tagged actions are the whole state: there is no separate "armed" flag. releaseUpEvent reads them
// to choose between starting the turn, ignoring the tap and firing, and TurnBack brings the sprite
// to rest after a confirmation or a cancel. If the hold runs out, the turn's own sequence does
// that instead.
vyk_ButtonConfRot* vyk_ButtonConfRot::create(const std::string& spriteImage, const std::string& normal,
                                             const std::string& selected, const std::string& disabled)
{
    auto* button = new vyk_ButtonConfRot();
    // Not yet autoreleased here, so a failed button is deleted directly.
    if (!button->initButton(normal, selected, disabled, fw::ui::TextureResType::LOCAL)) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    if (fw::Sprite* sprite = fw::Sprite::create(spriteImage)) {
        const fw::Size size = button->getContentSize();
        sprite->setAnchorPoint(fw::Vec2(0.5f, 0.5f));
        sprite->setPosition(fw::Vec2(size.width / 2, size.height / 2));
        button->addChild(sprite);
        button->_sprite = sprite;
    }
    button->SetParams(90.0f, "", "", 1.0f, 5.0f);
    return button;
}

void vyk_ButtonConfRot::SetParams(float targetAngle, const std::string& turnSound,
                                  const std::string& backSound, float turnTime, float holdTime)
{
    _targetAngle = targetAngle;
    _turnSound = turnSound;
    _backSound = backSound;
    _turnTime = turnTime;
    _holdTime = holdTime;
}

void vyk_ButtonConfRot::releaseUpEvent()
{
    if (_sprite == nullptr) {
        releaseAsButton();
        return;
    }
    // Just after a confirmation the sprite is still near the target angle; without this check a
    // quick tap would confirm again.
    if (_sprite->getActionByTag(kTurnBackActionTag) != nullptr) return;
    // With a target of 90 a tap confirms from 89 degrees up. The comparison is signed, so the
    // target has to be greater than the slack.
    if (_sprite->getRotation() >= _targetAngle - kConfirmSlack) {
        // Confirmed: the sprite turns back at once, so the next use asks again.
        TurnBack();
        // Comes last because the listener may release the button; no member is touched afterwards.
        releaseAsButton();
        return;
    }
    // Must follow the angle check: the action also runs through the hold, when a tap has to
    // confirm.
    if (_sprite->getActionByTag(kTurnActionTag) != nullptr) return; // still turning
    // The back sound is played by whichever button holds the sprite when the hold ends.
    auto* turn =
        fw::Sequence::create(fw::RotateTo::create(_turnTime, _targetAngle), fw::DelayTime::create(_holdTime),
                             fw::CallFuncN::create([](fw::Node* sprite) {
                                 // The button is looked up through the sprite's parent at that
                                 // moment, so the action holds no pointer to it.
                                 if (auto* button = dynamic_cast<vyk_ButtonConfRot*>(sprite->getParent()))
                                     button->PlayBackSound();
                             }),
                             fw::RotateTo::create(kTurnBackTime, 0.0f));
    turn->setTag(kTurnActionTag);
    _sprite->runAction(turn);
    playSound(_turnSound);
}

void vyk_ButtonConfRot::PlayBackSound()
{
    playSound(_backSound);
}

void vyk_ButtonConfRot::TurnBack()
{
    // Stops the whole sequence, including a back sound still to come, so that two rotations never
    // compete for the sprite.
    _sprite->stopActionByTag(kTurnActionTag);
    _sprite->stopActionByTag(kTurnBackActionTag);
    auto* back = fw::RotateTo::create(kTurnBackTime, 0.0f);
    back->setTag(kTurnBackActionTag);
    _sprite->runAction(back);
}

void vyk_ButtonConfRot::cancelUpEvent()
{
    if (_sprite != nullptr) {
        TurnBack();
        // TurnBack is silent, so a cancel plays the sound itself, even when the sprite was at
        // rest.
        playSound(_backSound);
    }
    vyk_Button::cancelUpEvent();
}
