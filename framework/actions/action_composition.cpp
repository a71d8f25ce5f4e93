// Sequence, Spawn, Repeat and RepeatForever.
#include "framework/actions/action_composition.h"

#include "framework/actions/action_create.h"
#include "framework/actions/action_delay_time.h"
#include "framework/actions/action_instant.h"
#include "framework/base/geometry.h"
#include "framework/base/log.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

namespace fw {

namespace {

// Partner of a lone action in a Sequence or Spawn of one; does nothing and takes no time.
class NothingInstant : public ActionInstant {
public:
    static NothingInstant* create() { return autoreleaseIfInitialised(new NothingInstant(), true); }
    NothingInstant* clone() const override { return create(); }
    // Must not be null: Sequence and Spawn give up their own reverse when either half has none, so
    // a lone action could not be reversed.
    NothingInstant* reverse() const override { return create(); }
    void update(float /*time*/) override {}
};

// Entries after the first null are ignored even when count is larger, so a null can end the list
// early.
std::vector<FiniteTimeAction*> untilFirstNull(FiniteTimeAction* const* list, std::size_t count)
{
    std::vector<FiniteTimeAction*> actions;
    for (std::size_t i = 0; i < count && list[i]; ++i) actions.push_back(list[i]);
    return actions;
}

// Pairs the actions from the left: ((a, b), c) ... ; null for an empty list.
template <class Pair>
Pair* pairFromLeft(const std::vector<FiniteTimeAction*>& actions)
{
    if (actions.empty()) return nullptr;
    // The partner keeps the result a real Pair, whose init refuses a null half.
    if (actions.size() == 1) return Pair::createWithTwoActions(actions[0], NothingInstant::create());
    FiniteTimeAction* combined = actions[0];
    // A pair that could not be built ends the loop and makes the whole result null. Durations 1, 2
    // and 3 become a pair of 3 seconds inside a pair of 6.
    for (std::size_t i = 1; i < actions.size() && combined; ++i) {
        combined = Pair::createWithTwoActions(combined, actions[i]);
    }
    // With at least two actions the loop has run once or more, so combined is a Pair or null and
    // the cast holds.
    return static_cast<Pair*>(combined);
}

} // namespace

// ---- Sequence ---------------------------------------------------------------------------------

Sequence* Sequence::createFromList(FiniteTimeAction* const* list, std::size_t count)
{
    return pairFromLeft<Sequence>(untilFirstNull(list, count));
}

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& actions)
{
    return pairFromLeft<Sequence>(actions.data());
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
{
    auto* action = new Sequence();
    return autoreleaseIfInitialised(action, action->initWithTwoActions(first, second));
}

bool Sequence::initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
{
    assert(first && second && "Sequence: both actions must be given");
    // Where asserts are compiled out, a null half still makes the init fail here, before anything
    // is retained.
    if (!first || !second) return false;
    if (!ActionInterval::initWithDuration(first->getDuration() + second->getDuration())) return false;
    first->retain();
    second->retain();
    _actions[0] = first;
    _actions[1] = second;
    return true;
}

Sequence::~Sequence()
{
    safeRelease(_actions[0]);
    safeRelease(_actions[1]);
}

Sequence* Sequence::clone() const
{
    return Sequence::createWithTwoActions(_actions[0]->clone(), _actions[1]->clone());
}

Sequence* Sequence::reverse() const
{
    // Both halves are reversed and then swapped, so what ran last is undone first. One half
    // without a reverse means the whole has none.
    FiniteTimeAction* second = _actions[1]->reverse();
    FiniteTimeAction* first = _actions[0]->reverse();
    if (!first || !second) return nullptr;
    return Sequence::createWithTwoActions(second, first);
}

void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // The share of the progress that belongs to the first action: durations of 1 and 3 seconds
    // give 0.25.
    _split = clampf(_actions[0]->getDuration() / _duration, 0.0f, 1.0f);
    // -1 means neither half has been started; afterwards _last holds the index of the half that
    // was updated last.
    _last = -1;
}

void Sequence::stop()
{
    // Only the half in use needs stopping, since update() stops the first one when it moves on to
    // the second.
    if (_last != -1) _actions[_last]->stop();
    ActionInterval::stop();
}

void Sequence::update(float time)
{
    if (!_target) return;
    int found;
    float localTime;
    if (time < _split) {
        found = 0;
        localTime = _split > 0.0f ? time / _split : 1.0f;
    } else {
        found = 1;
        // With a split of 0.25, time 0.5 becomes 0.25 / 0.75, about 0.33 of the second action. A
        // split of 1 leaves the second no share, so it goes straight to its end and the division
        // by zero is avoided.
        localTime = _split >= 1.0f ? 1.0f : (time - _split) / (1.0f - _split);
    }

    if (found == 1) {
        if (_last == -1) {
            // The first action was jumped over in one frame: it still runs, start to end.
            _actions[0]->startWithTarget(_target);
            _actions[0]->update(1.0f);
            _actions[0]->stop();
        } else if (_last == 0) {
            // The last frame of the first action rarely falls exactly on its end, so it is brought
            // there before the second starts.
            _actions[0]->update(1.0f);
            _actions[0]->stop();
        }
    } else if (_last == 1) {
        // Running backwards (time going down): undo the second action first.
        _actions[1]->update(0.0f);
        _actions[1]->stop();
    }

    // An instant that already ran in an earlier frame is not run again.
    if (found == _last && _actions[found]->isDone()) return;
    // Each half is started only when its turn comes, so an action that reads the node at its
    // start, as CardinalSplineTo does with the position, sees what the other half left.
    if (found != _last) _actions[found]->startWithTarget(_target);
    _actions[found]->update(localTime);
    _last = found;
}

// ---- Spawn ------------------------------------------------------------------------------------

Spawn* Spawn::createFromList(FiniteTimeAction* const* list, std::size_t count)
{
    return pairFromLeft<Spawn>(untilFirstNull(list, count));
}

Spawn* Spawn::create(const Vector<FiniteTimeAction*>& actions)
{
    return pairFromLeft<Spawn>(actions.data());
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
{
    auto* action = new Spawn();
    return autoreleaseIfInitialised(action, action->initWithTwoActions(first, second));
}

bool Spawn::initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
{
    assert(first && second && "Spawn: both actions must be given");
    if (!first || !second) return false;
    float firstDuration = first->getDuration();
    float secondDuration = second->getDuration();
    if (!ActionInterval::initWithDuration(std::max(firstDuration, secondDuration))) return false;

    // The shorter action is padded with a delay so both end together.
    FiniteTimeAction* one = first;
    FiniteTimeAction* two = second;
    if (firstDuration > secondDuration) {
        // With durations 3 and 1, the second becomes a sequence of itself and a 2 second delay.
        two = Sequence::createWithTwoActions(second, DelayTime::create(firstDuration - secondDuration));
    } else if (firstDuration < secondDuration) {
        one = Sequence::createWithTwoActions(first, DelayTime::create(secondDuration - firstDuration));
    }
    if (!one || !two) return false;
    one->retain();
    two->retain();
    _one = one;
    _two = two;
    return true;
}

Spawn::~Spawn()
{
    safeRelease(_one);
    safeRelease(_two);
}

Spawn* Spawn::clone() const
{
    // The halves already include their padding and have equal durations, so no further delay is
    // added.
    return Spawn::createWithTwoActions(_one->clone(), _two->clone());
}

Spawn* Spawn::reverse() const
{
    FiniteTimeAction* one = _one->reverse();
    FiniteTimeAction* two = _two->reverse();
    if (!one || !two) return nullptr;
    // A padded half reverses with its delay in front, so the shorter action now starts late
    // instead of ending early.
    return Spawn::createWithTwoActions(one, two);
}

void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _one->startWithTarget(target);
    _two->startWithTarget(target);
}

void Spawn::stop()
{
    _one->stop();
    _two->stop();
    ActionInterval::stop();
}

void Spawn::update(float time)
{
    if (!_target) return;
    // The same progress fits both because padding made them equally long. With durations 3 and 1,
    // time 0.5 is 1.5 seconds in: the longer is half done and the shorter is already in its delay.
    _one->update(time);
    _two->update(time);
}

// ---- Repeat -----------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times)
{
    auto* repeat = new Repeat();
    return autoreleaseIfInitialised(repeat, repeat->initWithAction(action, times));
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned int times)
{
    assert(action && "Repeat: the action to repeat must be given");
    if (!action) return false;
    if (!ActionInterval::initWithDuration(action->getDuration() * times)) return false;
    _times = times;
    _total = 0;
    // Remembered so that update() applies an instant only when it completes a round, not in
    // between.
    _actionInstant = dynamic_cast<ActionInstant*>(action) != nullptr;
    action->retain();
    _innerAction = action;
    return true;
}

Repeat::~Repeat()
{
    safeRelease(_innerAction);
}

Repeat* Repeat::clone() const
{
    return Repeat::create(_innerAction->clone(), _times);
}

Repeat* Repeat::reverse() const
{
    FiniteTimeAction* reversed = _innerAction->reverse();
    return reversed ? Repeat::create(reversed, _times) : nullptr;
}

void Repeat::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _total = 0;
    // The progress at which the current round ends; four rounds give 0.25 for the first.
    _nextDt = _innerAction->getDuration() / _duration;
    _innerAction->startWithTarget(target);
}

void Repeat::stop()
{
    // After the last round the inner action was already stopped by update().
    if (_total < _times) _innerAction->stop();
    ActionInterval::stop();
}

// One long frame can pass several round ends, so the loop completes each of them in turn before
// the round now under way gets its partial progress.
void Repeat::update(float time)
{
    if (!_target) return;
    float round = _innerAction->getDuration() / _duration;
    // Finish every round whose end has been passed; at the very end finish them all, whatever
    // rounding did to _nextDt.
    while (_total < _times && (time >= _nextDt || time >= 1.0f)) {
        // Brings the round to its exact end before stopping it, so the next one starts from the
        // finished state.
        _innerAction->update(1.0f);
        _innerAction->stop();
        ++_total;
        // The inner action is not restarted after the last round, which is why stop() can rely on
        // _total to know whether it is still running.
        if (_total < _times) {
            _innerAction->startWithTarget(_target);
            // Computed from the round count instead of adding round each time, so rounding errors
            // do not pile up.
            _nextDt = round * static_cast<float>(_total + 1);
        }
    }
    if (_total < _times && !_actionInstant && round > 0.0f) {
        // With four rounds and a jump to time 0.6, two rounds are complete and the third stands at
        // (0.6 - 0.5) / 0.25 = 0.4.
        _innerAction->update(clampf((time - round * static_cast<float>(_total)) / round, 0.0f, 1.0f));
    }
}

// ---- RepeatForever ----------------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action)
{
    auto* repeat = new RepeatForever();
    return autoreleaseIfInitialised(repeat, repeat->initWithAction(action));
}

bool RepeatForever::initWithAction(ActionInterval* action)
{
    assert(action && "RepeatForever: the action to repeat must be given");
    if (!action) return false;
    action->retain();
    _innerAction = action;
    return true;
}

RepeatForever::~RepeatForever()
{
    safeRelease(_innerAction);
}

RepeatForever* RepeatForever::clone() const
{
    return RepeatForever::create(_innerAction->clone());
}

RepeatForever* RepeatForever::reverse() const
{
    ActionInterval* reversed = _innerAction->reverse();
    return reversed ? RepeatForever::create(reversed) : nullptr;
}

void RepeatForever::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

// Drives the inner action by frame time and restarts it whenever it reports the end, handing the
// surplus time to the next round so the loop does not drift.
void RepeatForever::step(float dt)
{
    _innerAction->step(dt);
    if (!_innerAction->isDone()) return;
    float duration = _innerAction->getDuration();
    // Without a duration there is no surplus to carry, and fmod would get a zero divisor. The
    // inner action is not restarted in this case.
    if (duration <= 0.0f) return;
    float overshoot = _innerAction->getElapsed() - duration;
    // For a 1 second action, a surplus of 2.3 becomes about 0.3; the whole rounds skipped this way
    // are dropped, not played.
    if (overshoot > duration) overshoot = std::fmod(overshoot, duration);
    _innerAction->startWithTarget(_target);
    // The first step only starts the clock; the second carries the overshoot in.
    _innerAction->step(0.0f);
    // A 0.5 second action that reached 0.6 begins its next round 0.1 seconds in.
    _innerAction->step(overshoot);
}

bool RepeatForever::isDone() const
{
    // The action never ends by itself, so it runs until something else removes it.
    return false;
}

} // namespace fw
