// Instant actions: show or hide the node, remove it from its parent, or call a function.
// They are meant as steps of a Sequence; run on their own they act on the next frame.
#pragma once

#include "framework/actions/action_instant.h"

#include <functional>

namespace fw {

class Show : public ActionInstant {
public:
    static Show* create();

    Show* clone() const override;
    ActionInstant* reverse() const override;
    void update(float time) override;

protected:
    Show() = default;
};

class Hide : public ActionInstant {
public:
    static Hide* create();

    Hide* clone() const override;
    ActionInstant* reverse() const override;
    void update(float time) override;

protected:
    Hide() = default;
};

// Removes the node from its parent; with cleanup (the default) its actions and timers go too.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool isNeedCleanUp = true);

    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;
    void update(float time) override;

protected:
    RemoveSelf() = default;

    bool _isNeedCleanUp = true;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& func);

    // Calls the function, when there is one.
    virtual void execute();

    CallFunc* clone() const override;
    CallFunc* reverse() const override;
    void update(float time) override;

protected:
    CallFunc() = default;

    std::function<void()> _function;
};

// Calls a function with the node the action runs on.
class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(const std::function<void(Node*)>& func);

    void execute() override;

    CallFuncN* clone() const override;

protected:
    CallFuncN() = default;

    std::function<void(Node*)> _functionN;
};

} // namespace fw
