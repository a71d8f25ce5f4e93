// Parameter tables: the row records that name every parameter of a scene and of an active
// place, the keys under which their values live in the scene's adjust map, and the pass
// driver that scene preparation runs twice to apply them.
//
// A row names one parameter or an indexed family ("TouchProc_%d", "ChPoseAnim_%d_%d"). Its
// values stand in the adjust map under "Scene_" + name for the scene, and under the place
// node's tag, "_" and the name for a place, with the indices filled in for "%d".
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/base/value.h"

namespace fw {
class Node;
}

// Applies one parameter: key with its indices filled in, the value to apply, the row's
// default, the place node (null for scene rows), the indices, the adjust map the value comes
// from and an extra code (-1 from the pass driver and from set-by-name). Returns the value to
// keep in place of the new one (a handler normalises or clears its value this way).
using vyk_ParamHandler = fw::Value (*)(const char* key, fw::Value newValue, fw::Value defaultValue,
                                       fw::Node* node, int i, int j, fw::ValueMap* map, int extra);

// Pass mask bits.
constexpr uint32_t vykParamPass_First = 1;
constexpr uint32_t vykParamPass_Second = 2;
// Index flag: the pair i == j does not exist.
constexpr uint32_t vykParamIndex_SkipEqual = 1;

// Value kinds a handler reads (descriptive only).
enum vyk_ParamValueType : int32_t {
    vykParamType_Text = 0,
    vykParamType_Int = 1,
    vykParamType_Float = 2,
    vykParamType_Bool = 3,
};

// One row of a parameter table. A row whose name is null ends the table.
struct vyk_ParamDesc
{
    uint32_t passMask;        // vykParamPass_First or vykParamPass_Second
    uint32_t flag;            // 0 or 1; descriptive
    const char* name;         // may hold one "%d" (i) or two (i, then j)
    int32_t maxI;             // largest i, inclusive; 0 without "%d"
    int32_t maxJ;             // largest j, inclusive; 0 unless the name has two "%d"
    uint32_t indexFlags;      // vykParamIndex_SkipEqual
    fw::Value defaultValue;   // used when the adjust map holds nothing
    int32_t valueType;        // vyk_ParamValueType; descriptive
    vyk_ParamHandler handler; // null: the value is stored but never applied
    int32_t scaleKind;        // descriptive
    uint32_t category;        // descriptive
};

constexpr int vykcom_SceneParamCount = 32;
constexpr int vykcom_ActivePlaceParamCount = 160;

// Row numbers of the place table that apply to a node without a registered place.
constexpr int vykParamRow_Name = 3;
constexpr int vykParamRow_Material = 27;

// The process-wide tables, each followed by its terminating row (so rows 0 .. count are
// valid). The handlers are filled in by the code that owns them.
vyk_ParamDesc* vykcom_SceneParams();
vyk_ParamDesc* vykcom_ActivePlaceParams();

// Buffer sizes: a key pattern (a prefix of at most 59 characters and at most 60 characters of
// the row name) and a formatted key.
constexpr std::size_t vykcom_ParamPatternSize = 128;
constexpr std::size_t vykcom_ParamKeySize = 2048;

// Writes the key pattern of row of the node's table (the scene table for a null node) into
// pattern (vykcom_ParamPatternSize characters) and its index limits into maxI and maxJ
// (either may be null). Returns pattern, or null for a row outside 0 .. count or the
// terminating row.
char* vykcom_MakeParamKey(const fw::Node* node, int row, char* pattern, int* maxI, int* maxJ);

// Fills the "%d" of pattern with i, then j, into key (keySize characters, cut to fit).
// Any other character, "%" included, is copied as it stands.
void vykcom_FormatParamKey(const char* pattern, int i, int j, char* key, std::size_t keySize);

// The pass mask of row of the node's table; 0 outside 0 .. count.
uint32_t vykcom_GetParamPass(const fw::Node* node, int row);

// True when node carries a registered active place, or when row is "Name" or "Material".
bool vykcom_IsParamApplicable(fw::Node* node, int row);

// Get-or-insert: the value under pattern formatted with (i, j); when the map has none, the
// row's default is inserted under that key and returned.
fw::Value vykcom_GetAdjParamValue(fw::ValueMap& map, const char* pattern, int row, int i, int j,
                                  const vyk_ParamDesc* table);

// Calls the row's handler (place table for a node, scene table without) with the current
// value, which the handler's result replaces. When outKey is given it receives the key. A row
// without handler changes nothing.
void vykcom_CallParamHandler(fw::Node* node, fw::Value& value, std::string* outKey, fw::ValueMap* map,
                             int row, int i, int j, int extra);

// Re-applies row: current value (the default inserted when missing), replaced and stored by
// newText when one is given, then handed to the handler; the handler's result is not stored.
// Nothing for a null map or for i == j on a row with the skip flag. Always returns false.
bool vykcom_SetParam(fw::ValueMap* map, fw::Node* node, int row, int i, int j, const char* newText,
                     int extra);

// The value stored under the row's key (indices 0), or a copy of the default; inserts nothing.
fw::Value vykcom_GetParamValue(const fw::ValueMap* map, int row, const fw::Node* node);

// Where set-by-name finds the current scene's adjust map; the source answers null while no
// scene is current. The scene code installs it.
void vykcom_SetParamAdjustMapSource(std::function<fw::ValueMap*()> source);

// Applies the place row named by name (without regard to case) to node, with value as text,
// and stores the handler's result in the current scene's adjust map. An indexed row is named
// with its indexes ("TouchProc_2", "ChPoseAnim_1_3"; the bare pattern means index 0).
// Nothing for an unknown name, an index past the row's limits, or without a current scene.
void vykcom_SetActivePlaceParamByName(fw::Node* node, const char* name, const char* value);

// The pass driver: every row of table (up to count or its terminating row) whose pass mask
// shares a bit with mask, for every index pair, with the adjust value (default inserted when
// missing). Rows that do not apply to node are skipped.
void vykcom_HandleParamTable(uint32_t mask, fw::Node* node, fw::ValueMap* map, int count,
                             const vyk_ParamDesc* table);

// The place pass of scene preparation: walks the nodes below scene depth first in child
// order, each before its children, and runs the pass driver with the place table on every
// node whose type flags hold 1 or 4, except those that isSceneStructure reports (the scene's
// root node and its parallax nodes and layers). The walk always goes into the children.
// Nothing for a null map.
void vykcom_HandlePlaceParamPass(uint32_t mask, fw::Node* scene, fw::ValueMap* map,
                                 const std::function<bool(const fw::Node*)>& isSceneStructure);

// Logs every key of the adjust map that no parameter reads: keys other than "SceneName",
// "Index", "ParentAPIndex" and "ParentTagIndex" that are neither "Scene_" and a scene row nor a
// node tag, "_" and a place row, each "%d" filled with an index inside the row's limits (and
// i != j on rows with the skip flag). Returns how many keys were logged.
int vykcom_LogUnknownParamKeys(const fw::ValueMap& map);

// One visited parameter: the row and its index pair.
struct vykcom_ParamIndexEntry
{
    int row;
    int i;
    int j;
};

// Lists every (row, i, j) of table in row order, i ascending, then j ascending, leaving out
// i == j on rows with the skip flag. False (the list holds the rows before the fault) when a
// row's index limits do not fit its name: negative limits, more than two "%d", or a limit
// above 0 for an index the name does not hold.
bool vykcom_BuildParamIndex(const vyk_ParamDesc* table, std::vector<vykcom_ParamIndexEntry>& out);

// Builds the process-wide index lists of both tables (logged when building fails).
void vykcom_CreateParamIndexes();
const std::vector<vykcom_ParamIndexEntry>& vykcom_SceneParamIndex();
const std::vector<vykcom_ParamIndexEntry>& vykcom_ActivePlaceParamIndex();
