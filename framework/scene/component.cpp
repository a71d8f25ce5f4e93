// Component: default hooks do nothing; subclasses override what they need.
#include "framework/scene/component.h"

#include <new>

namespace fw {

Component::Component() = default;
Component::~Component() = default;

Component* Component::create()
{
    auto* component = new (std::nothrow) Component();
    if (component && component->init()) {
        component->autorelease();
        return component;
    }
    delete component;
    return nullptr;
}

bool Component::init()
{
    return true;
}
void Component::onAdd() {}
void Component::onRemove() {}
void Component::onEnter() {}
void Component::onExit() {}
void Component::update(float) {}

} // namespace fw
