// The character registry: the process-wide index of the characters of the running scene.
// It keeps the current (player's) character, every character numbered from 1 in place-slot
// order, the GG names (the characters players steer) with the places that hold them, and the
// teams with their characters. Scene loading clears the GG names before preparation and
// rebuilds the registry once the scene runs; removing a character unregisters it.
//
// The registry holds plain pointers: characters are owned by the node tree, and every
// removal goes through vykcom_UnregisterCharacter. The maps are ordered by name, so their
// walks (the choice of the current character, vykcom_GetCharacterAt) do not depend on
// hashing.
#pragma once

#include <map>
#include <string>
#include <vector>

class vyk_ActivePlace;
class vyk_Character;

// Empties the list and both maps and clears the current character.
void vykcom_ClearCharacterRegistry();
// Clears the current character and the GG map.
void vykcom_ClearGGList();
// Rebuilds from the active-place table; the first GG characters (as many as there are local
// players) are activated and the first becomes current.
void vykcom_RebuildCharacterList();

vyk_Character* vykcom_GetCurrentCharacter();
void vykcom_SetCurrentCharacter(vyk_Character* character);
// -1: the current character; 1..count: that entry; else null.
vyk_Character* vykcom_GetCharacterByNumber(int n);
// -1: the current character; else the n-th (from 0) GG entry whose place has a character.
vyk_Character* vykcom_GetCharacterAt(int n);
// The number of registered characters.
int vykcom_GetCharacterCount();
// The character of the place under that GG name, or null.
vyk_Character* vykcom_FindGGCharacter(const std::string& name);
// The place under that GG name, or null.
vyk_ActivePlace* vykcom_FindGGPlace(const std::string& name);
// The characters of a team (empty for an unknown team).
const std::vector<vyk_Character*>& vykcom_GetTeamCharacters(const std::string& team);
// Every team by name with its characters.
const std::map<std::string, std::vector<vyk_Character*>>& vykcom_GetTeamMap();
// True while character is in the registry's list.
bool vykcom_IsCharacterRegistered(const vyk_Character* character);
// The GG names with their places.
const std::map<std::string, vyk_ActivePlace*>& vykcom_GetGGMap();
// Deactivates every GG character other than the current one.
void vykcom_DeactivateOtherCharacters();
// Forgets character as current and removes it from the list and the teams.
void vykcom_UnregisterCharacter(vyk_Character* character);
// Forgets character as current and erases the first GG entry whose place's character it is.
void vykcom_RemoveGGOfCharacter(vyk_Character* character);
void vykcom_RemoveGGByName(const std::string& name);
// ReplaceGG on the character's place; nothing for a null character or name.
void vykcom_ReplaceGG(vyk_Character* character, const char* name);
// Gives place the GG name (an empty name only removes its entry); "checkggchar" may veto.
void vykcom_ReplaceGGOfPlace(vyk_ActivePlace* place, const std::string& name);

// Installs what the rest of the engine asks of the registry: the current character for the
// node type tags (type 10) and for touch dispatch (its friend test). Called at start-up.
void vykcom_InstallCharacterServices();
