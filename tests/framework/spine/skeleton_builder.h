// Builds small skeleton data in code for pose and state tests: bones, slots, attachments and
// animations with exactly the numbers a test needs.
#pragma once

#include "framework/spine/skeleton_data.h"

#include <memory>
#include <string>
#include <vector>

namespace fwtest {

// Assembles a skeleton piece by piece in one shared data object, which build() hands out. The
// adders append an element, fill in its basic fields and return a reference to the stored element,
// so a test can set the remaining fields in place. Bones, slots, animations, timelines and events
// are stored by value, so finish with a returned reference before adding another of the same kind,
// since a growing list may move its elements. Parents and slots are given as indexes, which follow
// the order of the calls.
class SkeletonBuilder
{
public:
    SkeletonBuilder() : _data(std::make_shared<fw::spine::SkeletonData>()) {}

    fw::spine::BoneData& bone(const std::string& name, int parent = -1)
    {
        fw::spine::BoneData bone;
        // The size before the push is the place the bone will take, so the first bone gets index 0
        // and index and position stay equal.
        bone.index = static_cast<int>(_data->bones.size());
        bone.name = name;
        bone.parent = parent;
        _data->bones.push_back(bone);
        return _data->bones.back();
    }

    fw::spine::SlotData& slot(const std::string& name, int bone, const std::string& attachment = "")
    {
        fw::spine::SlotData slot;
        slot.index = static_cast<int>(_data->slots.size());
        slot.name = name;
        slot.bone = bone;
        slot.attachmentName = attachment;
        _data->slots.push_back(slot);
        return _data->slots.back();
    }

    // The named skin, made on first use; "default" becomes the default skin.
    fw::spine::Skin& skin(const std::string& name)
    {
        // Looking first lets repeated attach() calls with one skin name fill the same skin instead
        // of adding duplicates.
        if (fw::spine::Skin* found = _data->findSkin(name)) return *found;
        auto skin = std::make_shared<fw::spine::Skin>();
        skin->name = name;
        _data->skins.push_back(skin);
        // This is a plain pointer; the shared pointer in the skins list keeps the skin alive.
        if (name == "default") _data->defaultSkin = skin.get();
        return *skin;
    }

    template <typename T> T& attach(const std::string& skinName, int slot, const std::string& name)
    {
        auto attachment = std::make_shared<T>();
        attachment->name = name;
        T& result = *attachment;
        skin(skinName).setAttachment(slot, name, attachment);
        return result;
    }

    fw::spine::Animation& animation(const std::string& name, float duration)
    {
        fw::spine::Animation animation;
        animation.name = name;
        animation.duration = duration;
        _data->animations.push_back(animation);
        return _data->animations.back();
    }

    static fw::spine::Timeline& timeline(fw::spine::Animation& animation, fw::spine::TimelineType type,
                                         int target, std::vector<float> times, std::vector<float> values)
    {
        fw::spine::Timeline timeline;
        timeline.type = type;
        timeline.target = target;
        timeline.times = std::move(times);
        timeline.values = std::move(values);
        // Must read the size from the timeline's own list, as the parameter has been moved from by
        // now. Each key gets a default curve; a test that wants another one sets it on the
        // returned timeline.
        timeline.curves.resize(timeline.times.size());
        animation.timelines.push_back(timeline);
        return animation.timelines.back();
    }

    fw::spine::EventData& event(const std::string& name, int intValue = 0,
                                const std::string& stringValue = "")
    {
        fw::spine::EventData event;
        event.name = name;
        event.intValue = intValue;
        event.stringValue = stringValue;
        _data->events.push_back(event);
        return _data->events.back();
    }

    // Call once every event is declared (events point into the data's list).
    static void eventKeys(fw::spine::Animation& animation,
                          const std::vector<std::pair<float, const fw::spine::EventData*>>& keys)
    {
        fw::spine::Timeline timeline;
        timeline.type = fw::spine::TimelineType::Event;
        for (const auto& key : keys) {
            fw::spine::Event event;
            // The key's event pointer is dereferenced just below, so it must not be null.
            event.data = key.second;
            event.time = key.first;
            event.intValue = key.second->intValue;
            event.stringValue = key.second->stringValue;
            timeline.times.push_back(key.first);
            timeline.events.push_back(event);
        }
        animation.timelines.push_back(timeline);
    }

    // Returns the builder's own object, not a copy: later calls on the builder still change it.
    std::shared_ptr<fw::spine::SkeletonData> build() { return _data; }

private:
    std::shared_ptr<fw::spine::SkeletonData> _data;
};

} // namespace fwtest
