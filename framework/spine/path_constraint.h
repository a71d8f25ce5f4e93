// The path constraint: places its bones along the cubic bezier path shown in its target slot,
// spaced by their lengths, a fixed distance or a share of the path, and turns them along it.
#pragma once

#include "framework/spine/skeleton.h"

namespace fw {
namespace spine {

// Moves the constraint's bones in world space (their applied pose is then out of date). Does
// nothing while the target slot shows no path or both mixes are zero.
void applyPathConstraint(PathConstraint& constraint);

} // namespace spine
} // namespace fw
