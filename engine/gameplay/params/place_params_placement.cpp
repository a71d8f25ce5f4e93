// Place rows that set where a scene object's node stands (anchor, rotation, scale, position,
// drawing order) and the rectangle, mode and procs with which it takes touches.
#include "engine/core/data/number_readers.h"
#include "engine/core/data/word_tables.h"
#include "engine/gameplay/params/place_param_handlers.h"
#include "engine/gameplay/params/place_params_common.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/scene/node.h"

namespace {

// Rows that the anchor refreshes, and the row that refreshes the anchor in turn.
constexpr int rowAnchorX = 12;
// The anchor rows name themselves with these numbers when they refresh the armature row.
constexpr int rowAnchorY = 13;
constexpr int rowTouchX = 24;
constexpr int rowTouchY = 25;
// applyAnchor compares its extra argument with this number to see whether the call came from the
// armature row.
constexpr int rowArmature = 29;
constexpr int rowSprite = 34;
constexpr int rowPhysicsBody = 101;

// The touch origin is a stored copy of a computed corner. It must be taken again after each change
// of anchor, touch size or touch offset, or touches would be tested against the old place.
void relayTouchArea(vyk_ActivePlace& place)
{
    place.touchOrigin = place.GetTouchCorner();
}

// Sets one coordinate of the anchor of the place's base node; while the application runs,
// the rows placed by the anchor follow it.
fw::Value applyAnchor(fw::Node* node, const fw::Value& value, fw::ValueMap* map, int extra, bool onX)
{
    float clamped = 0.0f;
    // The value is read before the place is looked up, so a refused value changes nothing, and a
    // good one comes back in its read form even when there is no place or base node.
    if (!vykcom_ReadFloat(value, clamped, onX ? "AnchorX" : "AnchorY", vykcom_UnitFloat)) return value;
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr || place->baseNode == nullptr) return fw::Value(clamped);

    // Both coordinates are fetched so that the other axis keeps its value: setting x to 0.25 on an
    // anchor of 0.5, 0.5 gives 0.25, 0.5.
    fw::Vec2 anchor = place->GetAnchorPoint();
    (onX ? anchor.x : anchor.y) = clamped;
    place->baseNode->setAnchorPoint(anchor);
    // The armature gets the same anchor as the base node, so that the two stay lined up.
    if (place->armature) place->armature->setAnchorPoint(anchor);
    // This comes after the new anchor is set, since the corner is computed from the place's
    // present state.
    relayTouchArea(*place);
    // The value is read back from the place, so the row ends with the anchor in force.
    clamped = onX ? place->GetAnchorPoint().x : place->GetAnchorPoint().y;

    if (vykcom_IsApplicationRunning()) {
        // Only the touch row of the changed axis is applied again, followed by the body and the
        // sprite, which depend on the anchor as a whole.
        vykcom_SetParam(map, node, onX ? rowTouchX : rowTouchY, 0, 0, nullptr, -1);
        vykcom_SetParam(map, node, rowPhysicsBody, 0, 0, nullptr, -1);
        vykcom_SetParam(map, node, rowSprite, 0, 0, nullptr, -1);
        // This test breaks a circle. The armature row applies the anchor rows, so a call that
        // arrives with extra 29 must not apply the armature again. Any other caller refreshes it
        // and passes 12 or 13 to say which anchor row asked.
        if (extra != rowArmature)
            vykcom_SetParam(map, node, rowArmature, 0, 0, nullptr, onX ? rowAnchorX : rowAnchorY);
    }
    return fw::Value(clamped);
}

// NodePlace_X / _Y: a value of 0 (or none) leaves the node where the scene put it.
fw::Value applyNodePlace(fw::Node* node, const fw::Value& value, bool onX)
{
    float position = 0.0f;
    // The null test comes first, and each of the three cases returns before the place is looked
    // up, so the base node and nodePlace stay as they were.
    if (value.isNull() || !vykcom_ReadFloat(value, position, onX ? "NodePlace_X" : "NodePlace_Y") ||
        position == 0.0f)
        return value;
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr || place->baseNode == nullptr) return value;
    if (onX) {
        // Only the axis of this row is moved and recorded; the other coordinate of the node and of
        // nodePlace is left to its own row.
        place->baseNode->setPositionX(position);
        place->nodePlace.x = position;
    } else {
        place->baseNode->setPositionY(position);
        place->nodePlace.y = position;
    }
    return value;
}

fw::Value applyTouchSize(fw::Node* node, const fw::Value& value, bool width)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return value;
    // The number is read straight into the field that the flag picks. Whether or not the reading
    // succeeds, the origin and then the texture are refreshed from what the field holds.
    vykcom_ReadFloat(value, width ? place->touchSize.width : place->touchSize.height, "touch size");
    relayTouchArea(*place);
    place->UpdateTexture();
    return value;
}

fw::Value applyTouchOffset(fw::Node* node, const fw::Value& value, bool onX)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    // The offset needs a base node, while the touch size can be set without one.
    if (place == nullptr || place->baseNode == nullptr) return value;
    vykcom_ReadFloat(value, onX ? place->touchOffset.x : place->touchOffset.y, "touch offset");
    relayTouchArea(*place);
    place->UpdateTexture();
    return value;
}

} // namespace

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamAnchorX)
{
    return applyAnchor(node, newValue, map, extra, true);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamAnchorY)
{
    return applyAnchor(node, newValue, map, extra, false);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamNodeRotate)
{
    float rotation = 0.0f;
    // Rotation goes to the node that was passed in, so it also works for a node that belongs to no
    // place.
    if (node && vykcom_ReadFloat(newValue, rotation, key)) node->setRotation(rotation);
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamNodeScaleX)
{
    float scale = 0.0f;
    if (node == nullptr || !vykcom_ReadFloat(newValue, scale, key)) return newValue;
    node->setScaleX(scale);
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    // The scale is set on the node of the row and on the place's base node, so the two keep the
    // same width. A node without a place is scaled alone.
    if (place && place->baseNode) place->baseNode->setScaleX(scale);
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamNodeScaleY)
{
    float scale = 0.0f;
    if (node == nullptr || !vykcom_ReadFloat(newValue, scale, key)) return newValue;
    node->setScaleY(scale);
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    // The height follows the same double setting as the width, and neither row touches the other
    // axis.
    if (place && place->baseNode) place->baseNode->setScaleY(scale);
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamNodePlaceX)
{
    return applyNodePlace(node, newValue, true);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamNodePlaceY)
{
    return applyNodePlace(node, newValue, false);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamNodePlaceZ)
{
    // The present drawing order is the fallback, so a value that cannot be read sets the same
    // order again: a node at 5 stays at 5.
    if (node) node->setLocalZOrder(vykcom_IntOr(newValue, node->getLocalZOrder(), key));
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTouchMode)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    const std::string text = newValue.asString();
    // The mode shares its words with the update rates. The row is given the name that belongs to
    // the resulting number, so its text always matches the stored mode.
    const int mode = vykcom_UpdateRateFromText(text.c_str());
    place->touchMode = static_cast<uint32_t>(mode);
    return fw::Value(vykcom_UpdateRateName(mode));
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTouchProc)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    // The index i picks the touch event's slot and must lie from 0 to TouchProcCount - 1; anything
    // else returns before the array is reached.
    if (place == nullptr || i < 0 || i >= vyk_ActivePlace::TouchProcCount) return newValue;
    vyk_PlaceProc& slot = place->touchProcs[i];
    return vykcom_StoreProcText(slot.handler, slot.params, newValue, vykcom_EmptyProcText::ClearsSlot, true);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTouchW)
{
    return applyTouchSize(node, newValue, true);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTouchH)
{
    return applyTouchSize(node, newValue, false);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTouchX)
{
    return applyTouchOffset(node, newValue, true);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTouchY)
{
    return applyTouchOffset(node, newValue, false);
}
