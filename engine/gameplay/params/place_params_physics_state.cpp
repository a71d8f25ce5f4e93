// The physics state rows of a place: whether its body moves, falls and turns, its damping
// and speed limit, the three bit masks, the one-way direction, the collision filter and repeat
// interval, and the collision and physics on/off procs. The rows write the place's body
// description, so that a body built again keeps them; the contact dispatch reads the rest.
#include <string>

#include "engine/core/app/engine_log.h"
#include "engine/core/data/kind_filter.h"
#include "engine/core/data/text_parsers.h"
#include "engine/gameplay/params/physics_values.h"
#include "engine/gameplay/params/place_param_handlers.h"
#include "engine/gameplay/params/place_params_common.h"
#include "engine/gameplay/places/active_place.h"
#include "framework/base/log.h"
#include "framework/physics/physics_body.h"
#include "framework/scene/node.h"

namespace {

// A missing place, a missing body node and a node without a body all come back as nullptr. A
// non-null result therefore also proves that the place exists, and the handlers below rely on this
// when they use place after testing only the body.
fw::PhysicsBody* bodyOf(const vyk_ActivePlace* place)
{
    fw::Node* node = place ? place->GetBodyNode() : nullptr;
    return node ? node->getPhysicsBody() : nullptr;
}

// The slot is given as a pointer to member, so all the proc rows at the end of these handlers
// share one path and differ only in the field they name. Without a place the row keeps its value
// as written.
fw::Value storePlaceProc(fw::Node* node, vyk_PlaceProc vyk_ActivePlace::*slot, const fw::Value& value)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return value;
    vyk_PlaceProc& proc = place->*slot;
    return vykcom_StoreProcText(proc.handler, proc.params, value, vykcom_EmptyProcText::ClearsSlot, true);
}

} // namespace

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsDynamic)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    // A place without a shape is left alone, and its row keeps the value as written.
    if (place == nullptr || place->physics.shape == vykShape_None) return newValue;
    // The row takes the state that the place reports back, which need not be the one asked for.
    return fw::Value(place->SyncPhysicsDynamic(newValue.asBool()));
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsGravityEnabled)
{
    // Only the place is needed here: the switch goes through the place and not straight to a body,
    // and its answer becomes the row's value.
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    return fw::Value(place->SetGravityEnabled(newValue.asBool()));
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsCanRotation)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    fw::PhysicsBody* body = bodyOf(place);
    if (body == nullptr) return newValue;
    body->setRotationEnable(newValue.asBool());
    // The flag is read back from the body, so the description and the row both hold what the body
    // really took. Without a body nothing is written, not even the description.
    place->physics.rotation = body->isRotationEnabled();
    return fw::Value(place->physics.rotation);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsDamping)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    fw::PhysicsBody* body = bodyOf(place);
    if (body == nullptr) return newValue;
    // Negative damping would speed the body up: the pair is held at 0 and above.
    fw::Vec2 damping;
    // The pair is read into a local first, so a refused text leaves both the body and the
    // description with their former damping.
    if (!vykcom_ReadPhysicsVec2(place->name, key, newValue.asString(), damping, vykcom_PhysicsSetting))
        return newValue;
    // The x part is the linear damping and the y part the angular one: a pair read as 0.5 and 2
    // slows movement by 0.5 and turning by 2. Body and description are written together so that
    // they do not drift apart.
    body->setLinearDamping(damping.x);
    body->setAngularDamping(damping.y);
    place->physics.linearDamping = damping.x;
    place->physics.angularDamping = damping.y;
    // The row's text is built again from the numbers in use, joined by a comma, and so may differ
    // in form from what was written.
    return fw::Value(fw::Value(damping.x).asString() + "," + fw::Value(damping.y).asString());
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsSpeedLimit)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    fw::PhysicsBody* body = bodyOf(place);
    // The body is tested before the number is read, because the reading uses place->name and the
    // place is known to exist only once a body was found.
    float limit = 0.0f;
    // A negative limit would turn the body round: limits are held at 0 and above.
    if (body == nullptr ||
        !vykcom_ReadPhysicsNumber(place->name, key, newValue, limit, vykcom_PhysicsSetting))
        return newValue;
    body->setVelocityLimit(limit);
    place->physics.velocityLimit = limit;
    // The description keeps the limit that was read, while the row shows what the body reports
    // after taking it.
    return fw::Value(body->getVelocityLimit());
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsCategoryBitmask)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    fw::PhysicsBody* body = bodyOf(place);
    if (body == nullptr) return newValue;
    // The mask is read straight into the description and the body is then set from there, whatever
    // the reading did. Body and description therefore agree after this row.
    vykcom_ReadBitmask(newValue, place->physics.category, key);
    body->setCategoryBitmask(place->physics.category);
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsContactBitmask)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    // Unlike the category row, this one does not ask for a body: the description is updated first
    // and the place's own setter is then given the mask. A place whose body is not built yet still
    // records it.
    vykcom_ReadBitmask(newValue, place->physics.contactTest, key);
    place->SetContactTestBitmask(place->physics.contactTest);
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsCollisionBitmask)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    // This follows the same order as the contact mask, description first and then the setter, and
    // it also works without asking for a body.
    vykcom_ReadBitmask(newValue, place->physics.collision, key);
    place->SetCollisionBitmask(place->physics.collision);
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsCollisionDir)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    // Empty text keeps the present direction, whereas text that cannot be read resets it to zero
    // below.
    if (place == nullptr || newValue.asString().empty()) return newValue;
    fw::Vec2 direction;
    if (!vykcom_ReadPhysicsVec2(place->name, key, newValue.asString(), direction)) direction = fw::Vec2();
    // Only a direction other than zero is brought to length 1, since a zero vector has none to
    // keep. For example 3 and 4 become 0.6 and 0.8, and the row then reads "0.60,0.80".
    if (direction.x != 0.0f || direction.y != 0.0f) direction.normalize();
    place->physics.collisionDir = direction;
    // The row shows two decimals while the place keeps the full value: 1 and 1 are stored as about
    // 0.7071 each but shown as "0.71,0.71".
    return fw::Value(fw::StringUtils::format("%.2f,%.2f", direction.x, direction.y));
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsCollisionFilter)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    // Empty text leaves the present filter in force.
    if (place == nullptr || newValue.asString().empty()) return newValue;
    vykcom_KindFilterFromText(place->collisionFilter, newValue.asString());
    // The text is written back from the parsed filter, so the row shows what the filter holds and
    // not what was typed.
    return fw::Value(vykcom_KindFilterToText(place->collisionFilter));
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsCollisionInterval)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    // A refused value replaces an interval set earlier by -1, unlike the damping and speed limit
    // rows, which keep their former setting. The row itself still keeps the text as written.
    float interval = -1.0f;
    // A value the scheduler cannot take means no repeats.
    place->collisionInterval =
        vykcom_ReadPhysicsNumber(place->name, key, newValue, interval) ? interval : -1.0f;
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsEnabledProc)
{
    return storePlaceProc(node, &vyk_ActivePlace::physicsEnabledProc, newValue);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsDisabledProc)
{
    return storePlaceProc(node, &vyk_ActivePlace::physicsDisabledProc, newValue);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsCollisionProc)
{
    return storePlaceProc(node, &vyk_ActivePlace::collisionProc, newValue);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsCollisionBegProc)
{
    // Begin and end of a contact have slots of their own beside the general collision proc, so
    // setting one leaves the others as they were.
    return storePlaceProc(node, &vyk_ActivePlace::collisionBeginProc, newValue);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsCollisionEndProc)
{
    return storePlaceProc(node, &vyk_ActivePlace::collisionEndProc, newValue);
}
