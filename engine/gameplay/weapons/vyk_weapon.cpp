// vyk_Weapon: activation, shots and firing, the weapon's place in the tree and its queries.
#include "engine/gameplay/weapons/vyk_weapon.h"

#include <strings.h>
#include <utility>

#include "engine/core/data/number_readers.h"
#include "engine/core/nodes/node_types.h"
#include "engine/core/scene/content_creation_armature.h"
#include "engine/core/scene/engine_sound.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/actions/weapon_waits.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/effects/vyk_armature.h"
#include "engine/gameplay/weapons/vyk_bullet.h"
#include "framework/base/log.h"
#include "framework/runtime/director.h"

namespace {

// Drives a weapon from trigger to bullets. A shot passes TryShot, which checks the pause and then
// either plays the shot animation and leaves the firing to its event or its end, or calls Fire at
// once. Fire creates the bullets, adds them to the scene and launches them. The armature's event
// and the end of the wait share _pendingBullet, so a shot already fired by the event is not fired
// again by the wait. The bullet list holds plain pointers, so bullets must leave it when they die,
// and the weapon cuts its ties to them before it goes.
constexpr float smallValue = 0.00001f;

// The engine's clock: the one its frames are timed with, so that a pause of shots lasts as
// many seconds of play as the frames step through.
double frameClock()
{
    return fw::Director::getInstance()->getFrameClockTime();
}

// One clock serves all weapons. Being a static inside a function, it is built on first use and
// does not depend on the order of static initialisation.
std::function<double()>& shotClock()
{
    static std::function<double()> clock = frameClock;
    return clock;
}

bool sameText(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

} // namespace

// An empty function restores the frame clock, so the stored clock can be called without a check.
// The returned clock lets a caller put the former one back.
std::function<double()> vyk_Weapon::SetClock(std::function<double()> clock)
{
    if (!clock) clock = frameClock;
    return std::exchange(shotClock(), std::move(clock));
}

vyk_Weapon::vyk_Weapon() = default;

vyk_Weapon::~vyk_Weapon()
{
    releaseBullets();
}

// The list is emptied into a local before the loop, so a bullet that calls DetachBullet meanwhile
// cannot upset the iteration.
void vyk_Weapon::releaseBullets()
{
    std::vector<vyk_Bullet*> bullets;
    bullets.swap(_bullets);
    for (vyk_Bullet* bullet : bullets)
        bullet->DetachFromWeapon();
}

void vyk_Weapon::AttachBullet(vyk_Bullet* bullet)
{
    _bullets.push_back(bullet);
}

// A bullet that is not listed is ignored, for instance one that releaseBullets has already let go.
void vyk_Weapon::DetachBullet(vyk_Bullet* bullet)
{
    for (auto it = _bullets.begin(); it != _bullets.end(); ++it) {
        if (*it == bullet) {
            _bullets.erase(it);
            return;
        }
    }
}

// Takes the scale from _armatureScale, so that must be set before the call. An earlier armature
// goes first; if the new one can't be made, _armature stays null and later shots fire without an
// animation.
void vyk_Weapon::createArmature(const std::string& name)
{
    if (_armature) {
        _armature->removeFromParentAndCleanup(true);
        _armature = nullptr;
    }
    vyk_Armature* armature = vykcom_CreateArmature(_owner ? _owner->GetPlace() : nullptr, this, name);
    if (armature == nullptr) {
        fw::log("Can't create %s weapon body arm:%s", _weaponName.c_str(), name.c_str());
        return;
    }
    armature->setPosition(fw::Vec2::ZERO);
    armature->setAnchorPoint(fw::Vec2(0.5f, 0.5f));
    armature->setScaleX(_armatureScale.x);
    armature->setScaleY(_armatureScale.y);
    addChild(armature);
    _armature = armature;
}

fw::Node* vyk_Weapon::GetNode() const
{
    return const_cast<vyk_Weapon*>(this);
}

void vyk_Weapon::SetActive(bool on)
{
    SetActive(on, true);
}

void vyk_Weapon::SetActive(bool on, bool stopActions)
{
    setVisible(on);
    _active = on;
    // The wait is cancelled before the actions stop, so that putting the weapon away does not fire
    // it. With stopActions false the wait keeps running and may still fire.
    if (!on) {
        if (stopActions) {
            if (auto* wait = dynamic_cast<vyk_WeaponAnimWait*>(getActionByTag(ShotWaitTag))) wait->Cancel();
            stopAllActions();
        }
        if (_armature) vykcom_PlayArmatureAnimation(_armature, "", 0, 1.0f, false, false, 0);
    } else if (_armature && !_activateAnimation.empty()) {
        vykcom_PlayArmatureAnimation(_armature, _activateAnimation, 0, 1.0f, false, false, 0);
    }
}

// _currentKind starts at -1, so asking for the current kind gives null until one has been chosen
// or fired.
vyk_BulletKind* vyk_Weapon::GetBulletKind(int n)
{
    if (n == CurrentKind) n = _currentKind;
    return n >= 0 && n < vyk_BulletKind::Count ? &_kinds[n] : nullptr;
}

const vyk_BulletKind* vyk_Weapon::GetBulletKind(int n) const
{
    return const_cast<vyk_Weapon*>(this)->GetBulletKind(n);
}

// The cost of one whole shot: 3 bullets at 2.5 each give 7.5. Without a current kind it is 0.
float vyk_Weapon::GetBulletsCost() const
{
    const vyk_BulletKind* kind = GetBulletKind(CurrentKind);
    return kind ? static_cast<float>(kind->bulletsCount) * kind->bulletCost : 0.0f;
}

bool vyk_Weapon::SetCurrentKind(int kind)
{
    if (kind < 0 || kind >= vyk_BulletKind::Count) return false;
    _currentKind = kind;
    return true;
}

// The lowest matching index wins. Kinds without a name of their own carry kind 0's name, so that
// name selects kind 0.
bool vyk_Weapon::SelectBulletKind(const std::string& name)
{
    if (name.empty()) return false;
    for (int k = 0; k < vyk_BulletKind::Count; ++k) {
        if (sameText(_kinds[k].bulletName, name)) {
            _currentKind = k;
            return true;
        }
    }
    return false;
}

void vyk_Weapon::playShotSound(const vyk_BulletKind& kind, bool misfire)
{
    const std::string& sound = misfire ? kind.soundMisfire : kind.soundShot;
    if (!sound.empty()) vykcom_PlaySound(&_soundId, sound, false, kind.soundShotVolume * _volumeFactor);
}

vyk_ShotResult vyk_Weapon::TryShot(int n)
{
    if (n == CurrentKind) n = _currentKind;
    // Unlike GetBulletKind, an index out of range falls back to kind 0, also when no current kind
    // is set yet.
    if (n < 0 || n >= vyk_BulletKind::Count) n = 0;
    const vyk_BulletKind& kind = _kinds[n];
    // With a pause of 0.5 and a last shot at 10.0, a try at 10.3 is held back and one at 10.5 goes
    // on. The time is noted before the outcome is known, so a misfire starts a new pause too.
    if (kind.shotPauseTime > smallValue) {
        const double now = shotClock()();
        // The first shot is never held back, however early the monotonic clock reads.
        if (_hasShot && now - _lastShotTime < kind.shotPauseTime) return vyk_ShotResult::HeldBack;
        _hasShot = true;
        _lastShotTime = now;
    }
    if (!kind.shotAnim.empty() && _armature) {
        if (getActionByTag(ShotWaitTag)) {
            fw::log("Weapon %s call shot when previous not finish", _weaponName.c_str());
            if (kind.shotAnimWait) {
                playShotSound(kind, true);
                return vyk_ShotResult::Failed;
            }
        }
        // Cleared before the animation starts. A bullet left from an earlier shot would make
        // OnShotAnimDone believe this one had fired already.
        _pendingBullet = nullptr;
        if (vykcom_PlayArmatureAnimation(_armature, kind.shotAnim, 0, 1.0f, false, false, 0)) {
            if (_owner && _owner->GetPlace()) _owner->GetPlace()->ClearAnimName();
            vyk_WeaponAnimWait* wait = vyk_WeaponAnimWait::create(
                this, n, _armature,
                [this](fw::Action* action) {
                    return OnShotAnimDone(static_cast<vyk_WeaponAnimWait*>(action)->GetKind());
                },
                kind.shotAnimMaxWait);
            wait->setTag(ShotWaitTag);
            runAction(wait);
            return vyk_ShotResult::Made;
        }
    }
    // Reached without a shot animation or armature, or when the animation could not be played; the
    // shot is then made without waiting.
    _pendingBullet = Fire(n);
    return _pendingBullet != nullptr ? vyk_ShotResult::Made : vyk_ShotResult::Failed;
}

// Fires only if no armature event has produced a bullet since the animation began. If the event's
// Fire made none, this tries again.
bool vyk_Weapon::OnShotAnimDone(int kind)
{
    if (_pendingBullet == nullptr) _pendingBullet = Fire(kind);
    return true;
}

void vyk_Weapon::OnArmatureEvent(const char* text)
{
    if (text == nullptr) return;
    const std::string event(text);
    const std::size_t equals = event.find('=');
    // Without "=" the whole text is compared and kind 0 fires; "shot=3" fires kind 3. The fallback
    // of -1 lies outside the range that Fire accepts. Each event fires anew, so one animation can
    // shoot several times.
    if (strcasecmp(event.substr(0, equals).c_str(), "shot") != 0) return;
    const int kind =
        equals == std::string::npos ? 0 : vykcom_IntOr(event.substr(equals + 1), -1, "shot event");
    _pendingBullet = Fire(kind);
}

bool vyk_Weapon::IsShotFinished() const
{
    return const_cast<vyk_Weapon*>(this)->getActionByTag(ShotWaitTag) == nullptr;
}

// Knows nothing of the shot pause, which TryShot alone checks. The kind becomes the current one
// even when no bullet results.
vyk_Bullet* vyk_Weapon::Fire(int n)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene == nullptr || n < 0 || n >= vyk_BulletKind::Count) return nullptr;
    _currentKind = n;
    const vyk_BulletKind& kind = _kinds[n];
    if (kind.bulletsCount < 1) return nullptr;
    float angle = kind.muzzleAngleStart;
    vyk_Bullet* first = nullptr;
    for (int i = 0; i < kind.bulletsCount; ++i) {
        // A bullet that can't be made or added is skipped before the angle moves on, so the next
        // one takes its direction.
        vyk_Bullet* bullet = CreateBullet(this, n);
        if (bullet == nullptr) continue;
        bullet->SetVolumeFactor(_volumeFactor);
        if (!scene->AddNodeToLayer(bullet, scene->GetRootLayer(), kind.layerOrder)) continue;
        bullet->Start(angle);
        angle += kind.muzzleAngleStep;
        if (_owner) {
            if (_owner->GetPlace()) bullet->SetSkin(_owner->GetPlace()->materialName);
            bullet->SetTarget(_owner->GetTarget());
        }
        playShotSound(kind, false);
        if (first == nullptr) first = bullet;
    }
    return first;
}

// Leaving the parent comes last: the parent may hold the last reference, and no member may be
// touched after that.
void vyk_Weapon::Remove()
{
    releaseBullets();
    stopAllActions();
    _owner = nullptr;
    SetOwnerId(-1);
    if (getParent() && vykcom_GetCurrentScene()) removeFromParentAndCleanup(true);
}

void vyk_Weapon::Reparent(vyk_Character* character)
{
    if (vykcom_GetCurrentScene() == nullptr || character == nullptr || character == getParent()) return;
    _owner = character;
    SetOwnerId(character->GetPlace() ? character->GetPlace()->index : -1);
    // Bullets are added to the root layer with this order, so each kind follows the new owner's
    // depth.
    for (vyk_BulletKind& kind : _kinds)
        kind.layerOrder = character->getLocalZOrder();
    // Keeps the weapon alive between leaving the old parent and entering the new slot, when
    // nothing else may hold it.
    retain();
    if (getParent()) removeFromParentAndCleanup(true);
    character->AddChildToSlot(this, SlotBase, 0);
    release();
}

bool vyk_Weapon::PlayAnimation(const std::string& name, int loopMode, float timeScale, bool idle)
{
    if (_armature == nullptr || !isVisible()) return false;
    return vykcom_PlayArmatureAnimation(_armature, name, loopMode, timeScale, idle, false, 0);
}

bool vyk_Weapon::SetSkin(const std::string& name, bool temporary)
{
    return _armature != nullptr && _armature->SetSkin(name.c_str(), temporary);
}

vyk_Character* vyk_Weapon::FindTarget(const fw::Vec2& point) const
{
    return _owner ? _owner->FindNearestOpponent(&point) : nullptr;
}

fw::Vec2 vyk_Weapon::GetOwnerVelocity() const
{
    return _owner ? _owner->GetPhysicsVelocity() : fw::Vec2::ZERO;
}

// The root layer's own rotation is left out: a weapon at 10 degrees under a character at 30 gives
// 40. The sum counts only if the walk up meets the root layer.
float vyk_Weapon::GetSceneRotation() const
{
    const vyk_Scene* scene = vykcom_GetCurrentScene();
    const fw::Node* root = scene ? scene->GetRootLayer() : nullptr;
    if (root == nullptr) return 0.0f;
    float sum = 0.0f;
    for (const fw::Node* node = this; node != nullptr; node = node->getParent()) {
        if (node == root) return sum;
        sum += node->getRotation();
    }
    return 0.0f;
}
