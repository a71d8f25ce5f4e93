// The explosion push of one shape: damage to characters, the bullets' own handling, and the
// velocity change of dynamic bodies.
#include "engine/core/scene/explosion_push.h"

#include <cmath>
#include <strings.h>

#include "engine/core/app/resources.h"
#include "engine/core/data/geometry_utils.h"
#include "engine/core/nodes/node_search.h"
#include "engine/core/nodes/node_types.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/physics/physics_body.h"
#include "framework/physics/physics_shape.h"

namespace {

// Applies one explosion to one shape at a time. The node's type first decides a push factor, and
// finding it also deals damage to characters and passes bullets to the installed handler. Only
// then is the body's velocity changed, if it is dynamic and of a wanted type. The handler is the
// one state shared between calls; as a local static it is built on first use, so it can be set at
// any moment of startup.
vykcom_BulletPushHandler& bulletPushHandler()
{
    static vykcom_BulletPushHandler handler;
    return handler;
}

// An empty team matches nothing, not even another empty one, so a source without a team damages
// every unrelated character.
bool sameTeam(const std::string& a, const std::string& b)
{
    return !a.empty() && !b.empty() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

void damageCharacter(vyk_Character& character, const vykcom_ExplosionPush& push)
{
    float delta = push.damage;
    // The adjusted amount is added, so a result of -10 takes health from 50 to 40.
    const float health = character.Life().health + character.AdjustDamage(&delta);
    character.SetLife(character.Life().count, health, delta, false);
}

// The factor of the push for node of the given type; damages characters and hands bullets on
// on the way.
float pushFactor(fw::Node* node, uint32_t type, const vykcom_ExplosionPush& push)
{
    if (type & vyk_NodeType::ActivePlace) {
        const vyk_ActivePlace* place = vykcom_GetActivePlaceOfNode(node);
        if (place && vykcom_AreRelated(place->baseNode, push.source)) return push.relatedFactor;
    }
    if (type & vyk_NodeType::Character) {
        // Returning here spares related characters the damage as well as giving them the related
        // factor.
        if (vykcom_AreRelated(node, push.source)) return push.relatedFactor;
        auto* character = dynamic_cast<vyk_Character*>(node);
        const vyk_ActivePlace* place = character ? character->GetPlace() : nullptr;
        if (character && !sameTeam(push.team, place ? place->team : std::string()))
            damageCharacter(*character, push);
        return 1.0f;
    }
    if ((type & vyk_NodeType::Bullet) && bulletPushHandler()) {
        if (bulletPushHandler()(node, push.source, push.damage)) return push.relatedFactor;
    }
    return 1.0f;
}

} // namespace

void vykcom_SetBulletPushHandler(vykcom_BulletPushHandler handler)
{
    bulletPushHandler() = std::move(handler);
}

bool vykcom_ExplosionPushShape(fw::PhysicsWorld&, fw::PhysicsShape& shape, void* data)
{
    const auto* push = static_cast<const vykcom_ExplosionPush*>(data);
    fw::PhysicsBody* body = shape.getBody();
    fw::Node* node = body ? body->getNode() : nullptr;
    if (push == nullptr || node == nullptr) return true;
    const uint32_t type = vykutils_GetNodeType(node);
    const float factor = pushFactor(node, type, *push);
    // Tested after pushFactor, so static bodies and types outside the mask are not moved but still
    // take damage or reach the bullet handler.
    if (!body->isDynamic() || (type & push->typeMask) == 0) return true;
    const float mass = body->getMass();
    const float divisor = vykcom_Screen().impulseDivisor;
    // A massless body would take an endless push.
    if (!(mass > 0.0f) || !(divisor > 0.0f)) return true;
    fw::Vec2 direction;
    if (push->hasOrigin) {
        direction = node->getPosition() - push->origin;
        // A node exactly on the origin has no direction, and only the bias moves it.
        if (direction.x != 0.0f || direction.y != 0.0f) direction.normalize();
    }
    // Heavier bodies gain less: strength 100, factor 0.5, mass 20 and divisor 10 give 50 / 2 = 25
    // along a unit direction without bias.
    const fw::Vec2 change = (direction + push->bias) * (push->strength * factor / (mass / divisor));
    if (std::isfinite(change.x) && std::isfinite(change.y))
        vykcom_SetBodyVelocityClamped(body, body->getVelocity() + change);
    return true;
}
