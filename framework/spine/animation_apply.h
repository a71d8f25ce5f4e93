// Evaluates an animation's timelines at a time and writes the result into a skeleton's pose,
// alone or mixed with the other animations of a track.
#pragma once

#include "framework/spine/animation_data.h"

#include <vector>

namespace fw {
namespace spine {

class Skeleton;

// Fraction of the change of value reached at `t` (0..1 of the time between two keys).
float curvePercent(const Curve& curve, float t);

// How an animation's values land on a pose that other animations of its track write too. Each
// timeline's value (its property's setup value before the timeline's first key) is mixed by
// `alpha` over a base: the setup value when the timeline is the first of the track to key its
// property, else what the pose holds. The result then keeps `fade` of its difference from the
// setup value. Values that cannot be mixed (attachments, draw order, an IK constraint's bend
// direction, compress and stretch) are set at once while the animation plays or mixes in; while
// it mixes out, the first of the track to key them sets them back to setup.
struct AnimationMix
{
    float alpha = 1.0f;
    bool mixingOut = false;
    // Per timeline, in the animation's order; null stands for "mix over the pose" and "fade 1".
    const unsigned char* overSetup = nullptr;
    const float* fades = nullptr;
};

// Poses the skeleton as the animation stands at `time` (rotations take the shortest way).
// Events keyed in (lastTime, time] are appended to `events` when given; with `loop`, both times
// wrap at the duration and a wrap fires the keys to the end and then those from the start.
void applyAnimation(const Animation& animation, Skeleton& skeleton, float lastTime, float time, bool loop,
                    std::vector<const Event*>* events, const AnimationMix& mix = AnimationMix());

} // namespace spine
} // namespace fw
