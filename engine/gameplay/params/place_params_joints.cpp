// The joint rows of a place. PhysicsJoint ties the place's body to another place's body (or to
// the scene's root layer) with a pin, fixed, limit, spring or groove joint, read from a row in
// its long or its short form; a place holds one joint, and setting either row first takes away
// the one it holds. PhysicsJointRot makes no joint: it only takes the held one away and ends
// with an empty value.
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

// A joint row comes in two forms: the long one, type;other place;point 1;point 2;point 3;
// number 1;number 2, and the short one without point 3, type;other place;point 1;point 2;
// number 1;number 2, which the limit and spring rows are written in. The long form may end
// early, after point 1 at the soonest.
constexpr std::size_t leastJointFields = 3;
constexpr std::size_t shortFormFields = 6;
constexpr std::size_t longFormFields = 7;
constexpr int limitJoint = 3;
constexpr int springJoint = 4;

// The field of number 1 in a row of count fields; 0 when the row fits neither form: a count
// outside 3..7, or a limit or spring row without its two numbers.
std::size_t firstNumberField(int type, std::size_t count)
{
    if (count == shortFormFields) return 4;
    if (count == longFormFields) return 5;
    const bool needsNumbers = type == limitJoint || type == springJoint;
    if (count < leastJointFields || count > longFormFields || needsNumbers) return 0;
    return 5;
}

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

// The joint's numbers from the fields, number 1 at numberField; false (logged) when one is
// not a usable number or a limit's minimum lies above its maximum.
bool readJointParams(const vyk_ActivePlace& place, int type, const std::deque<std::string>& fields,
                     std::size_t numberField, vykcom_JointParams& params)
{
    const char* const field = "PhysicsJoint";
    bool usable = true;
    fw::Vec2* points[] = {&params.anchorA, &params.anchorB, &params.third};
    for (std::size_t n = 0; n < 3 && n + 2 < numberField && n + 2 < fields.size(); ++n)
        usable = vykcom_ReadVec2(fields[n + 2], *points[n], field, vykcom_PhysicsCoordinate) && usable;
    float* numbers[] = {&params.first, &params.second};
    for (std::size_t n = 0; n < 2 && numberField + n < fields.size(); ++n)
        usable = vykcom_ReadFloat(fields[numberField + n], *numbers[n], field, vykcom_PhysicsCoordinate) && usable;
    if (!usable) {
        vykutils_Log("Wrong number in %s PhysicsJoint", place.name);
        return false;
    }
    if (type == limitJoint && params.first > params.second) {
        vykutils_Log("Limit minimum %g above maximum %g in %s PhysicsJoint", static_cast<double>(params.first),
                     static_cast<double>(params.second), place.name);
        return false;
    }
    return true;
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
    const int type = vykcom_JointTypeFromText(fields.empty() ? "" : fields[0].c_str(), false);
    const std::size_t numberField = firstNumberField(type, fields.size());
    if (numberField == 0)
        vykutils_Log("Wrong field count %d in %s PhysicsJoint", static_cast<int>(fields.size()), place->name);
    if (fields.size() < leastJointFields) return fw::Value("");

    fw::Node* bodyNode = place->GetBodyNode();
    fw::Node* otherNode = otherJointNode(fields[1], scene);
    vykcom_JointParams params;
    if (numberField != 0 && readJointParams(*place, type, fields, numberField, params))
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
