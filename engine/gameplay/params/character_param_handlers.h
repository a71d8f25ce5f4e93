// The handlers of the active-place rows that make a place's character and give it poses,
// compass model, speed and offsets (rows 7, 9, 31, 32, 44, 57 to 59, 76 to 79, 90, 91), and
// of the rows of durability and life (109 to 127). Each has the vyk_ParamHandler signature
// (place_param_handlers.h); the rows that need a character do nothing on a place without one.
#pragma once

#include <cstdint>
#include <string>

#include "engine/gameplay/params/place_param_handlers.h"

// The row of LifeHealth, whose value also sets a respawned character's life.
constexpr int vykcom_LifeHealthRow = 118;

// Reads a "count,health" text: one number sets both, an empty text gives 0, 0; the count is
// truncated and held to the int range. False (logged, nothing set) for a number that is not
// finite ("nan", "inf").
bool vykcom_ParseLifeHealth(const std::string& text, int32_t& count, float& health);

// ---- Character and poses ---------------------------------------------------------------------
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamCharacter);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamOpposerTeam);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPose);     // Pose_%d
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPoseBone); // PoseInvBone_%d, CharPickUpBone_%d
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamCurPose);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamCompasMode);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamDefSpeed);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamChPoseAnim); // ChPoseAnim_%d_%d
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamAnimCharWhenArr);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamAnimPlaceWhenArr);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamCharPlaceX);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamCharPlaceY);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamCharPickUp);

// ---- Durability and life --------------------------------------------------------------------
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamDurability);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamDurabilityChangedProc);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamDurabilityIncreaseProc);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamDurabilityDecreaseProc);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamDurabilityLessThen);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamDurabilityLessThenProc);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamDurabilityLessZeroProc);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamLifeDamage);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamHealthCapacity);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamLifeHealth);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamHealthRecovery);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamLifeCountIncreaseProc);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamLifeCountDecreaseProc);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamHealthIncreaseProc);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamHealthDecreaseProc);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamLifeHealthLessThen);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamLifeHealthLessThenProc);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamLifeDiedProc);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamLifeAndNotEnabledProc);

// Moves the place's character to its base node's position plus the character offset.
void vykcom_ActivePlaceCharacterUpdate(vyk_ActivePlace* place);
