// vyk_Weapon::CreateBullet: a bullet node of one kind with its armature or sprite, its
// dynamic body, opacity and tint.
#include "engine/core/nodes/node_types.h"
#include "engine/core/scene/content_creation.h"
#include "engine/core/scene/content_creation_armature.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/effects/vyk_armature.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/weapons/vyk_bullet.h"
#include "engine/gameplay/weapons/vyk_weapon.h"
#include "framework/base/log.h"
#include "framework/physics/physics_body.h"
#include "framework/scene/sprite.h"

namespace {

// Builds a bullet ready to be launched. CreateBullet checks the weapon and kind index, then
// initBullet copies the starting values from the kind, attaches the bullet to its weapon, and
// makes the look and then the body. The weapon and kind must be set before those two steps, which
// read them. A look that can't be loaded makes the whole creation fail, while a bullet without a
// body is still returned. Opacity and tint come last, as they are also applied to the armature and
// sprite.
constexpr float velocityLimit = 3000.0f;
constexpr float angularVelocityLimit = 300.0f;

} // namespace

vyk_Bullet* vyk_Weapon::CreateBullet(vyk_Weapon* weapon, int kind)
{
    if (weapon == nullptr || kind < 0 || kind >= vyk_BulletKind::Count) return nullptr;
    auto* bullet = new vyk_Bullet();
    if (!bullet->init() || !bullet->initBullet(weapon, kind)) {
        delete bullet;
        return nullptr;
    }
    // The caller gets an autoreleased node and must add it to a parent or retain it to keep it.
    bullet->autorelease();
    return bullet;
}

bool vyk_Bullet::initBullet(vyk_Weapon* weapon, int kind)
{
    setUserData(vyk_BulletUserData::SharedTag());
    SetViewCheckMode(2);
    _weapon = weapon;
    _kind = weapon->GetBulletKind(kind);
    _kindIndex = kind;
    _solidity = _kind->solidityHealth;
    _contactPauseLeft = _kind->physShotPause;
    _contactsSuspended = false;
    _volumeFactor = 1.0f;
    const float scale = vykcom_GetActivePlaceGlobalScale();
    // The first pair keeps the kind's own distances and the second has them scaled: an Rmax of 400
    // at a place scale of 0.5 gives 400 in slot 0 and 200 in slot 2.
    _soundDistance[0] = _kind->soundDistanceRmax;
    _soundDistance[1] = _kind->soundDistanceRcut;
    _soundDistance[2] = _kind->soundDistanceRmax * scale;
    _soundDistance[3] = _kind->soundDistanceRcut * scale;
    SetOwnerId(weapon->GetOwnerId());
    weapon->AttachBullet(this);
    if (!createLook()) return false;
    createBody();
    // 255 is fully opaque, so there is nothing to set.
    if (_kind->opacity < 255) {
        setOpacity(_kind->opacity);
        if (_armature) _armature->setOpacity(_kind->opacity);
        if (_sprite) _sprite->setOpacity(_kind->opacity);
    }
    if (_kind->tint != fw::Color3B::WHITE) {
        setColor(_kind->tint);
        if (_armature) _armature->setColor(_kind->tint);
        if (_sprite) _sprite->setColor(_kind->tint);
    }
    return true;
}

// A kind may name an armature, a sprite, both or neither. An empty name is skipped, so with
// neither this still succeeds; only a named look that fails to load returns false.
bool vyk_Bullet::createLook()
{
    const vyk_BulletKind& kind = *_kind;
    if (!kind.bulletArmature.empty()) {
        vyk_ActivePlace* owner = _weapon->GetOwner() ? _weapon->GetOwner()->GetPlace() : nullptr;
        _armature = vykcom_CreateArmature(owner, this, kind.bulletArmature);
        if (_armature == nullptr) {
            fw::log("Can't load armature bullet %s of weapon file %s", kind.bulletArmature.c_str(),
                    _weapon->GetName().c_str());
            return false;
        }
        addChild(_armature);
        // The callback holds a bare pointer, so the armature must not raise events once the bullet
        // is gone.
        vyk_Bullet* self = this;
        _armature->eventCallback = [self](vyk_ActivePlace*, void*, const char* text) {
            self->HandleArmatureEvent(text);
            return 0;
        };
    }
    if (!kind.bulletSprite.empty()) {
        _sprite = vykcom_CreateSprite(kind.bulletSprite.c_str());
        if (_sprite == nullptr) {
            fw::log("Cannot load sprite bullet %s of weapon file %s", kind.bulletSprite.c_str(),
                    _weapon->GetName().c_str());
            return false;
        }
        addChild(_sprite);
    }
    return true;
}

void vyk_Bullet::createBody()
{
    const vyk_BulletKind& kind = *_kind;
    const fw::PhysicsMaterial material(kind.density, kind.restitution, kind.friction);
    fw::PhysicsBody* body = nullptr;
    switch (kind.bodyType) {
    case vykBulletBody_Box:
        body = fw::PhysicsBody::createBox(kind.bodySize, material, kind.bodyOffset);
        break;
    case vykBulletBody_Circle:
        // The width is the diameter and the height is ignored: a width of 12 gives a radius of 6.
        body = fw::PhysicsBody::createCircle(kind.bodySize.width / 2.0f, material, kind.bodyOffset);
        break;
    case vykBulletBody_Point:
        body = fw::PhysicsBody::createBox(fw::Size(1.0f, 1.0f), material, kind.bodyOffset);
        break;
    default:
        // Other types leave the bullet without a body, and the flight action's mask changes then
        // do nothing.
        return;
    }
    if (body == nullptr) return;
    body->setCategoryBitmask(static_cast<uint32_t>(kind.categoryBitmask));
    // The flight action may zero this mask and the collision mask for the contact pause, and later
    // restores both from the same kind fields.
    body->setContactTestBitmask(static_cast<uint32_t>(kind.contactBitmask));
    body->setCollisionBitmask(static_cast<uint32_t>(kind.collisionBitmask));
    body->setRotationEnable(kind.rotationEnabled);
    body->setGravityEnable(kind.gravityEnabled);
    body->setAngularDamping(kind.angularDamping);
    body->setLinearDamping(kind.linearDamping);
    body->setVelocityLimit(velocityLimit);
    body->setAngularVelocityLimit(angularVelocityLimit);
    body->setDynamic(true);
    setPhysicsBody(body);
}
