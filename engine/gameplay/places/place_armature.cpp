// Animations of an active place played by name on its armature and on the places that hang
// in its "Base" slot.
#include <deque>
#include <string>

#include "engine/core/nodes/vyk_node.h"
#include "engine/core/scene/content_creation_armature.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/characters/wait_actions.h"
#include "engine/gameplay/effects/vyk_armature.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/base/log.h"

namespace {

// Bits of the mask given to the play methods, free to be combined: 10 (2 + 8) reaches both the
// character and the child places. The place's own armature plays whatever the mask says.
constexpr uint32_t maskCharacter = 2;
constexpr uint32_t maskChildPlaces = 8;
constexpr int sequenceLoopMode = -1;
// The after-animation action that plays the swap name once a sequence is through: its tag and
// how long it waits at most, in seconds.
constexpr int swapAfterSequenceTag = 10005;
constexpr float swapAfterSequenceSeconds = 5.0f;

// Calls play for every other place hanging in the "Base" slot of place's base node.
template <typename Play> void forChildPlaces(vyk_ActivePlace& place, Play play)
{
    auto* engineNode = dynamic_cast<vyk_Node*>(place.baseNode);
    vyk_Node* slot = engineNode != nullptr ? engineNode->GetSlot(vyk_Node::SlotBase) : nullptr;
    if (slot == nullptr) return;
    // A copy of the list, so that play may add or remove children of the slot without upsetting
    // the loop.
    const fw::Vector<fw::Node*> children = slot->getChildren();
    for (fw::Node* child : children) {
        // Children that are not the base node of a place are skipped. Leaving out place itself
        // keeps a play call from recursing into itself.
        vyk_ActivePlace* childPlace = vykcom_GetActivePlaceOfNode(child);
        if (childPlace != nullptr && childPlace != &place) play(*childPlace);
    }
}

} // namespace

vyk_Armature* vyk_ActivePlace::GetArmature() const
{
    return dynamic_cast<vyk_Armature*>(armature);
}

// The result speaks for the place's own armature alone: it stays true without one, and what the
// character or the child places answer is not looked at.
bool vyk_ActivePlace::PlayAnim(const std::string& name, int loop, [[maybe_unused]] bool flag, uint32_t mask,
                               int onlyWhenIdle, int extra)
{
    bool played = true;
    if (vyk_Armature* own = GetArmature()) {
        played = vykcom_PlayArmatureAnimation(own, name, loop, 1.0f, onlyWhenIdle != 0, false, 0);
        if (!played) fw::log("Can't find Anim %s Place %s", name.c_str(), this->name);
    }
    // A failed play keeps the previous name, while a place without an armature still records the
    // new one.
    if (played && !name.empty()) lastAnimation = name;
    if ((mask & maskCharacter) != 0 && character != nullptr)
        character->PlayAnim(name, mask, loop, 1.0f, nullptr, onlyWhenIdle != 0, false, false, false, false);
    if ((mask & maskChildPlaces) != 0)
        forChildPlaces(*this, [&](vyk_ActivePlace& child) {
            child.PlayAnim(name, loop, mask != 0, static_cast<uint32_t>(onlyWhenIdle & 0xFF), extra, 0);
        });
    return played;
}

bool vyk_ActivePlace::PlayAnimByName(const char* text, int loop, bool flag, uint32_t mask, int onlyWhenIdle,
                                     int extra)
{
    // Building a std::string from a null pointer is undefined, so null becomes an empty name.
    return PlayAnim(text != nullptr ? text : "", loop, flag, mask, onlyWhenIdle, extra);
}

// Plays the first name and queues the rest behind it. names is changed: its first entry is gone
// once that animation has started, but it stays whole when the start fails or there is no
// armature. lastAnimation is not touched, and without an armature or names the result is true.
bool vyk_ActivePlace::PlayAnimSequence(std::deque<std::string>& names, bool thenSwap, uint32_t mask,
                                       int onlyWhenIdle, int extra)
{
    // Child places play the whole sequence, as given.
    const std::deque<std::string> sequence = names;
    bool played = true;
    vyk_Armature* own = GetArmature();
    if (own != nullptr && !names.empty()) {
        played = vykcom_PlayArmatureAnimation(own, names.front(), sequenceLoopMode, 1.0f, onlyWhenIdle != 0,
                                              false, 0);
        if (!played) {
            fw::log("Can't find Anim %s Place %s", names.front().c_str(), name);
        } else {
            // The first name must go before the loop, or it would be queued a second time.
            names.pop_front();
            // The call stands left of the &&, so a failure does not stop the queueing: with A, B,
            // C and B missing, C is still added and the result is false.
            for (const std::string& next : names)
                played = own->AddAnimationByName(next.c_str(), 0) && played;
            // Reached once the first animation has started, even if a later name could not be
            // queued.
            if (thenSwap && !animSwapName.empty())
                vykcom_RunAnimAfterArmatureAnimation(swapAfterSequenceTag, own, animSwapName,
                                                     swapAfterSequenceSeconds);
        }
    }
    if ((mask & maskChildPlaces) != 0)
        forChildPlaces(*this, [&](vyk_ActivePlace& child) {
            // The child removes the first name from the list it is given, so it gets its own copy;
            // sharing one would start the next child a name later.
            std::deque<std::string> copy = sequence;
            child.PlayAnimSequence(copy, mask != 0, static_cast<uint32_t>(onlyWhenIdle & 0xFF), extra, 0);
        });
    return played;
}
