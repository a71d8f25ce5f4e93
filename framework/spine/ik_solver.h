// IK for one and two bones: turns bones (and with stretch or compress scales them) so that a
// chain's tip reaches a target given in skeleton space. Each bone's applied local pose is what
// changes; the bones' world transforms are recomputed from it.
#pragma once

namespace fw {
namespace spine {

class Bone;

// Turns the bone so that its x axis points at the target. With compress (the target nearer than
// the bone's tip) or stretch (farther), the bone's x scale changes so that the tip lands on the
// target, and with uniform its y scale by the same factor. alpha mixes from the unconstrained
// pose (0) to the constrained one (1).
void solveOneBoneIk(Bone& bone, float targetX, float targetY, bool compress, bool stretch, bool uniform,
                    float alpha);

// Bends a parent bone and its child so that the child's tip reaches the target, the joint on the
// side bendDirection names (1: the chain turns counter-clockwise at the joint, -1: clockwise, as
// seen in the parent's parent space, whatever the signs of the parent's scale). Under a
// non-uniform parent scale the child's origin is taken onto the parent's x axis (its local y
// becomes 0). Softness slows the chain over the last `softness` units before full reach and
// straightens it only that far beyond; stretch (only without softness and under a uniform
// parent scale) lengthens the parent along its x axis to reach a target out of range.
void solveTwoBoneIk(Bone& parent, Bone& child, float targetX, float targetY, int bendDirection, bool stretch,
                    float softness, float alpha);

} // namespace spine
} // namespace fw
