// vyk_ActivePlace: the place's rays (segments in its own coordinates, carried by the transform
// of its content node, cast through the physics world on the "rc" timer) and the one-off ray
// cast that finds the nearest place.
#include "engine/core/nodes/node_types.h"
#include "engine/core/nodes/scene_coordinates.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "framework/physics/physics_body.h"
#include "framework/physics/physics_shape.h"
#include "framework/physics/physics_world.h"

namespace {

// Casts segments through the current scene's physics world and records which places they meet.
// AddRayCast and SetRayCasts fill rayCasts; on each timer step RayCastStep has UpdateRayCasts
// recompute the world ends and results of every ray, then calls the place's proc, which can read
// them through GetRayCast. The one-off vykcom_RayCastFirstActivePlace keeps nothing in the place
// and returns its result directly. Both casts skip the casting place's own nodes and let the query
// run on past each hit, so the nearest hit is found by comparing fractions and not by arrival
// order.
constexpr uint32_t hitPlaceKinds = vyk_NodeType::ActivePlace | vyk_NodeType::Character;

fw::PhysicsWorld* currentWorld()
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    return scene ? scene->getPhysicsWorld() : nullptr;
}

fw::Node* nodeOfShape(const fw::PhysicsShape* shape)
{
    const fw::PhysicsBody* body = shape ? shape->getBody() : nullptr;
    return body ? body->getNode() : nullptr;
}

// A place with a character has two nodes to skip, since GetBodyNode then gives the character and
// not the base node. A null place owns nothing, so no node is skipped for it.
bool isOwnNode(const vyk_ActivePlace* place, const fw::Node* node)
{
    return place && (node == place->baseNode || node == place->GetBodyNode());
}

} // namespace

void vyk_activeplace_RayCast::UpdateWorldPoints(const fw::Node* contentNode)
{
    if (vykcom_GetCurrentScene() == nullptr || contentNode == nullptr) return;
    // The ray starts from the node's scene position, found as the radar finds its centre, and
    // its ends go through the node's full transform: a moved, turned or scaled node or parent
    // moves, turns and stretches the ray with it.
    const fw::Vec2 origin = vykcom_NodeToScenePositionAR(contentNode, false, fw::Vec2());
    // Subtracting the transformed anchor leaves the turned and scaled offset alone. With the
    // anchor at (100, 50), a scale of 2 and first at (10, 0), the end converts to (120, 50), so
    // (20, 0) is added to origin.
    const fw::Vec2 anchor = contentNode->convertToWorldSpaceAR(fw::Vec2::ZERO);
    firstWorld = origin + (contentNode->convertToWorldSpaceAR(first) - anchor);
    secondWorld = origin + (contentNode->convertToWorldSpaceAR(second) - anchor);
}

// Returns the new number of rays, not an index: the first ray gives 1, while GetRayCast reads it
// at 0.
int vyk_ActivePlace::AddRayCast(float x1, float y1, float x2, float y2)
{
    vyk_activeplace_RayCast ray;
    ray.first = fw::Vec2(x1, y1);
    ray.second = fw::Vec2(x2, y2);
    ray.UpdateWorldPoints(GetBodyNode());
    rayCasts.push_back(ray);
    return static_cast<int>(rayCasts.size());
}

// Takes the points in pairs and appends to the rays already held. A last point without a partner
// is dropped: a count of 5 adds two rays.
void vyk_ActivePlace::SetRayCasts(const fw::Vec2* points, int count)
{
    if (points == nullptr) return;
    for (int n = 0; n + 1 < count; n += 2)
        AddRayCast(points[n].x, points[n].y, points[n + 1].x, points[n + 1].y);
}

void vyk_ActivePlace::ClearRayCasts()
{
    rayCasts.clear();
}

// Hands out a copy, so changing it leaves the stored ray alone. A null out just tests whether the
// index exists.
bool vyk_ActivePlace::GetRayCast(vyk_activeplace_RayCast* out, int i) const
{
    if (i < 0 || i >= static_cast<int>(rayCasts.size())) return false;
    if (out) *out = rayCasts[static_cast<std::size_t>(i)];
    return true;
}

void vyk_ActivePlace::UpdateRayCasts()
{
    fw::PhysicsWorld* world = currentWorld();
    if (world == nullptr) return;
    for (vyk_activeplace_RayCast& ray : rayCasts) {
        ray.hits.clear();
        ray.hitIndex = -1;
        float nearest = 1.0f;
        ray.UpdateWorldPoints(GetBodyNode());
        const fw::Vec2 from = vykcom_WorldToSceneAdd(ray.firstWorld);
        const fw::Vec2 to = vykcom_WorldToSceneAdd(ray.secondWorld);
        // A ray without length has no direction to cast; it keeps the emptied hits and the index
        // -1 set above.
        if (from == to) continue;
        world->rayCast(
            [this, &ray, &nearest](fw::PhysicsWorld&, const fw::PhysicsRayCastInfo& info, void*) {
                const fw::Node* node = nodeOfShape(info.shape);
                if (node == nullptr || isOwnNode(this, node)) return true;
                const int index = vykcom_GetActivePlaceIndex(node, hitPlaceKinds);
                // The fraction runs from 0 at from to 1 at to. A nearer node without a place also
                // wins here and sets hitIndex back to -1, so a place behind it shows up in hits
                // alone.
                if (info.fraction < nearest) {
                    nearest = info.fraction;
                    ray.hitIndex = index;
                    ray.hitPoint = info.contact;
                }
                ray.hits.push_back({index, info.contact});
                return true;
            },
            from, to, nullptr);
    }
}

void vyk_ActivePlace::RayCastStep(float, uint32_t code)
{
    if (!rayCastsEnabled || rayCastProc.handler == nullptr) return;
    // The cast comes first so that the proc sees this step's results. Without a physics world the
    // earlier results stay as they were, and the proc is still called.
    UpdateRayCasts();
    vykcom_CallProcFunction(code, rayCastProc.handler, vykcom_GetCurrentScene(), this, &rayCastProc.params,
                            reinterpret_cast<intptr_t>(character), 0, 0, 0, 0, 1);
}

vyk_ActivePlace* vykcom_RayCastFirstActivePlace(const vyk_ActivePlace* place, const fw::Vec2& from,
                                                const fw::Vec2& to, const vykcom_RayCastFilter& filter,
                                                std::vector<vyk_activeplace_RayCast::Hit>* hits)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    fw::PhysicsWorld* world = currentWorld();
    if (world == nullptr) return nullptr;
    // A non-null world implies a non-null scene, because currentWorld reads it from the same
    // current scene.
    const fw::Vec2 layer = scene->GetWorldLayerPosition();
    if (from == to) return nullptr;
    float nearest = 1.0f;
    vyk_ActivePlace* result = nullptr;
    world->rayCast(
        [&](fw::PhysicsWorld&, const fw::PhysicsRayCastInfo& info, void*) {
            const fw::Node* node = nodeOfShape(info.shape);
            if (node == nullptr || isOwnNode(place, node)) return true;
            vyk_ActivePlace* hit = vykcom_GetActivePlace(vykcom_GetActivePlaceIndex(node, hitPlaceKinds));
            if (hit == nullptr || hit == place) return true;
            if (filter && !filter(hit, info.shape->getBody())) return true;
            // Hits are added in the order the world reports them, not by distance, and the points
            // still include the layer offset added to both ends.
            if (hits) hits->push_back({hit->index, info.contact});
            if (info.fraction < nearest) {
                nearest = info.fraction;
                result = hit;
            }
            return true;
        },
        from + layer, to + layer, nullptr);
    return result;
}
