// The "shot" proc.
#include "engine/gameplay/procs/shot_proc.h"

#include "engine/gameplay/characters/character_weapon.h"
#include "engine/gameplay/characters/vyk_character.h"

// Fires from slot 0 with the weapon's current kind and turns the outcome into a proc result. A
// call lacking the place, its base node or its character answers true without firing.
int32_t vykcom_ProcShot(uint32_t, void*, vyk_ActivePlace* place, fw::ValueMap*, intptr_t, intptr_t, intptr_t,
                        intptr_t)
{
    if (place == nullptr || place->baseNode == nullptr || place->character == nullptr)
        return vykProcResult_True;
    return place->character->FireActiveWeapon(0, vyk_CharacterWeapon::CurrentKind) ? vykProcResult_True
                                                                                   : vykProcResult_NotHandled;
}
