// Skeletal armatures made from content text and played by name: the creation text of the
// place rows, content items and characters, and the one playing rule every caller shares
// (an empty name clears, only-when-idle, showing the node, the lock priority).
#pragma once

#include <string>

class vyk_ActivePlace;
class vyk_Armature;

// The text "skeleton,atlas,scaleX,scaleY,scale,flag,x,y" (split at ",", empty parts
// skipped): the atlas defaults to the skeleton's name, scale x to 1, scale y to scale x, the
// skeleton's load scale to 1, the box-origin anchor flag to false, x to 0 and y to x. The
// armature is loaded with owner and ownerArg (see vyk_Armature::Load) and moved to (x, y).
// Null for an empty text, and when loading fails ("Can't load vyk_Armature '%s'").
vyk_Armature* vykcom_CreateArmature(vyk_ActivePlace* owner, void* ownerArg, const std::string& text);

// Plays name on the armature: false for a null armature. An empty name clears its tracks
// and, with show, hides it (true). With onlyWhenIdle a playing armature is left alone
// (false). With show the armature is made visible. Then vyk_Armature::SetAnimation with
// priority as both the priority and the new priority.
bool vykcom_PlayArmatureAnimation(vyk_Armature* armature, const std::string& name, int mode, float timeScale,
                                  bool onlyWhenIdle, bool show, int priority);
// The same for a plain text; a null name gives false.
bool vykcom_PlayArmatureAnimationByName(vyk_Armature* armature, const char* name, int mode, float timeScale,
                                        bool onlyWhenIdle, bool show, int priority);
