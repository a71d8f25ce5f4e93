// The active-place table: the 2500 records, their lookups, attaching and releasing places,
// and the services that walk every slot.
#include "engine/gameplay/places/active_place_table.h"

#include <bitset>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <unordered_map>

#include "engine/core/app/engine_log.h"
#include "engine/core/data/counters.h"
#include "engine/core/data/number_readers.h"
#include "engine/core/nodes/node_search.h"
#include "engine/core/nodes/vyk_node.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "framework/actions/action_manager.h"
#include "framework/actions/point_array.h"
#include "framework/base/autorelease_pool.h"
#include "framework/base/log.h"
#include "framework/runtime/scheduler.h"
#include "framework/scene/node.h"

namespace {

float& globalScale()
{
    static float scale = 1.0f;
    return scale;
}

// The records, built and cleared once on first use (during start-up) and never moved.
vyk_ActivePlace* records()
{
    static vyk_ActivePlace* table = [] {
        static vyk_ActivePlace built[vykcom_ActivePlaceSlotCount];
        for (vyk_ActivePlace& record : built)
            record.Clear(globalScale());
        return built;
    }();
    return table;
}

vyk_ProcHandler& noPlaceTouchHandler()
{
    static vyk_ProcHandler handler = nullptr;
    return handler;
}

// Slots that may hold something since they were last cleared: attached, reserved or handed out
// as a record. Every other slot is as its clear left it, so that clearing the table passes it
// by; a scene change then costs the places the scene had, not the table's 2500 slots.
std::bitset<vykcom_ActivePlaceSlotCount>& heldSlots()
{
    static std::bitset<vykcom_ActivePlaceSlotCount> held;
    return held;
}

// One past the highest held slot. Every walk over the places, names or tags stops there:
// the slots above it are all as their clear left it, and a level uses a few dozen slots of
// the 2500.
int& heldBound()
{
    static int bound = 0;
    return bound;
}

void holdSlot(int index)
{
    heldSlots().set(static_cast<std::size_t>(index));
    if (index >= heldBound()) heldBound() = index + 1;
}

void letGoOfSlot(int index)
{
    heldSlots().reset(static_cast<std::size_t>(index));
    int& bound = heldBound();
    while (bound > 0 && !heldSlots().test(static_cast<std::size_t>(bound - 1)))
        --bound;
}

// Slots whose release is under way, so that a cycle of parent links cannot recurse forever.
bool* releasing()
{
    static bool flags[vykcom_ActivePlaceSlotCount] = {};
    return flags;
}

bool validIndex(int index)
{
    return index >= 0 && index < vykcom_ActivePlaceSlotCount;
}

// The attachment serial of every slot, stepped from one counter for the whole table so that a
// serial is never given twice.
uint64_t* serials()
{
    static uint64_t values[vykcom_ActivePlaceSlotCount] = {};
    return values;
}

void renewSerial(int index)
{
    static uint64_t last = 0;
    serials()[index] = ++last;
}

// The place of node itself, counting only the types in mask; -1 when none. Characters,
// weapons and bullets lead to the place that owns them; a character only while its place
// still holds it.
int ownPlaceIndex(const fw::Node* node, uint32_t typeMask)
{
    constexpr uint32_t ownedKinds = vyk_NodeType::Character | vyk_NodeType::Weapon | vyk_NodeType::Bullet;
    const uint32_t nodeType = vykutils_GetNodeType(node);
    if (typeMask & nodeType & ownedKinds) {
        const auto* engineNode = dynamic_cast<const vyk_Node*>(node);
        const vyk_ActivePlace* place = engineNode ? vykcom_GetActivePlace(engineNode->GetOwnerId()) : nullptr;
        if (place == nullptr) return -1;
        if ((nodeType & vyk_NodeType::Character) && static_cast<const fw::Node*>(place->character) != node)
            return -1;
        return place->index;
    }
    if ((typeMask & vyk_NodeType::ActivePlace) == 0) return -1;
    vyk_ActivePlace* place = vykcom_GetActivePlaceOfNode(node);
    return place ? place->index : -1;
}

// Unschedules every timer of the record: the framework's keyed timers ("in", "fw", "rc",
// "ra", collision repeats) and every scheduler counter that calls this place.
void unscheduleTimers(vyk_ActivePlace& place)
{
    if (fw::Scheduler* scheduler = vykcom_GetScheduler()) scheduler->unscheduleAllForTarget(&place);
    vykcom_EndPlaceCounters(&place);
}

// Gives a base node that still carries the record its earlier user data back.
void detachFromNode(vyk_ActivePlace& place)
{
    fw::Node* node = place.baseNode;
    if (node == nullptr || node->getUserData() != &place) return;
    node->setUserData(place.replacedUserData);
    if (auto* engineNode = dynamic_cast<vyk_Node*>(node)) engineNode->SetOwnerId(-1);
}

// Takes node out of its parent and hands it to the current autorelease pool.
void dropNode(fw::Node* node)
{
    node->retain();
    node->removeFromParent();
    fw::PoolManager::getInstance()->getCurrentPool()->addObject(node);
}

void releaseChildPlacesIn(fw::Node* slot, int exceptIndex)
{
    if (slot == nullptr) return;
    fw::Vector<fw::Node*> children = slot->getChildren();
    for (fw::Node* child : children) {
        const int childIndex =
            vykcom_GetActivePlaceIndex(child, vyk_NodeType::ActivePlace | vyk_NodeType::Character);
        if (childIndex != exceptIndex) vykcom_ReleaseActivePlace(childIndex);
    }
}

// The first slot at or past the bound, free and without tag; -1 when the bound is the end.
int firstSlotPastBound()
{
    return heldBound() < vykcom_ActivePlaceSlotCount ? heldBound() : -1;
}

int firstFreeSlot(bool unreservedOnly)
{
    for (int index = 0; index < heldBound(); ++index) {
        const vyk_ActivePlace& place = records()[index];
        if (!place.InUse() && (!unreservedOnly || place.nodeTag == -1)) return index;
    }
    return firstSlotPastBound();
}

} // namespace

vyk_ActivePlace* vykcom_GetActivePlace(int index)
{
    // A slot in use is held already.
    if (!validIndex(index)) return nullptr;
    vyk_ActivePlace& record = records()[index];
    return record.InUse() ? &record : nullptr;
}

int vykcom_ActivePlaceSlotBound()
{
    return heldBound();
}

int vykcom_CountActivePlaces()
{
    int count = 0;
    for (int index = 0; index < heldBound(); ++index)
        if (records()[index].InUse()) ++count;
    return count;
}

vyk_ActivePlace* vykcom_GetActivePlaceRecord(int index)
{
    if (!validIndex(index)) return nullptr;
    holdSlot(index);
    return &records()[index];
}

uint64_t vykcom_GetActivePlaceSerial(int index)
{
    return validIndex(index) ? serials()[index] : 0;
}

vyk_ActivePlace* vykcom_GetActivePlaceOfNode(const fw::Node* node)
{
    if (node == nullptr || vykutils_GetNodeType(node) != vyk_NodeType::ActivePlace) return nullptr;
    auto* place = static_cast<vyk_ActivePlace*>(node->getUserData());
    // A record cleared or attached elsewhere since no longer belongs to this node.
    return place->baseNode == node ? place : nullptr;
}

int vykcom_GetActivePlaceIndex(const fw::Node* node, uint32_t typeMask, const vyk_ActivePlace* skip)
{
    if (node == nullptr) return -1;
    const int own = ownPlaceIndex(node, typeMask);
    if (own >= 0 || skip == nullptr) return own;
    for (const fw::Node* parent = node->getParent(); parent != nullptr; parent = parent->getParent()) {
        if (parent->getUserData() == nullptr) continue;
        const int found = ownPlaceIndex(parent, typeMask);
        if (found >= 0 && found != skip->index) return found;
    }
    return -1;
}

int vykcom_FindActivePlaceByName(const char* text)
{
    if (text == nullptr || text[0] == '\0') return -1;
    for (int index = 0; index < heldBound(); ++index) {
        if (strcasecmp(records()[index].name, text) == 0) return index;
    }
    return -1;
}

int vykcom_FindActivePlaceByReservedTag(int tag)
{
    for (int index = 0; index < heldBound(); ++index) {
        if (records()[index].nodeTag == tag) return index;
    }
    // A cleared slot carries no tag.
    return tag == -1 ? firstSlotPastBound() : -1;
}

int vykcom_FindActivePlaceByTagInScene(int tag, const fw::Node* layer)
{
    const bool checkLayer = layer != nullptr && vykcom_GetPlaceScene().tree != nullptr;
    for (int index = 0; index < heldBound(); ++index) {
        const vyk_ActivePlace& place = records()[index];
        if (!place.InUse() || place.baseNode->getTag() != tag) continue;
        if (checkLayer && !vykcom_IsAncestor(place.baseNode, layer)) continue;
        return index;
    }
    return -1;
}

int vykcom_FindActivePlaceAtPoint(const fw::Vec2& point, int startIndex, bool all, int exceptIndex)
{
    const vykcom_SceneLayers layers = vykcom_GetPlaceScene().layers;
    int nearest = -1;
    double nearestDistance = 2147483648.0;
    for (int index = 0; index < heldBound(); ++index) {
        const vyk_ActivePlace& place = records()[index];
        if (index == exceptIndex || !place.InUse() || (!all && !place.baseNode->isVisible())) continue;
        const fw::Vec2 origin = vykcom_NodeToScenePosition(place.baseNode, true, fw::Vec2(), layers);
        const double distance = std::hypot(double(origin.x) - point.x, double(origin.y) - point.y);
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = index;
        }
    }
    if (nearest >= 0 && nearestDistance < 15.0) return nearest;
    for (int index = startIndex < 0 ? 0 : startIndex + 1; index < heldBound(); ++index) {
        const vyk_ActivePlace& place = records()[index];
        if (index == exceptIndex || !place.InUse() || (!all && !place.baseNode->isVisible())) continue;
        if (vyk_ActivePlace::HitTest(&place, point)) return index;
    }
    return -1;
}

int vykcom_FindActivePlaceByPosition(const fw::Vec2& point, int exceptIndex)
{
    if (!vykcom_IsFiniteVec2(point)) return -1;
    const int x = vykcom_SaturatedInt(point.x);
    const int y = vykcom_SaturatedInt(point.y);
    for (int index = 0; index < heldBound(); ++index) {
        const vyk_ActivePlace& place = records()[index];
        if (index == exceptIndex || !place.InUse() || place.touchSize.width == 0.0f ||
            place.touchSize.height == 0.0f)
            continue;
        const fw::Vec2 position = vyk_ActivePlace::GetWorldPos(&place);
        if (vykcom_SaturatedInt(position.x) == x && vykcom_SaturatedInt(position.y) == y) return index;
    }
    return -1;
}

int vykcom_FindActivePlaceUnderPoint(const fw::Vec2& point, uint32_t mask)
{
    for (int index = 0; index < heldBound(); ++index) {
        const vyk_ActivePlace& place = records()[index];
        if (place.InUse() && (place.touchMode & mask) != 0 && vyk_ActivePlace::HitTest(&place, point))
            return index;
    }
    return -1;
}

int vykcom_FindNearestActivePlace(const fw::Vec2& point, bool skipClosed, int exceptIndex)
{
    int nearest = -1;
    float nearestDistance = 65535.0f;
    for (int index = 0; index < heldBound(); ++index) {
        const vyk_ActivePlace& place = records()[index];
        if (index == exceptIndex || !place.InUse() || (skipClosed && place.closed)) continue;
        const float distance = place.baseNode->getPosition().distance(point);
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = index;
        }
    }
    return nearest;
}

vyk_ActivePlaceWay* vykcom_GetActivePlaceWay(int index, int way)
{
    vyk_ActivePlace* place = vykcom_GetActivePlace(index);
    if (place == nullptr || way < 0 || way >= vyk_ActivePlace::WayCount) return nullptr;
    return &place->ways[way];
}

void vykcom_FindActivePlacesWithNode(const fw::Node* node, std::vector<int>& out)
{
    if (node == nullptr) return;
    for (int index = 0; index < heldBound(); ++index) {
        const vyk_ActivePlace& place = records()[index];
        if (place.InUse() && (place.baseNode == node || vykcom_IsAncestor(node, place.baseNode)))
            out.push_back(index);
    }
}

int vykcom_AttachActivePlace(fw::Node* node, bool* created, int index, uint32_t typeMask, bool noTagLookup)
{
    if (created) *created = false;
    if (node == nullptr) return -1;

    if (index == -1) {
        index = vykcom_GetActivePlaceIndex(node, typeMask);
        if (index >= 0) return index;
        // An untagged node has no reserved slot: every untagged place shares the tag -1.
        if (!noTagLookup && node->getTag() != fw::Node::INVALID_TAG)
            index = vykcom_FindActivePlaceByReservedTag(node->getTag());
        // A free slot reserved for another tag is taken only when no unreserved one is left,
        // so that the node it was reserved for still finds it.
        if (index < 0) index = firstFreeSlot(true);
        if (index < 0) index = firstFreeSlot(false);
        if (index < 0) {
            fw::log("Not find Active Place space for Node with tag:%d", node->getTag());
            return -1;
        }
    }
    if (!validIndex(index)) {
        fw::log("Overload activeplaces array for node %s num:%d", node->getName().c_str(), index);
        return -1;
    }

    vyk_ActivePlace& place = records()[index];
    if (place.InUse()) return index;

    holdSlot(index);
    if (created) *created = true;
    renewSerial(index);
    place.index = index;
    place.idText = std::to_string(index);
    place.liveMarker = vyk_ActivePlace::LiveMarker;
    place.nodeTag = node->getTag();
    place.baseNode = node;
    if (auto* engineNode = dynamic_cast<vyk_Node*>(node)) engineNode->SetOwnerId(index);
    place.parentIndex = vykcom_GetActivePlaceIndex(
        node->getParent(), vyk_NodeType::ActivePlace | vyk_NodeType::Character, &place);
    place.replacedUserData = node->getUserData();
    node->setUserData(&place);
    // The follow check compares scene positions: start from the node's scene position, so that
    // a node under an offset parent does not count as moved.
    place.followedBasePosition = place.GetScenePosition();
    place.followedCharacterPosition = place.followedBasePosition;
    place.name[0] = '\0';
    for (vyk_PlaceProc& proc : place.touchProcs)
        proc.Clear();
    place.UpdateLayer(false);
    return index;
}

void vykcom_ReleaseActivePlace(int index)
{
    vyk_ActivePlace* place = vykcom_GetActivePlace(index);
    if (place == nullptr || releasing()[index]) return;
    releasing()[index] = true;

    for (int child = 0; child < heldBound(); ++child) {
        if (child != index && records()[child].InUse() && records()[child].parentIndex == index)
            vykcom_ReleaseActivePlace(child);
    }
    if (place->character) vykcom_RemoveCharacter(place->character);
    if (place->baseNode) {
        auto* engineNode = dynamic_cast<vyk_Node*>(place->baseNode);
        if (engineNode)
            releaseChildPlacesIn(engineNode->getChildByName(vyk_Node::SlotKindName(vyk_Node::SlotBase)),
                                 index);
    }
    if (place->trajectory) {
        place->trajectory->release();
        place->trajectory = nullptr;
    }
    const vykcom_PlaceScene scene = vykcom_GetPlaceScene();
    if (place->particles && vykcom_NodeExists(place->particles, scene.tree)) {
        place->particles->setUserData(nullptr);
        dropNode(place->particles);
    }
    place->particles = nullptr;

    vykcom_StopActivePlace(index);
    if (place->baseNode) {
        detachFromNode(*place);
        fw::Node* node = place->baseNode;
        place->baseNode = nullptr;
        dropNode(node);
    }
    vykcom_ClearActivePlaceSlot(index);
    releasing()[index] = false;
}

void vykcom_ClearActivePlaceSlot(int index)
{
    vyk_ActivePlace* place = vykcom_GetActivePlaceRecord(index);
    if (place == nullptr) return;
    renewSerial(index);
    unscheduleTimers(*place);
    // A sound the place started would otherwise play (or stay paused) with no owner.
    place->StopSound();
    place->speech.StopSound();
    detachFromNode(*place);
    // A character left in the tree must not act on the record once it serves another place.
    if (place->character) place->character->DetachFromPlace();
    place->Clear(globalScale());
    letGoOfSlot(index);
}

void vykcom_ClearActivePlaces(bool release)
{
    vykutils_Trace("Clear Active places");
    // The records are made on first use; a clear makes them, whatever it then passes by, so
    // that the table's own objects exist from the first clear on.
    records();
    for (int index = 0; index < heldBound(); ++index) {
        if (!heldSlots().test(static_cast<std::size_t>(index))) continue;
        if (release) vykcom_ReleaseActivePlace(index);
        vykcom_ClearActivePlaceSlot(index);
    }
    noPlaceTouchHandler() = nullptr;
}

bool vykcom_ReserveActivePlaceTag(int tag)
{
    if (vykcom_FindActivePlaceByTagInScene(tag, nullptr) >= 0) return true;
    const int index = firstFreeSlot(true);
    if (index < 0) return false;
    holdSlot(index);
    records()[index].nodeTag = tag;
    return true;
}

void vykcom_CallInitProcs()
{
    for (int index = 0; index < heldBound(); ++index) {
        vyk_ActivePlace& place = records()[index];
        if (!place.InUse() || place.initProc.handler == nullptr) continue;
        vykcom_CallProcFunction(159, place.initProc.handler, vykcom_GetPlaceScene().scene, &place,
                                &place.initProc.params, reinterpret_cast<intptr_t>(place.baseNode), 0, 0, 0,
                                0, 0);
    }
}

void vykcom_PauseActivePlaces()
{
    fw::Scheduler* scheduler = vykcom_GetScheduler();
    if (scheduler == nullptr) return;
    for (int index = 0; index < heldBound(); ++index)
        scheduler->pauseTarget(&records()[index]);
}

void vykcom_ResumeActivePlaces()
{
    fw::Scheduler* scheduler = vykcom_GetScheduler();
    if (scheduler == nullptr) return;
    for (int index = 0; index < heldBound(); ++index)
        scheduler->resumeTarget(&records()[index]);
}

void vykcom_StopActivePlace(int index)
{
    vyk_ActivePlace* place = vykcom_GetActivePlaceRecord(index);
    if (place == nullptr) return;
    if (place->baseNode) place->baseNode->stopAllActions();
    if (fw::Scheduler* scheduler = vykcom_GetScheduler()) scheduler->unscheduleAllForTarget(place);
}

void vykcom_StopActivePlaces()
{
    // A slot not held has no node and no timers.
    for (int index = 0; index < heldBound(); ++index)
        if (heldSlots().test(static_cast<std::size_t>(index))) vykcom_StopActivePlace(index);
}

void vykcom_HideMarkedActivePlaces()
{
    for (int index = 0; index < heldBound(); ++index) {
        vyk_ActivePlace& place = records()[index];
        if (place.InUse() && place.marked) place.baseNode->setVisible(false);
    }
}

void vykcom_CollectActivePlaceTags(std::vector<int>& tags, std::vector<int>& parentIndexes,
                                   std::vector<int>& parentTags)
{
    tags.clear();
    parentIndexes.clear();
    parentTags.clear();
    // The first place holding each tag, met in the same order as vykcom_FindActivePlaceByTagInScene
    // meets them, in one pass instead of a search of the table per place.
    std::unordered_map<int, int> firstOfTag;
    for (int index = 0; index < heldBound(); ++index) {
        const vyk_ActivePlace& place = records()[index];
        if (place.InUse()) firstOfTag.emplace(place.baseNode->getTag(), index);
    }
    for (int index = 0; index < heldBound(); ++index) {
        const vyk_ActivePlace& place = records()[index];
        if (!place.InUse()) continue;
        const int tag = place.baseNode->getTag();
        const fw::Node* parent = place.baseNode->getParent();
        const int first = firstOfTag.at(tag);
        if (first != index) {
            fw::log("Error saving scene dublicate Tags:%d\nin APs %d and %d", tag, first, index);
        }
        tags.push_back(tag);
        parentIndexes.push_back(vykcom_GetActivePlaceIndex(parent, vyk_NodeType::ActivePlace));
        parentTags.push_back(parent ? parent->getTag() : -1);
    }
}

float vykcom_GetActivePlaceGlobalScale()
{
    return globalScale();
}

void vykcom_RescaleActivePlaces(float scale)
{
    globalScale() = scale;
    for (int index = 0; index < vykcom_ActivePlaceSlotCount; ++index)
        records()[index].scale.Rescale(scale);
}

void vykcom_ClearActivePlaceMarks()
{
    for (int index = 0; index < heldBound(); ++index)
        records()[index].contactCount = 0;
}

void vykcom_EnableActivePlace(int index, bool disabled, int32_t mask)
{
    vyk_ActivePlace* place = vykcom_GetActivePlaceRecord(index);
    if (place == nullptr) return;
    const int64_t wide = mask;
    place->SetEnabled(!disabled, static_cast<uint32_t>(wide), static_cast<uint32_t>(uint64_t(wide) >> 32),
                      false);
}

void vykcom_ShowActivePlace(int index, bool hidden)
{
    if (vyk_ActivePlace* place = vykcom_GetActivePlaceRecord(index)) place->SetContentVisible(!hidden);
}

int vykcom_SetActivePlaceName(int index, const char* text)
{
    vyk_ActivePlace* place = vykcom_GetActivePlaceRecord(index);
    if (place == nullptr) return -1;
    std::snprintf(place->name, 64, "%s", text ? text : "");
    return index;
}

int vykcom_SetActivePlaceFont(int index, const char* text)
{
    vyk_ActivePlace* place = vykcom_GetActivePlaceRecord(index);
    if (place == nullptr) return -1;
    std::snprintf(place->font, 62, "%s", text ? text : "");
    return index;
}

void vykcom_SetNoActivePlaceTouchHandler(vyk_ProcHandler handler)
{
    noPlaceTouchHandler() = handler;
}

vyk_ProcHandler vykcom_GetNoActivePlaceTouchHandler()
{
    return noPlaceTouchHandler();
}

void vykcom_InstallActivePlaceServices()
{
    vykcom_ProcRunnerServices services;
    services.findPlaceByName = [](const std::string& name) {
        return vykcom_GetActivePlace(vykcom_FindActivePlaceByName(name.c_str()));
    };
    services.usedCounter = [](vyk_ActivePlace* place) -> vyk_UsedCounter& { return place->usedCounter; };
    services.isPlaceDisabled = [](vyk_ActivePlace* place) { return place != nullptr && place->IsDisabled(); };
    services.placeOfNode = [](fw::Node* node) {
        return vykcom_GetActivePlace(
            vykcom_GetActivePlaceIndex(node, vyk_NodeType::ActivePlace | vyk_NodeType::Character));
    };
    services.currentScene = [] { return vykcom_GetPlaceScene().scene; };
    vykcom_SetProcRunnerServices(std::move(services));

    vykcom_SetPlaceTimerHandler([](vyk_ActivePlace* place) {
        // A timer whose place was cleared meanwhile ends at once.
        static int endNow;
        endNow = 1;
        if (place == nullptr || !place->InUse()) return vykcom_PlaceSchedule{0.0f, 0.0f, &endNow};
        if (!place->IsDisabled() && place->schedulerProc.handler)
            vykcom_CallProcFunction(vykEvent_CounterExpired, place->schedulerProc.handler,
                                    vykcom_GetPlaceScene().scene, place, &place->schedulerProc.params, 0, 0,
                                    0, 0, 0, 0);
        return vykcom_PlaceSchedule{place->schedulerTimerMin, place->schedulerTimerMax,
                                    &place->schedulerCallsCount};
    });
}
