// Mixing the entries of one track. The newest entry fades in over what it replaced, which may
// itself still be fading in over an older one, so a track poses the skeleton with a chain of
// entries, oldest first. Each entry's weight is how far its own fade has come (the oldest
// counts in full). A property is mixed over its setup value by the oldest entry that keys it
// and over the pose by the later ones, each by its weight; every newer entry that does not key
// it pulls it back toward the setup value by that entry's weight. So a property keyed only by
// an old animation returns to setup as the new one fades in, one keyed only by the new
// animation fades in from setup, and both move linearly with the fade, whatever the frame rate.
#pragma once

#include <map>
#include <vector>

namespace fw {
namespace spine {

struct Animation;
struct Event;
struct Timeline;
struct TrackEntry;
class Skeleton;

class TrackMixer
{
public:
    // Poses the skeleton with a track's chain (oldest first); the events the newest entry
    // passes over are appended to `events` when given. Returns the position in the chain of the
    // newest entry that has fully faded in: the entries before it no longer show.
    std::size_t apply(const std::vector<TrackEntry*>& chain, Skeleton& skeleton,
                      std::vector<const Event*>* events);
    // A chain changed (an entry joined or left): the timelines' roles are worked out again.
    void chainChanged() { ++_version; }

    // The time an entry poses at: a finished animation that does not loop holds its end.
    static float poseTime(const TrackEntry& entry);

private:
    // What a timeline drives; two timelines that drive the same thing share a key.
    struct Property
    {
        int type;
        int target;
        const void* attachment;
        bool operator<(const Property& other) const;
        bool operator==(const Property& other) const;
    };
    static Property propertyOf(const Timeline& timeline);
    const std::vector<Property>& propertiesOf(const Animation* animation);
    bool keys(const Animation* animation, const Property& property);
    void assignRoles(const std::vector<TrackEntry*>& chain);

    std::map<const Animation*, std::vector<Property>> _properties;
    unsigned _version = 1;
    std::vector<float> _weights;
};

} // namespace spine
} // namespace fw
