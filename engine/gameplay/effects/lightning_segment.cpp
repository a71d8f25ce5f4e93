// Geometry and links of one lightning bolt piece.
#include "engine/gameplay/effects/lightning_segment.h"

#include <algorithm>

// Derives a piece's direction and normal from its two ends and edits its child links; a piece of
// no length gets zero vectors instead of a division by zero.
fw::Vec2 vyk_LevinClineSeg::Direction() const
{
    const float length = Length();
    return length > 0.0f ? Vector() * (1.0f / length) : fw::Vec2::ZERO;
}

fw::Vec2 vyk_LevinClineSeg::Normal() const
{
    const fw::Vec2 direction = Direction();
    // A direction of (0, 1) gives the normal (1, 0).
    return fw::Vec2(direction.y, -direction.x);
}

bool vyk_LevinClineSeg::AddChild(vyk_LevinClineSeg* child)
{
    if (std::find(children.begin(), children.end(), child) != children.end()) return false;
    // Only this side of the link is made; child->previous is left to the caller.
    children.push_back(child);
    return true;
}

bool vyk_LevinClineSeg::RemoveChild(vyk_LevinClineSeg* child)
{
    const auto found = std::find(children.begin(), children.end(), child);
    if (found == children.end()) return false;
    children.erase(found);
    return true;
}
