// vyk_LevinClineSeg: one straight piece of a lightning bolt. Pieces form a tree: each hangs
// from the piece before it (previous) and lists the pieces that hang from it (the next
// piece of its own line and any branches forking at its end). The bolt owns every piece;
// the links are plain pointers.
#pragma once

#include <vector>

#include "framework/base/geometry.h"

class vyk_LevinClineSeg
{
public:
    vyk_LevinClineSeg() = default;
    vyk_LevinClineSeg(const fw::Vec2& from, const fw::Vec2& to) : start(from), end(to) {}
    vyk_LevinClineSeg(const vyk_LevinClineSeg&) = default;
    vyk_LevinClineSeg& operator=(const vyk_LevinClineSeg&) = default;
    virtual ~vyk_LevinClineSeg() = default;

    float Length() const { return (end - start).length(); }
    fw::Vec2 Vector() const { return end - start; }
    // Unit vector from start to end; zero for a piece of no length.
    fw::Vec2 Direction() const;
    // The direction turned a quarter clockwise: (dy, -dx).
    fw::Vec2 Normal() const;
    fw::Vec2 Midpoint() const { return (start + end) * 0.5f; }

    // Appends child unless it is listed already (false then).
    bool AddChild(vyk_LevinClineSeg* child);
    // Removes the first occurrence of child (false when it was not listed).
    bool RemoveChild(vyk_LevinClineSeg* child);

    fw::Vec2 start;
    fw::Vec2 end;
    // The end of this piece's branch as the branch was first made (the bolt's end on the
    // main line).
    fw::Vec2 branchTip;
    int branchLevel = -1; // 0 main line, 1 a branch off it, 2 a branch off a branch, ...
    int generation = -1;  // the subdivision pass that made this piece's branch
    vyk_LevinClineSeg* previous = nullptr;
    std::vector<vyk_LevinClineSeg*> children;
    bool marked = false;
};
