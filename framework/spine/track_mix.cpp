// The chain of a track's entries posed together; see track_mix.h for the rules.
#include "framework/spine/track_mix.h"

#include "framework/spine/animation_apply.h"
#include "framework/spine/animation_data.h"
#include "framework/spine/animation_state.h"

#include <algorithm>
#include <tuple>

namespace fw {
namespace spine {

// Poses one track from its chain of entries: each entry gets a weight, each of its timelines a
// role, and the animations are then applied oldest first. Roles depend on which animations drive
// the same property, answered from sorted lists cached per animation, which use this ordering.
// They are stored in the entries and reworked only when the version stamped there is stale, so
// chainChanged() has to follow every change to a chain. A chain of one needs neither weights nor
// roles.
bool TrackMixer::Property::operator<(const Property& other) const
{
    return std::tie(type, target, attachment) < std::tie(other.type, other.target, other.attachment);
}

bool TrackMixer::Property::operator==(const Property& other) const
{
    return type == other.type && target == other.target && attachment == other.attachment;
}

TrackMixer::Property TrackMixer::propertyOf(const Timeline& timeline)
{
    return {static_cast<int>(timeline.type), timeline.target, timeline.attachment};
}

// Built on first request and kept under the animation's address, so later changes to its timelines
// go unseen. Events drive no property and are left out; the sort is what allows the binary search
// in keys().
const std::vector<TrackMixer::Property>& TrackMixer::propertiesOf(const Animation* animation)
{
    auto found = _properties.find(animation);
    if (found != _properties.end()) return found->second;
    std::vector<Property>& properties = _properties[animation];
    for (const Timeline& timeline : animation->timelines) {
        if (timeline.type != TimelineType::Event) properties.push_back(propertyOf(timeline));
    }
    std::sort(properties.begin(), properties.end());
    return properties;
}

bool TrackMixer::keys(const Animation* animation, const Property& property)
{
    const std::vector<Property>& properties = propertiesOf(animation);
    return std::binary_search(properties.begin(), properties.end(), property);
}

void TrackMixer::assignRoles(const std::vector<TrackEntry*>& chain)
{
    for (std::size_t i = 0; i < chain.size(); ++i) {
        TrackEntry& entry = *chain[i];
        const std::vector<Timeline>& timelines = entry.animation->timelines;
        entry.mixOverSetup.assign(timelines.size(), 1);
        entry.mixFadeSpan.assign(timelines.size(), 0);
        entry.mixFades.assign(timelines.size(), 1.0f);
        entry.mixRolesVersion = _version;
        for (std::size_t t = 0; t < timelines.size(); ++t) {
            if (timelines[t].type == TimelineType::Event) continue;
            const Property property = propertyOf(timelines[t]);
            for (std::size_t older = 0; older < i; ++older) {
                if (keys(chain[older]->animation, property)) {
                    entry.mixOverSetup[t] = 0;
                    break;
                }
            }
            // Counts the newer entries directly after this one that do not key the property,
            // stopping at the first that does, since that one mixes over the pose by its own
            // weight. If only the first and third of three key it, the first has a span of 1.
            std::size_t span = 0;
            while (i + span + 1 < chain.size() && !keys(chain[i + span + 1]->animation, property))
                ++span;
            entry.mixFadeSpan[t] = static_cast<unsigned>(span);
        }
    }
}

float TrackMixer::poseTime(const TrackEntry& entry)
{
    return !entry.loop && entry.time > entry.endTime ? entry.endTime : entry.time;
}

std::size_t TrackMixer::apply(const std::vector<TrackEntry*>& chain, Skeleton& skeleton,
                              std::vector<const Event*>* events)
{
    // The chain must hold at least one entry, or this subtraction wraps round.
    const std::size_t newest = chain.size() - 1;
    if (newest == 0) {
        TrackEntry& entry = *chain[0];
        applyAnimation(*entry.animation, skeleton, entry.lastTime, poseTime(entry), entry.loop, events);
        return 0;
    }
    _weights.resize(chain.size());
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const TrackEntry& entry = *chain[i];
        // One call stamps the whole chain, so the entries after this one no longer trigger it.
        if (entry.mixRolesVersion != _version) assignRoles(chain);
        // A duration of zero or less counts as fully faded in, which also avoids dividing by it.
        _weights[i] =
            i == 0 || entry.mixDuration <= 0 ? 1.0f : std::min(1.0f, entry.mixTime / entry.mixDuration);
    }
    for (std::size_t i = 0; i < chain.size(); ++i) {
        TrackEntry& entry = *chain[i];
        AnimationMix mix;
        mix.alpha = _weights[i];
        mix.mixingOut = i != newest;
        mix.overSetup = entry.mixOverSetup.data();
        if (i != newest) {
            // With a span of 2 and newer weights of 0.5 and 0.25, the fade is 0.5 * 0.75 = 0.375;
            // a span of 0 leaves it at 1.
            for (std::size_t t = 0; t < entry.mixFades.size(); ++t) {
                float fade = 1.0f;
                for (unsigned j = 1; j <= entry.mixFadeSpan[t]; ++j)
                    fade *= 1.0f - _weights[i + j];
                entry.mixFades[t] = fade;
            }
            mix.fades = entry.mixFades.data();
        }
        const float time = poseTime(entry);
        applyAnimation(*entry.animation, skeleton, entry.lastTime, time, entry.loop,
                       i == newest ? events : nullptr, mix);
        if (i != newest) entry.lastTime = time;
    }
    std::size_t shown = newest;
    // Ends at 0 at the latest, as the oldest weighs 1. Weights of 1, 1 and 0.5 give position 1.
    while (shown > 0 && _weights[shown] < 1.0f)
        --shown;
    return shown;
}

} // namespace spine
} // namespace fw
