// Component: a piece of behaviour attached to a Node by name. The node forwards its enter and
// exit to its components and steps enabled ones from its update; the physics body rides on
// its node through a component.
#pragma once

#include "framework/base/ref.h"

#include <string>

namespace fw {

class Node;

class Component : public Ref
{
public:
    static Component* create();
    ~Component() override;

    virtual bool init();

    // Called by the owner node: added to / removed from a node, the node entering / leaving
    // the running scene, and once per frame while the node is updated.
    virtual void onAdd();
    virtual void onRemove();
    virtual void onEnter();
    virtual void onExit();
    virtual void update(float delta);

    bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }

    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }

    // The node holding this component (not retained), or null.
    Node* getOwner() const { return _owner; }
    void setOwner(Node* owner) { _owner = owner; }

protected:
    Component();

    Node* _owner = nullptr;
    std::string _name;
    bool _enabled = true;
};

} // namespace fw
