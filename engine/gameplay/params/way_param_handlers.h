// The handlers of the way rows of a place: way i's target tag, move type and lock, speed,
// height, maximum length and episode (Way_%d, MoveType_%d, Speed_%d, Height_%d, MaxLen_%d,
// WayEpisode_%d). Each finds way i of the place carried by the node and does nothing, answering
// the value unchanged, when there is none.
#pragma once

#include "engine/gameplay/params/place_param_handlers.h"

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamWay);        // Way_%d: target tag, below 1 stored as -1
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamMoveType);   // MoveType_%d: "Walk" or "Jump", then "Free" or "Lock"
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamWaySpeed);   // Speed_%d
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamWayHeight);  // Height_%d
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamWayMaxLen);  // MaxLen_%d
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamWayEpisode); // WayEpisode_%d: the episode text, cut to 1024
