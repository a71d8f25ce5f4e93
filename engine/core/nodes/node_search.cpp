// Node search: the tree walk, its finders and the node relations.
#include "engine/core/nodes/node_search.h"

#include <cstring>
#include <deque>
#include <limits>
#include <vector>

#include "engine/core/scene/vyk_scene.h"
#include "framework/scene/node.h"

namespace {

// One level of the walk: a retained copy of a node's child list (predicates may change the
// tree), the next child to visit, and the level's scratch copy of the user data.
struct WalkLevel
{
    fw::Vector<fw::Node*> children;
    std::size_t next = 0;
    std::vector<unsigned char> scratch;
};

// Depth first, with a stack of levels instead of recursion, so any depth of tree is walked.
// The children of a node start from the data its predicate left; each sibling starts again
// from the data its parent's level was given.
int walkChildren(fw::Node* node, vykcom_WalkPredicate predicate, std::size_t size, const void* callerData,
                 void* out, intptr_t key, intptr_t extra)
{
    // A deque keeps its elements in place as levels are pushed and popped.
    std::deque<WalkLevel> levels;
    const auto push = [&](fw::Node* parent, const void* data) {
        WalkLevel& level = levels.emplace_back();
        level.children = parent->getChildren();
        if (size != 0) {
            const auto* bytes = static_cast<const unsigned char*>(data);
            level.scratch.assign(bytes, bytes + size);
        }
    };
    push(node, callerData);
    while (!levels.empty()) {
        WalkLevel& level = levels.back();
        if (level.next == level.children.size()) {
            levels.pop_back();
            continue;
        }
        void* data = const_cast<void*>(callerData);
        if (size != 0) {
            const void* given = levels.size() > 1 ? levels[levels.size() - 2].scratch.data() : callerData;
            if (level.next != 0) std::memcpy(level.scratch.data(), given, size);
            data = level.scratch.data();
        }
        fw::Node* child = level.children.at(level.next++);
        const int result = predicate(child, data, out, key, extra);
        if (result == vykcom_WalkFound) return vykcom_WalkFound;
        if (result != vykcom_WalkSkip) push(child, data);
    }
    return vykcom_WalkContinue;
}

int matchName(fw::Node* node, void*, void* out, intptr_t key, intptr_t)
{
    if (node->getName() != *reinterpret_cast<const std::string*>(key)) return vykcom_WalkContinue;
    *static_cast<fw::Node**>(out) = node;
    return vykcom_WalkFound;
}

int matchTag(fw::Node* node, void*, void* out, intptr_t key, intptr_t)
{
    if (node->getTag() != static_cast<int>(key)) return vykcom_WalkContinue;
    *static_cast<fw::Node**>(out) = node;
    return vykcom_WalkFound;
}

int matchNode(fw::Node* node, void*, void*, intptr_t key, intptr_t)
{
    return node == reinterpret_cast<fw::Node*>(key) ? vykcom_WalkFound : vykcom_WalkContinue;
}

int keepLargestTag(fw::Node* node, void*, void* out, intptr_t, intptr_t)
{
    int& largest = *static_cast<int*>(out);
    if (node->getTag() > largest) largest = node->getTag();
    return vykcom_WalkContinue;
}

// Sum of one property of node and of its parents below ancestor, in one climb; 0 when
// ancestor is not above node.
float sumToAncestor(const fw::Node* node, const fw::Node* ancestor, float (fw::Node::*property)() const)
{
    if (!node || node == ancestor) return 0.0f;
    float sum = 0.0f;
    for (const fw::Node* up = node; up; up = up->getParent()) {
        if (up == ancestor) return sum;
        sum += (up->*property)();
    }
    return 0.0f;
}

} // namespace

int vykcom_WalkNodeTree(fw::Node* node, vykcom_WalkPredicate predicate, std::size_t userDataSize,
                        const void* userData, void* out, intptr_t key, intptr_t extra)
{
    if (!node || !predicate) return vykcom_WalkContinue;
    if (!userData) userDataSize = 0;
    return walkChildren(node, predicate, userDataSize, userData, out, key, extra);
}

fw::Node* vykcom_FindChildByName(fw::Node* node, const std::string& name)
{
    fw::Node* found = nullptr;
    vykcom_WalkNodeTree(node, matchName, 0, nullptr, &found, reinterpret_cast<intptr_t>(&name), 0);
    return found;
}

fw::Node* vykcom_FindChildByTag(fw::Node* node, int tag)
{
    fw::Node* found = nullptr;
    vykcom_WalkNodeTree(node, matchTag, 0, nullptr, &found, tag, 0);
    return found;
}

int vykcom_FindChildMaxValue(fw::Node* node)
{
    int largest = 0;
    vykcom_WalkNodeTree(node, keepLargestTag, 0, nullptr, &largest, 0, 0);
    return largest;
}

int vykcom_NextChildTag(fw::Node* node)
{
    const int largest = vykcom_FindChildMaxValue(node);
    return largest == std::numeric_limits<int>::max() ? largest : largest + 1;
}

bool vykcom_NodeExists(fw::Node* node, fw::Node* root)
{
    if (!node || !root) return false;
    return vykcom_WalkNodeTree(root, matchNode, 0, nullptr, nullptr, reinterpret_cast<intptr_t>(node), 0) ==
           vykcom_WalkFound;
}

bool vykcom_NodeExists(fw::Node* node)
{
    return vykcom_NodeExists(node, vykcom_GetCurrentScene());
}

fw::Node* vykcom_AncestorBelow(fw::Node* node, const fw::Node* ancestor)
{
    if (!node || !ancestor) return nullptr;
    for (fw::Node* up = node; up->getParent(); up = up->getParent())
        if (up->getParent() == ancestor) return up;
    return nullptr;
}

bool vykcom_IsAncestor(const fw::Node* node, const fw::Node* ancestor)
{
    if (!node || !ancestor) return false;
    for (const fw::Node* up = node->getParent(); up; up = up->getParent())
        if (up == ancestor) return true;
    return false;
}

bool vykcom_AreRelated(const fw::Node* a, const fw::Node* b)
{
    if (!a || !b) return false;
    return a == b || vykcom_IsAncestor(a, b) || vykcom_IsAncestor(b, a);
}

float vykcom_SumScaleToAncestor(const fw::Node* node, const fw::Node* ancestor)
{
    return sumToAncestor(node, ancestor, &fw::Node::getScaleX);
}

float vykcom_SumRotationToAncestor(const fw::Node* node, const fw::Node* ancestor)
{
    return sumToAncestor(node, ancestor, &fw::Node::getRotation);
}
