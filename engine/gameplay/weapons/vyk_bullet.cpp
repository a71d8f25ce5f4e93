// vyk_Bullet: launch, homing, the view check and sounds, contacts, explosion and push.
#include "engine/gameplay/weapons/vyk_bullet.h"

#include <cmath>
#include <strings.h>

#include "engine/core/data/flag_mask.h"
#include "engine/core/data/geometry_utils.h"
#include "engine/core/data/number_readers.h"
#include "engine/core/data/random.h"
#include "engine/core/data/string_utils.h"
#include "engine/core/nodes/node_places.h"
#include "engine/core/nodes/node_search.h"
#include "engine/core/nodes/node_types.h"
#include "engine/core/nodes/scene_coordinates.h"
#include "engine/core/scene/content_creation_armature.h"
#include "engine/core/scene/content_physics.h"
#include "engine/core/scene/engine_sound.h"
#include "engine/core/scene/explosion_push.h"
#include "engine/core/scene/param_tables.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/actions/bullet_actions.h"
#include "engine/gameplay/actions/weapon_waits.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/effects/vyk_armature.h"
#include "engine/gameplay/params/place_param_handlers.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/weapons/vyk_weapon.h"
#include "framework/audio/audio_engine.h"
#include "framework/physics/physics_body.h"

namespace {

// Carries a bullet from its launch to its explosion or removal. Start takes position, scale and
// velocity from the weapon and the kind, starts the moving sound through the view check, and sets
// a timer and a flight action going. HandleContact plays the sounds, deals the damage and may
// explode or remove the bullet; Explode takes its body away and starts an animation, during or
// after which ApplyExplosion pushes the bodies around. The kind and weapon pointers are not owned
// and are cleared together by DetachFromWeapon, so code reached later has to test them. Nodes are
// removed through slots that become null, which tells the caller that the node is gone.
constexpr float smallValue = 0.00001f;
constexpr float degreesToRadians = 3.14159265358979f / 180.0f;
// The row of a place's Flags and the bits of the two flags a bullet reads.
constexpr int flagsRow = 5;
constexpr uint64_t flagBulletUnsens = 2;
constexpr uint64_t flagContactAsChar = 4;
// Kinds of nodes that lead to a place.
constexpr uint32_t placeKinds =
    vyk_NodeType::ActivePlace | vyk_NodeType::Character | vyk_NodeType::Weapon | vyk_NodeType::Bullet;
const char* const updateKey = "bulletupdate";

// Positive angles turn counterclockwise: (1, 0) turned by 90 degrees, given in radians, becomes
// (0, 1).
fw::Vec2 turned(const fw::Vec2& v, float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return fw::Vec2(v.x * c - v.y * s, v.x * s + v.y * c);
}

float signOf(float value)
{
    return value < 0.0f ? -1.0f : 1.0f;
}

// The flags are read from the parameter table at each call, so a changed row counts from the next
// contact on. Without a scene or a base node the flag reads as not set.
bool placeHasFlag(const vyk_ActivePlace& place, uint64_t flag)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene == nullptr || place.baseNode == nullptr) return false;
    const fw::Value value = vykcom_GetParamValue(&scene->GetAdjustMap(), flagsRow, place.baseNode);
    return (vykcom_FlagMaskFromText(value.asString(), vykcom_PlaceFlagNames()) & flag) != 0;
}

// Team texts both set and equal without regard to case.
bool sameTeam(const vyk_ActivePlace* a, const vyk_ActivePlace* b)
{
    return a && b && !a->team.empty() && !b->team.empty() &&
           strcasecmp(a->team.c_str(), b->team.c_str()) == 0;
}

// Explodes the bullet in slot, removing it when it has no explosion.
void explodeOrRemove(vyk_Bullet& bullet, fw::Node*& slot)
{
    // Explode also returns true for an explosion already begun, so a second contact leaves the
    // bullet to finish its animation.
    if (!bullet.Explode()) vyk_Bullet::RemoveBullet(slot);
}

fw::Vec2 scenePosition(const fw::Node* node)
{
    return vykcom_NodeToScenePositionAR(node, false, fw::Vec2::ZERO);
}

} // namespace

vyk_Bullet::~vyk_Bullet()
{
    // Only a looped sound has to be stopped, as it would play on without its bullet. An explosion
    // sound is left to play to its end.
    if (_loopSoundLooped && _loopSoundId != fw::experimental::AudioEngine::INVALID_AUDIO_ID)
        fw::experimental::AudioEngine::stop(_loopSoundId);
    if (_weapon) _weapon->DetachBullet(this);
    if (_target) _target->release();
}

const std::string& vyk_Bullet::getName() const
{
    static const std::string none;
    return _kind ? _kind->fullName : none;
}

// The kind record lives only as long as the weapon, so both pointers go together. From here on
// updates, sounds and contacts of this bullet return early.
void vyk_Bullet::DetachFromWeapon()
{
    _weapon = nullptr;
    _kind = nullptr;
    SetOwnerId(-1);
}

void vyk_Bullet::SetTarget(vyk_Character* target)
{
    // Retaining first matters when the new target is the old one: releasing first could destroy it
    // before it is stored again.
    if (target) target->retain();
    if (_target) _target->release();
    _target = target;
}

// The slot is cleared before the removal, so nothing reached from it finds the node there. The
// extra reference, given up by autorelease, keeps the bullet alive while its own methods are still
// on the call stack; the cleanup stops its actions and timer.
void vyk_Bullet::RemoveBullet(fw::Node*& slot)
{
    fw::Node* node = slot;
    slot = nullptr;
    if (node == nullptr) return;
    node->retain();
    node->removeFromParentAndCleanup(true);
    node->autorelease();
}

void vyk_Bullet::SetVelocity(const fw::Vec2& velocity)
{
    if (fw::PhysicsBody* body = getPhysicsBody()) vykcom_SetBodyVelocityClamped(body, velocity);
}

void vyk_Bullet::SetAngularVelocity(float velocity)
{
    if (fw::PhysicsBody* body = getPhysicsBody()) body->setAngularVelocity(velocity);
}

void vyk_Bullet::SetSkin(const std::string& name)
{
    if (_armature) _armature->SetSkin(name.c_str(), false);
}

// ---- Launch ----------------------------------------------------------------------------------

void vyk_Bullet::Start(float angle)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    // Without a weapon or a valid kind nothing is started: no velocity, timer or flight action.
    if (scene == nullptr || _weapon == nullptr || _kind == nullptr || _kindIndex < 0 ||
        _kindIndex >= vyk_BulletKind::Count)
        return;
    const vyk_BulletKind& kind = *_kind;
    // Has to precede the view check below, because UpdateMovingSound starts the looped moving
    // sound only in this state.
    _state = Flying;

    float variation = 0.0f;
    // One draw serves both axes and keeps the proportions: a variation of 0.2 and a draw of 5 add
    // 0.1 to each scale factor.
    if (kind.bulletScaleVar > smallValue)
        variation = kind.bulletScaleVar * static_cast<float>(vykcom_RandomInt(0, 10)) / 10.0f;
    // The weapon's sign carries over, so a weapon mirrored by a negative x scale fires mirrored
    // bullets.
    setScaleX(_weapon->getScaleX() * (kind.bulletScale.x + variation));
    setScaleY(_weapon->getScaleY() * (kind.bulletScale.y + variation));

    // Node rotation runs clockwise while turned runs counterclockwise, hence the minus: angle 30
    // on a weapon rotated by 15 gives -45 degrees, and a velocity of (100, 0) becomes about (70.7,
    // -70.7).
    const float turn = -(angle + _weapon->GetSceneRotation()) * degreesToRadians;
    const fw::Vec2 muzzleWorld = _weapon->convertToWorldSpaceAR(kind.muzzlePlace);
    // The bullet's parent may differ from the weapon's, so the muzzle goes through world space.
    const fw::Vec2 muzzle = getParent() ? getParent()->convertToNodeSpace(muzzleWorld) : muzzleWorld;
    setPosition(muzzle);

    // The scale is applied before any turn, so that mirroring acts on the weapon's own axes. The
    // kind's angle and the scatter follow, and the aim comes last.
    fw::Vec2 own(kind.startVelocity.x * _weapon->getScaleX(), kind.startVelocity.y * _weapon->getScaleY());
    own = turned(own, kind.startVelocityAngle * degreesToRadians);
    if (kind.scatter > smallValue) own = turned(own, vykutils_Random01() * kind.scatter * degreesToRadians);
    own = turned(own, turn);
    const fw::Vec2 ownerVelocity = _weapon->GetOwnerVelocity();
    fw::Vec2 ownerPart(ownerVelocity.x * kind.ownerSpeedCoeff.x, ownerVelocity.y * kind.ownerSpeedCoeff.y);
    // An owner moving against the shot does not slow it, axis by axis. With coefficients of 1, own
    // (300, 0) and owner (-80, 50) the x part is dropped, while y stays because the shot has no y
    // direction of its own: the result is (300, 50). Without this rule it would be (220, 50).
    if (kind.startVelocityOwnerSameDir) {
        if (std::fabs(own.x) > smallValue && signOf(own.x) != signOf(ownerPart.x)) ownerPart.x = 0.0f;
        if (std::fabs(own.y) > smallValue && signOf(own.y) != signOf(ownerPart.y)) ownerPart.y = 0.0f;
    }
    SetVelocity(own + ownerPart);
    SetAngularVelocity(kind.startRotation + vykutils_Random01() * kind.startRotationVar);
    // The push follows the bullet's own velocity, without the owner's part, so running does not
    // bend the muzzle blast.
    muzzleExpulsion(vykcom_WorldToScene(muzzleWorld), own);

    if (_armature && !kind.movingAnim.empty())
        _movingAnimPlaying =
            vykcom_PlayArmatureAnimation(_armature, kind.movingAnim, 0, 1.0f, false, false, 0);
    // The view check sets the sound's volume factor and starts the moving sound with it.
    CheckInView(1);
    // Once a second is enough for the target search, but it also means that homing corrects the
    // course in steps; in between the bullet flies as physics takes it.
    schedule([this](float dt) { Update(dt); }, 1.0f, updateKey);
    runAction(vyk_ActionBulletMove::create(this));
}

void vyk_Bullet::muzzleExpulsion(const fw::Vec2& muzzle, const fw::Vec2& ownVelocity)
{
    const vyk_BulletKind& kind = *_kind;
    // The damage alone switches the muzzle push on: a kind with an impulse but no damage pushes
    // nothing. A negative damage counts as set.
    if (std::fabs(kind.muzzleExpulsionLifeDamage) <= smallValue) return;
    fw::Size size = kind.muzzleExpulsionSize;
    // Only the width is tested, so a size of 0 by 50 becomes 2 by 2 as well.
    if (size.width < smallValue) size = fw::Size(2.0f, 2.0f);
    vykcom_ExplosionPush push;
    push.source = _weapon;
    push.damage = kind.muzzleExpulsionLifeDamage;
    push.strength = kind.muzzleExpulsionImpulse;
    push.relatedFactor = 1.0f;
    push.bias = ownVelocity.getNormalized();
    push.typeMask = 255;
    // The team is passed for each muzzle push with a placed owner, while ApplyExplosion passes it
    // only for kinds that spare the team.
    if (_weapon->GetOwner() && _weapon->GetOwner()->GetPlace())
        push.team = _weapon->GetOwner()->GetPlace()->team;
    vykcom_PushBodiesAround(_weapon, muzzle, size, vykcom_ExplosionPushShape, &push);
}

// ---- Flight ----------------------------------------------------------------------------------

void vyk_Bullet::Update(float)
{
    if (_kind == nullptr) return;
    // The target is kept up to date for kinds without homing too; only the steering depends on
    // selfHoming.
    updateTarget();
    if (_kind->selfHoming == 1) steerToTarget();
}

void vyk_Bullet::updateTarget()
{
    // A character that left its place is gone from the scene, whatever its life.
    if (_target && (_target->GetPlace() == nullptr || _target->GetLife() <= 0.0f)) SetTarget(nullptr);
    // A target dropped just above is replaced in the same call. When the search finds none, it is
    // repeated at the next update.
    if (_target == nullptr && _weapon) SetTarget(_weapon->FindTarget(scenePosition(this)));
}

// Replaces the whole velocity, so what gravity or the launch added is lost at each correction. A
// target 30 right and 40 up, at a homing velocity of 100, gives (60, 80). At the target's exact
// position there is no direction, and the velocity stays.
void vyk_Bullet::steerToTarget()
{
    if (_target == nullptr) return;
    fw::Vec2 direction = scenePosition(_target) - scenePosition(this);
    if (direction.x == 0.0f && direction.y == 0.0f) return;
    direction.normalize();
    SetVelocity(direction * _kind->selfHomingVelocity);
}

void vyk_Bullet::CheckInView(uint32_t flags)
{
    // Calls without bit 1 ask for something other than the view check and change nothing.
    if ((flags & 1) == 0 || _kind == nullptr) return;
    const fw::Vec2 position = scenePosition(this);
    if (_kind->soundDistanceSmooth) {
        _volumeFactor = vykcom_DistanceVolumeFactor(position, _soundDistance[2], _soundDistance[3]);
    } else {
        // A bullet out of view is muted and not stopped, so its sound is heard again once it comes
        // back into view.
        const bool visible = vykcom_IsRectVisible(position, _kind->bodySize, getAnchorPoint());
        _volumeFactor = visible ? 1.0f : 0.0f;
    }
    UpdateMovingSound();
}

void vyk_Bullet::UpdateMovingSound()
{
    if (_kind == nullptr) return;
    const float volume = _state == Flying ? _kind->soundMovingVolume : _kind->soundExplosionVolume;
    // An invalid id means that no sound was started. Once there is an id, later calls only set its
    // volume, so repeated view checks do not stack sounds.
    if (!_kind->soundMoving.empty() && _loopSoundId == fw::experimental::AudioEngine::INVALID_AUDIO_ID) {
        if (_state == Flying) {
            vykcom_PlaySound(&_loopSoundId, _kind->soundMoving, true, volume * _volumeFactor);
            _loopSoundLooped = true;
        } else if (!_kind->soundExplosion.empty()) {
            vykcom_PlaySound(&_loopSoundId, _kind->soundExplosion, false, volume * _volumeFactor);
            _loopSoundLooped = false;
        }
    } else if (_loopSoundId != fw::experimental::AudioEngine::INVALID_AUDIO_ID) {
        vykcom_SetSoundVolume(_loopSoundId, volume * _volumeFactor);
    }
    // The collision sound has its own id and volume, so it follows the view check independently of
    // the moving or explosion sound.
    if (_collisionSoundId != fw::experimental::AudioEngine::INVALID_AUDIO_ID)
        vykcom_SetSoundVolume(_collisionSoundId, _kind->soundCollisionVolume * _volumeFactor);
}

// ---- Contacts --------------------------------------------------------------------------------

void vyk_Bullet::playCollisionSound(const std::string& name)
{
    if (!name.empty())
        vykcom_PlaySound(&_collisionSoundId, name, false, _kind->soundCollisionVolume * _volumeFactor);
}

// The result tells whether the contact is solid: false lets the two bodies pass through each
// other. A missing node, kind or scene, or a call without goAhead, counts as solid and has no
// other effect.
bool vyk_Bullet::HandleContact(fw::Node*& ownSlot, fw::Node*& otherSlot, bool goAhead, float value)
{
    auto* bullet = dynamic_cast<vyk_Bullet*>(ownSlot);
    fw::Node* other = otherSlot;
    if (bullet == nullptr || other == nullptr || !goAhead || vykcom_GetCurrentScene() == nullptr) return true;
    const vyk_BulletKind* kind = bullet->_kind;
    if (kind == nullptr) return true;
    vyk_Weapon* weapon = bullet->_weapon;
    vyk_Character* owner = weapon ? weapon->GetOwner() : nullptr;
    vyk_ActivePlace* shooter = owner ? owner->GetPlace() : nullptr;

    // A value other than zero is the hit of an explosion, not a touch. It is added to the
    // solidity, so wear has to be negative: 30 hit by -40 leaves -10, and the finishing reactions
    // apply. Nodes related to the weapon do no wear.
    if (std::fabs(value) > smallValue) {
        if (weapon && vykcom_AreRelated(weapon, other)) return true;
        bullet->_solidity += value;
        switch (kind->contactExplosion) {
        case vykBulletContact_Explode:
            explodeOrRemove(*bullet, ownSlot);
            break;
        case vykBulletContact_ExplodeIfNoSolidity:
            if (bullet->_solidity <= 0.0f) explodeOrRemove(*bullet, ownSlot);
            break;
        case vykBulletContact_Finish:
            if (bullet->_solidity <= 0.0f) RemoveBullet(ownSlot);
            break;
        default:
            break;
        }
        return true;
    }

    // The other node is traced to the place it belongs to; a node that leads to none is solid and
    // gets no reaction.
    vyk_ActivePlace* otherPlace =
        vykcom_GetActivePlace(vykcom_GetActivePlaceIndex(other, placeKinds, nullptr));
    if (otherPlace == nullptr) return true;
    const uint32_t type = vykutils_GetNodeType(other);
    // Team protection needs an owner with a place. The branches below test it after the collision
    // sound, so a spared teammate is still heard being hit.
    const bool teamBlocks = kind->inTeamBulletContact == 0 && shooter && sameTeam(shooter, otherPlace);

    if ((type & vyk_NodeType::Character) || placeHasFlag(*otherPlace, flagContactAsChar)) {
        // A character the bullet spares lets it fly on; a place taken as one stays solid.
        const bool solidWhenSpared = (type & vyk_NodeType::Character) == 0;
        // The owner's own character and places insensitive to bullets are passed over before the
        // sound, so a shot leaving its owner makes no hit noise.
        if ((owner && otherPlace->character == owner) || placeHasFlag(*otherPlace, flagBulletUnsens))
            return solidWhenSpared;
        bullet->playCollisionSound(kind->soundCharCollision);
        if (teamBlocks) return solidWhenSpared;
        if (kind->lifeDamageContact != 0.0f) {
            if (vyk_Character* character = otherPlace->character) {
                float delta = kind->lifeDamageContact;
                // AdjustDamage may change delta through the pointer, so delta is passed on only
                // after this call. The returned value is added to the health: -10 takes 50 to 40,
                // and the count of lives is handed over unchanged.
                const float adjusted = character->AdjustDamage(&delta);
                character->SetLife(character->Life().count, character->Life().health + adjusted, delta,
                                   false);
            } else {
                // A place without a character gets here through its contact-as-character flag and
                // loses durability instead of life.
                otherPlace->ChangeDurability(kind->lifeDamageContact);
            }
        }
        // Only two reactions act here; with the others the bullet stays after its damage is dealt
        // and may deal it again at the next contact.
        if (kind->contactChar == vykBulletContact_Explode)
            explodeOrRemove(*bullet, ownSlot);
        else if (kind->contactChar == vykBulletContact_Finish)
            RemoveBullet(ownSlot);
    } else if (type & vyk_NodeType::Bullet) {
        auto* otherBullet = dynamic_cast<vyk_Bullet*>(other);
        // The bits come from the kind's index, so kinds at the same index of two different weapons
        // count as the same. This only selects the sound.
        const bool sameKind =
            otherBullet && otherBullet->_kind && (kind->sameKindMask & otherBullet->_kind->sameKindMask) != 0;
        bullet->playCollisionSound(sameKind ? kind->soundBulletSameKindCollision
                                            : kind->soundBulletCollision);
        // Bullets of one team or one owner fly through each other.
        if (teamBlocks) return false;
        if (weapon == nullptr) return true;
        vyk_Weapon* otherWeapon = otherBullet ? otherBullet->_weapon : nullptr;
        // Equal owners include none at all: bullets of two weapons that both lack an owner also
        // pass through each other.
        if (otherWeapon && otherWeapon->GetOwner() == owner) return false;
        switch (kind->contactBullet) {
        case vykBulletContact_Finish:
            RemoveBullet(ownSlot);
            break;
        case vykBulletContact_Explode:
            explodeOrRemove(*bullet, ownSlot);
            break;
        case vykBulletContact_RemoveAndFinish:
            // Both slots end up null, and a later call with either of them returns at its first
            // test, so the pair is not handled twice.
            RemoveBullet(otherSlot);
            RemoveBullet(ownSlot);
            break;
        case vykBulletContact_Remove:
            RemoveBullet(otherSlot);
            break;
        default:
            break;
        }
    } else if (type & vyk_NodeType::ActivePlace) {
        // Places stay solid for the bullets they let by, so that a falling bullet still lands.
        if (otherPlace == shooter || placeHasFlag(*otherPlace, flagBulletUnsens)) return true;
        bullet->playCollisionSound(kind->soundPlaceCollision);
        if (teamBlocks) return true;
        // The damage comes before the reaction, so a bullet that explodes here has already worn
        // the place and can wear it again through its explosion.
        if (kind->lifeDamageContact != 0.0f) otherPlace->ChangeDurability(kind->lifeDamageContact);
        if (kind->contactPlace == vykBulletContact_Explode)
            explodeOrRemove(*bullet, ownSlot);
        else if (kind->contactPlace == vykBulletContact_Finish)
            RemoveBullet(ownSlot);
    }
    return true;
}

// ---- Explosion -------------------------------------------------------------------------------

bool vyk_Bullet::Explode()
{
    // Several contacts can ask for the explosion; only the first one starts it.
    if (_explosionBegun) return true;
    _explosionBegun = true;
    _state = Exploding;
    SetVelocity(fw::Vec2::ZERO);
    // Without a body the bullet stays where it was hit and gets no more contacts while the
    // animation plays.
    vykcom_RemoveBodyOfNode(this);
    // The flight ends here without its stop, so its time limit cannot cut the explosion.
    stopActionByTag(FlightTag);
    startExplosionAnim();
    // False hands the bullet back to the caller for removal. The blast is tied to the animation,
    // so none is applied from here.
    if (!_explosionAnimPlaying) return false;
    runAction(vyk_ActionBulletExplosion::create(this));
    return true;
}

void vyk_Bullet::startExplosionAnim()
{
    if (_kind == nullptr) return;
    const vyk_BulletKind& kind = *_kind;
    if (_armature && !kind.explosionAnims.empty()) {
        const int count = static_cast<int>(kind.explosionAnims.size());
        const std::string& name =
            kind.explosionAnims[static_cast<std::size_t>(vykcom_RandomInt(0, count - 1))];
        // Reset before the animation starts, so that an event sent by it is not forgotten.
        _explosionApplied = false;
        _explosionAnimPlaying = vykcom_PlayArmatureAnimation(_armature, name, 0, 1.0f, false, false, 0);
    }
    if (_explosionAnimPlaying) {
        // The callback belongs to an action run by this bullet, so removing the bullet with
        // cleanup drops it as well. The time limit covers an animation whose end is not reported.
        vyk_BulletExplAnimWait* wait = vyk_BulletExplAnimWait::create(
            this, _armature, [this](fw::Action*) { return OnExplosionAnim(); }, ExplosionAnimMaxWait);
        wait->setTag(ExplosionWaitTag);
        runAction(wait);
    } else {
        setVisible(false);
    }
    if (!kind.soundExplosion.empty()) {
        vykcom_PlaySound(&_loopSoundId, kind.soundExplosion, false,
                         kind.soundExplosionVolume * _volumeFactor);
        // Marks the sound as one that may outlive the bullet, so the destructor does not cut it
        // off.
        _loopSoundLooped = false;
    }
}

bool vyk_Bullet::OnExplosionAnim()
{
    // Serves animations without a "damg" event: the blast comes at their end, with the kind's own
    // size. After an event it is skipped.
    if (!_explosionApplied) ApplyExplosion(fw::Size::ZERO);
    return true;
}

void vyk_Bullet::HandleArmatureEvent(const char* text)
{
    if (text == nullptr) return;
    std::deque<std::string> parts;
    // "damg=120,80" gives an area of 120 by 80. A bare "damg" gives a zero size, which
    // ApplyExplosion replaces by the kind's. Each such event applies a blast of its own, so one
    // animation can deal several.
    vykutils_SplitString(text, "=", parts, false);
    if (parts.empty() || strcasecmp(parts[0].c_str(), "damg") != 0) return;
    fw::Size size;
    if (parts.size() > 1) {
        std::deque<std::string> numbers;
        vykutils_SplitString(parts[1], ",", numbers, false);
        auto number = [&numbers](std::size_t i) {
            return i < numbers.size()
                       ? vykcom_FloatOr(numbers[i], 0.0f, "damg event", vykcom_NonNegativeFloat)
                       : 0.0f;
        };
        size = fw::Size(number(0), number(1));
    }
    ApplyExplosion(size);
    _explosionApplied = true;
}

void vyk_Bullet::ApplyExplosion(const fw::Size& size)
{
    // The weapon is the source of the push, so a bullet that outlived its weapon explodes without
    // effect.
    if (_kind == nullptr || _weapon == nullptr) return;
    const vyk_BulletKind& kind = *_kind;
    // The width alone decides: "damg=0,80" falls back to the kind's size, while "damg=120" is
    // taken with a height of 0.
    const fw::Size area = size.width != 0.0f ? size : kind.explosionSize;
    vykcom_ExplosionPush push;
    push.source = _weapon;
    push.damage = kind.lifeDamageExplode;
    push.strength = kind.explosionImpulse;
    push.relatedFactor = kind.explosionImpulseSelfCoeff;
    push.bias = kind.explosionDir;
    push.typeMask = static_cast<uint32_t>(kind.explosionImpulseMask);
    push.hasOrigin = true;
    push.origin = vykcom_NodeToScenePositionAR(this, true, fw::Vec2::ZERO);
    // The team stays empty unless the kind spares it, so by default the blast also reaches the
    // shooter's teammates.
    if (kind.explosionSparesTeam && _weapon->GetOwner() && _weapon->GetOwner()->GetPlace())
        push.team = _weapon->GetOwner()->GetPlace()->team;
    vykcom_PushBodiesAround(_weapon, scenePosition(this), area, vykcom_ExplosionPushShape, &push);
}
