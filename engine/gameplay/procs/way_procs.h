// What scripts do with walking: the built-in proc "place" sends the current character to the
// touched place, the "test" condition "charplace" asks where the place's character stands,
// and the common key "#doo" steers a character's Doo list.
#pragma once

#include <cstdint>
#include <string>

#include "framework/base/value.h"

class vyk_ActivePlace;
class vyk_Character;

// "place": extra0 is the acting character (a word that names no registered character is
// none). Needs it and a place other than its own; when it
// is visible the current character walks to the place ("FaceTo" changes nothing), else "Character %s not
// visible!" is logged. Always 0.
int32_t vykcom_ProcPlace(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                         intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);

// "charplace": true when the place's character stands at the place named (the place itself
// when no place has that name); true without a character, which skips the condition.
bool vykcom_TestCharPlace(vyk_ActivePlace* place, const std::string& name);

// "#doo": "#clearfolow" ends the character's walk at the place its current leg reaches;
// "#stop" stops everything the character does; other values and a null character do nothing.
void vykcom_ApplyDooParam(vyk_Character* character, const std::string& value);
