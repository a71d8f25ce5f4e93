// The handlers of the active-place parameter rows that give a place its identity, its
// placement and touch area, its procs and timers, and its visibility, enabling and friend
// test. Each has the vyk_ParamHandler signature: it finds the place carried by the node,
// puts the value into effect and answers the value to keep for the key.
//
// Timers these handlers start belong to the place record (scheduler target = the record):
// "in" runs the interval procs, "fw" the follow check, and the scheduler proc runs from the
// named counter called by the place's name. Clearing or releasing the place ends them all.
#pragma once

#include "engine/core/scene/param_tables.h"

class vyk_ActivePlace;

// Declares (and, in the handler files, defines) one row handler; a handler reads only the
// arguments its row needs.
#define VYK_PLACE_PARAM_HANDLER(name)                                                                        \
    fw::Value name([[maybe_unused]] const char* key, fw::Value newValue,                                     \
                   [[maybe_unused]] fw::Value defaultValue, fw::Node* node, [[maybe_unused]] int i,          \
                   [[maybe_unused]] int j, [[maybe_unused]] fw::ValueMap* map, [[maybe_unused]] int extra)

// ---- Identity (rows 0 to 11) -------------------------------------------------------------------
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamBundle);   // ActivePlaceParams: key=value;... bundle
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamFamily);   // Family
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTemplate); // Template
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamName);     // Name: attaches the place to the node
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamIcon);     // Icon: a hidden sprite on the base node
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamFlags);    // Flags: normal form of the flag words
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamGG);       // GG: the player-character name
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTeam);     // Team
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamOpposer);  // Opposer: the opposer node
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamGroup);    // Group

// The flag words of the Flags row, bit 0 first (64 entries, unnamed bits null).
const char* const* vykcom_PlaceFlagNames();

// ---- Placement and touch area (rows 12 to 25) --------------------------------------------------
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamAnchorX);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamAnchorY);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamNodeRotate);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamNodeScaleX);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamNodeScaleY);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamNodePlaceX);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamNodePlaceY);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamNodePlaceZ);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTouchMode);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTouchProc); // TouchProc_%d, slots 0 to 4
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTouchW);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTouchH);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTouchX);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTouchY);

// ---- Procs, scheduler, intervals and follow ---------------------------------------------------
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamRemoveBeforeChangeScene);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamSchedulerTimerMin);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamSchedulerTimerMax);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamSchedulerCallsCount);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamSchedulerProc);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamIntervalProc); // IntervalProc_%d, slots 0 to 4
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamIntervals);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamInnerStream);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamFollowInterval);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamFollowProc);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamUseProc); // UseProc_%d, slots 0 to 8
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamInitProc);

// The "in" timer: unless the place is disabled or its intervals are blocked, calls the five
// interval procs in order (event 49, the current scene, a fresh working map each); a result
// of -1 ends the run.
void vykcom_PlaceCallIntervalProcs(vyk_ActivePlace* place);
// The "fw" timer: unless the place is disabled or has no follow proc, takes the scene
// position of the base node's anchor; when it lies more than 2 points on either axis from
// the followed position, calls the follow proc (event 99; extra words: no character, the
// old and the new position as fw::Vec2 pointers) and keeps the new position.
void vykcom_PlaceCheckFollow(vyk_ActivePlace* place);

// ---- Visibility, enabling and friend test (rows 64 to 66, 92 to 96) ---------------------------
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamVisible);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamEnable);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamDisable);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTestFrend);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTestFrendLevel);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTestFrendAdd);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTestFrendPassProc);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTestFrendFailPassProc);

// ---- Sound and distance handling (rows 51 to 56) ----------------------------------------------
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamDistanceHandle);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamDistanceHandleMask);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamSound);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamSoundDistanceScale);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamFootfallSound);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamCollisionSound);

// ---- Content (rows 34 to 43, 69, 82 to 87) ------------------------------------------------------
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamSprite);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTexture);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTextureX);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTextureY);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamParticles);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamParticlesParams); // refreshes Particles unless it called
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamParticlesScaleX);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamParticlesScaleY);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamWidget);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamWidgetProc); // an empty text keeps the stored proc
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamAddContent);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamFont);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamLettering);

// ---- Armature and look (rows 27 to 30, 62, 63, 67, 68, 158) -----------------------------------
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamMaterial);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamArmatureType); // "3d" or "2d"
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamArmature);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamArmAnimSwap);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamColor); // the scheme line colour
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTint);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamOpaquePercent);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamClipper);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamAnimPlay); // start animation, then the anchor again

// ---- Physics body and joints (rows 100 to 103) -------------------------------------------------
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsBodyVertexArray);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsBody); // builds the body, re-applies its rows
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsJoint);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsJointRot); // takes the held joint away

// ---- Physics state, bit masks and collisions (rows 104 to 108, 128 to 138) ---------------------
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsDynamic);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsGravityEnabled);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsCanRotation);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsDamping);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsSpeedLimit);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsEnabledProc);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsDisabledProc);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsCollisionFilter);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsCollisionInterval);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsCollisionProc);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsCollisionBegProc);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsCollisionEndProc);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsCategoryBitmask);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsContactBitmask);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsCollisionBitmask);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsCollisionDir);

// ---- Ray casts and radar (rows 139 to 147) -----------------------------------------------------
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsRayCastInterval);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsRayCastVertexArray);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsRayCastProc); // "rc" timer, needs a character
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsRadarInterval);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsRadarSize);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsRadarPos);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsRadarFilter);
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsRadarProc); // "ra" timer while the interval >= 0
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPhysicsRadarNothingProc);
