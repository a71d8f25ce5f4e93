// vyk_BulletKind: one of the 16 bullet kinds of a weapon, as a weapon file describes it: the
// shot (count, cost, pause, animation, sounds), the bullet's look and physics body, its launch
// (velocity, muzzle, scatter, rotation), its flight and explosion times, its contact
// reactions, damage and explosion push, and its sounds. The weapon file reader fills it; a
// bullet points at the record of its kind for as long as its weapon exists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/base/color.h"
#include "framework/base/geometry.h"

// What a bullet does after a contact with a kind of target.
enum vyk_BulletContactReaction : int32_t {
    vykBulletContact_None = 0,
    vykBulletContact_Explode = 1,
    vykBulletContact_ExplodeIfNoSolidity = 2,
    vykBulletContact_Finish = 3,
    vykBulletContact_RemoveAndFinish = 4,
    vykBulletContact_Remove = 5,
};

// The body shapes of a bullet.
enum vyk_BulletBodyType : int32_t {
    vykBulletBody_Box = 0,
    vykBulletBody_Circle = 1,
    vykBulletBody_Point = 2,
};

struct vyk_BulletKind
{
    static constexpr int Count = 16;

    // ---- The shot ---------------------------------------------------------------------------
    std::string bulletName;
    std::string bulletIcon;
    int32_t bulletsCount = 1;
    float bulletCost = 1.0f;
    float shotPauseTime = 0.0f;
    bool shotAnimWait = true;
    std::string shotAnim;
    float shotAnimMaxWait = 5.0f;
    std::string soundShot;
    std::string soundMisfire;
    float soundShotVolume = 0.5f;
    std::string bulletArmature;
    std::string bulletSprite;
    // Local z order of the weapon's parent: the z order of the kind's bullets in the scene.
    int32_t layerOrder = 0;
    float muzzleAngleStart = 0.0f;
    float muzzleAngleStep = 0.0f;

    // ---- What a bullet reads of its kind ------------------------------------------------------
    // Weapon name, "->", bullet name: the node name of the kind's bullets.
    std::string fullName;
    uint8_t opacity = 255;
    fw::Color3B tint = fw::Color3B::WHITE;
    // Bullets whose kinds share a bit of this mask are of the same kind (their collision plays
    // the same-kind sound). The reader gives every kind the bit of its index.
    int32_t sameKindMask = 0;
    int32_t bodyType = vykBulletBody_Box;
    fw::Size bodySize{5.0f, 5.0f};
    fw::Vec2 bodyOffset;
    float density = 0.1f;
    float restitution = 0.5f;
    float friction = 0.5f;
    bool rotationEnabled = true;
    bool gravityEnabled = true;
    float angularDamping = 0.1f;
    float linearDamping = 0.1f;
    fw::Vec2 startVelocity;
    float startVelocityAngle = 0.0f;
    bool startVelocityOwnerSameDir = true;
    float startRotation = 0.0f;
    float startRotationVar = 0.0f;
    fw::Vec2 ownerSpeedCoeff{1.0f, 1.0f};
    float movingMaxTime = 5.0f;    // -1: no limit
    float explosionMaxTime = 0.0f; // -1: no limit
    float lifeDamageExplode = 10.0f;
    float lifeDamageContact = 0.0f;
    float solidityHealth = 100.0f;
    bool explosionSparesTeam = false;
    fw::Size explosionSize;
    float explosionImpulse = 1.0f;
    float explosionImpulseSelfCoeff = 1.0f;
    fw::Vec2 explosionDir;
    int32_t explosionImpulseMask = 255;
    int32_t contactChar = vykBulletContact_None;
    int32_t contactBullet = vykBulletContact_None;
    int32_t contactPlace = vykBulletContact_None;
    int32_t contactExplosion = vykBulletContact_Finish;
    int32_t inTeamBulletContact = 0;
    int32_t selfHoming = 0; // 1: straight at the target
    float selfHomingVelocity = 100.0f;
    int32_t categoryBitmask = 0;
    int32_t contactBitmask = 0;
    int32_t collisionBitmask = 0;
    float physShotPause = 0.0f;
    fw::Vec2 muzzlePlace;
    fw::Vec2 bulletScale{1.0f, 1.0f};
    float bulletScaleVar = 0.0f;
    float muzzleExpulsionLifeDamage = 0.0f;
    fw::Size muzzleExpulsionSize;
    float muzzleExpulsionImpulse = 0.0f;
    float scatter = 0.0f;
    std::string movingAnim;
    bool movingAnimEndsFlight = false;
    std::vector<std::string> explosionAnims;
    std::string soundMoving;
    std::string soundPlaceCollision;
    std::string soundCharCollision;
    std::string soundBulletCollision;
    std::string soundBulletSameKindCollision;
    std::string soundExplosion;
    float soundMovingVolume = 0.5f;
    float soundCollisionVolume = 0.5f;
    float soundExplosionVolume = 0.5f;
    bool soundDistanceSmooth = false;
    float soundDistanceRmax = 1.0f;
    float soundDistanceRcut = 1.0f;
};

// "contact" (any case) 1; "nocontact", an empty text or any other word 0.
int32_t vykutils_ParseContactFlag(const std::string& text);
// The reaction words "none", "explode", "explodeifnosolidity", "finish", "removeandfinish",
// "remove" (any case); another word is logged and gives none.
int32_t vykutils_ParseBulletContactReaction(const std::string& text);
