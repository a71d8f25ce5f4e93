// vyk_CharBlinking: the blink that marks a lost life. While it runs the character is
// invulnerable; it ends when its time is over or when someone clears the invulnerability.
// However it ends (its own end, a forced removal, the character's removal) it gives the
// character its visibility back and clears the invulnerability exactly once.
#pragma once

#include "framework/actions/action_look.h"

class vyk_Character;

class vyk_CharBlinking : public fw::Blink
{
public:
    // Autoreleased; null when the blink cannot be made (times of 0 or less).
    static vyk_CharBlinking* create(vyk_Character* character, float duration, int times);
    ~vyk_CharBlinking() override;

    vyk_CharBlinking* clone() const override;
    bool isDone() const override;
    void startWithTarget(fw::Node* target) override;
    void stop() override;

    // Ends the blink's hold on the character now (invulnerability cleared, visibility back)
    // and forgets it; the action then has nothing left to do.
    void ForgetCharacter();

private:
    vyk_CharBlinking() = default;
    void release();

    vyk_Character* _character = nullptr;
    bool _savedVisible = true;
    bool _holding = false;
};
