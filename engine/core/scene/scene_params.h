// The handlers of the 32 scene parameter rows: name and free parameters, world bounds and
// the physics bounds body, sound cut-off, resolution, policy and zoom, rotation, touch mode
// and touch procs, camera follower, accelerometer proc, physics speed, gravity, rate and
// steps, camera start position, search folders, materials, music and the init and resize
// procs. Each acts on the current scene (vykcom_GetCurrentScene) and answers the value to
// keep; without a current scene the value comes back unchanged, except for
// "ResolutionPolicy" and "FilePaths_%d", which need no scene, and "FollowInterval", which
// corrects its value first.
#pragma once

#include "engine/core/scene/param_tables.h"

// Declares (and, in scene_params.cpp, defines) one scene row handler.
#define VYK_SCENE_PARAM_HANDLER(name)                                                                        \
    fw::Value name([[maybe_unused]] const char* key, fw::Value newValue,                                     \
                   [[maybe_unused]] fw::Value defaultValue, [[maybe_unused]] fw::Node* node,                 \
                   [[maybe_unused]] int i, [[maybe_unused]] int j, [[maybe_unused]] fw::ValueMap* map,       \
                   [[maybe_unused]] int extra)

VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamSceneName);
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamSceneParams);
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamBoundTop);
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamBoundRight);
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamBoundDown);
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamBoundLeft);
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamBoundGround);
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamDistanceHandleScale);
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamSoundVolumeCutoff);
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamResCenter);
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamResWidth);
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamResHeight);
// An unknown policy word is logged and SHOW_ALL is used instead, so that later zoom changes
// still work.
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamResolutionPolicy);
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamRotate);
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamTouchMode);
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamTouchProc); // TouchProc_%d, 0 to 4
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamFollowInterval);
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamFollowProc);
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamAccelerometerProc);
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamPhysicsSpeed);
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamPhysicsGravity);
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamPhysicsBounds);
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamPhysicsRate);
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamPhysicsSteps);
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamCameraStartPosX);
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamCameraStartPosY);
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamZoom);
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamFilePaths); // FilePaths_%d, 0 to 5
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamMaterials);
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamMusic);
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamInitProc);
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamResizeProc);
