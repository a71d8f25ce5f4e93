// Scene preparation around a load: the root node, the scene's search paths, the adjust file's
// path, the two parameter passes, the index keys of the adjust map and the teardown of the
// scene that is left.
#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/core/app/engine_log.h"
#include "engine/core/app/resources.h"
#include "engine/core/data/number_readers.h"
#include "engine/core/nodes/vyk_slot.h"
#include "engine/core/scene/param_tables.h"
#include "engine/core/scene/scene_loading.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/procs/proc_registry.h"
#include "framework/base/log.h"

namespace {

// Where the adjust files of the scenes in folder live: the folder cut before its last
// "scenes" (found without regard to case; data made on Windows mixes case), ending in "/".
// The case of the folder is kept, since the filesystem may tell case apart; names inside the
// resource tree are matched by the file utilities' case-insensitive fallback.
std::string adjustFolder(const std::string& sceneFolder)
{
    std::string folder = sceneFolder;
    for (char& c : folder)
        if (c == '\\') c = '/';
    std::string lower = folder;
    for (char& c : lower)
        c = static_cast<char>(::tolower(static_cast<unsigned char>(c)));
    const std::size_t scenes = lower.rfind("scenes");
    if (scenes != std::string::npos) folder.erase(scenes);
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

fw::ValueVector intList(const std::vector<int>& values)
{
    fw::ValueVector list;
    list.reserve(values.size());
    for (int value : values)
        list.emplace_back(value);
    return list;
}

void reserveIndexedPlaces(fw::ValueMap& adjustMap)
{
    fw::Value& index = adjustMap["Index"];
    if (index.getType() != fw::Value::Type::VECTOR) return;
    for (const fw::Value& entry : index.asValueVector()) {
        int tag = -1;
        if (!vykcom_ReadInt(entry, tag, "Index")) continue;
        if (!vykcom_ReserveActivePlaceTag(tag)) fw::log("Can't reserve Active Place for tag %d", tag);
    }
}

// Both passes put a value for every row and index of every place into the adjust map; room
// for all of them is made at once instead of the map growing step by step. The room is twice
// what the map will hold at most: most keys then find an empty bucket, which spares a walk
// through a bucket's entries for each key and keeps the map's entries in the order they were
// made, the order in which dropping the map walks them.
void reserveParamKeys(fw::ValueMap& adjustMap)
{
    std::size_t keysPerPlace = 0;
    const vyk_ParamDesc* table = vykcom_ActivePlaceParams();
    for (int row = 0; row < vykcom_ActivePlaceParamCount && table[row].name != nullptr; ++row)
        keysPerPlace +=
            static_cast<std::size_t>(table[row].maxI + 1) * static_cast<std::size_t>(table[row].maxJ + 1);
    std::size_t places = 0;
    for (int index = 0; index < vykcom_ActivePlaceSlotBound(); ++index)
        if (vykcom_GetActivePlace(index)) ++places;
    adjustMap.reserve(2 * std::max(adjustMap.size(), places * keysPerPlace));
}

} // namespace

bool vykcom_SceneAdjFile(vyk_Scene* scene, std::string& outPath)
{
    if (!scene || scene->GetSceneFileFolder().empty()) {
        fw::log("Scene == NULL (vykcom_SceneAdjFile)");
        return false;
    }
    outPath = adjustFolder(scene->GetSceneFileFolder()) + vykcom_Screen().resourceRoot + "/" +
              scene->GetSceneFileName() + ".adj";
    return true;
}

void vykcom_UpdateSceneIndexKeys(vyk_Scene* scene)
{
    if (!scene) return;
    std::vector<int> tags;
    std::vector<int> parentIndexes;
    std::vector<int> parentTags;
    vykcom_CollectActivePlaceTags(tags, parentIndexes, parentTags);
    fw::ValueMap& adjustMap = scene->GetAdjustMap();
    adjustMap["Index"] = intList(tags);
    adjustMap["ParentAPIndex"] = intList(parentIndexes);
    adjustMap["ParentTagIndex"] = intList(parentTags);
}

void vykcom_TeardownScene(vyk_Scene* oldScene)
{
    vykcom_UpdateSceneIndexKeys(oldScene);
    vykcom_StopActivePlaces();
    if (oldScene) vykcom_HideMarkedActivePlaces();
    vykcom_ClearActivePlaces(true);
    if (oldScene) oldScene->stopAllActions();
}

vyk_Scene* vykcom_CreateSceneRoot(vyk_Scene* scene, const std::string& folder, const std::string& baseName)
{
    if (!scene || !scene->GetWorldLayer()) return nullptr;
    vyk_Slot* root = vyk_Slot::create();
    root->setTag(0);
    root->setName("Root");
    scene->GetWorldLayer()->addChild(root, 0);
    scene->SetRootLayer(root);
    scene->SetSceneFileName(baseName);
    scene->SetSceneFileFolder(folder);
    return scene;
}

void vykcom_AddSceneSearchPaths(std::string& outText, const std::string& baseName)
{
    outText.clear();
    vykcom_ApplySearchPaths();
    const std::string& root = vykcom_Screen().resourceRoot;
    if (root.empty()) {
        fw::log("No resource root folder for the search paths of scene %s", baseName.c_str());
        return;
    }
    vykcom_AddFileUtilsSearchPath(root.c_str());
    vykcom_AddFileUtilsSearchPath(baseName.c_str(), root.c_str());
    vykcom_AddFileUtilsSearchPath(baseName.c_str(), root.c_str(), "img");
    outText = vykcom_BuildSearchPath(baseName.c_str(), root.c_str(), "img");
}

bool vykcom_PrepareScene(vyk_Scene* scene, vyk_MLayer*, const std::string& imageFolder)
{
    if (!scene) return false;
    fw::ValueMap& adjustMap = scene->GetAdjustMap();
    reserveIndexedPlaces(adjustMap);
    reserveParamKeys(adjustMap);
    vykcom_LogUnknownParamKeys(adjustMap);
    vykutils_Trace("Prepare scene %s", imageFolder.c_str());
    vykcom_ClearGGList();

    const auto isSceneStructure = [scene](const fw::Node* node) {
        const int32_t kind = scene->GetNodeLayerKind(node);
        return kind == vykLayerKind_Root || kind == vykLayerKind_Parallax || kind == vykLayerKind_ParallaxLayer;
    };
    const uint32_t passes[] = {vykParamPass_First, vykParamPass_Second};
    for (uint32_t pass : passes) {
        vykutils_Trace(" ...handling scene parameters pass %d", static_cast<int>(pass));
        vykcom_HandleParamTable(pass, nullptr, &adjustMap, vykcom_SceneParamCount, vykcom_SceneParams());
        vykutils_Trace(" ...handling parameters (%s) pass %d", scene->GetSceneName().c_str(), static_cast<int>(pass));
        vykcom_HandlePlaceParamPass(pass, scene, &adjustMap, isSceneStructure);
        if (pass == vykParamPass_First) vykcom_ReparentActivePlaces();
    }
    vykcom_SetNoActivePlaceTouchHandler(vykcom_ActiveProcs().handler);
    vykcom_UpdateSceneIndexKeys(scene);
    return true;
}
