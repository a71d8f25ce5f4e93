// Fuzz target of the ".wpn" weapon file reader with overrides: the input's first line is an
// override text (key=value;...), the rest the weapon file. Whatever it holds, the reader must
// leave every kind with finite numbers, a bullet count of 1 to the cap, body sizes and
// densities above 0, and each kind's bullet body with a finite mass.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "engine/core/data/text_parsers.h"
#include "engine/gameplay/weapons/vyk_bullet.h"
#include "engine/gameplay/weapons/vyk_weapon.h"
#include "framework/base/autorelease_pool.h"
#include "framework/base/log.h"
#include "framework/physics/physics_body.h"
#include "framework/runtime/director.h"
#include "framework/runtime/scheduler.h"

namespace {

const std::string& weaponPath()
{
    static const std::string path = "/tmp/vyk_wpn_fuzz_" + std::to_string(getpid()) + ".wpn";
    return path;
}

void requireFinite(float value)
{
    if (!std::isfinite(value)) std::abort();
}

void checkKind(const vyk_BulletKind& kind)
{
    if (kind.bulletsCount < 1 || kind.bulletsCount > vyk_Weapon::MaxBulletsCount) std::abort();
    if (!(kind.bodySize.width > 0.0f) || !(kind.bodySize.height > 0.0f) || !(kind.density > 0.0f))
        std::abort();
    if (kind.explosionSize.width < 0.0f || kind.explosionSize.height < 0.0f) std::abort();
    for (float value :
         {kind.startVelocity.x, kind.startVelocity.y, kind.startVelocityAngle, kind.scatter, kind.muzzleAngleStart,
          kind.muzzleAngleStep, kind.bulletScale.x, kind.bulletScale.y, kind.bulletScaleVar,
          kind.explosionSize.width, kind.explosionSize.height, kind.explosionImpulse,
          kind.explosionImpulseSelfCoeff, kind.explosionDir.x, kind.explosionDir.y, kind.movingMaxTime,
          kind.explosionMaxTime, kind.selfHomingVelocity, kind.ownerSpeedCoeff.x, kind.ownerSpeedCoeff.y,
          kind.bodyOffset.x, kind.bodyOffset.y, kind.restitution, kind.friction, kind.angularDamping,
          kind.linearDamping, kind.startRotation, kind.startRotationVar, kind.muzzlePlace.x, kind.muzzlePlace.y,
          kind.muzzleExpulsionLifeDamage, kind.muzzleExpulsionSize.width, kind.muzzleExpulsionSize.height,
          kind.muzzleExpulsionImpulse, kind.lifeDamageExplode, kind.lifeDamageContact, kind.solidityHealth,
          kind.physShotPause, kind.shotPauseTime, kind.shotAnimMaxWait, kind.bulletCost})
        requireFinite(value);
}

// Reads the weapon file at path with the overrides and checks every kind and bullet body.
// The weapon and its bullets are autoreleased into the current pool.
void readAndCheck(const std::string& overrideText)
{
    fw::ValueMap overrides;
    vykcom_ParseKeyValueList(overrideText, overrides, false, true);
    std::string name = weaponPath();
    vyk_Weapon* weapon = vyk_Weapon::CreateFromFile(name, overrides.empty() ? nullptr : &overrides);
    if (weapon == nullptr) return;
    for (int k = 0; k < vyk_BulletKind::Count; ++k) {
        const vyk_BulletKind& kind = *weapon->GetBulletKind(k);
        checkKind(kind);
        if (!kind.bulletArmature.empty() || !kind.bulletSprite.empty()) continue;
        vyk_Bullet* bullet = vyk_Weapon::CreateBullet(weapon, k);
        if (bullet && bullet->getPhysicsBody()) requireFinite(bullet->getPhysicsBody()->getMass());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (fw::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    const std::string& path = weaponPath();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t lineEnd = input.find('\n');
    const std::string overrideText = lineEnd == std::string::npos ? std::string() : input.substr(0, lineEnd);
    const std::string file = lineEnd == std::string::npos ? input : input.substr(lineEnd + 1);
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return 0;
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);

    readAndCheck(overrideText);
    // Nothing of the input lives on: the pool releases the weapon and its bullets, as the
    // program's frame does, and the scheduler drops their entries at the next frame. The heap
    // is then as the input found it, so libFuzzer's leak check, which runs whenever an input
    // ends with more blocks than it began with, stays idle.
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
    fw::Director::getInstance()->getScheduler()->update(0.0f);
    return 0;
}
