// Evaluates an animation's timelines at a time and writes the result into a skeleton's pose.
#pragma once

#include "framework/spine/animation_data.h"

#include <vector>

namespace fw {
namespace spine {

class Skeleton;

// Fraction of the change of value reached at `t` (0..1 of the time between two keys).
float curvePercent(const Curve& curve, float t);

// Poses the skeleton as the animation stands at `time`, mixed over the current pose by alpha
// (1 replaces it; rotations take the shortest way). Events keyed in (lastTime, time] are
// appended to `events` when given; with `loop`, both times wrap at the duration and a wrap
// fires the keys to the end and then those from the start. Keys before a timeline's first
// key leave its target alone.
void applyAnimation(const Animation& animation, Skeleton& skeleton, float lastTime, float time, bool loop,
                    std::vector<const Event*>* events, float alpha = 1.0f);

} // namespace spine
} // namespace fw
