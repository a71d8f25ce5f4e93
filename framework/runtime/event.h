// Event: the base of everything the EventDispatcher delivers. An event carries its type,
// a stop flag listeners may raise to end the dispatch, and the node of the listener that is
// handling it at the moment (null for fixed-priority listeners).
#pragma once

#include "framework/base/ref.h"

namespace fw {

class Node;

class Event : public Ref
{
public:
    enum class Type { TOUCH, KEYBOARD, ACCELERATION, MOUSE, FOCUS, GAME_CONTROLLER, CUSTOM };

    explicit Event(Type type) : _type(type) {}

    Type getType() const { return _type; }
    // Ends the dispatch after the listener that is running now.
    void stopPropagation() { _isStopped = true; }
    bool isStopped() const { return _isStopped; }
    // The node the running listener is attached to, or null for a fixed-priority listener.
    Node* getCurrentTarget() const { return _currentTarget; }

private:
    friend class EventDispatcher;
    Type _type;
    bool _isStopped = false;
    Node* _currentTarget = nullptr;
};

} // namespace fw
