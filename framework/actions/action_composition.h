// Actions made of other actions: Sequence (one after the other), Spawn (together), Repeat (a
// number of times) and RepeatForever. They retain the actions they are made of.
#pragma once

#include "framework/actions/action_interval.h"
#include "framework/base/vector.h"

#include <cstddef>

namespace fw {

class Sequence : public ActionInterval {
public:
    // Takes the actions up to the first null (write a trailing nullptr, as with the C form).
    // One action gives a sequence of that action alone; none gives null.
    template <class... More>
    static Sequence* create(FiniteTimeAction* first, More... more)
    {
        FiniteTimeAction* list[] = {first, static_cast<FiniteTimeAction*>(more)...};
        return createFromList(list, 1 + sizeof...(more));
    }
    // Null when actions is empty.
    static Sequence* create(const Vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    bool initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    ~Sequence() override;

    Sequence* clone() const override;
    // The reversed actions in reverse order; null when one of them has no reverse.
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

protected:
    Sequence() = default;

    static Sequence* createFromList(FiniteTimeAction* const* list, std::size_t count);

    FiniteTimeAction* _actions[2] = {nullptr, nullptr};
    // Share of the duration taken by the first action.
    float _split = 0.0f;
    // Which of the two actions ran last: -1 none yet, 0 or 1.
    int _last = -1;
};

// Runs its actions at the same time; it lasts as long as the longest one.
class Spawn : public ActionInterval {
public:
    // Takes the actions up to the first null; one action works alone; none gives null.
    template <class... More>
    static Spawn* create(FiniteTimeAction* first, More... more)
    {
        FiniteTimeAction* list[] = {first, static_cast<FiniteTimeAction*>(more)...};
        return createFromList(list, 1 + sizeof...(more));
    }
    static Spawn* create(const Vector<FiniteTimeAction*>& actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    bool initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    ~Spawn() override;

    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

protected:
    Spawn() = default;

    static Spawn* createFromList(FiniteTimeAction* const* list, std::size_t count);

    FiniteTimeAction* _one = nullptr;
    FiniteTimeAction* _two = nullptr;
};

// Runs an action `times` times in a row; each round restarts it on the target.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    bool initWithAction(FiniteTimeAction* action, unsigned int times);
    ~Repeat() override;

    FiniteTimeAction* getInnerAction() const { return _innerAction; }

    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

protected:
    Repeat() = default;

    unsigned int _times = 0;
    unsigned int _total = 0;
    // Progress (0..1 of the whole) at which the current round ends.
    float _nextDt = 0.0f;
    bool _actionInstant = false;
    FiniteTimeAction* _innerAction = nullptr;
};

// Runs an interval action again and again; never done. The time a round overshoots its end
// is carried into the next round, so long frames do not slow the cycle down.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    bool initWithAction(ActionInterval* action);
    ~RepeatForever() override;

    ActionInterval* getInnerAction() const { return _innerAction; }

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;

protected:
    RepeatForever() = default;

    ActionInterval* _innerAction = nullptr;
};

} // namespace fw
