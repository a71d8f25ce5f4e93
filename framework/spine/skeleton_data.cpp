// Lookups of the skeleton setup data and the skin's attachment table.
#include "framework/spine/skeleton_data.h"

#include <atomic>

namespace fw {
namespace spine {

namespace {

// Raised by the SkeletonData constructor and lowered by its destructor; atomic, so data built and
// destroyed on different threads keeps the count exact.
std::atomic<std::size_t> liveSkeletonData{0};

// Linear scan, exact and case-sensitive. The first match wins: in {"a", "b", "a"}, "a" gives 0,
// and an absent "c" gives -1.
template <typename Item> int indexByName(const std::vector<Item>& items, const std::string& name)
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

} // namespace

Attachment* Skin::getAttachment(int slotIndex, const std::string& name) const
{
    // The slot index is part of the key, so one name can stand for different attachments in
    // different slots.
    auto found = _attachments.find(std::make_pair(slotIndex, name));
    return found == _attachments.end() ? nullptr : found->second.get();
}

void Skin::setAttachment(int slotIndex, const std::string& name, std::shared_ptr<Attachment> attachment)
{
    // Adds the entry or replaces the one under the same key. A replaced attachment loses the
    // table's share, so a raw pointer from getAttachment may dangle afterwards.
    _attachments[std::make_pair(slotIndex, name)] = std::move(attachment);
}

SkeletonData::SkeletonData()
{
    ++liveSkeletonData;
}

SkeletonData::~SkeletonData()
{
    --liveSkeletonData;
}

std::size_t SkeletonData::getLiveCount()
{
    return liveSkeletonData;
}

int SkeletonData::findBoneIndex(const std::string& boneName) const
{
    return indexByName(bones, boneName);
}

int SkeletonData::findSlotIndex(const std::string& slotName) const
{
    return indexByName(slots, slotName);
}

int SkeletonData::findIkConstraintIndex(const std::string& constraintName) const
{
    return indexByName(ikConstraints, constraintName);
}

int SkeletonData::findTransformConstraintIndex(const std::string& constraintName) const
{
    return indexByName(transformConstraints, constraintName);
}

int SkeletonData::findPathConstraintIndex(const std::string& constraintName) const
{
    return indexByName(pathConstraints, constraintName);
}

Skin* SkeletonData::findSkin(const std::string& skinName) const
{
    // Skins are held through pointers, which indexByName's items[i].name cannot read, hence a
    // separate loop.
    for (const auto& skin : skins) {
        if (skin->name == skinName) return skin.get();
    }
    return nullptr;
}

const EventData* SkeletonData::findEvent(const std::string& eventName) const
{
    const int index = indexByName(events, eventName);
    // The pointer goes into the vector itself, so growing events can invalidate it.
    return index < 0 ? nullptr : &events[index];
}

const Animation* SkeletonData::findAnimation(const std::string& animationName) const
{
    const int index = indexByName(animations, animationName);
    return index < 0 ? nullptr : &animations[index];
}

} // namespace spine
} // namespace fw
