// Fades, tints and blinking.
#include "framework/actions/action_look.h"

#include "framework/actions/action_create.h"
#include "framework/base/log.h"
#include "framework/scene/node.h"

#include <cmath>

namespace fw {

namespace {

// Keeps the low 8 bits of a channel computed as an int, as colour bytes wrap.
uint8_t lowByte(float value)
{
    // The cast goes through int because converting a float outside the byte range straight to
    // uint8_t is undefined. 300 gives 44 and -56 gives 200.
    return static_cast<uint8_t>(static_cast<int>(value) & 0xFF);
}

} // namespace

// ---- FadeTo -----------------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity)
{
    auto* action = new FadeTo();
    return autoreleaseIfInitialised(action, action->initWithDuration(duration, opacity));
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity)
{
    if (!ActionInterval::initWithDuration(duration)) return false;
    _toOpacity = opacity;
    return true;
}

FadeTo* FadeTo::clone() const
{
    // Only the settings are copied; the clone reads its own starting opacity when it is started.
    return FadeTo::create(_duration, _toOpacity);
}

FadeTo* FadeTo::reverse() const
{
    log("FadeTo::reverse: a fade to a fixed opacity has no reverse");
    return nullptr;
}

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Read at each start and not at creation, so a restarted fade begins from the node's current
    // opacity.
    _fromOpacity = target->getOpacity();
}

void FadeTo::update(float time)
{
    if (!_target) return;
    // From 255 to 0 at time 0.5 this gives 127.5, which the cast below cuts to 127. At time 1 it
    // lands exactly on _toOpacity.
    float opacity = _fromOpacity + (static_cast<float>(_toOpacity) - _fromOpacity) * time;
    _target->setOpacity(static_cast<uint8_t>(opacity));
}

// ---- FadeIn / FadeOut -------------------------------------------------------------------------

FadeIn* FadeIn::create(float duration)
{
    auto* action = new FadeIn();
    // Only the end value is fixed here, at 255; starting and updating are inherited from FadeTo.
    return autoreleaseIfInitialised(action, action->initWithDuration(duration, 255));
}

FadeIn* FadeIn::clone() const
{
    return FadeIn::create(_duration);
}

FadeTo* FadeIn::reverse() const
{
    // Possible where FadeTo has no reverse because the end is known: it fades to zero, not back to
    // the opacity the node had before the fade in.
    return FadeOut::create(_duration);
}

FadeOut* FadeOut::create(float duration)
{
    auto* action = new FadeOut();
    return autoreleaseIfInitialised(action, action->initWithDuration(duration, 0));
}

FadeOut* FadeOut::clone() const
{
    return FadeOut::create(_duration);
}

FadeTo* FadeOut::reverse() const
{
    return FadeIn::create(_duration);
}

// ---- TintTo -----------------------------------------------------------------------------------

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue)
{
    auto* action = new TintTo();
    return autoreleaseIfInitialised(action, action->initWithDuration(duration, red, green, blue));
}

TintTo* TintTo::create(float duration, const Color3B& color)
{
    return TintTo::create(duration, color.r, color.g, color.b);
}

bool TintTo::initWithDuration(float duration, uint8_t red, uint8_t green, uint8_t blue)
{
    if (!ActionInterval::initWithDuration(duration)) return false;
    _to = Color3B(red, green, blue);
    return true;
}

TintTo* TintTo::clone() const
{
    return TintTo::create(_duration, _to);
}

TintTo* TintTo::reverse() const
{
    log("TintTo::reverse: a tint to a fixed colour has no reverse");
    return nullptr;
}

void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Kept for the whole run, since update overwrites the node's colour and still needs the
    // original as its base.
    _from = target->getColor();
}

void TintTo::update(float time)
{
    if (!_target) return;
    // Blends one channel and drops the fraction: from 200 to 100 at time 0.25 gives 175. With time
    // between 0 and 1 the result stays between the two bytes, so the wrapping used by TintBy is
    // not needed.
    auto channel = [time](uint8_t from, uint8_t to) {
        return static_cast<uint8_t>(from + (static_cast<float>(to) - from) * time);
    };
    _target->setColor(Color3B(channel(_from.r, _to.r), channel(_from.g, _to.g), channel(_from.b, _to.b)));
}

// ---- TintBy -----------------------------------------------------------------------------------

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue)
{
    auto* action = new TintBy();
    return autoreleaseIfInitialised(action, action->initWithDuration(duration, deltaRed, deltaGreen, deltaBlue));
}

bool TintBy::initWithDuration(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue)
{
    if (!ActionInterval::initWithDuration(duration)) return false;
    _deltaR = deltaRed;
    _deltaG = deltaGreen;
    _deltaB = deltaBlue;
    return true;
}

TintBy* TintBy::clone() const
{
    return TintBy::create(_duration, _deltaR, _deltaG, _deltaB);
}

TintBy* TintBy::reverse() const
{
    // Negating an int16_t yields an int, hence the casts. A channel at 200 with a change of 100
    // ends at 44; the reverse starts from 44, reaches -56 and wraps to 200.
    return TintBy::create(_duration, static_cast<int16_t>(-_deltaR), static_cast<int16_t>(-_deltaG),
                          static_cast<int16_t>(-_deltaB));
}

void TintBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    const Color3B& color = target->getColor();
    // Stored wider than a byte and copied once per start, so that update adds to fixed values
    // while the node's colour changes.
    _fromR = color.r;
    _fromG = color.g;
    _fromB = color.b;
}

void TintBy::update(float time)
{
    if (!_target) return;
    // Computed from the starting colour and the total progress, not added to the previous frame's
    // colour, so rounding does not pile up. From 200 with a change of 100, time 0.5 gives 250 and
    // time 1 gives 300, kept as 44.
    _target->setColor(Color3B(lowByte(_fromR + _deltaR * time), lowByte(_fromG + _deltaG * time),
                              lowByte(_fromB + _deltaB * time)));
}

// ---- Blink ------------------------------------------------------------------------------------

Blink* Blink::create(float duration, int times)
{
    auto* action = new Blink();
    return autoreleaseIfInitialised(action, action->initWithDuration(duration, times));
}

bool Blink::initWithDuration(float duration, int times)
{
    // Refusing zero also protects the division by _times in update. After a refusal create deletes
    // the action and returns null.
    if (times <= 0) {
        log("Blink: the number of blinks must be positive (got %d)", times);
        return false;
    }
    if (!ActionInterval::initWithDuration(duration)) return false;
    _times = times;
    return true;
}

Blink* Blink::clone() const
{
    return Blink::create(_duration, _times);
}

Blink* Blink::reverse() const
{
    // Blinking has no direction, so the reverse is the same as a clone.
    return Blink::create(_duration, _times);
}

void Blink::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _originalState = target->isVisible();
}

void Blink::stop()
{
    // Needed because the last update can leave the node hidden: with 2 blinks, progress 1 falls at
    // the start of a slice, which counts as hidden.
    if (_target) _target->setVisible(_originalState);
    ActionInterval::stop();
}

void Blink::update(float time)
{
    // step sets the done flag only after update returns, so the final call with progress 1 still
    // runs; further steps leave the visibility alone.
    if (!_target || isDone()) return;
    // Each blink is one slice of the progress: hidden in its first half, shown in its second.
    float slice = 1.0f / _times;
    // With 2 blinks a slice is 0.5. Time 0.1 lies in the first half and hides the node, 0.3 is
    // past 0.25 and shows it, and 0.6 leaves 0.1 and hides it again.
    float within = std::fmod(time, slice);
    _target->setVisible(within > slice / 2.0f);
}

} // namespace fw
