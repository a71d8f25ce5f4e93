// The down control: a crouch push, and a drop through the thin platform the hero stands on.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/nodes/scene_coordinates.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/places/place_ray_cast.h"
#include "framework/physics/physics_body.h"
#include "framework/scene/node.h"
#include "game/hero/hero_controls.h"
#include "game/hero/tv_character.h"

namespace {

constexpr float NoUpwardLimit = 9999.0f;
constexpr float CrouchPush = -0.01f;
// The two rays look this far to each side of the hero's position, from this far below it up
// to it.
constexpr float RaySide = 10.0f;
constexpr float RayDepth = 50.0f;
// A platform at most this high (and higher than nothing) lets the hero drop through.
constexpr float ThinPlatformHeight = 10.0f;
constexpr float SmallestHeight = 0.00001f;
constexpr float DropDistance = 50.0f;

constexpr float Unmeasured = std::numeric_limits<float>::infinity();

// The height of the body's shapes at its node's scale. Shapes that do not tell their geometry
// (edge boxes and chains: walls and long ground) count as unmeasured, never as thin.
float bodyHeight(const fw::PhysicsBody* body)
{
    if (body == nullptr || body->getShapes().empty()) return Unmeasured;
    float low = std::numeric_limits<float>::infinity();
    float high = -low;
    auto take = [&low, &high](float y) {
        low = std::min(low, y);
        high = std::max(high, y);
    };
    for (const fw::PhysicsShape* shape : body->getShapes()) {
        if (const auto* polygon = dynamic_cast<const fw::PhysicsShapePolygon*>(shape)) {
            for (int i = 0; i < polygon->getPointsCount(); ++i)
                take(polygon->getPoint(i).y);
        } else if (const auto* circle = dynamic_cast<const fw::PhysicsShapeCircle*>(shape)) {
            take(circle->getCenter().y - circle->getRadius());
            take(circle->getCenter().y + circle->getRadius());
        } else if (const auto* segment = dynamic_cast<const fw::PhysicsShapeEdgeSegment*>(shape)) {
            take(segment->getPointA().y);
            take(segment->getPointB().y);
        } else {
            return Unmeasured;
        }
    }
    const fw::Node* node = body->getNode();
    const float scale = node ? std::fabs(node->getScaleY()) : 1.0f;
    return (high - low) * scale;
}

// Only places whose bodies collide with something hold the hero up.
bool holdsUp(vyk_ActivePlace*, fw::PhysicsBody* body)
{
    return body != nullptr && body->getCollisionBitmask() != 0;
}

vyk_ActivePlace* placeUnder(vyk_TVCharacter* hero, float side)
{
    const fw::Vec2 at = hero->getPosition();
    return vykcom_RayCastFirstActivePlace(hero->GetPlace(), at + fw::Vec2(side, -RayDepth),
                                          at + fw::Vec2(side, 0.0f), holdsUp, nullptr);
}

// Drops the hero through the platform under both its sides when that platform is thin. Nothing
// when the two sides stand on different places or on nothing.
void dropThroughThinPlatform(vyk_TVCharacter* hero)
{
    vyk_ActivePlace* left = placeUnder(hero, -RaySide);
    vyk_ActivePlace* right = placeUnder(hero, RaySide);
    if (left && right && left != right) return;
    vyk_ActivePlace* platform = left ? left : right;
    if (platform == nullptr) return;
    const fw::Node* bodyNode = platform->GetBodyNode();
    const float height = bodyHeight(bodyNode ? bodyNode->getPhysicsBody() : nullptr);
    if (height > SmallestHeight && height <= ThinPlatformHeight)
        hero->setPosition(hero->getPosition() + fw::Vec2(0.0f, -DropDistance));
}

} // namespace

bool MoveDownAction(float, int state, vyk_ConkeySocketHandler* socket)
{
    vyk_TVCharacter* hero = socket ? vyk_TVCharacter::Of(vykcom_GetCharacterForKey(socket->device)) : nullptr;
    if (hero == nullptr) return false;
    vyk_TVControls& controls = hero->Controls();
    const bool pressed = state != 0;
    controls.downHeld = pressed;
    if (!pressed || vykcom_SceneIsPaused()) return true;
    const bool repeating = (socket->flags & vykConkey_Ticking) != 0;
    if (!controls.lookHeld)
        HeroMoveStep(HeroMoveMode::Run, hero, fw::Vec2(0.0f, CrouchPush), repeating,
                     fw::Vec2(0.0f, NoUpwardLimit));
    if (!repeating) dropThroughThinPlatform(hero);
    return true;
}
