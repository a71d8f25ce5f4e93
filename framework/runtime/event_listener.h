// EventListener: the base of all listeners. A listener is identified by a listener id (one per
// kind of event, or the event name for custom events), can be switched off with setEnabled, and
// is attached either to a node (scene-graph priority) or to a fixed priority by the dispatcher.
#pragma once

#include "framework/base/ref.h"

#include <functional>
#include <string>

namespace fw {

class Event;
class Node;

class EventListener : public Ref
{
public:
    enum class Type {
        UNKNOWN,
        TOUCH_ONE_BY_ONE,
        TOUCH_ALL_AT_ONCE,
        KEYBOARD,
        MOUSE,
        ACCELERATION,
        FOCUS,
        GAME_CONTROLLER,
        CUSTOM
    };
    using ListenerID = std::string;

    // True when the listener has the callbacks it needs to be registered.
    virtual bool checkAvailable() = 0;

    // A disabled listener stays registered but receives nothing.
    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }

    Type getType() const { return _type; }
    const ListenerID& getListenerID() const { return _listenerID; }
    // The node given with scene-graph priority, or null.
    Node* getAssociatedNode() const { return _node; }
    // 0 for scene-graph listeners, else the fixed priority.
    int getFixedPriority() const { return _fixedPriority; }
    bool isRegistered() const { return _isRegistered; }
    bool isPaused() const { return _paused; }

protected:
    EventListener(Type type, ListenerID listenerID) : _type(type), _listenerID(std::move(listenerID)) {}

    // Delivers one event to the listener's callbacks; called by the dispatcher only.
    virtual void onEvent(Event* event) = 0;

private:
    friend class EventDispatcher;
    Type _type;
    ListenerID _listenerID;
    bool _isEnabled = true;
    bool _isRegistered = false;
    bool _paused = false;
    Node* _node = nullptr;
    int _fixedPriority = 0;
};

} // namespace fw
