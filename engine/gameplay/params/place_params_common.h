// What every parameter handler of the two tables shares: finding the place of a node,
// refusing values that are lists or maps, keeping a value unchanged, reading a value as text,
// and storing a proc-call text into a proc slot (a handler and its parameter map).
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "engine/core/scene/param_tables.h"
#include "engine/gameplay/procs/proc_registry.h"
#include "framework/base/value.h"

namespace fw {
class Node;
}
class vyk_ActivePlace;

// Longest proc-call text that a proc row parses; longer texts are cut to it.
constexpr std::size_t vykcom_ProcRowTextLimit = 1088;

// The place carried by node itself (type 4, no walk to the parents), in use; else null.
vyk_ActivePlace* vykcom_PlaceOfParamNode(const fw::Node* node);

// True (and logged with the key) when the value is a list or a map, which no row reads.
bool vykcom_IsUnusableParamValue(const char* key, const fw::Value& value);

// The handler of the rows whose value is only kept in the adjust data for scripts to read
// back: answers the value unchanged and sets nothing.
fw::Value vykcom_PlaceParamKeepValue(const char* key, fw::Value newValue, fw::Value defaultValue,
                                     fw::Node* node, int i, int j, fw::ValueMap* map, int extra);

// Wraps a handler so that a list or map value is logged and answered with the row default
// without reaching the handler.
template <vyk_ParamHandler Handler>
fw::Value vykcom_CheckedParamHandler(const char* key, fw::Value newValue, fw::Value defaultValue,
                                     fw::Node* node, int i, int j, fw::ValueMap* map, int extra)
{
    if (vykcom_IsUnusableParamValue(key, newValue)) return defaultValue;
    return Handler(key, std::move(newValue), std::move(defaultValue), node, i, j, map, extra);
}

// What an empty proc-call text does to a proc slot.
enum class vykcom_EmptyProcText {
    ClearsSlot, // handler and map cleared, the empty text kept
    KeepsSlot,  // the slot stays as it was
};

// Stores a proc-call text into a proc slot. The text (cut to vykcom_ProcRowTextLimit when cut
// is set) is parsed into a name and a parameter map; the slot is cleared and, when the
// registry knows the name, takes the entry's handler and the parsed map. Answers the value to
// keep: the given value when a proc was found (or an empty text kept the slot), else an empty
// text. found, when given, tells whether a registry entry was found.
fw::Value vykcom_StoreProcText(vyk_ProcHandler& handler, fw::ValueMap& params, const fw::Value& value,
                               vykcom_EmptyProcText emptyRule, bool cut, bool* found = nullptr);

// The text of a proc row's value, cut to vykcom_ProcRowTextLimit.
std::string vykcom_ProcRowText(const fw::Value& value);

// True while the application runs (state 2): the only time handlers refresh dependent rows.
bool vykcom_IsApplicationRunning();
