// The joint rows of a place. PhysicsJoint ties the place's body to another place's body (or to
// the scene's root layer) with a pin, fixed, limit, spring or groove joint; a place holds one
// joint, and setting either row first takes away the one it holds. PhysicsJointRot makes no
// joint: it only takes the held one away and ends with an empty value.
#include <deque>
#include <string>

#include "engine/core/app/engine_log.h"
#include "engine/core/data/string_utils.h"
#include "engine/core/data/text_parsers.h"
#include "engine/core/data/word_tables.h"
#include "engine/core/nodes/node_places.h"
#include "engine/core/scene/content_physics.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/params/physics_values.h"
#include "engine/gameplay/params/place_param_handlers.h"
#include "engine/gameplay/params/place_params_common.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/places/active_place_table.h"

namespace {

// The fewest ";"-separated fields of a joint text: type, other place, first point.
constexpr std::size_t leastJointFields = 3;

// The node the joint hangs on: the named place's character or base node, else the scene's
// root layer.
fw::Node* otherJointNode(const std::string& name, vyk_Scene* scene)
{
    if (!name.empty()) {
        if (vyk_ActivePlace* other = vykcom_GetActivePlace(vykcom_FindActivePlaceByName(name.c_str()))) {
            if (fw::Node* node = other->GetBodyNode()) return node;
        }
    }
    return scene->GetRootLayer();
}

// The joint's numbers from the fields; false (logged) when one is not a usable number.
bool readJointParams(const vyk_ActivePlace& place, const std::deque<std::string>& fields,
                     vykcom_JointParams& params)
{
    const char* const field = "PhysicsJoint";
    bool usable = true;
    fw::Vec2* points[] = {&params.anchorA, &params.anchorB, &params.third};
    for (std::size_t n = 0; n < 3 && n + 2 < fields.size(); ++n)
        usable = vykcom_ReadVec2(fields[n + 2], *points[n], field, vykcom_PhysicsCoordinate) && usable;
    float* numbers[] = {&params.first, &params.second};
    for (std::size_t n = 0; n < 2 && n + 5 < fields.size(); ++n)
        usable = vykcom_ReadFloat(fields[n + 5], *numbers[n], field, vykcom_PhysicsCoordinate) && usable;
    if (!usable) vykutils_Log("Wrong number in %s PhysicsJoint", place.name);
    return usable;
}

} // namespace

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsJoint)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (place == nullptr || place->baseNode == nullptr || scene == nullptr) return newValue;
    place->ReleaseNodeHook();
    const std::string text = newValue.asString();
    if (text.empty()) return newValue;

    std::deque<std::string> fields;
    vykutils_SplitString(text, ";", fields, false);
    if (fields.size() < leastJointFields) return fw::Value("");

    const int type = vykcom_JointTypeFromText(fields[0].c_str(), false);
    fw::Node* bodyNode = place->GetBodyNode();
    fw::Node* otherNode = otherJointNode(fields[1], scene);
    vykcom_JointParams params;
    if (readJointParams(*place, fields, params))
        place->HoldJoint(vykcom_CreateJoint(bodyNode, otherNode, type, params));
    if (place->joint == nullptr) {
        vykcom_ResetMotionRecord(place->jointDesc);
        return fw::Value("");
    }
    vyk_PhysicsJointDesc& desc = place->jointDesc;
    desc.bodyNode = bodyNode;
    desc.otherNode = otherNode;
    desc.type = type;
    desc.point1 = params.anchorA;
    desc.point2 = params.anchorB;
    desc.point3 = params.third;
    desc.number1 = params.first;
    desc.number2 = params.second;
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsJointRot)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr || newValue.asString().empty()) return newValue;
    vykcom_RemoveJoint(place->joint);
    return fw::Value("");
}
