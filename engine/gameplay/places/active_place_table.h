// The active-place table: 2500 place records built once at program start and never
// reallocated, so a record's address stays valid for the whole run. A place is named
// everywhere by its slot index (0 .. 2499, -1 for none). A slot is in use exactly while its
// base node is set; a free slot may carry a node tag, which reserves it for that node.
//
// Lookups answer -1 or null for an index outside 0 .. 2499, for a free slot and when nothing
// matches; setters then change nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/procs/proc_registry.h"
#include "framework/base/geometry.h"

namespace fw {
class Node;
}

constexpr int vykcom_ActivePlaceSlotCount = 2500;

// ---- Lookups ---------------------------------------------------------------------------------

// The record of a slot in use, else null.
vyk_ActivePlace* vykcom_GetActivePlace(int index);
// The record of a slot, free or not; null outside 0 .. 2499.
vyk_ActivePlace* vykcom_GetActivePlaceRecord(int index);

// One past the last slot that may hold anything: a place, a reserved tag, a name or any other
// value written through a record since the slot was last cleared. Every slot from there on
// is free and as a clear left it, so a walk over the places stops there. 0 for a cleared table.
int vykcom_ActivePlaceSlotBound();

// How many slots hold a place.
int vykcom_CountActivePlaces();

// A number that changes whenever the slot is attached to a node or cleared, so that a holder
// of a place can tell whether it is still the place it took (vyk_PlaceHandle); 0 outside
// 0 .. 2499.
uint64_t vykcom_GetActivePlaceSerial(int index);

// The index of the place of node through its user data, counting only the type flags in
// typeMask (4: the node's own place). When nothing counts and skip is given, the parents are
// looked up the same way, a result equal to skip's index counting as none, up to the root.
int vykcom_GetActivePlaceIndex(const fw::Node* node, uint32_t typeMask,
                               const vyk_ActivePlace* skip = nullptr);
// The place whose base node is node (its user data, of type exactly 4), else null.
vyk_ActivePlace* vykcom_GetActivePlaceOfNode(const fw::Node* node);

// First slot, free or not, whose name equals text without regard to case; -1 for a null or
// empty text.
int vykcom_FindActivePlaceByName(const char* text);
// First slot, free or not, whose node tag equals tag.
int vykcom_FindActivePlaceByReservedTag(int tag);
// First slot in use whose base node has tag; with a layer, the base node must also lie in it
// (unless there is no current scene).
int vykcom_FindActivePlaceByTagInScene(int tag, const fw::Node* layer);
// The visible place (any place in use with all) whose base node origin is nearest to point,
// when nearer than 15; otherwise the first such place above startIndex whose touch rectangle
// holds the point; else -1. The place in slot exceptIndex never counts.
int vykcom_FindActivePlaceAtPoint(const fw::Vec2& point, int startIndex, bool all, int exceptIndex = -1);
// First place in use with a non-zero touch width and height whose world position equals the
// point, both truncated to integers; the place in slot exceptIndex never counts.
int vykcom_FindActivePlaceByPosition(const fw::Vec2& point, int exceptIndex = -1);
// First place in use whose touch mode shares a bit with mask and whose touch rectangle holds
// the point.
int vykcom_FindActivePlaceUnderPoint(const fw::Vec2& point, uint32_t mask);
// The place in use whose base node position (in its parent) is nearest to point, nearer than
// 65535; ties keep the lower index; with skipClosed, closed places do not count, nor does the
// place in slot exceptIndex.
int vykcom_FindNearestActivePlace(const fw::Vec2& point, bool skipClosed, int exceptIndex = -1);
// Way 0 .. 9 of a place in use, else null.
vyk_ActivePlaceWay* vykcom_GetActivePlaceWay(int index, int way);
// Appends every place in use whose base node is node or lies above it.
void vykcom_FindActivePlacesWithNode(const fw::Node* node, std::vector<int>& out);

// ---- Changes ---------------------------------------------------------------------------------

// Attaches a place to node. With index -1: the node's existing place (typeMask), else the
// slot reserved for the node's tag (unless noTagLookup or the node has no tag), else the
// first free slot that is not reserved, else the first free slot. A free slot is attached (created is set); a
// slot in use is returned unchanged. Returns the index, or -1 for a null node, a full table or an index
// outside 0 .. 2499 (logged).
int vykcom_AttachActivePlace(fw::Node* node, bool* created, int index, uint32_t typeMask, bool noTagLookup);
// Releases a place in use: its child places first, then its particles and base node (taken
// out of the tree and handed to the autorelease pool), then the slot is cleared.
void vykcom_ReleaseActivePlace(int index);
// Resets a slot to the defaults of a free record. Its timers go with it: everything the
// scheduler holds for the record and its scheduler counter. The base node, when it still
// carries the record, gets its earlier user data back.
void vykcom_ClearActivePlaceSlot(int index);
// Releases (release) or clears every slot in index order, then removes the no-place touch
// handler.
void vykcom_ClearActivePlaces(bool release);
// True when a place in use has a base node with tag; else reserves the first free slot
// without tag for it; false when none is left.
bool vykcom_ReserveActivePlaceTag(int tag);
// Calls every InitProc of the places in use, in index order (event 159, the current scene,
// the place, its parameters, the base node as first extra word).
void vykcom_CallInitProcs();
// Pauses or resumes every record as a scheduler target.
void vykcom_PauseActivePlaces();
void vykcom_ResumeActivePlaces();
// Stops the actions of the base node and everything scheduled for the record.
void vykcom_StopActivePlace(int index);
void vykcom_StopActivePlaces();
// Hides the base node of every place in use whose marked byte is set.
void vykcom_HideMarkedActivePlaces();
// Empties the lists, then appends for every place in use: its base node's tag, the place of
// the node's parent (-1 none) and the parent's tag (-1 none). Duplicate tags are logged.
// Hangs every place in use whose parent index names a place in use under that place.
void vykcom_ReparentActivePlaces();
void vykcom_CollectActivePlaceTags(std::vector<int>& tags, std::vector<int>& parentIndexes,
                                   std::vector<int>& parentTags);
// Recomputes every scale record for globalScale; cleared slots take it too from now on.
void vykcom_RescaleActivePlaces(float globalScale);
// The global scale that the scale records were last computed for.
float vykcom_GetActivePlaceGlobalScale();
// Sets every contact count to 0.
void vykcom_ClearActivePlaceMarks();
// SetEnabled (not disabled, mask sign-extended to 64 bits) on a slot.
void vykcom_EnableActivePlace(int index, bool disabled, int32_t mask);
// SetContentVisible (not hidden) on a slot.
void vykcom_ShowActivePlace(int index, bool hidden);
// Copy at most 63 (name) or 61 (font) characters; the index, or -1 outside 0 .. 2499.
int vykcom_SetActivePlaceName(int index, const char* text);
int vykcom_SetActivePlaceFont(int index, const char* text);
// The handler called for a touch on no place when the scene has no touch procs.
void vykcom_SetNoActivePlaceTouchHandler(vyk_ProcHandler handler);
vyk_ProcHandler vykcom_GetNoActivePlaceTouchHandler();

// Installs what the places offer to the rest of the engine: the proc runner's place services
// ("#place", "#setused", "#used", disabled test, place of a node, the current scene) and the
// handler of place scheduler timers.
void vykcom_InstallActivePlaceServices();
