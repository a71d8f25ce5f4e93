// The blink of a character that lost a life.
#include "engine/gameplay/characters/character_blinking.h"

#include "engine/gameplay/characters/vyk_character.h"

// Puts a hold on the character around the base blink: startWithTarget takes it and registers the
// action in the character, and release undoes both. The stop, ForgetCharacter and the destructor
// all go through release, where _holding lets only the first one act.
vyk_CharBlinking* vyk_CharBlinking::create(vyk_Character* character, float duration, int times)
{
    auto* blink = new vyk_CharBlinking();
    if (!blink->initWithDuration(duration, times)) {
        // In this class release() gives back the hold and frees nothing, so the object is deleted
        // directly.
        delete blink;
        return nullptr;
    }
    blink->_character = character;
    blink->autorelease();
    return blink;
}

vyk_CharBlinking::~vyk_CharBlinking()
{
    release();
}

vyk_CharBlinking* vyk_CharBlinking::clone() const
{
    // The copy has no character, so it counts as done at once.
    return create(nullptr, _duration, _times);
}

bool vyk_CharBlinking::isDone() const
{
    // Before the start the invulnerability may well be 0, so it counts only while the hold is on.
    return fw::Blink::isDone() || _character == nullptr || (_holding && _character->IsInvulnerable() == 0);
}

void vyk_CharBlinking::startWithTarget(fw::Node* target)
{
    if (_character) {
        _character->SetInvulnerable(1);
        // Read before the base blink starts to switch the visibility.
        _savedVisible = _character->isVisible();
        _character->_blinking = this;
        _holding = true;
    }
    fw::Blink::startWithTarget(target);
}

void vyk_CharBlinking::stop()
{
    // The base stops first, so the visibility set by release is the last one written.
    fw::Blink::stop();
    release();
}

void vyk_CharBlinking::ForgetCharacter()
{
    release();
    _character = nullptr;
    _target = nullptr;
}

void vyk_CharBlinking::release()
{
    if (!_holding) return;
    _holding = false;
    if (_character == nullptr) return;
    // A newer blink may be registered by now and must stay so.
    if (_character->_blinking == this) _character->_blinking = nullptr;
    _character->SetInvulnerable(0);
    _character->setVisible(_savedVisible);
}
