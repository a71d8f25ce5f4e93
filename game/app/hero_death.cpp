// The hero's death and its respawn or the level's reload.
#include "game/app/hero_death.h"

#include <string>

#include "engine/core/app/engine_log.h"
#include "engine/core/app/game_window.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/places/place_handle.h"
#include "framework/base/ref_ptr.h"
#include "framework/particles/particle_system.h"
#include "framework/runtime/director.h"
#include "framework/scene/layer_color.h"
#include "framework/scene/sprite.h"
#include "game/app/deferred_loads.h"
#include "game/app/game_hooks.h"
#include "game/hero/tv_character.h"
#include "game/state/game_values.h"
#include "game/state/level_table.h"
#include "game/ui/game_over_layer.h"
#include "game/ui/hud_layer.h"
#include "game/ui/hud_refresh.h"

bool HeroDeathGuard = false;

namespace {

// More than this much life taken by the last blow is a big one.
constexpr float BigDamage = 0.9f;
const char* const ReloadFailurePrefix = "Cannot load ";

bool isDead(const vyk_Character& character)
{
    return character.Life().health <= 0.0f && character.Life().count <= 0;
}

// The respawn point the "prolife" artefact set, when its place is still there.
vyk_ActivePlace* respawnPlace()
{
    vyk_ActivePlace* place = vykcom_GetActivePlace(g_RespawnPlaceIndex);
    return place && place->baseNode ? place : nullptr;
}

// Whether the death may still act: its scene is the current one and its hero is still the
// character of its place in that scene.
bool stillInPlay(vyk_Character* hero, vyk_Scene* scene)
{
    if (scene == nullptr || scene != vykcom_GetCurrentScene()) return false;
    const vyk_ActivePlace* place = hero->GetPlace();
    return place != nullptr && place->character == hero && hero->getParent() != nullptr;
}

// Centred across the visible area and halfway up its upper half, clear of the dying hero at
// the centre of the view, and no wider than the area.
void showGameOverPicture(fw::Sprite* picture)
{
    const fw::Director* director = fw::Director::getInstance();
    const fw::Size visible = director->getVisibleSize();
    const fw::Vec2 centre =
        director->getVisibleOrigin() + fw::Vec2(visible.width * 0.5f, visible.height * 0.75f);
    fw::Node* layer = picture->getParent();
    picture->setPosition(layer ? layer->convertToNodeSpace(centre) : centre);
    const float width = picture->getContentSize().width;
    if (width > visible.width && width > 0.0f) picture->setScale(visible.width / width);
    picture->setVisible(true);
}

// The place's node position seen in the hero's parent.
fw::Vec2 positionForHero(const vyk_Character* hero, const fw::Node* node)
{
    const fw::Node* from = node->getParent();
    const fw::Node* to = hero->getParent();
    const fw::Vec2 world = from ? from->convertToWorldSpace(node->getPosition()) : node->getPosition();
    return to ? to->convertToNodeSpace(world) : world;
}

// The view is centred on the hero, as far as the level's bounds allow, before its death
// animation plays, so that the player sees it die; the camera follower stays stopped afterwards.
void playDeathInView(vyk_Character* hero, const char* animation)
{
    vykcom_CentreViewOnNode(hero, true);
    hero->PlayAnimAndWait(animation);
}

void queueDeath(vyk_Character* hero, vyk_Scene* scene, float lifeShownBefore)
{
    // Both are held until the poll, so that neither address can come to name something else.
    const fw::RefPtr<vyk_Character> heldHero(hero);
    const fw::RefPtr<vyk_Scene> heldScene(scene);
    vykcom_SetPollCallback([heldHero, heldScene, lifeShownBefore] {
        if (!stillInPlay(heldHero.get(), heldScene.get())) {
            vykutils_Log("Tarvel: death of a hero whose scene is gone dropped");
            return;
        }
        // A death queued twice before the poll: the first one brought the hero back.
        if (!isDead(*heldHero)) return;
        OnHeroDied(heldHero.get(), heldScene.get(), lifeShownBefore);
    });
}

void handleLifeChange(vyk_Scene* scene)
{
    vyk_Character* hero = vykcom_GetCharacterAt(-1);
    const HudNodes& hud = Hud();
    if (scene == nullptr || !hud.g_LifeBarFrame || !hud.g_LifeBar || hero == nullptr) return;
    const float lifeShownBefore = LifeTotalLastShown();
    RefreshLifeBars();
    if (!isDead(*hero)) return;
    HoldLifeBarsStill();
    hero->SetState(false, vyk_Character::StatePlace);
    if (fw::LayerColor* layer = GetGameOverLayer()) layer->setVisible(true);
    fw::Sprite* picture = GetGameOverPicture();
    if (respawnPlace() == nullptr && picture) showGameOverPicture(picture);
    queueDeath(hero, scene, lifeShownBefore);
}

void respawn(vyk_Character* hero, vyk_Scene* scene, vyk_ActivePlace* place, bool bigDamage)
{
    const vyk_PlaceHandle respawnAt(place);
    playDeathInView(hero, bigDamage ? "tarvel_bigdamage" : "tarvel_again");
    if (!stillInPlay(hero, scene)) return;
    if (const HudNodes& hud = Hud(); hud.g_LifeBar) hud.g_LifeBar->setPercent(0.0f);
    hero->SetState(true, vyk_Character::StatePlace);
    place = respawnAt.Get();
    if (place && place->baseNode) {
        const fw::Vec2 position = positionForHero(hero, place->baseNode);
        vykcom_ApplyToCurrentCharacter(&position);
    }
    if (fw::LayerColor* layer = GetGameOverLayer()) layer->setVisible(false);
    if (vyk_TVCharacter* tvHero = vyk_TVCharacter::Of(hero))
        if (fw::ParticleSystem* portal = tvHero->GetEffect(vyk_TVEffect::TeleportPortal))
            portal->stopSystem();
    hero->SetFlags(hero->GetFlags() | vyk_Character::FlagIdleAnimation);
    vykutils_Log("Tarvel: hero back at the respawn point");
}

void reloadLevel(vyk_Character* hero, vyk_Scene* scene)
{
    playDeathInView(hero, "tarvel_die");
    if (!stillInPlay(hero, scene)) return;
    const LevelEntry& level = GetLevelEntry(FindLevelIndex(scene->GetSceneName()));
    if (level.flag == 0 || level.sceneName.empty()) return;
    const std::string name = level.sceneName;
    ResetGameGlobals();
    // The attempt reached no end: the level's saved state stays as it was when it was entered.
    KeepLevelStateAtReload(name);
    if (!LoadGameSceneNow(name, ReloadFailurePrefix)) KeepLevelStateAtReload(std::string());
}

} // namespace

int32_t OnHeroLifeChanged(uint32_t, void* argument, vyk_ActivePlace*, fw::ValueMap*, intptr_t, intptr_t,
                          intptr_t, intptr_t)
{
    if (HeroDeathGuard) return 0;
    HeroDeathGuard = true;
    handleLifeChange(static_cast<vyk_Scene*>(argument));
    HeroDeathGuard = false;
    return 0;
}

void OnHeroDied(vyk_Character* hero, vyk_Scene* scene, float lifeShownBefore)
{
    if (hero == nullptr || scene == nullptr) return;
    // Held: the animations below draw frames, and those may take the hero out of its scene.
    const fw::RefPtr<vyk_Character> held(hero);
    hero->SetFlags(hero->GetFlags() & ~vyk_Character::FlagIdleAnimation);
    const float lifeNow = hero->GetLife();
    if (vyk_ActivePlace* place = respawnPlace()) {
        // One respawn per point: the point is used up here.
        g_RespawnPlaceIndex = -1;
        respawn(hero, scene, place, lifeShownBefore - lifeNow > BigDamage);
        return;
    }
    reloadLevel(hero, scene);
}
