// Show, Hide, RemoveSelf and the function calls.
#include "framework/actions/action_instants.h"

#include "framework/actions/action_create.h"
#include "framework/scene/node.h"

namespace fw {

// ---- Show / Hide ------------------------------------------------------------------------------

Show* Show::create()
{
    return autoreleaseIfInitialised(new Show(), true);
}

Show* Show::clone() const
{
    return Show::create();
}

// Show and Hide are each other's reverse, hence the return type is their common base.
ActionInstant* Show::reverse() const
{
    return Hide::create();
}

void Show::update(float /*time*/)
{
    if (_target) _target->setVisible(true);
}

Hide* Hide::create()
{
    return autoreleaseIfInitialised(new Hide(), true);
}

Hide* Hide::clone() const
{
    return Hide::create();
}

ActionInstant* Hide::reverse() const
{
    return Show::create();
}

void Hide::update(float /*time*/)
{
    if (_target) _target->setVisible(false);
}

// ---- RemoveSelf -------------------------------------------------------------------------------

RemoveSelf* RemoveSelf::create(bool isNeedCleanUp)
{
    auto* action = new RemoveSelf();
    action->_isNeedCleanUp = isNeedCleanUp;
    // No init step can fail here, so true is passed outright and the result is never null.
    return autoreleaseIfInitialised(action, true);
}

RemoveSelf* RemoveSelf::clone() const
{
    return RemoveSelf::create(_isNeedCleanUp);
}

// Reversing does not put the node back: the result is another removal with the same cleanup flag.
RemoveSelf* RemoveSelf::reverse() const
{
    return RemoveSelf::create(_isNeedCleanUp);
}

void RemoveSelf::update(float /*time*/)
{
    if (_target) _target->removeFromParentAndCleanup(_isNeedCleanUp);
}

// ---- CallFunc / CallFuncN ---------------------------------------------------------------------

CallFunc* CallFunc::create(const std::function<void()>& func)
{
    auto* action = new CallFunc();
    action->_function = func;
    return autoreleaseIfInitialised(action, true);
}

void CallFunc::execute()
{
    // Calling an empty std::function would throw std::bad_function_call, so an action without a
    // function does nothing.
    if (_function) _function();
}

CallFunc* CallFunc::clone() const
{
    return CallFunc::create(_function);
}

CallFunc* CallFunc::reverse() const
{
    // clone is virtual, so reversing a CallFuncN also gives a CallFuncN with its own function,
    // without a separate override.
    return clone();
}

void CallFunc::update(float /*time*/)
{
    // Goes through the virtual execute, which is how CallFuncN gets its node argument without
    // overriding update.
    execute();
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& func)
{
    auto* action = new CallFuncN();
    // The inherited _function stays empty; execute and clone of this class use _functionN alone.
    action->_functionN = func;
    return autoreleaseIfInitialised(action, true);
}

void CallFuncN::execute()
{
    if (_functionN) _functionN(_target);
}

CallFuncN* CallFuncN::clone() const
{
    return CallFuncN::create(_functionN);
}

} // namespace fw
