// The physics body rows of a place: PhysicsBodyVertexArray keeps the points of a polygon,
// chain or segment in normal form; PhysicsBody reads the shape word with its size, offset,
// border and material, builds the body, writes the text back in normal form and re-applies
// the rows that set up a body, so that a body built again keeps them.
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/app/engine_log.h"
#include "engine/core/data/string_utils.h"
#include "engine/core/data/text_parsers.h"
#include "engine/core/data/word_tables.h"
#include "engine/core/nodes/node_places.h"
#include "engine/core/scene/content_physics.h"
#include "engine/gameplay/params/physics_values.h"
#include "engine/gameplay/params/place_param_handlers.h"
#include "engine/gameplay/params/place_params_common.h"
#include "engine/gameplay/places/active_place.h"
#include "framework/base/log.h"
#include "framework/scene/node.h"

namespace {

constexpr int rowPhysicsDynamic = 104;
constexpr float smallDifference = 0.00001f;

// The rows a new body takes again, in this order.
constexpr int rowsAfterBody[] = {104, 105, 106, 107, 108, 135, 136, 137, 102, 103};

// Reads the "key=value,..." items of a PhysicsBody text into the description; a value that
// is not a usable number is logged and leaves its field, and the material, which cannot be
// negative, is held at 0 and above.
void readBodyParams(const char* placeName, const std::string& text, vyk_PhysicsBodyDesc& desc)
{
    std::deque<std::string> items;
    vykutils_SplitString(text, ",", items, false);
    for (const std::string& item : items) {
        const std::string::size_type equals = item.find('=');
        if (equals == std::string::npos) {
            vykutils_Log("Not completed %s PhysicBody parameter %s", placeName, item.c_str());
            continue;
        }
        const std::string key = item.substr(0, equals);
        const bool setting =
            key == "density" || key == "friction" || key == "restitution" || key == "bordersize";
        float* field = key == "density"       ? &desc.material.density
                       : key == "friction"    ? &desc.material.friction
                       : key == "restitution" ? &desc.material.restitution
                       : key == "w"           ? &desc.size.width
                       : key == "h"           ? &desc.size.height
                       : key == "x"           ? &desc.offset.x
                       : key == "y"           ? &desc.offset.y
                       : key == "bordersize"  ? &desc.border
                                              : nullptr;
        if (field == nullptr) continue;
        vykcom_ReadPhysicsNumber(placeName, key.c_str(), fw::Value(item.substr(equals + 1)), *field,
                                 setting ? vykcom_PhysicsSetting : vykcom_PhysicsCoordinate);
    }
}

// The text of a built body: shape word, material, and the size, offset and border where they
// differ from what the touch area gives.
std::string normalForm(const vyk_ActivePlace& place, const vyk_PhysicsBodyDesc& desc)
{
    std::string text = vykcom_ShapeTypeName(desc.shape);
    text += fw::StringUtils::format(":density=%.2f,friction=%.2f,restitution=%.2f,", desc.material.density,
                                    desc.material.friction, desc.material.restitution);
    if (desc.size.width != place.touchSize.width) text += fw::StringUtils::format("w=%.0f,", desc.size.width);
    if (desc.size.height != place.touchSize.height)
        text += fw::StringUtils::format("h=%.0f,", desc.size.height);
    const fw::Vec2 corner = place.GetTouchCorner();
    if (std::fabs(desc.offset.x - corner.x) > smallDifference)
        text += fw::StringUtils::format("x=%.0f,", desc.offset.x);
    if (std::fabs(desc.offset.y - corner.y) > smallDifference)
        text += fw::StringUtils::format("y=%.0f,", desc.offset.y);
    if (desc.border - 1.0f > smallDifference) text += fw::StringUtils::format("bordersize=%.0f", desc.border);
    return text;
}

} // namespace

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsBodyVertexArray)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    const std::string text = newValue.asString();
    if (place == nullptr || text.empty()) return newValue;
    std::vector<fw::Vec2> points;
    if (!vykcom_ReadPhysicsPoints(place->name, key, text, points)) return fw::Value(place->physics.points);
    place->physics.points = vykcom_FloatPairsToText(points.data(), points.size());
    return fw::Value(place->physics.points);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsBody)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    fw::Node* bodyNode = place->GetBodyNode();
    const std::string text = newValue.asString();
    if (text.empty()) {
        vykcom_RemoveBodyOfNode(bodyNode);
        return newValue;
    }
    std::deque<std::string> parts;
    vykutils_SplitString(text, ":", parts, false);
    if (parts.empty()) return newValue;

    vyk_PhysicsBodyDesc& desc = place->physics;
    bool fromNode = false;
    desc.shape = vykcom_ShapeTypeFromText(parts[0].c_str(), &fromNode);
    desc.fromNode = fromNode;
    desc.offset = fw::Vec2();
    desc.size = place->touchSize;
    desc.border = 1.0f;
    desc.material = fw::PhysicsMaterial(10.0f, 0.5f, 0.8f);
    desc.dynamic = vykcom_GetParamValue(map, rowPhysicsDynamic, node).asBool();
    if (parts.size() > 1) readBodyParams(place->name, parts[1], desc);

    if (extra == -1 && (desc.size.width <= 0.0f || desc.size.height <= 0.0f))
        vykutils_Log("Warning! Body size is wrong %s width:%.2f height:%.2f", place->name, desc.size.width,
                     desc.size.height);
    fw::Value kept = newValue;
    if (vykcom_CreatePhysicsBody(bodyNode, desc, place->touchOffset)) {
        kept = fw::Value(normalForm(*place, desc));
    } else if (extra == -1) {
        kept = fw::Value("");
        vykutils_Log("Error creating physic body:%s node: %s", parts[0].c_str(), node->getName().c_str());
    }
    for (int row : rowsAfterBody)
        vykcom_SetParam(map, node, row, 0, 0, nullptr, -1);
    return kept;
}
