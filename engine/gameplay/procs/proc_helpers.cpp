// Lookups shared by the built-in procs.
#include "engine/gameplay/procs/proc_helpers.h"

#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/places/active_place_table.h"

const fw::Value* vykcom_FindParam(const fw::ValueMap& map, const std::string& key)
{
    // The result points into the map itself, so it holds only while that entry stays there.
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

vyk_ActivePlace* vykcom_PlaceNamed(const std::string& name)
{
    return vykcom_GetActivePlace(vykcom_FindActivePlaceByName(name.c_str()));
}

fw::Node* vykcom_PlaceContentNode(const vyk_ActivePlace* place)
{
    if (place == nullptr) return nullptr;
    return place->character ? static_cast<fw::Node*>(place->character) : place->baseNode;
}

vyk_ActivePlace* vykcom_PlaceOfWord(intptr_t word)
{
    // The word is tested as a plain number and not dereferenced: its offset from record 0 must be
    // a whole multiple of the record size and below the slot count. An offset of two records is
    // slot 2; one byte more is refused.
    const auto first = reinterpret_cast<uintptr_t>(vykcom_GetActivePlaceRecord(0));
    const auto address = static_cast<uintptr_t>(word);
    // A lower address would wrap to a huge unsigned offset.
    if (word == 0 || address < first) return nullptr;
    const uintptr_t offset = address - first;
    if (offset % sizeof(vyk_ActivePlace) != 0 ||
        offset / sizeof(vyk_ActivePlace) >= vykcom_ActivePlaceSlotCount)
        return nullptr;
    return reinterpret_cast<vyk_ActivePlace*>(word);
}

vyk_Scene* vykcom_SceneOfArgument(void* argument)
{
    vyk_Scene* current = vykcom_GetCurrentScene();
    return argument != nullptr && argument == current ? current : nullptr;
}
