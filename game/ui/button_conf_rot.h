// vyk_ButtonConfRot: a game button confirmed by a second tap while a sprite on it stands
// turned. The first tap turns the sprite to the target angle (with the turn sound) and holds
// it there for the hold time, after which the back sound plays and the sprite turns back; a
// tap while the sprite stands at the angle fires ENDED and the release sound and turns the
// sprite back, so that every use needs its own confirmation. A cancelled touch turns the
// sprite back at once. Taps while the sprite turns do nothing.
#pragma once

#include <string>

#include "game/ui/game_buttons.h"

namespace fw {
class Sprite;
}

class vyk_ButtonConfRot : public vyk_Button
{
public:
    // The tags of the turning sprite's turn (with its hold) and of its turn back after a
    // confirmation or a cancel.
    static constexpr int kTurnActionTag = 0x7c0f;
    static constexpr int kTurnBackActionTag = 0x7c10;
    // How near the target angle the sprite must stand for a tap to confirm, in degrees.
    static constexpr float kConfirmSlack = 1.0f;
    // Seconds the sprite takes to turn back.
    static constexpr float kTurnBackTime = 0.3f;

    // Images are local files; the turning sprite stands at the button's centre, the defaults
    // set: 90 degrees, no sounds, turned in 1 s, held for 5 s. Autoreleased; null when the
    // normal image cannot be loaded. A missing sprite image leaves the button without one,
    // and it then fires at the first tap.
    static vyk_ButtonConfRot* create(const std::string& spriteImage, const std::string& normal,
                                     const std::string& selected, const std::string& disabled);

    void SetParams(float targetAngle, const std::string& turnSound, const std::string& backSound,
                   float turnTime, float holdTime);
    fw::Sprite* GetTurningSprite() const { return _sprite; }

protected:
    void releaseUpEvent() override;
    void cancelUpEvent() override;

private:
    vyk_ButtonConfRot() = default;
    void PlayBackSound();
    // Stops the turn and turns the sprite back to 0 in kTurnBackTime.
    void TurnBack();

    fw::Sprite* _sprite = nullptr; // a child: owned by the tree
    std::string _turnSound;
    std::string _backSound;
    float _targetAngle = 0.0f;
    float _turnTime = 0.0f;
    float _holdTime = 0.0f;
};
