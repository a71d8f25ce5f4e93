// The six effect particle systems of each hero of a level.
#include "game/hero/hero_effects.h"

#include "engine/core/app/engine_log.h"
#include "engine/core/scene/content_creation.h"
#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/characters/pose_armature.h"
#include "framework/particles/particle_system.h"
#include "framework/scene/node.h"
#include "game/hero/hero_shield.h"
#include "game/hero/tv_character.h"

namespace {

// The callers below also pass these paths as the name to log, so a failed effect shows up in the
// log under its particle file.
const char* const RunCloudsFile = "particles/run_clouds.plist";
const char* const PortalFile = "particles/teleportalstart.plist";
const char* const FireSkinFile = "particles/fireskin.plist";
const char* const DefenceFile = "particles/defense.plist";
const char* const ElectroFile = "particles/electro.plist";

// With alpha 0 as the end colour, particles fade out towards the end of their life.
const fw::Color4F FadedGrey(0.5f, 0.5f, 0.5f, 0.0f);

// Makes one effect for hero from file; logs and answers null when it cannot be made. Every
// effect but the run clouds follows the hero.
fw::ParticleSystem* makeEffect(vyk_TVCharacter* hero, vyk_TVEffect effect, const char* file,
                               const fw::Vec2& offset, const char* logName)
{
    vykcom_ParticlePlacing placing;
    placing.offset = offset;
    placing.follow = effect != vyk_TVEffect::RunClouds;
    fw::ParticleSystem* system = vykcom_CreateParticles(file, hero, placing);
    if (system == nullptr) {
        vykutils_Log("%s for GG", logName);
        return nullptr;
    }
    // SetEffect retains the system, so the hero's slot stays valid until forgetEffects releases
    // it. An effect that could not be made leaves its slot as it was.
    hero->SetEffect(effect, system);
    return system;
}

// Height of the current pose armature's node, without the node's scale; 0 when the hero has no
// armature yet.
float bodyHeight(vyk_TVCharacter* hero)
{
    const vyk_PoseArmature* body = hero->GetCurPoseArmature();
    return body ? body->GetNode()->getContentSize().height : 0.0f;
}

// The two layers differ in scale, 0.9 and 1.1, so the second is drawn a little larger around the
// first.
void makeDefenceLayer(vyk_TVCharacter* hero, vyk_TVEffect effect, float scale)
{
    if (fw::ParticleSystem* system = makeEffect(hero, effect, DefenceFile, fw::Vec2(), DefenceFile)) {
        system->setScale(scale);
        system->setEndColor(FadedGrey);
        // SetHeroShield changes just the end spin, for example to -50 - 150 x 0.5 = -125 for a
        // first layer at alpha 0.5. The start spin is therefore fixed here.
        system->setStartSpin(0.0f);
        SetShieldEffectLevel(system, 0.0f);
    }
}

void makeEffects(vyk_TVCharacter* hero)
{
    if (fw::ParticleSystem* clouds =
            makeEffect(hero, vyk_TVEffect::RunClouds, RunCloudsFile, fw::Vec2(0.0f, -30.0f), RunCloudsFile))
        clouds->pauseEmissions();
    if (fw::ParticleSystem* portal =
            makeEffect(hero, vyk_TVEffect::TeleportPortal, PortalFile, fw::Vec2(), PortalFile)) {
        // A body 80 high gives a portal particle of 120. Rate 1 and life 1 below keep about one
        // such particle alive at a time.
        portal->setStartSize(1.5f * bodyHeight(hero));
        portal->setStartColor(fw::Color4F(1.0f, 1.0f, 1.0f, 0.5f));
        portal->setEmissionRate(1.0f);
        portal->setLife(1.0f);
        // SetInvulnerable restarts the portal when invulnerability ends and a respawn place
        // exists.
        portal->stopSystem();
    }
    if (fw::ParticleSystem* skin =
            makeEffect(hero, vyk_TVEffect::FireSkin, FireSkinFile, fw::Vec2(), FireSkinFile)) {
        skin->setEndColor(FadedGrey);
        SetShieldEffectLevel(skin, 0.0f);
    }
    makeDefenceLayer(hero, vyk_TVEffect::Defence1, 0.9f);
    makeDefenceLayer(hero, vyk_TVEffect::Defence2, 1.1f);
    // The electro effect's failure is logged under the defence list's name.
    if (fw::ParticleSystem* electro =
            makeEffect(hero, vyk_TVEffect::Electro, ElectroFile, fw::Vec2(), DefenceFile)) {
        SetShieldEffectLevel(electro, 0.0f);
        // Set after the level, because SetShieldEffectLevel writes the end colour itself and would
        // replace the grey.
        electro->setEndColor(FadedGrey);
    }
}

} // namespace

int CreateHeroEffects(const char* sceneName)
{
    int found = 0;
    // The first null ends the walk, so the count covers the characters before it, including those
    // that are no hero and get no effects.
    for (int i = 0;; ++i) {
        vyk_Character* character = vykcom_GetCharacterAt(i);
        if (character == nullptr) break;
        ++found;
        if (vyk_TVCharacter* hero = vyk_TVCharacter::Of(character)) makeEffects(hero);
    }
    if (found > 0)
        vykutils_Trace("found %d GG in scene %s", found, sceneName ? sceneName : "");
    else
        vykutils_Log("No GG found!!!");
    return found;
}
