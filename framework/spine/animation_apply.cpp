// Timeline evaluation: finds the keys around a time, eases between them along the key's curve
// and writes bone, slot and constraint values; collects the events passed over.
#include "framework/spine/animation_apply.h"

#include "framework/spine/skeleton.h"
#include "framework/spine/spine_math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fw {
namespace spine {

float curvePercent(const Curve& curve, float t)
{
    t = std::max(0.0f, std::min(1.0f, t));
    switch (curve.type) {
    case CurveType::Linear:
        return t;
    case CurveType::Stepped:
        return 0.0f;
    case CurveType::Bezier:
        break;
    }
    // Find the curve parameter whose x is t (x grows with the parameter while the control
    // points' x stay within 0..1), then read y there. Newton's method from s = t converges in
    // a few steps on the curves editors make; bisection takes over where it stalls.
    auto coordinate = [](float s, float p1, float p2) {
        const float r = 1 - s;
        return 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s;
    };
    auto slope = [](float s, float p1, float p2) {
        const float r = 1 - s;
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
        if (std::fabs(d) < 1e-6f) break;
        s -= error / d;
        if (s < 0 || s > 1) break;
    }
    if (!solved) {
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
    const auto it = std::upper_bound(timeline.times.begin(), timeline.times.end(), time);
    return static_cast<int>(it - timeline.times.begin()) - 1;
}

// The timeline's values at time, eased between the surrounding keys; false before the first key
// or when the timeline holds too few values.
bool valuesAt(const Timeline& timeline, float time, int count, float* out)
{
    const int keys = timeline.keyCount();
    if (keys == 0 || timeline.values.size() < static_cast<std::size_t>(keys) * count) return false;
    const int key = keyAt(timeline, time);
    if (key < 0) return false;
    const float* from = &timeline.values[static_cast<std::size_t>(key) * count];
    if (key + 1 >= keys) {
        std::copy(from, from + count, out);
        return true;
    }
    const float* to = from + count;
    const float span = timeline.times[key + 1] - timeline.times[key];
    const Curve& curve =
        static_cast<std::size_t>(key) < timeline.curves.size() ? timeline.curves[key] : Curve();
    const float percent = curvePercent(curve, span > 0 ? (time - timeline.times[key]) / span : 1.0f);
    for (int i = 0; i < count; ++i)
        out[i] = from[i] + (to[i] - from[i]) * percent;
    // Rotation keys turn the shortest way between them.
    if (timeline.type == TimelineType::Rotate) out[0] = from[0] + wrapDegrees(to[0] - from[0]) * percent;
    return true;
}

template <typename T> T* at(const std::vector<std::unique_ptr<T>>& items, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < items.size() ? items[index].get() : nullptr;
}

template <typename T> T* at(std::vector<T>& items, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < items.size() ? &items[index] : nullptr;
}

void applyBone(const Timeline& timeline, Skeleton& skeleton, float time, float alpha)
{
    Bone* bone = at(skeleton.getBones(), timeline.target);
    float v[2];
    if (!bone || !bone->active || !valuesAt(timeline, time, valuesPerKey(timeline.type), v)) return;
    const BoneData& setup = bone->getData();
    switch (timeline.type) {
    case TimelineType::Rotate:
        bone->rotation += wrapDegrees(setup.rotation + v[0] - bone->rotation) * alpha;
        break;
    case TimelineType::Translate:
        bone->x += (setup.x + v[0] - bone->x) * alpha;
        bone->y += (setup.y + v[1] - bone->y) * alpha;
        break;
    case TimelineType::Scale:
        bone->scaleX += (setup.scaleX * v[0] - bone->scaleX) * alpha;
        bone->scaleY += (setup.scaleY * v[1] - bone->scaleY) * alpha;
        break;
    case TimelineType::Shear:
        bone->shearX += (setup.shearX + v[0] - bone->shearX) * alpha;
        bone->shearY += (setup.shearY + v[1] - bone->shearY) * alpha;
        break;
    default:
        break;
    }
}

void applyAttachment(const Timeline& timeline, Skeleton& skeleton, float time)
{
    Slot* slot = at(skeleton.getSlots(), timeline.target);
    const int key = keyAt(timeline, time);
    if (!slot || key < 0 || static_cast<std::size_t>(key) >= timeline.attachmentNames.size()) return;
    const std::string& name = timeline.attachmentNames[key];
    slot->setAttachment(name.empty() ? nullptr : skeleton.getAttachment(slot->getData().index, name));
}

void applyColor(const Timeline& timeline, Skeleton& skeleton, float time, float alpha)
{
    Slot* slot = at(skeleton.getSlots(), timeline.target);
    float v[4];
    if (!slot || !valuesAt(timeline, time, 4, v)) return;
    Color4F& color = slot->color;
    color.r += (v[0] - color.r) * alpha;
    color.g += (v[1] - color.g) * alpha;
    color.b += (v[2] - color.b) * alpha;
    color.a += (v[3] - color.a) * alpha;
}

void applyTwoColor(const Timeline& timeline, Skeleton& skeleton, float time, float alpha)
{
    Slot* slot = at(skeleton.getSlots(), timeline.target);
    float v[7];
    if (!slot || !valuesAt(timeline, time, 7, v)) return;
    Color4F& light = slot->color;
    Color4F& dark = slot->darkColor;
    light.r += (v[0] - light.r) * alpha;
    light.g += (v[1] - light.g) * alpha;
    light.b += (v[2] - light.b) * alpha;
    light.a += (v[3] - light.a) * alpha;
    dark.r += (v[4] - dark.r) * alpha;
    dark.g += (v[5] - dark.g) * alpha;
    dark.b += (v[6] - dark.b) * alpha;
}

// The undeformed values a deform key stands in for: offsets of zero for a weighted attachment,
// the setup positions for an unweighted one.
void setupDeform(const VertexAttachment& mesh, std::vector<float>& out)
{
    if (mesh.isWeighted())
        out.assign(static_cast<std::size_t>(mesh.deformLength()), 0.0f);
    else
        out.assign(mesh.vertices.begin(), mesh.vertices.begin() + mesh.deformLength());
}

void applyDeform(const Timeline& timeline, Skeleton& skeleton, float time, float alpha)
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
    if (!mesh.isWeighted() && mesh.vertices.size() < length) return;
    const int key = keyAt(timeline, time);
    if (key < 0 || static_cast<std::size_t>(key) >= timeline.deform.size()) return;

    auto keyValues = [&](int k, std::vector<float>& scratch) -> const std::vector<float>* {
        if (static_cast<std::size_t>(k) >= timeline.deform.size()) return nullptr;
        const std::vector<float>& values = timeline.deform[k];
        if (values.size() == length) return &values;
        if (!values.empty()) return nullptr;
        setupDeform(mesh, scratch);
        return &scratch;
    };
    std::vector<float> fromScratch, toScratch;
    const std::vector<float>* from = keyValues(key, fromScratch);
    if (!from) return;
    const std::vector<float>* to = from;
    float percent = 0;
    if (key + 1 < timeline.keyCount()) {
        to = keyValues(key + 1, toScratch);
        if (!to) return;
        const float span = timeline.times[key + 1] - timeline.times[key];
        const Curve& curve =
            static_cast<std::size_t>(key) < timeline.curves.size() ? timeline.curves[key] : Curve();
        percent = curvePercent(curve, span > 0 ? (time - timeline.times[key]) / span : 1.0f);
    }
    std::vector<float>& deform = slot->deform;
    if (deform.size() != length) setupDeform(mesh, deform);
    for (std::size_t i = 0; i < length; ++i) {
        const float value = (*from)[i] + ((*to)[i] - (*from)[i]) * percent;
        deform[i] += (value - deform[i]) * alpha;
    }
}

void applyDrawOrder(const Timeline& timeline, Skeleton& skeleton, float time)
{
    const int key = keyAt(timeline, time);
    if (key < 0 || static_cast<std::size_t>(key) >= timeline.drawOrders.size()) return;
    const std::vector<int>& order = timeline.drawOrders[key];
    const auto& slots = skeleton.getSlots();
    std::vector<Slot*>& drawOrder = skeleton.getDrawOrder();
    if (order.empty()) {
        for (std::size_t i = 0; i < slots.size(); ++i)
            drawOrder[i] = slots[i].get();
        return;
    }
    if (order.size() != slots.size()) return;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] < 0 || static_cast<std::size_t>(order[i]) >= slots.size()) return;
    }
    for (std::size_t i = 0; i < order.size(); ++i)
        drawOrder[i] = slots[order[i]].get();
}

void collectEvents(const Timeline& timeline, float lastTime, float time, bool loop,
                   std::vector<const Event*>& events)
{
    const int keys = static_cast<int>(std::min(timeline.times.size(), timeline.events.size()));
    if (keys == 0) return;
    if (loop && lastTime > time) {
        // Wrapped: the keys after lastTime up to the end, then those from the start.
        collectEvents(timeline, lastTime, std::numeric_limits<float>::max(), false, events);
        lastTime = -1;
    }
    if (lastTime >= timeline.times[keys - 1] || time < timeline.times[0]) return;
    int key = lastTime < timeline.times[0] ? 0 : keyAt(timeline, lastTime) + 1;
    for (; key < keys && timeline.times[key] <= time; ++key)
        events.push_back(&timeline.events[key]);
}

void applyIkConstraint(const Timeline& timeline, Skeleton& skeleton, float time, float alpha)
{
    IkConstraint* ik = at(skeleton.getIkConstraints(), timeline.target);
    float v[5];
    if (!ik || !valuesAt(timeline, time, 5, v)) return;
    ik->mix += (v[0] - ik->mix) * alpha;
    // Bend direction, compress and stretch hold from their key.
    const float* held = &timeline.values[static_cast<std::size_t>(keyAt(timeline, time)) * 5];
    ik->bendDirection = held[2] < 0 ? -1 : 1;
    ik->compress = held[3] != 0;
    ik->stretch = held[4] != 0;
}

void applyPathConstraintTimeline(const Timeline& timeline, Skeleton& skeleton, float time, float alpha)
{
    PathConstraint* path = at(skeleton.getPathConstraints(), timeline.target);
    float v[2];
    if (!path || !valuesAt(timeline, time, valuesPerKey(timeline.type), v)) return;
    switch (timeline.type) {
    case TimelineType::PathPosition:
        path->position += (v[0] - path->position) * alpha;
        break;
    case TimelineType::PathSpacing:
        path->spacing += (v[0] - path->spacing) * alpha;
        break;
    case TimelineType::PathMix:
        path->rotateMix += (v[0] - path->rotateMix) * alpha;
        path->translateMix += (v[1] - path->translateMix) * alpha;
        break;
    default:
        break;
    }
}

void applyTransformConstraint(const Timeline& timeline, Skeleton& skeleton, float time, float alpha)
{
    TransformConstraint* tc = at(skeleton.getTransformConstraints(), timeline.target);
    float v[4];
    if (!tc || !valuesAt(timeline, time, 4, v)) return;
    tc->rotateMix += (v[0] - tc->rotateMix) * alpha;
    tc->translateMix += (v[1] - tc->translateMix) * alpha;
    tc->scaleMix += (v[2] - tc->scaleMix) * alpha;
    tc->shearMix += (v[3] - tc->shearMix) * alpha;
}

} // namespace

void applyAnimation(const Animation& animation, Skeleton& skeleton, float lastTime, float time, bool loop,
                    std::vector<const Event*>* events, float alpha)
{
    if (loop && animation.duration > 0) {
        time = std::fmod(time, animation.duration);
        if (lastTime > 0) lastTime = std::fmod(lastTime, animation.duration);
    }
    for (const Timeline& timeline : animation.timelines) {
        switch (timeline.type) {
        case TimelineType::Rotate:
        case TimelineType::Translate:
        case TimelineType::Scale:
        case TimelineType::Shear:
            applyBone(timeline, skeleton, time, alpha);
            break;
        case TimelineType::Attachment:
            applyAttachment(timeline, skeleton, time);
            break;
        case TimelineType::Color:
            applyColor(timeline, skeleton, time, alpha);
            break;
        case TimelineType::Deform:
            applyDeform(timeline, skeleton, time, alpha);
            break;
        case TimelineType::DrawOrder:
            applyDrawOrder(timeline, skeleton, time);
            break;
        case TimelineType::Event:
            if (events) collectEvents(timeline, lastTime, time, loop, *events);
            break;
        case TimelineType::IkConstraint:
            applyIkConstraint(timeline, skeleton, time, alpha);
            break;
        case TimelineType::TransformConstraint:
            applyTransformConstraint(timeline, skeleton, time, alpha);
            break;
        case TimelineType::TwoColor:
            applyTwoColor(timeline, skeleton, time, alpha);
            break;
        case TimelineType::PathPosition:
        case TimelineType::PathSpacing:
        case TimelineType::PathMix:
            applyPathConstraintTimeline(timeline, skeleton, time, alpha);
            break;
        }
    }
}

} // namespace spine
} // namespace fw
