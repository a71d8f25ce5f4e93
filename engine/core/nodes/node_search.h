// Node search: a depth-first walk over the scene tree with a predicate, the finders built on
// it (by name, by tag, the largest tag, whether a node is below a root) and the relations
// between nodes (ancestor tests, the summed scale up to an ancestor).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fw {
class Node;
}

// Results of a walk and of its predicates.
enum : int {
    vykcom_WalkFound = 0,    // predicate: stop the whole walk; walk: stopped by a predicate
    vykcom_WalkSkip = 1,     // predicate: do not descend into this child
    vykcom_WalkContinue = 2, // predicate: descend and go on; walk: finished without a stop
};

// Called for each node below the walk's start: (node, the walk's copy of the user data,
// out, key, extra). Returns one of the values above (any other value descends too).
using vykcom_WalkPredicate = int (*)(fw::Node* node, void* userData, void* out, intptr_t key, intptr_t extra);

// Walks the children of node (not node itself) depth first in child order. When
// userDataSize is not 0, the predicate gets a scratch copy of userData, restored from the
// caller's block after each child, so siblings always start from the caller's data; a
// child's subtree is walked with the data as the child's predicate left it. Returns 0 when a
// predicate stopped the walk, 2 when it ran to the end or node is null.
int vykcom_WalkNodeTree(fw::Node* node, vykcom_WalkPredicate predicate, std::size_t userDataSize,
                        const void* userData, void* out, intptr_t key, intptr_t extra);

// The first node below node whose name equals name (case-sensitive), or null.
fw::Node* vykcom_FindChildByName(fw::Node* node, const std::string& name);
// The first node below node with that tag, or null.
fw::Node* vykcom_FindChildByTag(fw::Node* node, int tag);
// The largest tag below node, and 0 when none is larger.
int vykcom_FindChildMaxValue(fw::Node* node);
// The tag for a new node below node: one past the largest tag below it, held at the largest
// int when a node already carries that.
int vykcom_NextChildTag(fw::Node* node);
// True when node hangs somewhere below root; false when either is null.
bool vykcom_NodeExists(fw::Node* node, fw::Node* root);
// True when node hangs somewhere below the current scene; false without a scene or node.
bool vykcom_NodeExists(fw::Node* node);

// Walking up from node, the node whose parent is ancestor; null when ancestor is not above
// node or either is null.
fw::Node* vykcom_AncestorBelow(fw::Node* node, const fw::Node* ancestor);
// True when ancestor lies above node.
bool vykcom_IsAncestor(const fw::Node* node, const fw::Node* ancestor);
// True when a equals b or one lies above the other (two nulls are not related).
bool vykcom_AreRelated(const fw::Node* a, const fw::Node* b);
// Sum of the x scale of node and of its parents below ancestor; 0 when ancestor is not above
// node.
float vykcom_SumScaleToAncestor(const fw::Node* node, const fw::Node* ancestor);
// Sum of the rotation (degrees, clockwise) of node and of its parents below ancestor; 0 when
// ancestor is not above node.
float vykcom_SumRotationToAncestor(const fw::Node* node, const fw::Node* ancestor);
