// Timeline evaluation: finds the keys around a time, eases between them along the key's curve,
// mixes the values into the pose and collects the events passed over.
#include "framework/spine/animation_apply.h"

#include "framework/spine/skeleton.h"
#include "framework/spine/spine_math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fw {
namespace spine {

// Linear returns the clamped time and Stepped holds at 0. For Bezier the result takes two stages:
// solve x(s) = t for the parameter s, then evaluate y at that s with the same polynomial.
float curvePercent(const Curve& curve, float t)
{
    // Keeps the solver's target inside the curve's x range 0..1, which is also the range the
    // bisection below brackets, and stops the keys from extrapolating.
    t = std::max(0.0f, std::min(1.0f, t));
    switch (curve.type) {
    case CurveType::Linear:
        return t;
    case CurveType::Stepped:
        // The value stays at the earlier key for the whole span, even at t = 1. The jump comes
        // from keyAt selecting the next key once its time is reached.
        return 0.0f;
    case CurveType::Bezier:
        break;
    }
    // Find the curve parameter whose x is t (x grows with the parameter while the control
    // points' x stay within 0..1), then read y there. Newton's method from s = t converges in
    // a few steps on the curves editors make; bisection takes over where it stalls.
    auto coordinate = [](float s, float p1, float p2) {
        const float r = 1 - s;
        // Cubic Bezier with its end points fixed at 0 and 1, so the first term drops out and the
        // last needs no factor. With p1 = 0, p2 = 1 and s = 0.5 it gives 0 + 0.375 + 0.125 = 0.5.
        return 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s;
    };
    auto slope = [](float s, float p1, float p2) {
        const float r = 1 - s;
        // Derivative of coordinate with respect to s, which the Newton step divides by.
        return 3 * r * r * p1 + 6 * r * s * (p2 - p1) + 3 * s * s * (1 - p2);
    };
    float s = t;
    bool solved = false;
    for (int i = 0; i < 8; ++i) {
        const float error = coordinate(s, curve.cx1, curve.cx2) - t;
        if (std::fabs(error) < 1e-6f) {
            solved = true;
            break;
        }
        const float d = slope(s, curve.cx1, curve.cx2);
        // On a nearly flat stretch the division would throw s far away, so the search is left to
        // bisection.
        if (std::fabs(d) < 1e-6f) break;
        s -= error / d;
        // Outside 0..1 the polynomial is no longer part of the curve. Bisection starts afresh from
        // the full range, so the bad s does no harm.
        if (s < 0 || s > 1) break;
    }
    if (!solved) {
        // Also reached when eight Newton steps miss the tolerance. Each pass halves the bracket,
        // and 24 passes narrow it to about 6e-8, close to what a float resolves near 1. It relies
        // on x growing with s.
        float low = 0, high = 1;
        for (int i = 0; i < 24; ++i) {
            s = (low + high) * 0.5f;
            if (coordinate(s, curve.cx1, curve.cx2) < t)
                low = s;
            else
                high = s;
        }
    }
    return coordinate(s, curve.cy1, curve.cy2);
}

namespace {

// Index of the last key at or before time; -1 before the first key.
int keyAt(const Timeline& timeline, float time)
{
    // upper_bound finds the first key strictly later than time, so a time equal to a key's selects
    // that key, and the last one among duplicates. With times 0, 0.5 and 1, time 0.5 gives 2 - 1 =
    // 1, and time -0.1 gives 0 - 1 = -1.
    const auto it = std::upper_bound(timeline.times.begin(), timeline.times.end(), time);
    return static_cast<int>(it - timeline.times.begin()) - 1;
}

enum class Keyed {
    Malformed, // the timeline holds too few values: left alone
    BeforeFirst,
    Yes,
};

// The timeline's values at time, eased between the surrounding keys.
Keyed valuesAt(const Timeline& timeline, float time, int count, float* out)
{
    const int keys = timeline.keyCount();
    // Checked once here so that the indexing below needs no further tests on values. An empty
    // timeline counts as malformed too.
    if (keys == 0 || timeline.values.size() < static_cast<std::size_t>(keys) * count) return Keyed::Malformed;
    const int key = keyAt(timeline, time);
    // out is left untouched, so callers fill it beforehand with what should apply before the first
    // key: setup values, or zero offsets for bones.
    if (key < 0) return Keyed::BeforeFirst;
    const float* from = &timeline.values[static_cast<std::size_t>(key) * count];
    // At or after the last key its values hold; there is no following key to ease towards.
    if (key + 1 >= keys) {
        std::copy(from, from + count, out);
        return Keyed::Yes;
    }
    const float* to = from + count;
    const float span = timeline.times[key + 1] - timeline.times[key];
    // A key without a curve eases linearly, the default of Curve. The conditional yields a
    // temporary, whose lifetime the const reference extends to the end of the function.
    const Curve& curve =
        static_cast<std::size_t>(key) < timeline.curves.size() ? timeline.curves[key] : Curve();
    // The span test guards the division when two keys share a time.
    const float percent = curvePercent(curve, span > 0 ? (time - timeline.times[key]) / span : 1.0f);
    for (int i = 0; i < count; ++i)
        out[i] = from[i] + (to[i] - from[i]) * percent;
    // Rotation keys turn the shortest way between them.
    if (timeline.type == TimelineType::Rotate) out[0] = from[0] + wrapDegrees(to[0] - from[0]) * percent;
    return Keyed::Yes;
}

// Null for an index out of range, including a target of -1, which lets the apply functions skip a
// timeline whose target does not exist.
template <typename T> T* at(const std::vector<std::unique_ptr<T>>& items, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < items.size() ? items[index].get() : nullptr;
}

// The same for items stored by value. The pointer leads into the vector, so it holds only until
// the vector reallocates.
template <typename T> T* at(std::vector<T>& items, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < items.size() ? &items[index] : nullptr;
}

// How one timeline's values land: see AnimationMix.
struct Blend
{
    float alpha;
    float fade;
    bool overSetup;
    bool mixingOut;

    // The value the pose takes for `value` over what it holds (`current`).
    float mix(float current, float value, float setup) const
    {
        // With setup 0, current 10, value 20 and alpha 0.5, mixing over the pose gives 10 + 10 *
        // 0.5 = 15, while overSetup ignores the 10 and gives 0 + 20 * 0.5 = 10.
        const float base = overSetup ? setup : current;
        const float mixed = base + (value - base) * alpha;
        // Fading pulls the mixed value back towards setup: 15 over a setup of 0 with fade 0.25
        // becomes 3.75. A fade of exactly 1 returns the mixed value without a rounding detour
        // through setup.
        return fade == 1.0f ? mixed : setup + (mixed - setup) * fade;
    }
    float mixDegrees(float current, float value, float setup) const
    {
        const float base = overSetup ? setup : current;
        // Only the differences are wrapped, so a blend from 350 to 10 covers 20 degrees, not 340.
        // The sum itself is not brought back into a range.
        const float mixed = base + wrapDegrees(value - base) * alpha;
        return fade == 1.0f ? mixed : setup + wrapDegrees(mixed - setup) * fade;
    }
    // Whether a value that cannot be mixed is written, and whether from the key (else setup).
    bool setsHeld() const { return !mixingOut || overSetup; }
    bool heldFromKey() const { return !mixingOut; }
};

// Keys are relative to the setup pose. Before the first key v stays at zero, which already means
// "setup" for the added kinds (rotate, translate, shear); only scale needs the separate test.
void applyBone(const Timeline& timeline, Skeleton& skeleton, float time, const Blend& blend)
{
    Bone* bone = at(skeleton.getBones(), timeline.target);
    // A bone that the current skin does not bring keeps still.
    if (!bone || !bone->active) return;
    float v[2] = {0, 0};
    const Keyed keyed = valuesAt(timeline, time, valuesPerKey(timeline.type), v);
    if (keyed == Keyed::Malformed) return;
    const bool before = keyed == Keyed::BeforeFirst;
    const BoneData& setup = bone->getData();
    switch (timeline.type) {
    case TimelineType::Rotate:
        bone->rotation = blend.mixDegrees(bone->rotation, setup.rotation + v[0], setup.rotation);
        break;
    case TimelineType::Translate:
        bone->x = blend.mix(bone->x, setup.x + v[0], setup.x);
        bone->y = blend.mix(bone->y, setup.y + v[1], setup.y);
        break;
    case TimelineType::Scale:
        // Scale keys multiply: a setup scale of 2 and a key of 1.5 aim at 3. Before the first key
        // v is still 0 and would collapse the bone, hence the choice of the plain setup scale.
        bone->scaleX = blend.mix(bone->scaleX, before ? setup.scaleX : setup.scaleX * v[0], setup.scaleX);
        bone->scaleY = blend.mix(bone->scaleY, before ? setup.scaleY : setup.scaleY * v[1], setup.scaleY);
        break;
    case TimelineType::Shear:
        bone->shearX = blend.mix(bone->shearX, setup.shearX + v[0], setup.shearX);
        bone->shearY = blend.mix(bone->shearY, setup.shearY + v[1], setup.shearY);
        break;
    default:
        break;
    }
}

// Attachments cannot be eased, so the slot takes the name held by the key at or before time, or
// its setup name when there is none. An empty name hides the slot's attachment.
void applyAttachment(const Timeline& timeline, Skeleton& skeleton, float time, const Blend& blend)
{
    Slot* slot = at(skeleton.getSlots(), timeline.target);
    if (!slot || !blend.setsHeld()) return;
    // While mixing out, -1 stands for "no key" and leads to the setup name below.
    const int key = blend.heldFromKey() ? keyAt(timeline, time) : -1;
    // Covers a timeline with fewer names than times. Key 2 needs three names; key -1 needs none
    // and passes.
    if (static_cast<std::size_t>(key + 1) > timeline.attachmentNames.size()) return;
    const std::string& name = key >= 0 ? timeline.attachmentNames[key] : slot->getData().attachmentName;
    slot->setAttachment(name.empty() ? nullptr : skeleton.getAttachment(slot->getData().index, name));
}

void applyColor(const Timeline& timeline, Skeleton& skeleton, float time, const Blend& blend)
{
    Slot* slot = at(skeleton.getSlots(), timeline.target);
    if (!slot) return;
    const Color4F& setup = slot->getData().color;
    // Starting from the setup colour makes the time before the first key mix towards setup, since
    // valuesAt then writes nothing.
    float v[4] = {setup.r, setup.g, setup.b, setup.a};
    if (valuesAt(timeline, time, 4, v) == Keyed::Malformed) return;
    Color4F& color = slot->color;
    color.r = blend.mix(color.r, v[0], setup.r);
    color.g = blend.mix(color.g, v[1], setup.g);
    color.b = blend.mix(color.b, v[2], setup.b);
    color.a = blend.mix(color.a, v[3], setup.a);
}

void applyTwoColor(const Timeline& timeline, Skeleton& skeleton, float time, const Blend& blend)
{
    Slot* slot = at(skeleton.getSlots(), timeline.target);
    if (!slot) return;
    const SlotData& data = slot->getData();
    const Color4F& light = data.color;
    const Color4F& dark = data.darkColor;
    // The order must match the key layout: four values for the light colour, then three for the
    // dark one, whose alpha is not keyed.
    float v[7] = {light.r, light.g, light.b, light.a, dark.r, dark.g, dark.b};
    if (valuesAt(timeline, time, 7, v) == Keyed::Malformed) return;
    Color4F& color = slot->color;
    color.r = blend.mix(color.r, v[0], light.r);
    color.g = blend.mix(color.g, v[1], light.g);
    color.b = blend.mix(color.b, v[2], light.b);
    color.a = blend.mix(color.a, v[3], light.a);
    Color4F& darkColor = slot->darkColor;
    darkColor.r = blend.mix(darkColor.r, v[4], dark.r);
    darkColor.g = blend.mix(darkColor.g, v[5], dark.g);
    darkColor.b = blend.mix(darkColor.b, v[6], dark.b);
}

// Blends the two surrounding keys' vertex lists into the slot's deform buffer. All checks come
// before the first write, so a key that does not fit the mesh leaves the buffer as it was.
void applyDeform(const Timeline& timeline, Skeleton& skeleton, float time, const Blend& blend)
{
    Slot* slot = at(skeleton.getSlots(), timeline.target);
    const Attachment* shown = slot ? slot->getAttachment() : nullptr;
    if (!shown || !timeline.attachment || !shown->isVertexAttachment() ||
        !timeline.attachment->isVertexAttachment())
        return;
    // The key moves whatever takes its deforms from the keyed attachment (a linked mesh may).
    const auto& mesh = static_cast<const VertexAttachment&>(*timeline.attachment);
    if (static_cast<const VertexAttachment*>(shown)->deformSource() != &mesh) return;
    const std::size_t length = static_cast<std::size_t>(mesh.deformLength());
    // setupAt reads the vertices of an unweighted mesh up to length. A weighted mesh uses zeros
    // there and needs no such check.
    if (!mesh.isWeighted() && mesh.vertices.size() < length) return;
    const int key = keyAt(timeline, time);
    // next equals key at the last key and before the first (both -1). percent then stays 0 and no
    // key times are read.
    const int next = key >= 0 && key + 1 < timeline.keyCount() ? key + 1 : key;
    // next is the higher of the two indices, so this one test covers both lookups below.
    if (static_cast<std::size_t>(next + 1) > timeline.deform.size()) return;
    // An empty key, and the time before the first key, stand for the undeformed mesh: offsets of
    // zero for a weighted mesh, the setup positions for an unweighted one.
    const bool weighted = mesh.isWeighted();
    auto setupAt = [&](std::size_t i) { return weighted ? 0.0f : mesh.vertices[i]; };
    // Null stands for the undeformed mesh, so that blending from or to an empty key needs no
    // copied vertex list.
    const std::vector<float>* from =
        key >= 0 && !timeline.deform[key].empty() ? &timeline.deform[key] : nullptr;
    const std::vector<float>* to =
        next >= 0 && !timeline.deform[next].empty() ? &timeline.deform[next] : nullptr;
    if ((from && from->size() != length) || (to && to->size() != length)) return;
    float percent = 0;
    if (next != key) {
        const float span = timeline.times[next] - timeline.times[key];
        const Curve& curve =
            static_cast<std::size_t>(key) < timeline.curves.size() ? timeline.curves[key] : Curve();
        percent = curvePercent(curve, span > 0 ? (time - timeline.times[key]) / span : 1.0f);
    }
    std::vector<float>& deform = slot->deform;
    // A buffer of another size cannot hold a pose of this mesh, so it restarts from the undeformed
    // shape. Otherwise a mix over the current pose would start from values that mean nothing here.
    if (deform.size() != length) {
        deform.resize(length);
        for (std::size_t i = 0; i < length; ++i)
            deform[i] = setupAt(i);
    }
    for (std::size_t i = 0; i < length; ++i) {
        const float setup = setupAt(i);
        const float a = from ? (*from)[i] : setup;
        const float b = to ? (*to)[i] : setup;
        deform[i] = blend.mix(deform[i], a + (b - a) * percent, setup);
    }
}

// The order comes whole from one key and is never eased. The list is written by index, so it must
// already have room for every slot.
void applyDrawOrder(const Timeline& timeline, Skeleton& skeleton, float time, const Blend& blend)
{
    if (!blend.setsHeld()) return;
    const int key = blend.heldFromKey() ? keyAt(timeline, time) : -1;
    if (static_cast<std::size_t>(key + 1) > timeline.drawOrders.size()) return;
    const auto& slots = skeleton.getSlots();
    std::vector<Slot*>& drawOrder = skeleton.getDrawOrder();
    // Before the first key, while mixing out and for an empty key, the order of the slot list
    // itself is restored.
    if (key < 0 || timeline.drawOrders[key].empty()) {
        for (std::size_t i = 0; i < slots.size(); ++i)
            drawOrder[i] = slots[i].get();
        return;
    }
    const std::vector<int>& order = timeline.drawOrders[key];
    if (order.size() != slots.size()) return;
    // Every index is checked before anything is written, so a bad key leaves the previous order
    // complete instead of half replaced.
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] < 0 || static_cast<std::size_t>(order[i]) >= slots.size()) return;
    }
    for (std::size_t i = 0; i < order.size(); ++i)
        drawOrder[i] = slots[order[i]].get();
}

// Appends the keys in the half-open range (lastTime, time], so a key sitting exactly on a frame's
// time fires in that frame and not again in the next.
void collectEvents(const Timeline& timeline, float lastTime, float time, bool loop,
                   std::vector<const Event*>& events)
{
    // The shorter list sets the count, so that an index below keys is valid in both.
    const int keys = static_cast<int>(std::min(timeline.times.size(), timeline.events.size()));
    if (keys == 0) return;
    if (loop && lastTime > time) {
        // Wrapped: the keys after lastTime up to the end, then those from the start.
        collectEvents(timeline, lastTime, std::numeric_limits<float>::max(), false, events);
        // The range excludes its start, so it has to begin below 0 for a key at time 0 to fire
        // after the wrap. With lastTime 0.9 and time 0.1, the call above takes the keys after 0.9
        // and this pass those from 0 to 0.1.
        lastTime = -1;
    }
    // Nothing to collect: the last key had already been passed, or the first is still to come.
    if (lastTime >= timeline.times[keys - 1] || time < timeline.times[0]) return;
    int key = lastTime < timeline.times[0] ? 0 : keyAt(timeline, lastTime) + 1;
    // The list receives pointers into the timeline, so they stay usable only as long as the
    // animation's data is neither freed nor changed.
    for (; key < keys && timeline.times[key] <= time; ++key)
        events.push_back(&timeline.events[key]);
}

// Mix and softness are eased like other values. Bend direction, compress and stretch are switches,
// taken unblended from the key or from setup.
void applyIkConstraint(const Timeline& timeline, Skeleton& skeleton, float time, const Blend& blend)
{
    IkConstraint* ik = at(skeleton.getIkConstraints(), timeline.target);
    if (!ik) return;
    const IkConstraintData& setup = *ik->data;
    float v[5] = {setup.mix, setup.softness, static_cast<float>(setup.bendDirection),
                  setup.compress ? 1.0f : 0.0f, setup.stretch ? 1.0f : 0.0f};
    const Keyed keyed = valuesAt(timeline, time, 5, v);
    if (keyed == Keyed::Malformed) return;
    ik->mix = blend.mix(ik->mix, v[0], setup.mix);
    ik->softness = blend.mix(ik->softness, v[1], setup.softness);
    if (!blend.setsHeld()) return;
    // The time before the first key and a mix out over setup both fall to the setup branch.
    if (keyed == Keyed::Yes && blend.heldFromKey()) {
        // Bend direction, compress and stretch hold from their key.
        const float* held = &timeline.values[static_cast<std::size_t>(keyAt(timeline, time)) * 5 + 2];
        ik->bendDirection = held[0] < 0 ? -1 : 1;
        ik->compress = held[1] != 0;
        ik->stretch = held[2] != 0;
    } else {
        ik->bendDirection = setup.bendDirection;
        ik->compress = setup.compress;
        ik->stretch = setup.stretch;
    }
}

// The type is switched on twice: first to seed v with the setup values that apply before the first
// key, then, once the key has been read, to write the matching fields.
void applyPathConstraintTimeline(const Timeline& timeline, Skeleton& skeleton, float time, const Blend& blend)
{
    PathConstraint* path = at(skeleton.getPathConstraints(), timeline.target);
    if (!path) return;
    const PathConstraintData& setup = *path->data;
    float v[2] = {0, 0};
    switch (timeline.type) {
    case TimelineType::PathPosition:
        v[0] = setup.position;
        break;
    case TimelineType::PathSpacing:
        v[0] = setup.spacing;
        break;
    default:
        v[0] = setup.rotateMix;
        v[1] = setup.translateMix;
        break;
    }
    if (valuesAt(timeline, time, valuesPerKey(timeline.type), v) == Keyed::Malformed) return;
    switch (timeline.type) {
    case TimelineType::PathPosition:
        path->position = blend.mix(path->position, v[0], setup.position);
        break;
    case TimelineType::PathSpacing:
        path->spacing = blend.mix(path->spacing, v[0], setup.spacing);
        break;
    case TimelineType::PathMix:
        path->rotateMix = blend.mix(path->rotateMix, v[0], setup.rotateMix);
        path->translateMix = blend.mix(path->translateMix, v[1], setup.translateMix);
        break;
    default:
        break;
    }
}

void applyTransformConstraint(const Timeline& timeline, Skeleton& skeleton, float time, const Blend& blend)
{
    TransformConstraint* tc = at(skeleton.getTransformConstraints(), timeline.target);
    if (!tc) return;
    const TransformConstraintData& setup = *tc->data;
    // Seeded in the key's order, so before the first key each part mixes towards its own setup
    // value.
    float v[4] = {setup.rotateMix, setup.translateMix, setup.scaleMix, setup.shearMix};
    if (valuesAt(timeline, time, 4, v) == Keyed::Malformed) return;
    tc->rotateMix = blend.mix(tc->rotateMix, v[0], setup.rotateMix);
    tc->translateMix = blend.mix(tc->translateMix, v[1], setup.translateMix);
    tc->scaleMix = blend.mix(tc->scaleMix, v[2], setup.scaleMix);
    tc->shearMix = blend.mix(tc->shearMix, v[3], setup.shearMix);
}

} // namespace

// Timelines run in the animation's order, and the optional arrays in mix are read by the same
// index, so each must hold one entry per timeline.
void applyAnimation(const Animation& animation, Skeleton& skeleton, float lastTime, float time, bool loop,
                    std::vector<const Event*>* events, const AnimationMix& mix)
{
    if (loop && animation.duration > 0) {
        // With a duration of 1, a step from 1.8 to 2.5 becomes 0.8 to 0.5. collectEvents
        // recognises the wrap by lastTime being the larger. A time exactly on the duration wraps
        // to 0.
        time = std::fmod(time, animation.duration);
        // A negative lastTime stays as it is: fmod(-1, 1) would give zero, and a key at time 0
        // would then count as already passed.
        if (lastTime > 0) lastTime = std::fmod(lastTime, animation.duration);
    }
    const std::size_t count = animation.timelines.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Timeline& timeline = animation.timelines[i];
        const Blend blend{mix.alpha, mix.fades ? mix.fades[i] : 1.0f, mix.overSetup && mix.overSetup[i] != 0,
                          mix.mixingOut};
        switch (timeline.type) {
        case TimelineType::Rotate:
        case TimelineType::Translate:
        case TimelineType::Scale:
        case TimelineType::Shear:
            applyBone(timeline, skeleton, time, blend);
            break;
        case TimelineType::Attachment:
            applyAttachment(timeline, skeleton, time, blend);
            break;
        case TimelineType::Color:
            applyColor(timeline, skeleton, time, blend);
            break;
        case TimelineType::Deform:
            applyDeform(timeline, skeleton, time, blend);
            break;
        case TimelineType::DrawOrder:
            applyDrawOrder(timeline, skeleton, time, blend);
            break;
        case TimelineType::Event:
            // Without a list the pose is still applied, but no events are gathered.
            if (events) collectEvents(timeline, lastTime, time, loop, *events);
            break;
        case TimelineType::IkConstraint:
            applyIkConstraint(timeline, skeleton, time, blend);
            break;
        case TimelineType::TransformConstraint:
            applyTransformConstraint(timeline, skeleton, time, blend);
            break;
        case TimelineType::TwoColor:
            applyTwoColor(timeline, skeleton, time, blend);
            break;
        case TimelineType::PathPosition:
        case TimelineType::PathSpacing:
        case TimelineType::PathMix:
            applyPathConstraintTimeline(timeline, skeleton, time, blend);
            break;
        }
    }
}

} // namespace spine
} // namespace fw
