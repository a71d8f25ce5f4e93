// Where a scene's pictures end at the bottom, in the world: the lowest point that a skeleton
// draws (a figure's feet), for tests of what stands on the ground.
#pragma once

#include <optional>

#include "engine/gameplay/effects/vyk_armature.h"

namespace gametest {

// The bottom of the skeleton's drawn box in the world; nullopt when it has no parent or draws
// nothing.
inline std::optional<float> skeletonBottomInWorld(vyk_Armature* armature)
{
    if (armature == nullptr || armature->getParent() == nullptr || !armature->UpdateBoundingBox()) return std::nullopt;
    const fw::Rect drawn = armature->GetStoredBoundingBox();
    const fw::Vec2 offset = fw::Vec2(0, drawn.getMinY()) - armature->getAnchorPointInPoints();
    const fw::Vec2 bottom = armature->getPosition() + fw::Vec2(0, offset.y * armature->getScaleY());
    return armature->getParent()->convertToWorldSpace(bottom).y;
}

} // namespace gametest
