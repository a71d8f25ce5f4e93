// The engine's skeletal armature seen as a character's pose armature.
#pragma once

#include <memory>
#include <string>

#include "engine/gameplay/characters/pose_armature.h"

class vyk_Armature;

// A pose armature made from an armature creation text for place; null (logged by the
// creation) when it cannot be made. This is the pose factory that the program installs.
std::unique_ptr<vyk_PoseArmature> vykcom_MakeArmaturePose(vyk_ActivePlace* place, const std::string& text);
// A pose armature over an existing armature (retained while the wrapper lives); null for null.
std::unique_ptr<vyk_PoseArmature> vykcom_WrapArmature(vyk_Armature* armature);
