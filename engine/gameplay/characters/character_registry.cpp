// The character registry and the services it installs for the node tags and touch dispatch.
#include "engine/gameplay/characters/character_registry.h"

#include <algorithm>

#include "engine/core/input/key_sockets.h"
#include "engine/core/nodes/node_places.h"
#include "engine/core/nodes/node_types.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/characters/armature_pose.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/places/touch_dispatch.h"
#include "engine/gameplay/procs/proc_registry.h"
#include "framework/base/log.h"

namespace {

// Holds one process-wide index of plain pointers to characters and places, which the functions
// below read and change. vykcom_RebuildCharacterList empties it, refills it from the active-place
// slots and then picks the current character from the GG map; the replace and remove functions
// edit that map afterwards. Nothing here owns what it points at, so a character has to be
// unregistered before it is freed. vykcom_InstallCharacterServices passes the current character on
// to the node tags, touch dispatch and the scene camera.
struct Registry
{
    vyk_Character* current = nullptr;
    std::vector<vyk_Character*> characters;
    std::map<std::string, std::vector<vyk_Character*>> teams;
    std::map<std::string, vyk_ActivePlace*> gg;
};

// Lives to the end of the process: characters freed by the last autorelease pool at exit
// still unregister themselves.
Registry& registry()
{
    // The object is deliberately not deleted: a plain static would be destroyed at exit, and a
    // character unregistering after that would touch dead containers.
    static Registry* const instance = new Registry();
    return *instance;
}

void eraseFirst(std::vector<vyk_Character*>& list, const vyk_Character* character)
{
    // A character that is not in the list changes nothing, so unregistering can try every team
    // without knowing which one holds it.
    auto found = std::find(list.begin(), list.end(), character);
    if (found != list.end()) list.erase(found);
}

} // namespace

void vykcom_ClearCharacterRegistry()
{
    Registry& r = registry();
    r.characters.clear();
    r.teams.clear();
    r.gg.clear();
    r.current = nullptr;
}

void vykcom_ClearGGList()
{
    registry().current = nullptr;
    registry().gg.clear();
}

void vykcom_RebuildCharacterList()
{
    // The loop below appends, so without this clearing a second rebuild would list each character
    // twice.
    vykcom_ClearCharacterRegistry();
    Registry& r = registry();
    for (int index = 0; index < vykcom_ActivePlaceSlotBound(); ++index) {
        vyk_ActivePlace* place = vykcom_GetActivePlace(index);
        // Empty slots and places without a character are skipped, so the numbering has no gaps:
        // characters in slots 0, 3 and 5 get the numbers 1, 2 and 3.
        if (place == nullptr || place->character == nullptr) continue;
        r.characters.push_back(place->character);
        // When two places carry the same GG name, the one in the higher slot wins, as it
        // overwrites the entry.
        if (!place->ggName.empty()) r.gg[place->ggName] = place;
        r.teams[place->team].push_back(place->character);
    }
    const int players = vykcom_GetPlayerCount();
    int activated = 0;
    // This walk follows the names, not the slots. With two players and the GG names "a", "b" and
    // "c", all with characters, "a" becomes current and "a" and "b" are activated. With no players
    // a current character is still chosen, but none is activated.
    for (const auto& entry : r.gg) {
        vyk_Character* character = entry.second->character;
        if (character == nullptr) continue;
        if (r.current == nullptr) r.current = character;
        if (activated < players) {
            character->SetActive(true);
            ++activated;
        }
    }
}

vyk_Character* vykcom_GetCurrentCharacter()
{
    return registry().current;
}

void vykcom_SetCurrentCharacter(vyk_Character* character)
{
    registry().current = character;
}

vyk_Character* vykcom_GetCharacterByNumber(int n)
{
    const Registry& r = registry();
    if (n == -1) return r.current;
    if (n < 1 || n > static_cast<int>(r.characters.size())) return nullptr;
    // Numbers start at 1 here, so 1 reads index 0, while vykcom_GetCharacterAt counts GG entries
    // from 0.
    return r.characters[static_cast<std::size_t>(n - 1)];
}

vyk_Character* vykcom_GetCharacterAt(int n)
{
    const Registry& r = registry();
    if (n == -1) return r.current;
    if (n < 0) return nullptr;
    for (const auto& entry : r.gg) {
        if (entry.second->character == nullptr) continue;
        // The countdown moves only on entries that have a character: for n = 1 the first such
        // entry lowers it to 0 and the second is returned.
        if (n-- == 0) return entry.second->character;
    }
    return nullptr;
}

int vykcom_GetCharacterCount()
{
    return static_cast<int>(registry().characters.size());
}

vyk_ActivePlace* vykcom_FindGGPlace(const std::string& name)
{
    const auto found = registry().gg.find(name);
    return found == registry().gg.end() ? nullptr : found->second;
}

vyk_Character* vykcom_FindGGCharacter(const std::string& name)
{
    const vyk_ActivePlace* place = vykcom_FindGGPlace(name);
    return place ? place->character : nullptr;
}

// The answer refers to the registry's own list, not a copy. Unregistering a character shrinks it
// and a rebuild destroys it, so do neither while looping over it.
const std::vector<vyk_Character*>& vykcom_GetTeamCharacters(const std::string& team)
{
    static const std::vector<vyk_Character*> none;
    const auto found = registry().teams.find(team);
    return found == registry().teams.end() ? none : found->second;
}

const std::map<std::string, std::vector<vyk_Character*>>& vykcom_GetTeamMap()
{
    return registry().teams;
}

// The pointer is only compared, not read, so GetTarget can ask about a character that may already
// be gone.
bool vykcom_IsCharacterRegistered(const vyk_Character* character)
{
    const std::vector<vyk_Character*>& list = registry().characters;
    return character && std::find(list.begin(), list.end(), character) != list.end();
}

const std::map<std::string, vyk_ActivePlace*>& vykcom_GetGGMap()
{
    return registry().gg;
}

void vykcom_DeactivateOtherCharacters()
{
    const Registry& r = registry();
    for (const auto& entry : r.gg) {
        vyk_Character* character = entry.second->character;
        // Without a current character the second test holds for everyone, so all GG characters are
        // deactivated.
        if (character && character != r.current) character->SetActive(false);
    }
}

void vykcom_UnregisterCharacter(vyk_Character* character)
{
    if (character == nullptr) return;
    Registry& r = registry();
    if (r.current == character) r.current = nullptr;
    // A device bound to it must not hand it out once it is gone.
    vykcom_ConkeyForgetCharacter(character);
    // The GG map is not changed here, since it holds places; vykcom_RemoveGGOfCharacter drops that
    // entry. A team that loses its last character stays in the map with an empty list.
    eraseFirst(r.characters, character);
    for (auto& team : r.teams)
        eraseFirst(team.second, character);
}

void vykcom_RemoveGGOfCharacter(vyk_Character* character)
{
    Registry& r = registry();
    if (character == nullptr) return;
    if (r.current == character) r.current = nullptr;
    for (auto entry = r.gg.begin(); entry != r.gg.end(); ++entry) {
        if (entry->second->character == character) {
            r.gg.erase(entry);
            // Erasing invalidates the iterator, so the loop must not advance after it.
            return;
        }
    }
}

void vykcom_RemoveGGByName(const std::string& name)
{
    // The removal searches by character, so an entry whose place has none stays in the map.
    if (vyk_Character* character = vykcom_FindGGCharacter(name)) vykcom_RemoveGGOfCharacter(character);
}

void vykcom_ReplaceGG(vyk_Character* character, const char* name)
{
    // A null name must be stopped here, because the call below builds a std::string from it.
    if (character == nullptr || name == nullptr) return;
    vykcom_ReplaceGGOfPlace(character->GetPlace(), name);
}

void vykcom_ReplaceGGOfPlace(vyk_ActivePlace* place, const std::string& name)
{
    if (place == nullptr) return;
    // The place's former entry goes before the new one is added, so that its character is not left
    // under two names. The next line frees the new name from the character holding it.
    vykcom_RemoveGGOfCharacter(place->character);
    vykcom_RemoveGGByName(name);
    if (name.empty()) {
        place->ggName.clear();
        return;
    }
    const vyk_ActiveProcEntry* check = vykcom_FindProc("checkggchar");
    // The proc is optional: without a handler the name is given unasked. With one, any answer but
    // vykProcResult_True ends the call before the map gets the new entry.
    if (check && check->handler) {
        const int32_t result = check->handler(vykEvent_CheckGGChar, vykcom_GetPlaceScene().scene, place,
                                              nullptr, reinterpret_cast<intptr_t>(place->character), 0, 0, 0);
        if (result != vykProcResult_True) return;
    }
    Registry& r = registry();
    const auto held = r.gg.find(name);
    // The name can still be held by a place without a character, which the removal above does not
    // find. The assignment below then takes the name over, and the log records it.
    if (held != r.gg.end() && held->second != place)
        fw::log("Replace in GG list name:%s char:%s for char:%s", name.c_str(), held->second->name,
                place->name);
    r.gg[name] = place;
    if (r.current) {
        fw::log("Reset GG %s to %s", r.current->GetName().c_str(), name.c_str());
        if (place->character) r.current = place->character;
    }
    place->ggName = name;
}

void vykcom_InstallCharacterServices()
{
    // Each lambda looks the current character up when it is called, so a later change of character
    // needs no new installation.
    vyk_CharUserData::SetCurrentCharacterQuery([]() -> const fw::Node* { return registry().current; });
    vykcom_TouchCharacterSource source;
    source.currentCharacter = [] { return registry().current; };
    source.placeOfCharacter = [](vyk_Character* character) {
        return character ? character->GetPlace() : nullptr;
    };
    vykcom_SetTouchCharacterSource(std::move(source));
    vykcom_SetPoseArmatureFactory(vykcom_MakeArmaturePose);
    // The camera follows the current character unless a temporary target is set.
    vykcom_SetSceneFollowTargetSource([]() -> fw::Node* { return registry().current; });
}
