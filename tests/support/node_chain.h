// NodeChain: a chain of nodes each the only child of the one before, hung under a top node,
// for tests of walks over deep trees. The framework releases a subtree recursively, so the
// chain takes itself apart from its bottom up when it goes.
#pragma once

#include <functional>
#include <vector>

#include "framework/scene/node.h"

namespace fwtest {

class NodeChain
{
public:
    // count nodes made by make(i) for i = 0 .. count - 1, node 0 the child of top.
    NodeChain(fw::Node* top, int count, const std::function<fw::Node*(int)>& make)
    {
        _nodes.reserve(static_cast<std::size_t>(count));
        fw::Node* parent = top;
        for (int i = 0; i < count; ++i) {
            fw::Node* node = make(i);
            parent->addChild(node);
            _nodes.push_back(node);
            parent = node;
        }
    }
    ~NodeChain()
    {
        for (auto it = _nodes.rbegin(); it != _nodes.rend(); ++it)
            (*it)->removeFromParent();
    }
    NodeChain(const NodeChain&) = delete;
    NodeChain& operator=(const NodeChain&) = delete;

    fw::Node* bottom() const { return _nodes.back(); }

private:
    std::vector<fw::Node*> _nodes;
};

} // namespace fwtest
