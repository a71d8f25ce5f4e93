// A ray of an active place: a segment fixed in the place's own coordinates, cast through the
// physics world on the place's ray-cast timer. It remembers its ends in world coordinates as
// of the last cast, the nearest place it hit and every place hit on the way.
#pragma once

#include <functional>
#include <vector>

#include "framework/base/geometry.h"

namespace fw {
class Node;
class PhysicsBody;
} // namespace fw
class vyk_ActivePlace;

struct vyk_activeplace_RayCast
{
    // One hit of a cast: the place index (-1 for a node without place) and the point.
    struct Hit
    {
        int index = -1;
        fw::Vec2 point;
    };

    fw::Vec2 first;
    fw::Vec2 second;
    fw::Vec2 firstWorld;
    fw::Vec2 secondWorld;
    int hitIndex = -1;
    fw::Vec2 hitPoint;
    std::vector<Hit> hits;

    // The ends carried through the transform of contentNode and its parents (position,
    // rotation and scale) into scene coordinates, from the node's scene position as the radar
    // finds it. Nothing without a current scene or node.
    void UpdateWorldPoints(const fw::Node* contentNode);
};

// Tells whether a place hit by a ray counts (the place and the body that was hit).
using vykcom_RayCastFilter = std::function<bool(vyk_ActivePlace* place, fw::PhysicsBody* body)>;

// The nearest place hit by one ray from from to to (world-layer coordinates) through the
// current scene's physics world, passing over nodes of place (its base and character node),
// nodes without place and places that filter refuses; null when none. Every place that counts
// is appended to hits when given.
vyk_ActivePlace* vykcom_RayCastFirstActivePlace(const vyk_ActivePlace* place, const fw::Vec2& from,
                                                const fw::Vec2& to, const vykcom_RayCastFilter& filter,
                                                std::vector<vyk_activeplace_RayCast::Hit>* hits);
