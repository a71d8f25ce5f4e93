// The handlers of the active-place rows that arm a place's character (Weapons,
// WeaponsParams, ActiveWeapons: rows 150 to 152), give the place a trajectory (153, 154) and
// give the character its demeanor (Demeanor, DemeanorParams: 156, 157). Each has the
// vyk_ParamHandler signature (place_param_handlers.h).
#pragma once

#include "engine/gameplay/params/place_param_handlers.h"

constexpr int vykcom_WeaponsRow = 150;
constexpr int vykcom_WeaponsParamsRow = 151;

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamWeapons);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamWeaponsParams);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamActiveWeapons);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTrajectoryVertexArray);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTrajectoryTension);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamDemeanor);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamDemeanorParams);
