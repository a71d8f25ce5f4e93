// The active place record: clearing to defaults, enabling and showing its parts, and the
// plain queries and setters.
#include "engine/gameplay/places/active_place.h"

#include <cstring>
#include <utility>
#include <vector>

#include "engine/core/data/text_parsers.h"
#include "engine/core/nodes/node_search.h"
#include "engine/core/nodes/vyk_node.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/actions/action_manager.h"
#include "framework/actions/point_array.h"
#include "framework/physics/physics_body.h"
#include "framework/scene/node.h"

namespace {

// Keeps a place record in step with the scene node it hangs on. The table clears a record before
// use; once a base node is attached, enabling, showing and layer changes go from the record to
// that node and its content, and they return early while there is none. Changes that spread to
// other places walk the node tree, through the "Base" slot or the whole subtree, and turn each
// node back into its place by a table lookup. The current scene is asked from one shared source at
// each call and is never stored in a record.
std::function<vykcom_PlaceScene()>& placeSceneSource()
{
    static std::function<vykcom_PlaceScene()> source;
    return source;
}

// The base node's "Base" slot when it has one; never makes it.
fw::Node* existingBaseSlot(fw::Node* node)
{
    // A plain framework node has no engine slots, so it answers null here instead of being
    // searched by name.
    if (dynamic_cast<vyk_Node*>(node) == nullptr) return nullptr;
    return node->getChildByName(vyk_Node::SlotKindName(vyk_Node::SlotBase));
}

// A plain framework node counts as not paused even after pauseNode paused it, because only engine
// nodes report their pause state.
bool isNodePaused(fw::Node* node)
{
    auto* engineNode = dynamic_cast<vyk_Node*>(node);
    return engineNode != nullptr && engineNode->IsNodePaused();
}

// Engine nodes go through their own pause calls, the state isNodePaused reads; the plain pause is
// for nodes without that state.
void pauseNode(fw::Node* node, bool pause)
{
    if (auto* engineNode = dynamic_cast<vyk_Node*>(node)) {
        if (pause)
            engineNode->PauseNode();
        else
            engineNode->ResumeNode();
    } else if (pause) {
        node->pause();
    } else {
        node->resume();
    }
}

void setVisibleIfAny(fw::Node* node, bool visible)
{
    if (node) node->setVisible(visible);
}

} // namespace

// One source serves all places and replaces the one before; an empty function uninstalls it.
void vykcom_SetPlaceSceneSource(std::function<vykcom_PlaceScene()> source)
{
    placeSceneSource() = std::move(source);
}

vykcom_PlaceScene vykcom_GetPlaceScene()
{
    const auto& source = placeSceneSource();
    // Calling an empty std::function throws, so a scene record with null fields stands in when no
    // source is installed.
    return source ? source() : vykcom_PlaceScene();
}

vyk_ActivePlace::vyk_ActivePlace()
{
    retain();
}

uint32_t vyk_ActivePlace::GetType(const fw::Node*) const
{
    return vyk_NodeType::ActivePlace;
}

// Resets the record without taking anything apart: nodes, character, widget and joint are merely
// forgotten, and the sound id is dropped without a stop call. Content that must leave the scene
// has to be removed before this, while the pointers are still known. The trajectory is the
// exception, as the record holds a reference to it.
void vyk_ActivePlace::Clear(float globalScale)
{
    flags = 0;
    clearedWord0 = 0;
    enableMask[0] = enableMask[1] = 0;
    liveMarker = 0;
    index = -1;
    idText.clear();
    parentIndex = -1;
    clearedByte = 0;
    layer = nullptr;
    clearedWord1 = 0;
    scratchMap.clear();
    family.clear();
    team.clear();
    group = 0;
    templateText.clear();
    name[0] = '\0';
    icon = nullptr;
    font[0] = '\0';
    nodeTag = -1;
    baseNode = nullptr;
    replacedUserData = nullptr;
    distanceHandleMask = 0;
    nodePlace = fw::Vec2();
    usedCounter = vyk_UsedCounter();
    initProc.Clear();
    // The engine setting "Scene scheme lines color" reads as the number 0; parsed once, since
    // every record of the table is cleared with each scene.
    static const fw::Color4F schemeLinesColor = vykcom_ParseColor(fw::Value(0).asString());
    color = schemeLinesColor;
    colorFactor = 1.0f;
    materialName.clear();
    requestedMaterialName.clear();
    innerStream = fw::Vec2();
    targetPlace = vyk_PlaceHandle();

    touchMode = 1;
    for (vyk_PlaceProc& proc : touchProcs)
        proc.Clear();
    touchSize = fw::Size();
    touchOrigin = fw::Vec2();
    touchOffset = fw::Vec2();
    friendTestName[0] = '\0';
    friendLevel = 0;
    friendBonus = 0;
    friendPassProc.Clear();
    friendFailProc.Clear();

    followInterval = 1.0f;
    followProc.Clear();
    followedBasePosition = fw::Vec2();
    followedCharacterPosition = fw::Vec2();
    positionOffset = fw::Vec2();
    closed = 0;

    ggName.clear();
    character = nullptr;
    armatureType = 0;
    armature = nullptr;
    animSwapName.clear();
    lastAnimation.clear();
    swapList.clear();
    armatureAnim = nullptr;
    lettering = nullptr;
    for (vyk_ActivePlaceWay& way : ways)
        way = vyk_ActivePlaceWay();
    marked = 0;
    removeBeforeChangeScene = 0;
    clearedWord2 = 0;
    sprite = nullptr;
    texture = nullptr;
    textureOffset = fw::Vec2();
    particles = nullptr;
    particleScale = 0.0f;
    widget = nullptr;
    widgetProc.Clear();

    soundId = InvalidAudioId;
    volumeFactor = 1.0f;
    scale = vyk_ActivePlaceScale();
    // The fresh record has its scaled pair for a global scale of 1, so it is worked out again: a
    // scale of 2 gives 1.0 and 2.0.
    scale.Rescale(globalScale);
    soundName.clear();
    // The player is built anew with this record as its owner.
    speech = vyk_SpeechPlayer(this);

    schedulerTimerMin = 1.0f;
    schedulerTimerMax = 10.0f;
    schedulerCallsCount = -1;
    schedulerProc.Clear();
    intervalsBlocked = 0;
    for (vyk_PlaceProc& proc : intervalProcs)
        proc.Clear();
    // sizeof covers the whole two-by-five array, so one call zeroes both rows.
    std::memset(intervalWords, 0, sizeof intervalWords);
    footfallNames[0].clear();
    footfallNames[1].clear();

    physics = vyk_PhysicsBodyDesc();
    lifeDamage = 0.0f;
    // All three must start equal; a later SetDurability changes the current and initial values but
    // not the previous one.
    durability = initialDurability = previousDurability = 100.0f;
    durabilityIncreaseProc.Clear();
    durabilityDecreaseProc.Clear();
    durabilityBelowZeroProc.Clear();
    durabilityChangedProc.Clear();
    lastThreshold = -1;
    for (vyk_DurabilityThreshold& threshold : thresholds) {
        threshold.value = 0.0f;
        threshold.proc.Clear();
    }
    for (vyk_LifeProcSlot& slot : lifeProcSlots) {
        slot.word = 0;
        slot.params.clear();
    }
    lifeAndNotEnabledProc.Clear();
    healthIncreaseProc.Clear();
    healthDecreaseProc.Clear();
    for (vyk_PlaceProc& proc : lifeDiedProcs)
        proc.Clear();
    characterOffset = fw::Vec2();
    characterArrivalAnimation.clear();
    placeArrivalAnimation.clear();
    lifeWords[0] = lifeWords[1] = 0;
    lifeMaps[0].clear();
    lifeMaps[1].clear();
    collisionFilter = vykcom_KindFilter();
    collisionInterval = 0.0f;
    collisionIntervalMap.clear();
    collisionProc.Clear();
    collisionBeginProc.Clear();
    collisionEndProc.Clear();
    physicsEnabledProc.Clear();
    physicsDisabledProc.Clear();
    // The array was retained when it was set, so it is released before the pointer is dropped;
    // otherwise each cleared record would leak one.
    if (trajectory) trajectory->release();
    trajectory = nullptr;
    trajectoryTension = 0.0f;
    joints.clear();
    jointsWord = 0;
    rotationJoints.clear();
    rotationJointsWord = 0;
    vykcom_ResetMotionRecord(jointDesc);
    vykcom_ResetMotionRecord(rotationJointDesc);
    // The joint itself belongs to the world; a cleared record only forgets it.
    joint = nullptr;
    contactCount = 0;
    rayCastsEnabled = 1;
    rayCastInterval = 1.0f;
    rayCasts.clear();
    rayCastProc.Clear();
    radar = vyk_ActivePlaceRadar();
    for (vyk_PlaceProc& proc : useProcs)
        proc.Clear();
    opposer = nullptr;
}

// The order matters: remember the mask, then pause or resume the node, then treat the parts.
// Disabling with mask 33 (1 + 32) pauses the node and switches off the body. Enabling with 32
// alone then stops at the pause check on an engine node, while enabling with 33 resumes the node
// first and so reaches the body.
void vyk_ActivePlace::SetEnabled(bool enable, uint32_t mask, uint32_t maskHigh, bool keepMask)
{
    // Stored ahead of the base node check, so the mask is remembered even when nothing can be
    // applied yet. The high word is stored but selects no part below.
    if (!keepMask) {
        enableMask[0] = mask;
        enableMask[1] = maskHigh;
    }
    if ((mask & EnableNode) && baseNode) pauseNode(baseNode, !enable);
    // While an engine node is paused, its parts stay as they are unless this call names the node
    // itself.
    if (baseNode == nullptr || (isNodePaused(baseNode) && (mask & EnableNode) == 0)) return;

    // The flag has the opposite sense of enable: a set bit means disabled, so enabling clears it.
    if (mask & EnableFlags) {
        if (enable)
            flags &= ~FlagDisabled;
        else
            flags |= FlagDisabled;
    }
    if (mask & EnableArmature) setVisibleIfAny(armature, enable);
    if (mask & EnableSprite) {
        setVisibleIfAny(sprite, enable);
        setVisibleIfAny(texture, enable);
    }
    // Pauses only the actions that target the base node itself; actions on its children have other
    // targets and go on.
    if ((mask & EnableActions) && baseNode->getActionManager()) {
        if (enable)
            baseNode->getActionManager()->resumeTarget(baseNode);
        else
            baseNode->getActionManager()->pauseTarget(baseNode);
    }
    if (mask & EnablePhysics) {
        fw::PhysicsBody* body = baseNode->getPhysicsBody();
        // The proc belongs to the body: without one no event is sent. There is no check for a
        // change, so enabling an already enabled body runs the proc again.
        if (body) {
            body->setEnabled(enable);
            const vyk_PlaceProc& proc = enable ? physicsEnabledProc : physicsDisabledProc;
            // Event 128 tells the handler that physics was switched on, 129 that it was switched
            // off.
            const uint32_t code = enable ? 128 : 129;
            if (proc.handler)
                vykcom_CallProcFunction(code, proc.handler, vykcom_GetPlaceScene().scene, this, &proc.params,
                                        0, 0, 0, 0, 0, 0);
        }
    }
}

void vyk_ActivePlace::SetVisible(bool visible, uint32_t mask)
{
    if (baseNode == nullptr) return;
    if (mask & 1) {
        baseNode->setVisible(visible);
        // The body follows the visibility, so a hidden place stops taking part in collisions.
        // Unlike SetEnabled, this runs no physics proc.
        if (fw::PhysicsBody* body = baseNode->getPhysicsBody()) body->setEnabled(visible);
    }
    if (mask & 8) {
        fw::Node* slot = existingBaseSlot(baseNode);
        if (slot == nullptr) return;
        // The loop runs over a copy of the child list, so it does not depend on the slot's own
        // list staying unchanged while the calls below run.
        fw::Vector<fw::Node*> children = slot->getChildren();
        for (fw::Node* child : children) {
            vyk_ActivePlace* childPlace = vykcom_GetActivePlaceOfNode(child);
            // The whole mask is handed down, so mask 9 carries on through nested "Base" slots. The
            // test against this place prevents endless recursion if the lookup answers the place
            // itself.
            if (childPlace && childPlace != this) childPlace->SetVisible(visible, mask);
        }
    }
}

// Leaves the physics body as it is, so content hidden this way can still collide; SetVisible
// switches both.
void vyk_ActivePlace::SetContentVisible(bool visible)
{
    if (baseNode) baseNode->setVisible(visible);
}

fw::Vec2 vyk_ActivePlace::GetWorldPos(const vyk_ActivePlace* place)
{
    if (place == nullptr) return fw::Vec2();
    fw::Vec2 position = vykcom_NodeWorldPosition(place->baseNode, vykcom_GetPlaceScene().layers);
    return position + place->positionOffset;
}

fw::Vec2 vyk_ActivePlace::GetScenePosition() const
{
    if (baseNode == nullptr) return fw::Vec2();
    const vykcom_SceneLayers layers = vykcom_GetPlaceScene().layers;
    // Scene coordinates need both layers; without them the position within the node's parent is
    // the best answer available.
    if (layers.inputLayer == nullptr || layers.worldLayer == nullptr) return baseNode->getPosition();
    return vykcom_NodeToScenePositionAR(baseNode, false, fw::Vec2(), layers);
}

int vyk_ActivePlace::GetOwnerId() const
{
    auto* engineNode = dynamic_cast<vyk_Node*>(baseNode);
    return engineNode ? engineNode->GetOwnerId() : -1;
}

fw::Vec2 vyk_ActivePlace::GetAnchorPoint() const
{
    return baseNode ? baseNode->getAnchorPoint() : fw::Vec2();
}

fw::Vec2 vyk_ActivePlace::GetTouchCorner() const
{
    const fw::Vec2 anchor = GetAnchorPoint();
    // With size 100 by 40, anchor (0.5, 0.5) and offset (10, 0) the corner is (10 - 50, 0 - 20) =
    // (-40, -20).
    return fw::Vec2(touchOffset.x - touchSize.width * anchor.x, touchOffset.y - touchSize.height * anchor.y);
}

void vyk_ActivePlace::SetTarget(vyk_ActivePlace* target)
{
    // The first binding wins, and changing it needs ClearTarget first. A released target reads as
    // null, so it does not block a new one.
    if (GetTarget() != nullptr || target == nullptr) return;
    if (target->innerStream.x == 0.0f && target->innerStream.y == 0.0f) return;
    targetPlace = vyk_PlaceHandle(target);
}

bool vyk_ActivePlace::ClearTarget(vyk_ActivePlace* target)
{
    // Null is refused explicitly; otherwise it would equal the empty target of an unbound place
    // and the answer would be true.
    if (target == nullptr || GetTarget() != target) return false;
    targetPlace = vyk_PlaceHandle();
    return true;
}

bool vyk_ActivePlace::HitTest(const vyk_ActivePlace* place, const fw::Vec2& point)
{
    if (place == nullptr || place->baseNode == nullptr) return false;
    // Only the corner is converted; the touch size is then added as it stands. A corner at (100,
    // 50) with size 20 by 10 takes x from 100 to 120 and y from 50 to 60.
    const fw::Vec2 origin = vykcom_NodeToScenePositionAR(place->baseNode, false, place->GetTouchCorner(),
                                                         vykcom_GetPlaceScene().layers);
    return origin.x <= point.x && point.x <= origin.x + place->touchSize.width && origin.y <= point.y &&
           point.y <= origin.y + place->touchSize.height;
}

void vyk_ActivePlace::UpdateLayer(bool all)
{
    const vykcom_PlaceScene scene = vykcom_GetPlaceScene();
    // Between scenes the layer keeps its old value, since there is nothing to look it up in.
    if (scene.tree == nullptr || baseNode == nullptr) return;
    fw::Node* found = nullptr;
    for (fw::Node* candidate : {scene.rootLayer, scene.backParallax, scene.frontParallax}) {
        // A base node that is itself one of the layers counts as held by it.
        if (candidate && (candidate == baseNode || vykcom_IsAncestor(baseNode, candidate))) {
            found = candidate;
            break;
        }
    }
    // Stored even when null, so a place moved out of all three layers does not keep a stale one.
    layer = found;
    if (!all) return;
    // One pass over the subtree below the base node, a stack instead of recursion: the cost
    // follows the nodes below, not the size of the place table, and any depth is taken.
    std::vector<fw::Node*> pending(baseNode->getChildren().begin(), baseNode->getChildren().end());
    while (!pending.empty()) {
        fw::Node* below = pending.back();
        pending.pop_back();
        if (vyk_ActivePlace* place = vykcom_GetActivePlaceOfNode(below)) place->layer = found;
        // The children are added whether or not this node carries a place, so places below plain
        // nodes are reached too.
        pending.insert(pending.end(), below->getChildren().begin(), below->getChildren().end());
    }
}

// The previous durability and the last threshold are left alone, and no durability proc runs;
// ChangeDurability is the call that does that.
void vyk_ActivePlace::SetDurability(float value)
{
    durability = value;
    initialDurability = value;
}

void vyk_ActivePlace::SetAnimSwapName(const char* text)
{
    // Assigning a null pointer to a std::string is undefined, so null is turned into an empty name
    // here.
    if (text == nullptr)
        animSwapName.clear();
    else
        animSwapName = text;
}

bool vykcom_IsVisibleKey(const char* text)
{
    // A case-sensitive prefix test: "Visible_3" passes, "visible" does not, and a text shorter
    // than seven characters fails at its terminator.
    return text != nullptr && std::strncmp(text, "Visible", 7) == 0;
}
