// vyk_ButtonConfRot: a game button confirmed by a second tap while a sprite on it stands
// turned. The first tap turns the sprite to the target angle (with the turn sound) and holds
// it there for the hold time, after which the back sound plays and the sprite turns back; a
// tap while the sprite stands at the angle fires ENDED and the release sound. A cancelled
// touch turns the sprite back at once.
#pragma once

#include <string>

#include "game/ui/game_buttons.h"

namespace fw {
class Sprite;
}

class vyk_ButtonConfRot : public vyk_Button
{
public:
    // The tag of the turning sprite's turn and turn-back actions.
    static constexpr int kTurnActionTag = 0x7c0f;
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

    fw::Sprite* _sprite = nullptr; // a child: owned by the tree
    std::string _turnSound;
    std::string _backSound;
    float _targetAngle = 0.0f;
    float _turnTime = 0.0f;
    float _holdTime = 0.0f;
};
