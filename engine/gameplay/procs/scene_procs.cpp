// The "scene", "load", "exit" and "log" procs.
#include "engine/gameplay/procs/scene_procs.h"

#include <strings.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/app/application.h"
#include "engine/core/nodes/vyk_node.h"
#include "engine/core/scene/movie_scene.h"
#include "engine/core/scene/scene_loading.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/procs/proc_registry.h"
#include "framework/base/file_utils.h"
#include "framework/base/log.h"
#include "platform/message_box.h"

namespace {

constexpr int32_t kSceneLoadFailed = -2;

const fw::Value* findKeyNoCase(const fw::ValueMap& map, const char* key)
{
    const auto exact = map.find(key);
    if (exact != map.end()) return &exact->second;
    for (const auto& entry : map)
        if (strcasecmp(entry.first.c_str(), key) == 0) return &entry.second;
    return nullptr;
}

// The entries of map in the order of their keys.
std::vector<const fw::ValueMap::value_type*> entriesInKeyOrder(const fw::ValueMap& map)
{
    std::vector<const fw::ValueMap::value_type*> entries;
    entries.reserve(map.size());
    for (const auto& entry : map)
        entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    return entries;
}

} // namespace

int32_t vykcom_ProcScene(uint32_t, void*, vyk_ActivePlace*, fw::ValueMap* params, intptr_t, intptr_t,
                         intptr_t, intptr_t)
{
    // Scene data writes "Load"; the call-text parser lowers keys, so any case is accepted.
    const fw::Value* load = params ? findKeyNoCase(*params, "Load") : nullptr;
    if (load == nullptr) return vykProcResult_False;
    const std::string name = load->asString();
    // A missing file is reported at once, also when the load itself would wait: a load asked
    // for while a proc list or a frame runs waits for the next event poll, so that no list
    // goes on running on a scene that was torn down.
    fw::FileUtils* files = fw::FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(name + ".rlu");
    const bool found = !name.empty() && !fullPath.empty() && files->isFileExist(fullPath);
    const bool deferred = vykcom_SceneLoadMustWait();
    if (found && (vykcom_LoadScene(name.c_str(), "rlu", false, nullptr, nullptr) != nullptr || deferred))
        return vykProcResult_False;
    platform::showMessageBox("Cannot load " + name + " scene.", "Error");
    return kSceneLoadFailed;
}

int32_t vykcom_ProcLoad(uint32_t, void*, vyk_ActivePlace* place, fw::ValueMap* params, intptr_t, intptr_t,
                        intptr_t, intptr_t)
{
    if (place == nullptr) return vykProcResult_False;
    const fw::ValueMap content = params ? *params : fw::ValueMap();
    return place->LoadContent(content, vyk_Node::SlotExtra) ? vykProcResult_True : vykProcResult_False;
}

int32_t vykcom_ProcPlayMovie(uint32_t, void*, vyk_ActivePlace*, fw::ValueMap* params, intptr_t, intptr_t,
                             intptr_t, intptr_t)
{
    if (params == nullptr) return vykProcResult_False;
    for (const auto* entry : entriesInKeyOrder(*params))
        if (strcasecmp(entry->first.c_str(), "armature") == 0) vykcom_PlayMovie(entry->second.asString());
    return vykProcResult_True;
}

int32_t vykcom_ProcExit(uint32_t, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t, intptr_t, intptr_t,
                        intptr_t)
{
    vykcom_RequestExit(false);
    return vykProcResult_True;
}

int32_t vykcom_ProcLog(uint32_t, void*, vyk_ActivePlace*, fw::ValueMap* params, intptr_t, intptr_t, intptr_t,
                       intptr_t)
{
    if (params == nullptr) return vykProcResult_False;
    for (const auto* entry : entriesInKeyOrder(*params))
        fw::log("%s=%s", entry->first.c_str(), entry->second.asString().c_str());
    return vykProcResult_True;
}
