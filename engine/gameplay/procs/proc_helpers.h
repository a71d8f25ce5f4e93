// Small lookups shared by the built-in procs: a parameter by key, a place by name, a place's
// content node, and a place carried in an event's extra word.
#pragma once

#include <cstdint>
#include <string>

#include "framework/base/value.h"

class vyk_ActivePlace;
class vyk_Scene;
namespace fw {
class Node;
}

// The value of key in map, or null.
const fw::Value* vykcom_FindParam(const fw::ValueMap& map, const std::string& key);
// The place in use of that name (without regard to case), or null.
vyk_ActivePlace* vykcom_PlaceNamed(const std::string& name);
// The place's character node when it has a character, else its base node; null for no place.
fw::Node* vykcom_PlaceContentNode(const vyk_ActivePlace* place);
// The extra word as a place: only a record of the place table counts, since other events
// carry other things in the same word.
vyk_ActivePlace* vykcom_PlaceOfWord(intptr_t word);
// The call's argument as the scene, only when it is the current scene; else null.
vyk_Scene* vykcom_SceneOfArgument(void* argument);
