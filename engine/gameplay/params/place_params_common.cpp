// The conventions shared by the parameter handlers: the place of a node, unusable values,
// the running-state test and the storing of proc-call texts.
#include "engine/gameplay/params/place_params_common.h"

#include "engine/core/app/application.h"
#include "engine/core/nodes/node_types.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/procs/proc_text.h"
#include "framework/base/log.h"

vyk_ActivePlace* vykcom_PlaceOfParamNode(const fw::Node* node)
{
    if (node == nullptr) return nullptr;
    // A null place is a normal answer here, for a node that carries none, so a handler tests the
    // result before it touches the place.
    return vykcom_GetActivePlace(vykcom_GetActivePlaceIndex(node, vyk_NodeType::ActivePlace));
}

fw::Value vykcom_PlaceParamKeepValue(const char*, fw::Value newValue, fw::Value, fw::Node*, int, int,
                                     fw::ValueMap*, int)
{
    return newValue;
}

bool vykcom_IsUnusableParamValue(const char* key, const fw::Value& value)
{
    // The test is by type alone and does not look inside the value, so an empty list is refused
    // just like a full one.
    switch (value.getType()) {
    case fw::Value::Type::VECTOR:
    case fw::Value::Type::MAP:
    case fw::Value::Type::INT_KEY_MAP:
        fw::log("Parameter %s holds a list or a map, not a value; the default is used", key ? key : "?");
        return true;
    default:
        return false;
    }
}

std::string vykcom_ProcRowText(const fw::Value& value)
{
    std::string text = value.asString();
    if (text.size() > vykcom_ProcRowTextLimit) text.resize(vykcom_ProcRowTextLimit);
    return text;
}

fw::Value vykcom_StoreProcText(vyk_ProcHandler& handler, fw::ValueMap& params, const fw::Value& value,
                               vykcom_EmptyProcText emptyRule, bool cut, bool* found)
{
    // Cleared before anything else, so that the early return for an empty text reports false too,
    // even when the slot keeps a working proc.
    if (found) *found = false;
    const std::string text = cut ? vykcom_ProcRowText(value) : value.asString();
    if (text.empty()) {
        if (emptyRule == vykcom_EmptyProcText::KeepsSlot) return value;
        handler = nullptr;
        params.clear();
        return fw::Value("");
    }

    // The text is parsed into locals first, and the slot is written only after that. A text that
    // does not parse, or a name the registry does not know, therefore leaves an empty slot and not
    // the old proc with new parameters.
    std::string name;
    fw::ValueMap parsed;
    const bool parsedWell = vykcom_ParseProcCall(text.c_str(), &name, &parsed);
    handler = nullptr;
    params.clear();
    const vyk_ActiveProcEntry* entry = parsedWell ? vykcom_FindProc(name.c_str()) : nullptr;
    if (entry == nullptr) return fw::Value("");
    handler = entry->handler;
    // Handler and map change together, so a handler is not left paired with another call's
    // parameters.
    params = std::move(parsed);
    if (found) *found = true;
    return value;
}

bool vykcom_IsApplicationRunning()
{
    return vykcom_AppState == vykAppState_Running;
}
