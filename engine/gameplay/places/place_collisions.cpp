// vyk_ActivePlace: what a place does with the contacts that the scene's contact dispatch hands
// it: the collision proc at a contact's beginning, its repeats and its end, the begin and end
// procs once per contact, and a character's damage from touching a damaging place. Also the
// installation of these, of the collision filter and of the one-way direction as the scene's
// contact services.
#include <cmath>
#include <strings.h>

#include "engine/core/app/engine_log.h"
#include "engine/core/nodes/node_places.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/places/place_collisions.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "framework/physics/physics_body.h"

namespace {

constexpr uint32_t eventCollision = 132;

// Calls a collision proc with the place, the other place and the other node as extra words.
void callCollisionProc(const vyk_PlaceProc& proc, vyk_ActivePlace* place, vyk_ActivePlace* other,
                       fw::Node* otherNode)
{
    // The scene passed is the current one. A missing other place or node reaches the handler as
    // the word 0, so handlers must test both before use.
    vykcom_CallProcFunction(eventCollision, proc.handler, vykcom_GetCurrentScene(), place, &proc.params,
                            reinterpret_cast<intptr_t>(place), reinterpret_cast<intptr_t>(other),
                            reinterpret_cast<intptr_t>(otherNode), 0, 0, 1);
}

bool bodiesCollide(const fw::PhysicsBody* a, const fw::PhysicsBody* b)
{
    // One shared bit is enough: masks 6 and 3 share 2 and collide, 4 and 3 share nothing and do
    // not. A missing body counts as not colliding.
    return a && b && (a->getCollisionBitmask() & b->getCollisionBitmask()) != 0;
}

} // namespace

// Runs in a fixed order: the character's contact callback, then damage, then the collision proc.
// The phase goes to the callback only; the proc is called alike for beginning, repeat and end and
// cannot tell them apart from its arguments.
void vyk_ActivePlace::OnCollision(vyk_Scene* scene, int phase, const fw::Vec2& direction,
                                  const vyk_PlaceContact& contact, int otherId, fw::Node* otherNode,
                                  bool collide, bool damage)
{
    // A contact reported for a scene that is no longer current is logged and dropped before it can
    // cause damage or run a proc.
    if (scene == nullptr || scene != vykcom_GetCurrentScene()) {
        vykutils_Log("Calliser called for not curent scene %s",
                     scene ? scene->GetSceneName().c_str() : "(scene == 0)!");
        return;
    }
    // Null when otherId names no place in use; the contact then goes on with otherNode alone.
    vyk_ActivePlace* other = vykcom_GetActivePlace(otherId);
    if (character && character->GetContactCallback())
        character->GetContactCallback()(direction, character, otherNode, &contact, phase, collide);
    // character is tested again because the callback has just run and may have changed it. Damage
    // comes before the handler test below, so a place without a collision proc is still hurt.
    if (character) DamageByContact(other, otherNode, damage);
    if (collisionProc.handler == nullptr) return;
    if (other == nullptr && otherNode == nullptr) {
        vykutils_Log("Colliser of %s error - SubActivePlace and SubNode = 0", name);
        return;
    }
    callCollisionProc(collisionProc, this, other, otherNode);
}

// Tells the character's callback that a contact goes on, as phase 0. Unlike OnCollision it deals
// no damage, runs no proc and drops a foreign scene without logging.
void vyk_ActivePlace::OnContactHeld(vyk_Scene* scene, const fw::Vec2& direction,
                                    const vyk_PlaceContact& contact, fw::Node* otherNode, bool collide)
{
    if (scene == nullptr || scene != vykcom_GetCurrentScene() || character == nullptr) return;
    if (character->GetContactCallback())
        character->GetContactCallback()(direction, character, otherNode, &contact, 0, collide);
}

void vyk_ActivePlace::OnCollisionOnce(vyk_Scene*, const fw::Vec2&, const vyk_PlaceContact&, int otherId,
                                      fw::Node* otherNode, bool begin)
{
    // begin picks one of two separate procs, so a place may have either, both or neither. The
    // scene argument is not compared with the current scene here.
    const vyk_PlaceProc& proc = begin ? collisionBeginProc : collisionEndProc;
    if (proc.handler == nullptr) return;
    vyk_ActivePlace* other = vykcom_GetActivePlace(otherId);
    if (other == nullptr && otherNode == nullptr) {
        vykutils_Log("ColliserOnce(%s) of %s error - SubActivePlace and SubNode = 0", begin ? "begin" : "end",
                     name);
        return;
    }
    callCollisionProc(proc, this, other, otherNode);
}

// Hurts this place's character by the other place's lifeDamage. Both places must be enabled and
// the damage flag set.
void vyk_ActivePlace::DamageByContact(vyk_ActivePlace* other, fw::Node*, bool damage)
{
    if (IsDisabled() || other == nullptr || character == nullptr || !damage) return;
    // Members of one team do not hurt each other. Case is ignored, and two places with empty team
    // names count as one team.
    if (strcasecmp(team.c_str(), other->team.c_str()) == 0) return;
    // A NaN or infinite value would spoil the life total for good, so it is treated like 0.
    if (other->IsDisabled() || other->lifeDamage == 0.0f || !std::isfinite(other->lifeDamage)) return;
    // Damage is a negative change of life. With life 50, lifeDamage 10 and an adjusted answer of
    // -6, the new total is 44, while the second argument stays the unadjusted -10.
    float delta = -other->lifeDamage;
    const float adjusted = character->AdjustDamage(&delta);
    character->SetLifeTotal(character->GetLife() + adjusted, -other->lifeDamage, false);
}

void vykcom_InstallPlaceContactServices()
{
    // Starts from the installed services and replaces five of them, so the others survive.
    vykcom_SceneContactServices services = vykcom_GetSceneContactServices();
    services.onCollision = [](vyk_ActivePlace* self, vyk_Scene* scene, const fw::Vec2& direction,
                              fw::PhysicsBody* selfBody, fw::PhysicsBody* otherBody, fw::Node* selfNode,
                              fw::Node* otherNode, int otherId, bool begin, bool repeat) {
        // A repeat is phase 0, a contact that goes on, and carries the damage flag of the
        // beginning: a damaging place hurts again at every repeat.
        const vyk_PlaceContact contact{selfBody, otherBody, selfNode};
        // The end wins over repeat: begin false gives -1 either way, begin with repeat gives 0,
        // and a first touch gives 1.
        const int phase = !begin ? -1 : repeat ? 0 : 1;
        // begin doubles as the damage flag, so the end of a contact does not hurt.
        self->OnCollision(scene, phase, direction, contact, otherId, otherNode,
                          bodiesCollide(selfBody, otherBody), begin);
    };
    services.onCollisionOnce = [](vyk_ActivePlace* self, vyk_Scene* scene, const fw::Vec2& direction,
                                  fw::PhysicsBody* selfBody, fw::PhysicsBody* otherBody, fw::Node* selfNode,
                                  fw::Node* otherNode, int otherId, bool begin) {
        // The contact lives on this call's stack; a receiver that needs it later must copy it.
        const vyk_PlaceContact contact{selfBody, otherBody, selfNode};
        self->OnCollisionOnce(scene, direction, contact, otherId, otherNode, begin);
    };
    services.onContactHeld = [](vyk_ActivePlace* self, vyk_Scene* scene, const fw::Vec2& direction,
                                fw::PhysicsBody* selfBody, fw::PhysicsBody* otherBody, fw::Node* selfNode,
                                fw::Node* otherNode) {
        const vyk_PlaceContact contact{selfBody, otherBody, selfNode};
        self->OnContactHeld(scene, direction, contact, otherNode, bodiesCollide(selfBody, otherBody));
    };
    services.collisionFilterAccepts = [](vyk_ActivePlace* self, fw::Node* otherNode) {
        return vykcom_MatchKindFilter(otherNode, &self->collisionFilter, -1);
    };
    // Read at the time of the call, so a later change of collisionDir takes effect without
    // installing again.
    services.oneWayDirection = [](vyk_ActivePlace* place) { return place->physics.collisionDir; };
    // Nothing set above takes effect before this call.
    vykcom_SetSceneContactServices(std::move(services));
}
