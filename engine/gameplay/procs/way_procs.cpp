// The script side of walking: "place", "charplace" and "#doo".
#include "engine/gameplay/procs/way_procs.h"

#include <strings.h>

#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/base/log.h"

int32_t vykcom_ProcPlace(uint32_t, void*, vyk_ActivePlace* place, fw::ValueMap*, intptr_t extra0, intptr_t,
                         intptr_t, intptr_t)
{
    // Only touch calls hand the acting character in the first extra word; other callers put
    // other things there, so the word is taken only when it names a registered character.
    auto* acting = reinterpret_cast<vyk_Character*>(extra0);
    if (!vykcom_IsCharacterRegistered(acting)) acting = nullptr;
    if (acting == nullptr || place == nullptr || acting->GetPlace() == place) return 0;
    if (!acting->isVisible()) {
        fw::log("Character %s not visible!", acting->GetName().c_str());
        return 0;
    }
    // "FaceTo" ("Inside" or "Outside") turns nothing, so it is not read.
    if (vyk_Character* current = vykcom_GetCharacterByNumber(-1)) current->GoToPlace(place);
    return 0;
}

bool vykcom_TestCharPlace(vyk_ActivePlace* place, const std::string& name)
{
    if (place == nullptr || place->character == nullptr) return true;
    vyk_ActivePlace* named = vykcom_GetActivePlace(vykcom_FindActivePlaceByName(name.c_str()));
    return place->character->GetDeparturePlace() == (named ? named : place);
}

void vykcom_ApplyDooParam(vyk_Character* character, const std::string& value)
{
    if (character == nullptr) return;
    if (strcasecmp(value.c_str(), "#clearfolow") == 0)
        character->ResetDooListNext();
    else if (strcasecmp(value.c_str(), "#stop") == 0)
        character->StopAll();
}
