// A character's poses and animation: loading a pose's armature, switching poses (also by the
// direction of movement) and playing animations on the poses, the attached armatures and the
// weapons.
//
// Head armatures: a pose text may name a head bone and a head armature, but the pose loads
// only its body; the bone request is logged and the head slot stays empty.
#include <algorithm>
#include <cmath>
#include <strings.h>

#include "engine/core/data/geometry_utils.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/characters/character_weapon.h"
#include "engine/gameplay/characters/pose_armature.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "framework/base/log.h"

namespace {

// Keeps a character's poses in fixed slots of body armatures, one of which, _curPose, is shown and
// receives the body animation. LoadPose fills a slot and hangs its node under the character;
// SetPose then moves visibility from one loaded body to another, and SetPoseForDirection picks the
// slot from a velocity. PlayAnim hands one animation name to the current body, the head slot, the
// attached armatures and the weapons as the mask selects, and stores the name in _lastAnimation
// for its same-name checks. A slot has to be loaded before SetPose can select it.
bool validPose(int i)
{
    return i >= 0 && i < vyk_Character::PoseCount;
}

// Sizes are compared first, so strcasecmp only runs on names of equal length that differ in some
// byte: "Run" and "RUN" match, while "Run" and "Run2" already fail on size.
bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && (a == b || strcasecmp(a.c_str(), b.c_str()) == 0);
}

// The part of text before the first sep, and the rest after it (empty without sep).
std::pair<std::string, std::string> splitOnce(const std::string& text, char sep, bool* found)
{
    // Later separators stay in the second part. For LoadPose "a;b=c" first gives "a" and "b=c",
    // then the split at '=' gives "b" and "c". The found flag tells "a;" from "a", which both
    // leave the rest empty.
    const std::size_t at = text.find(sep);
    *found = at != std::string::npos;
    if (!*found) return {text, std::string()};
    return {text.substr(0, at), text.substr(at + 1)};
}

} // namespace

// Fails without a scene, for a slot out of range, for an empty body name and when no armature can
// be made. The first three leave the slot as it was; the last comes after the old body was
// dropped, so the slot is then empty.
bool vyk_Character::LoadPose(const std::string& text, int i)
{
    if (vykcom_GetCurrentScene() == nullptr || !validPose(i)) return false;
    bool hasHead = false;
    const auto [bodyName, headPart] = splitOnce(text, ';', &hasHead);
    std::string boneName;
    std::string headName;
    if (hasHead) {
        bool hasBone = false;
        const auto pieces = splitOnce(headPart, '=', &hasBone);
        if (hasBone) {
            boneName = pieces.first;
            headName = pieces.second;
        } else {
            fw::log("Can't find head bone in armature %s", bodyName.c_str());
        }
    }
    if (bodyName.empty()) return false;

    // The old node leaves the tree before the reset, because it is reached through the armature
    // that the reset destroys.
    if (_bodies[i]) {
        _bodies[i]->GetNode()->removeFromParent();
        _bodies[i].reset();
    }
    std::unique_ptr<vyk_PoseArmature> body = vykcom_MakePoseArmature(_place, bodyName);
    if (!body) return false;
    body->MixAllAnimations();
    fw::Node* node = body->GetNode();
    node->setPosition(fw::Vec2::ZERO);
    AddChildToSlot(node, SlotClipper, 0);
    // While no pose is current, the first one to load becomes current and visible. Later poses
    // load hidden, unless they reload the current slot: loading 2 and then 0 leaves 2 shown.
    if (_curPose == -1) _curPose = i;
    node->setVisible(i == _curPose);
    _bodies[i] = std::move(body);

    if (!boneName.empty() && !headName.empty())
        fw::log("Can't find bone %s in pose %s", boneName.c_str(), bodyName.c_str());

    const fw::Vec2 anchor = _place ? _place->GetAnchorPoint() : fw::Vec2(0.5f, 0.5f);
    SetAnchorPoint(anchor.x, anchor.y);

    // Width and height only grow, each on its own, so the size covers the largest pose loaded.
    // From a zero size at scale 1, a pose of 100 x 80 followed by one of 60 x 120 gives 100 x 120.
    // The length is the diagonal of that box, so it is worked out after both.
    const fw::Size content = node->getContentSize();
    _size.width = std::max(_size.width, content.width * getScaleX());
    _size.height = std::max(_size.height, content.height * getScaleY());
    _sizeLength = std::sqrt(_size.width * _size.width + _size.height * _size.height);
    updateDemeanorThresholds();
    return true;
}

// The number -1 is refused silently, other numbers out of range are logged, and an empty slot is
// refused with the current pose kept. Asking for the pose already shown succeeds and only
// reapplies the weapon scale.
bool vyk_Character::SetPose(int i, bool stopOld)
{
    if (i == -1) return false;
    if (!validPose(i)) {
        fw::log("Character Setpose %s cannot set pose %d", GetName().c_str(), i);
        return false;
    }
    vyk_PoseArmature* next = _bodies[i].get();
    if (next == nullptr) return false;
    vyk_PoseArmature* current = GetCurPoseArmature();
    if (next != current) {
        if (current) {
            current->GetNode()->setVisible(false);
            // The outgoing body loses its event callbacks at every switch, but its tracks only
            // with stopOld.
            if (stopOld) current->ClearTracks();
            current->ClearEventCallbacks();
        }
        next->GetNode()->setVisible(true);
        _curPose = i;
    }
    applyWeaponScale();
    return true;
}

int vyk_Character::SetPoseForDirection(const fw::Vec2& velocity, bool stopOld)
{
    // A divisor of 0 counts as 1 to avoid dividing by zero. Both components are divided alike, so
    // (30, 40) with divisor 10 becomes (3, 4): shorter, but with the same heading.
    const float divisor = static_cast<float>(_directionDivisor != 0 ? _directionDivisor : 1);
    const fw::Vec2 scaled(velocity.x / divisor, velocity.y / divisor);
    const int direction = vykcom_DirectionTo(fw::Vec2::ZERO, scaled, _compassMode, _curPose);
    // The result is a pose number only when a switch took place. No direction, the pose already
    // shown and a refused SetPose all answer -1.
    if (direction == -1 || direction == _curPose) return -1;
    return SetPose(direction, stopOld) ? direction : -1;
}

bool vyk_Character::FindBoneInPose(int, const std::string&) const
{
    // Poses carry no bone attachments (see the head armatures above), so no bone is found.
    return false;
}

vyk_PoseArmature* vyk_Character::GetCurPoseArmature() const
{
    return validPose(_curPose) ? _bodies[_curPose].get() : nullptr;
}

vyk_PoseArmature* vyk_Character::GetPoseArmature(int i, int layer) const
{
    if (!validPose(i)) return nullptr;
    return layer == LayerHead ? _heads[i].get() : _bodies[i].get();
}

// Counts up to the first empty slot: with 0, 1 and 3 loaded the answer is 2. A loop below this
// count can therefore use each body without a null test.
int vyk_Character::GetPoseCount() const
{
    int count = 0;
    while (count < PoseCount && _bodies[count])
        ++count;
    return count;
}

bool vyk_Character::OwnsArmature(const vyk_PoseArmature* armature) const
{
    // Null has to leave early, because an empty slot also yields null and would match. After that
    // only addresses are compared and the armature is not read. Armatures given to AttachArmature
    // do not count as owned here.
    if (armature == nullptr) return false;
    for (int i = 0; i < PoseCount; ++i)
        if (_bodies[i].get() == armature || _heads[i].get() == armature) return true;
    return false;
}

bool vyk_Character::OwnsArmatureNode(const fw::Node* node) const
{
    if (node == nullptr) return false;
    for (int i = 0; i < PoseCount; ++i) {
        if (_bodies[i] && _bodies[i]->GetNode() == node) return true;
        if (_heads[i] && _heads[i]->GetNode() == node) return true;
    }
    return false;
}

bool vyk_Character::SetSkin(const std::string& name, bool temporary)
{
    for (int i = 0; i < GetPoseCount(); ++i) {
        _bodies[i]->SetSkin(name, temporary);
        if (_heads[i]) _heads[i]->SetSkin(name, temporary);
    }
    for (const auto& entry : _weapons)
        if (entry.second.weapon) entry.second.weapon->SetSkin(name, temporary);
    for (const auto& armature : _attached)
        armature->SetSkin(name, temporary);
    return true;
}

void vyk_Character::AttachArmature(std::unique_ptr<vyk_PoseArmature> armature)
{
    if (armature) _attached.push_back(std::move(armature));
}

void vyk_Character::SetPoseChangeEpisode(int i, int j, const std::string& text)
{
    if (!validPose(i) || !validPose(j)) return;
    // The table is a flattened square with i as row and j as column, so the change from 2 to 3
    // sits at 2 * PoseCount + 3 and is separate from the change from 3 to 2.
    std::unique_ptr<vykcom_DooEpisode>& episode = _poseChangeEpisodes[i * PoseCount + j];
    // An episode already set is cleared and refilled in place, so a pointer to it from
    // GetPoseChangeEpisode stays valid while its contents change.
    if (episode)
        episode->Clear();
    else
        episode = std::make_unique<vykcom_DooEpisode>();
    vykcom_ParseEpisodeText(*episode, text);
}

const vykcom_DooEpisode* vyk_Character::GetPoseChangeEpisode(int i, int j) const
{
    if (!validPose(i) || !validPose(j)) return nullptr;
    // An episode never set is empty; one shared empty episode answers for all of them.
    static const vykcom_DooEpisode noEpisode;
    const vykcom_DooEpisode* episode = _poseChangeEpisodes[i * PoseCount + j].get();
    return episode ? episode : &noEpisode;
}

bool vyk_Character::PlayAnim(const char* name, uint32_t mask, int loopMode, float timeScale,
                             vyk_PoseArmature** played, bool onlyWhenIdle, bool force, bool skipIfSame,
                             bool returnIfSame, bool makeVisible)
{
    return PlayAnim(std::string(name ? name : ""), mask, loopMode, timeScale, played, onlyWhenIdle, force,
                    skipIfSame, returnIfSame, makeVisible);
}

// Every path returns true, also for a locked character or an armature that refuses, so a caller
// that must know what started passes played.
bool vyk_Character::PlayAnim(const std::string& name, uint32_t mask, int loopMode, float timeScale,
                             vyk_PoseArmature** played, bool onlyWhenIdle, bool force, bool skipIfSame,
                             bool returnIfSame, bool makeVisible)
{
    if (name.empty() || (_lockWord >= 1 && !force)) return true;
    // A name only counts as the same when skipIfSame is set, so returnIfSame has no effect alone.
    // Without returnIfSame a repeated name skips the body, attached armatures and weapons, and
    // only the head can still start.
    const bool same = skipIfSame && !_lastAnimation.empty() && sameIgnoringCase(name, _lastAnimation);
    if (returnIfSame && same) return true;
    const bool idle = same || onlyWhenIdle;
    vyk_PoseArmature* playedNow = nullptr;

    if (validPose(_curPose)) {
        if (mask & AnimBody) {
            vyk_PoseArmature* body = _bodies[_curPose].get();
            if (body == nullptr)
                fw::log("Character %s pose %d == NULL", GetName().c_str(), _curPose);
            else if (!same &&
                     body->PlayAnimation(name, loopMode, timeScale, idle, makeVisible, force ? 1 : 0))
                playedNow = body;
        }
        // A head that is playing is left alone even with force. When both body and head start, the
        // head is the one reported, being assigned last.
        if (mask & AnimHead) {
            vyk_PoseArmature* head = _heads[_curPose].get();
            if (head && !head->IsPlaying() && head->PlayAnimation(name, loopMode, timeScale, idle, false, 0))
                playedNow = head;
        }
    }
    if (!same) {
        // Attached armatures and weapons get loop mode 0 and time scale 1, whatever the caller
        // asked for the body.
        if (mask & AnimAttached)
            for (const auto& armature : _attached)
                armature->PlayAnimation(name, 0, 1.0f, idle, false, 0);
        if (mask & AnimWeapons)
            for (const auto& entry : _weapons)
                if (entry.second.weapon) entry.second.weapon->PlayAnimation(name, 0, 1.0f, idle);
    }
    // Only a null pointer is filled in, so the caller must initialise it. Reusing it over several
    // calls keeps the first armature that started.
    if (played && *played == nullptr) *played = playedNow;
    _lastAnimation = name;
    refreshIdleUpToDate();
    return true;
}

bool vyk_Character::PlayAnimByName(const std::string& name, uint32_t mask, float timeScale)
{
    return PlayAnim(name, mask, 0, timeScale, nullptr, false, false, false, false, false);
}

bool vyk_Character::PlayAnimAndWait(const std::string& name)
{
    // The other parts start first, with the body bit masked out so that the body is started only
    // once, by PlayAndWait below. Without a body there is nothing to wait for and the answer is
    // true.
    PlayAnim(name, AnimAll & ~AnimBody, 0, 1.0f, nullptr, false, false, false, false, false);
    vyk_PoseArmature* body = GetCurPoseArmature();
    return body == nullptr || body->PlayAndWait(name);
}
