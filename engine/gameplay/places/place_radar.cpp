// vyk_ActivePlace: the radar step of the "ra" timer. It queries a rectangle around the place's
// content node through the physics world and hands the engine nodes found there (outside the
// place's own tree, passing the radar filter) to the radar proc, or calls the nothing proc.
#include <algorithm>
#include <vector>

#include "engine/core/nodes/node_places.h"
#include "engine/core/nodes/node_search.h"
#include "engine/core/nodes/node_types.h"
#include "engine/core/nodes/scene_coordinates.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "framework/physics/physics_body.h"
#include "framework/physics/physics_shape.h"

void vyk_ActivePlace::RadarStep(float, uint32_t code)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (IsDisabled() || radar.foundProc.handler == nullptr || !radar.enabled || baseNode == nullptr ||
        scene == nullptr)
        return;
    fw::Node* content = GetBodyNode();
    const fw::Vec2 centre = vykcom_NodeToScenePositionAR(content, false, radar.position);

    std::vector<fw::Node*> found;
    scene->PushBodiesInRect(
        [&](fw::PhysicsWorld&, fw::PhysicsShape& shape, void*) {
            fw::PhysicsBody* body = shape.getBody();
            fw::Node* node = body ? body->getNode() : nullptr;
            if (node == nullptr || node == content || !vykutils_IsEngineNode(node) ||
                vykcom_IsAncestor(node, content) || !vykcom_MatchKindFilter(node, &radar.filter, -1))
                return true;
            if (std::find(found.begin(), found.end(), node) == found.end()) found.push_back(node);
            return true;
        },
        centre, radar.size, nullptr);

    const vyk_PlaceProc& proc = found.empty() ? radar.nothingProc : radar.foundProc;
    vykcom_CallProcFunction(code, proc.handler, scene, this, &proc.params,
                            reinterpret_cast<intptr_t>(character), reinterpret_cast<intptr_t>(&found), 0, 0,
                            0, 1);
}
