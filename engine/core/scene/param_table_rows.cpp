// The rows of the two parameter tables: the 32 scene parameters and the 160 active-place
// parameters, in the order that fixes their row numbers (a place proc stored through row R is
// called with event code R, so the order may not change), each with the handler that puts
// its value into effect. A row without handler keeps its value in the adjust data and sets
// nothing.
#include "engine/core/scene/param_tables.h"
#include "engine/core/scene/scene_params.h"
#include "engine/gameplay/params/character_param_handlers.h"
#include "engine/gameplay/params/place_param_handlers.h"
#include "engine/gameplay/params/place_params_common.h"
#include "engine/gameplay/params/way_param_handlers.h"
#include "engine/gameplay/params/weapon_param_handlers.h"

namespace {

// Every handler is reached through the check that answers a list or map value with the row
// default.
template <vyk_ParamHandler Handler> constexpr vyk_ParamHandler checked = vykcom_CheckedParamHandler<Handler>;

// Columns: pass, flag, name, max i, max j, index flags, default, value type, handler,
// scale kind, category.
vyk_ParamDesc sceneParams[vykcom_SceneParamCount + 1] = {
    {1, 1, "SceneName", 0, 0, 0, fw::Value(""), 0, checked<vykcom_SceneParamSceneName>, 0, 255},     // 0
    {1, 1, "SceneParams", 0, 0, 0, fw::Value(""), 0, checked<vykcom_SceneParamSceneParams>, 0, 255}, // 1
    {1, 1, "BoundTop", 0, 0, 0, fw::Value(0), 2, checked<vykcom_SceneParamBoundTop>, 5, 8},          // 2
    {1, 1, "BoundRight", 0, 0, 0, fw::Value(0), 2, checked<vykcom_SceneParamBoundRight>, 3, 8},      // 3
    {1, 1, "BoundDown", 0, 0, 0, fw::Value(0), 2, checked<vykcom_SceneParamBoundDown>, 5, 8},        // 4
    {1, 1, "BoundLeft", 0, 0, 0, fw::Value(0), 2, checked<vykcom_SceneParamBoundLeft>, 3, 8},        // 5
    {1, 1, "BoundGround", 0, 0, 0, fw::Value(0), 2, checked<vykcom_SceneParamBoundGround>, 5, 8},    // 6
    {1, 1, "DistanceHandleScale", 0, 0, 0, fw::Value(1), 2, checked<vykcom_SceneParamDistanceHandleScale>, 2,
     8}, // 7
    {1, 1, "SoundVolumeCutoff", 0, 0, 0, fw::Value(0.08), 2, checked<vykcom_SceneParamSoundVolumeCutoff>, 2,
     8},                                                                                          // 8
    {1, 1, "ResCenter", 0, 0, 0, fw::Value(false), 3, checked<vykcom_SceneParamResCenter>, 0, 0}, // 9
    {1, 1, "ResWidth", 0, 0, 0, fw::Value(0), 2, checked<vykcom_SceneParamResWidth>, 1, 0},       // 10
    {1, 1, "ResHeight", 0, 0, 0, fw::Value(0), 2, checked<vykcom_SceneParamResHeight>, 1, 0},     // 11
    {2, 1, "ResolutionPolicy", 0, 0, 0, fw::Value("SHOW_ALL"), 0, checked<vykcom_SceneParamResolutionPolicy>,
     0, 0},                                                                                        // 12
    {1, 1, "Rotate", 0, 0, 0, fw::Value(0), 2, checked<vykcom_SceneParamRotate>, 1, 0},            // 13
    {1, 1, "TouchMode", 0, 0, 0, fw::Value("once"), 0, checked<vykcom_SceneParamTouchMode>, 0, 0}, // 14
    {1, 1, "TouchProc_%d", 4, 0, 0, fw::Value(""), 0, checked<vykcom_SceneParamTouchProc>, 0, 0},  // 15
    {1, 1, "FollowInterval", 0, 0, 0, fw::Value(0.01), 2, checked<vykcom_SceneParamFollowInterval>, 0,
     0},                                                                                         // 16
    {1, 1, "FollowProc", 0, 0, 0, fw::Value(""), 0, checked<vykcom_SceneParamFollowProc>, 0, 0}, // 17
    {1, 1, "AccelerometerProc", 0, 0, 0, fw::Value(""), 0, checked<vykcom_SceneParamAccelerometerProc>, 0,
     0},                                                                                                 // 18
    {1, 1, "PhysicsSpeed", 0, 0, 0, fw::Value(1), 2, checked<vykcom_SceneParamPhysicsSpeed>, 0, 0},      // 19
    {1, 1, "PhysicsGravity", 0, 0, 0, fw::Value(""), 0, checked<vykcom_SceneParamPhysicsGravity>, 0, 0}, // 20
    {1, 1, "PhysicsBounds", 0, 0, 0, fw::Value(""), 0, checked<vykcom_SceneParamPhysicsBounds>, 1, 8},   // 21
    {1, 1, "PhysicsRate", 0, 0, 0, fw::Value(0), 2, checked<vykcom_SceneParamPhysicsRate>, 0, 0},        // 22
    {1, 1, "PhysicsSteps", 0, 0, 0, fw::Value(3), 1, checked<vykcom_SceneParamPhysicsSteps>, 0, 0},      // 23
    {2, 1, "CameraStartPos_X", 0, 0, 0, fw::Value(0), 2, checked<vykcom_SceneParamCameraStartPosX>, 3,
     8}, // 24
    {2, 1, "CameraStartPos_Y", 0, 0, 0, fw::Value(0), 2, checked<vykcom_SceneParamCameraStartPosY>, 3,
     8},                                                                                          // 25
    {2, 1, "Zoom", 0, 0, 0, fw::Value("1,1"), 0, checked<vykcom_SceneParamZoom>, 0, 0},           // 26
    {1, 1, "FilePaths_%d", 5, 0, 0, fw::Value(""), 0, checked<vykcom_SceneParamFilePaths>, 0, 0}, // 27
    {1, 1, "Materials", 0, 0, 0, fw::Value(""), 0, checked<vykcom_SceneParamMaterials>, 0, 0},    // 28
    {1, 1, "Music", 0, 0, 0, fw::Value(""), 0, checked<vykcom_SceneParamMusic>, 0, 0},            // 29
    {1, 1, "InitProc", 0, 0, 0, fw::Value(""), 0, checked<vykcom_SceneParamInitProc>, 0, 0},      // 30
    {1, 1, "ResizeProc", 0, 0, 0, fw::Value(""), 0, checked<vykcom_SceneParamResizeProc>, 0, 0},  // 31
    {0, 0, nullptr, 0, 0, 0, fw::Value(), 0, nullptr, 0, 0},
};

// The rows and the closing row fill the array exactly: rows 0 to 159, then the null name at index
// 160. Extra rows would not compile, but a missing one would, leaving a value-initialized row at
// the end and every later number one too low: without row 60, "Color" would be row 61 and answer
// to the wrong event code. That is why rows with a null handler (60, 61, 80, 81, 88, 89) keep
// their places. Rows may share a handler, as 32 and 90 do, so a handler alone does not tell which
// row it serves. A new parameter needs the count raised and its row added just before the closing
// one.
vyk_ParamDesc activePlaceParams[vykcom_ActivePlaceParamCount + 1] = {
    {1, 1, "ActivePlaceParams", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamBundle>, 0, 0}, // 0
    {1, 1, "Family", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamFamily>, 0, 0},            // 1
    {1, 1, "Template", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamTemplate>, 0, 0},        // 2
    {1, 1, "Name", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamName>, 0, 255},              // 3
    {1, 1, "Icon", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamIcon>, 0, 0},                // 4
    {1, 1, "Flags", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamFlags>, 0, 255},            // 5
    {1, 1, "GG", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamGG>, 0, 8},                    // 6
    {1, 1, "Character", 0, 0, 0, fw::Value(false), 3, checked<vykcom_PlaceParamCharacter>, 0, 255},                             // 7
    {1, 1, "Team", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamTeam>, 0, 255},              // 8
    {2, 1, "OpposerTeam", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamOpposerTeam>, 0, 255},                              // 9
    {2, 1, "Opposer", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamOpposer>, 0, 255},        // 10
    {1, 1, "Group", 0, 0, 0, fw::Value(0), 1, checked<vykcom_PlaceParamGroup>, 0, 255},             // 11
    {1, 1, "Anchor_X", 0, 0, 0, fw::Value(0.5f), 2, checked<vykcom_PlaceParamAnchorX>, 0, 0},       // 12
    {1, 1, "Anchor_Y", 0, 0, 0, fw::Value(0.5f), 2, checked<vykcom_PlaceParamAnchorY>, 0, 0},       // 13
    {1, 1, "NodeRotate", 0, 0, 0, fw::Value(0.0f), 2, checked<vykcom_PlaceParamNodeRotate>, 0, 8},  // 14
    {1, 1, "NodeScale_X", 0, 0, 0, fw::Value(1.0f), 2, checked<vykcom_PlaceParamNodeScaleX>, 0, 8}, // 15
    {1, 1, "NodeScale_Y", 0, 0, 0, fw::Value(1.0f), 2, checked<vykcom_PlaceParamNodeScaleY>, 0, 8}, // 16
    {1, 1, "NodePlace_X", 0, 0, 0, fw::Value(0.0f), 2, checked<vykcom_PlaceParamNodePlaceX>, 3, 8}, // 17
    {1, 1, "NodePlace_Y", 0, 0, 0, fw::Value(0.0f), 2, checked<vykcom_PlaceParamNodePlaceY>, 5, 8}, // 18
    {1, 1, "NodePlace_Z", 0, 0, 0, fw::Value(0.0f), 2, checked<vykcom_PlaceParamNodePlaceZ>, 0, 8}, // 19
    {1, 1, "TouchMode", 0, 0, 0, fw::Value("once"), 0, checked<vykcom_PlaceParamTouchMode>, 0, 0},  // 20
    {1, 1, "TouchProc_%d", 5, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamTouchProc>, 0, 0},   // 21
    {1, 1, "Touch_W", 0, 0, 0, fw::Value(0), 1, checked<vykcom_PlaceParamTouchW>, 1, 8},            // 22
    {1, 1, "Touch_H", 0, 0, 0, fw::Value(0), 1, checked<vykcom_PlaceParamTouchH>, 1, 8},            // 23
    {1, 1, "Touch_X", 0, 0, 0, fw::Value(0.0f), 2, checked<vykcom_PlaceParamTouchX>, 1, 8},         // 24
    {1, 1, "Touch_Y", 0, 0, 0, fw::Value(0.0f), 2, checked<vykcom_PlaceParamTouchY>, 1, 8},         // 25
    {1, 0, "RemoveBeforeChangeScene", 0, 0, 0, fw::Value(false), 3,
     checked<vykcom_PlaceParamRemoveBeforeChangeScene>, 0, 0},             // 26
    {2, 1, "Material", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamMaterial>, 0, 8},           // 27
    {1, 1, "ArmatureType", 0, 0, 0, fw::Value("2d"), 0, checked<vykcom_PlaceParamArmatureType>, 0, 8}, // 28
    {2, 1, "Armature", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamArmature>, 0, 8},           // 29
    {1, 1, "ArmAnimSwap", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamArmAnimSwap>, 0, 8},     // 30
    {1, 1, "Pose_%d", 7, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamPose>, 0, 4},           // 31
    {1, 0, "PoseInvBone_%d", 7, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamPoseBone>, 0, 4},    // 32
    {1, 0, "Way_%d", 9, 0, 0, fw::Value(0), 1, checked<vykcom_PlaceParamWay>, 0, 4},             // 33
    {1, 1, "Sprite", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamSprite>, 0, 8},            // 34
    {1, 1, "SpriteParams", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamKeepValue>, 0, 8},      // 35
    {1, 1, "Particles3D", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamKeepValue>, 0, 8},       // 36
    {1, 1, "Particles", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamParticles>, 0, 8},         // 37
    {1, 1, "ParticlesParams", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamParticlesParams>, 0, 8},   // 38
    {1, 1, "ParticlesScaleX", 0, 0, 0, fw::Value(1.0f), 2, checked<vykcom_PlaceParamParticlesScaleX>, 0, 8}, // 39
    {1, 1, "ParticlesScaleY", 0, 0, 0, fw::Value(1.0f), 2, checked<vykcom_PlaceParamParticlesScaleY>, 0, 8}, // 40
    {1, 1, "Widget", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamWidget>, 0, 8},            // 41
    {1, 1, "WidgetProc", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamWidgetProc>, 0, 8},        // 42
    {1, 1, "AddContent", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamAddContent>, 0, 8},        // 43
    {1, 1, "CurPose", 0, 0, 0, fw::Value(-1), 1, checked<vykcom_PlaceParamCurPose>, 0, 4},           // 44
    {1, 1, "SchedulerTimerMin", 0, 0, 0, fw::Value(0.0f), 2, checked<vykcom_PlaceParamSchedulerTimerMin>, 0,
     0}, // 45
    {1, 1, "SchedulerTimerMax", 0, 0, 0, fw::Value(2.0f), 2, checked<vykcom_PlaceParamSchedulerTimerMax>, 0,
     0}, // 46
    {1, 1, "SchedulerCallsCount", 0, 0, 0, fw::Value(-1), 1, checked<vykcom_PlaceParamSchedulerCallsCount>, 0,
     0},                                                                                                // 47
    {1, 1, "SchedulerProc", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamSchedulerProc>, 0, 0},  // 48
    {1, 1, "IntervalProc_%d", 5, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamIntervalProc>, 0, 0}, // 49
    {1, 1, "Intervals", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamIntervals>, 0, 0},          // 50
    {1, 1, "DistanceHandle", 0, 0, 0, fw::Value("Only"), 0, checked<vykcom_PlaceParamDistanceHandle>, 0, 0},                             // 51
    {1, 1, "DistanceHandleMask", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamDistanceHandleMask>, 0, 0},                             // 52
    {1, 1, "Sound", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamSound>, 0, 0},                                          // 53
    {1, 1, "SoundDistanceScale", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamSoundDistanceScale>, 0, 0},                             // 54
    {1, 1, "FootfallSound", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamFootfallSound>, 0, 0},                                  // 55
    {1, 1, "CollisionSound", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamCollisionSound>, 0, 0},                                 // 56
    {1, 1, "CompasMode", 0, 0, 0, fw::Value("CompasModel2"), 0, checked<vykcom_PlaceParamCompasMode>, 0, 4},                         // 57
    {1, 1, "DefSpeed", 0, 0, 0, fw::Value(1.0), 0, checked<vykcom_PlaceParamDefSpeed>, 1, 0},                                      // 58
    {1, 0, "ChPoseAnim_%d_%d", 7, 7, vykParamIndex_SkipEqual, fw::Value(""), 0, checked<vykcom_PlaceParamChPoseAnim>, 0, 4},         // 59
    {1, 0, "_R4", 0, 0, 0, fw::Value(""), 0, nullptr, 0, 0},                                            // 60
    {1, 0, "_R5", 0, 0, 0, fw::Value(""), 0, nullptr, 0, 0},                                            // 61
    {1, 1, "Color", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamColor>, 0, 8},                   // 62
    {2, 1, "Tint", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamTint>, 0, 8},                     // 63
    {1, 1, "Visible", 0, 0, 0, fw::Value(true), 3, checked<vykcom_PlaceParamVisible>, 0, 8},            // 64
    {1, 1, "Enable", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamEnable>, 0, 8},                // 65
    {1, 1, "Disable", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamDisable>, 0, 8},              // 66
    {2, 1, "OpaquePercent", 0, 0, 0, fw::Value(100.0f), 2, checked<vykcom_PlaceParamOpaquePercent>, 0, 8}, // 67
    {2, 1, "Clipper", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamClipper>, 0, 8},              // 68
    {1, 1, "Font", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamFont>, 0, 8},                                           // 69
    {1, 0, "MoveType_%d", 9, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamMoveType>, 0, 4},                                    // 70
    {1, 0, "Speed_%d", 9, 0, 0, fw::Value(-1), 1, checked<vykcom_PlaceParamWaySpeed>, 1, 4},                                       // 71
    {1, 0, "Height_%d", 9, 0, 0, fw::Value(0), 1, checked<vykcom_PlaceParamWayHeight>, 1, 4},                                       // 72
    {1, 0, "MaxLen_%d", 9, 0, 0, fw::Value(0.0f), 2, checked<vykcom_PlaceParamWayMaxLen>, 1, 4},                                    // 73
    {1, 0, "WayEpisode_%d", 9, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamWayEpisode>, 0, 4},                                  // 74
    {1, 0, "WayPose_%d", 9, 0, 0, fw::Value(-1), 1, checked<vykcom_PlaceParamKeepValue>, 0, 4},                                     // 75
    {1, 0, "AnimCharWhenArr", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamAnimCharWhenArr>, 0, 0},                                // 76
    {1, 0, "AnimPlaceWhenArr", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamAnimPlaceWhenArr>, 0, 0},                               // 77
    {1, 0, "CharPlace_X", 0, 0, 0, fw::Value(0.0f), 2, checked<vykcom_PlaceParamCharPlaceX>, 1, 4},                                  // 78
    {1, 0, "CharPlace_Y", 0, 0, 0, fw::Value(0.0f), 2, checked<vykcom_PlaceParamCharPlaceY>, 1, 4},                                  // 79
    {1, 0, "_R2", 0, 0, 0, fw::Value(0.5f), 2, nullptr, 0, 0},                                          // 80
    {1, 0, "_R3", 0, 0, 0, fw::Value(0.5f), 2, nullptr, 0, 0},                                          // 81
    {1, 1, "Texture", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamTexture>, 0, 0},                                        // 82
    {1, 1, "Texture_X", 0, 0, 0, fw::Value(0.0f), 2, checked<vykcom_PlaceParamTextureX>, 0, 0},                                    // 83
    {1, 1, "Texture_Y", 0, 0, 0, fw::Value(0.0f), 2, checked<vykcom_PlaceParamTextureY>, 0, 0},                                    // 84
    {1, 1, "TextureParams", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamKeepValue>, 0, 0},                                  // 85
    {1, 1, "Effects", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamKeepValue>, 0, 0},                                        // 86
    {1, 1, "Lettering", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamLettering>, 0, 8},                                      // 87
    {1, 0, "R6", 0, 0, 0, fw::Value(0), 1, nullptr, 0, 0},                                              // 88
    {1, 0, "R7", 0, 0, 0, fw::Value(""), 0, nullptr, 0, 0},                                             // 89
    {1, 0, "CharPickUpBone_%d", 7, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamPoseBone>, 0, 4},                              // 90
    {1, 0, "CharPickUp", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamCharPickUp>, 0, 4},                                     // 91
    {1, 0, "TestFrend", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamTestFrend>, 0, 4},          // 92
    {1, 0, "TestFrendLevel", 0, 0, 0, fw::Value(1), 1, checked<vykcom_PlaceParamTestFrendLevel>, 0, 4}, // 93
    {1, 0, "TestFrendAdd", 0, 0, 0, fw::Value(0), 1, checked<vykcom_PlaceParamTestFrendAdd>, 0, 4},     // 94
    {1, 0, "TestFrendPassProc", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamTestFrendPassProc>, 0,
     4}, // 95
    {1, 0, "TestFrendFailPassProc", 0, 0, 0, fw::Value(""), 0,
     checked<vykcom_PlaceParamTestFrendFailPassProc>, 0, 4},                                          // 96
    {1, 1, "InnerStream", 0, 0, 0, fw::Value("0,0"), 0, checked<vykcom_PlaceParamInnerStream>, 0, 4}, // 97
    {1, 1, "FollowInterval", 0, 0, 0, fw::Value(1.0f), 2, checked<vykcom_PlaceParamFollowInterval>, 0,
     0},                                                                                         // 98
    {1, 1, "FollowProc", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamFollowProc>, 0, 0}, // 99
    {1, 1, "PhysicsBodyVertexArray", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamPhysicsBodyVertexArray>, 0, 2}, // 100
    {1, 1, "PhysicsBody", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamPhysicsBody>, 0, 10},   // 101
    {2, 1, "PhysicsJoint", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamPhysicsJoint>, 0, 10}, // 102
    {2, 1, "PhysicsJointRot", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamPhysicsJointRot>, 0, 10}, // 103
    {1, 1, "PhysicsDynamic", 0, 0, 0, fw::Value(false), 3, checked<vykcom_PlaceParamPhysicsDynamic>, 0, 2}, // 104
    {1, 1, "PhysicsGravityEnabled", 0, 0, 0, fw::Value(true), 3, checked<vykcom_PlaceParamPhysicsGravityEnabled>, 0, 2}, // 105
    {1, 1, "PhysicsCanRotation", 0, 0, 0, fw::Value(true), 3, checked<vykcom_PlaceParamPhysicsCanRotation>, 0, 2}, // 106
    {1, 1, "PhysicsDamping", 0, 0, 0, fw::Value("0.3,0.3"), 0, checked<vykcom_PlaceParamPhysicsDamping>, 0, 2}, // 107
    {1, 1, "PhysicsSpeedLimit", 0, 0, 0, fw::Value(3000.0f), 2, checked<vykcom_PlaceParamPhysicsSpeedLimit>, 0, 2}, // 108
    {1, 1, "Durability", 0, 0, 0, fw::Value(2147483647.0), 0, checked<vykcom_PlaceParamDurability>, 0, 2},                    // 109
    {1, 1, "DurabilityChangedProc", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamDurabilityChangedProc>, 0, 2},                   // 110
    {1, 1, "DurabilityChanged+Proc", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamDurabilityIncreaseProc>, 0, 2},                  // 111
    {1, 1, "DurabilityChanged-Proc", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamDurabilityDecreaseProc>, 0, 2},                  // 112
    {1, 1, "DurabilityLessThen_%d", 2, 0, 0, fw::Value("0.1"), 2, checked<vykcom_PlaceParamDurabilityLessThen>, 0, 2},                // 113
    {1, 1, "DurabilityLessThenProc_%d", 2, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamDurabilityLessThenProc>, 0, 2},               // 114
    {1, 1, "DurabilityLessZeroProc", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamDurabilityLessZeroProc>, 0, 2},                  // 115
    {1, 1, "LifeDamage", 0, 0, 0, fw::Value(0.0f), 2, checked<vykcom_PlaceParamLifeDamage>, 0, 2},                            // 116
    {1, 1, "HealthCapacity", 0, 0, 0, fw::Value(99.9f), 2, checked<vykcom_PlaceParamHealthCapacity>, 0, 2},                       // 117
    {1, 1, "LifeHealth", 0, 0, 0, fw::Value("1,99.9"), 0, checked<vykcom_PlaceParamLifeHealth>, 0, 2},                        // 118
    {1, 1, "HealthRecovery", 0, 0, 0, fw::Value(0), 0, checked<vykcom_PlaceParamHealthRecovery>, 0, 2},                           // 119
    {1, 1, "LifeCount+Proc", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamLifeCountIncreaseProc>, 0, 2},                          // 120
    {1, 1, "LifeCount-Proc", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamLifeCountDecreaseProc>, 0, 2},                          // 121
    {1, 1, "Health+Proc", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamHealthIncreaseProc>, 0, 2},                             // 122
    {1, 1, "Health-Proc", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamHealthDecreaseProc>, 0, 2},                             // 123
    {1, 1, "LifeHealthLessThen_%d", 2, 0, 0, fw::Value("0.1"), 2, checked<vykcom_PlaceParamLifeHealthLessThen>, 0, 2},                // 124
    {1, 1, "LifeHealthLessThenProc_%d", 2, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamLifeHealthLessThenProc>, 0, 2},               // 125
    {1, 1, "LifeDiedProc_%d", 1, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamLifeDiedProc>, 0, 2},                         // 126
    {1, 1, "LifeAndNotEnabledProc", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamLifeAndNotEnabledProc>, 0, 2},                   // 127
    {1, 1, "PhysicsEnabledProc", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamPhysicsEnabledProc>, 0, 10}, // 128
    {1, 1, "PhysicsDisabledProc", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamPhysicsDisabledProc>, 0, 10}, // 129
    {1, 1, "PhysicsCollisionFilter", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamPhysicsCollisionFilter>, 0, 10}, // 130
    {1, 1, "PhysicsCollisionInterval", 0, 0, 0, fw::Value(-1.0f), 2, checked<vykcom_PlaceParamPhysicsCollisionInterval>, 0, 10}, // 131
    {1, 1, "PhysicsCollisionProc", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamPhysicsCollisionProc>, 0, 10}, // 132
    {1, 1, "PhysicsCollisionBegProc", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamPhysicsCollisionBegProc>, 0, 10}, // 133
    {1, 1, "PhysicsCollisionEndProc", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamPhysicsCollisionEndProc>, 0, 10}, // 134
    {1, 1, "PhysicsCategoryBitmask", 0, 0, 0, fw::Value(1), 1, checked<vykcom_PlaceParamPhysicsCategoryBitmask>, 0, 10}, // 135
    {1, 1, "PhysicsContactBitmask", 0, 0, 0, fw::Value(1), 1, checked<vykcom_PlaceParamPhysicsContactBitmask>, 0, 10}, // 136
    {1, 1, "PhysicsCollisionBitmask", 0, 0, 0, fw::Value(1), 1, checked<vykcom_PlaceParamPhysicsCollisionBitmask>, 0, 10}, // 137
    {1, 1, "PhysicsCollisionDir", 0, 0, 0, fw::Value("0,0"), 0, checked<vykcom_PlaceParamPhysicsCollisionDir>, 0, 10}, // 138
    {1, 1, "PhysicsRayCastInterval", 0, 0, 0, fw::Value(-1.0f), 2, checked<vykcom_PlaceParamPhysicsRayCastInterval>, 0, 10}, // 139
    {1, 1, "PhysicsRayCastVertexArray", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamPhysicsRayCastVertexArray>, 0, 10}, // 140
    {1, 1, "PhysicsRayCastProc", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamPhysicsRayCastProc>, 0, 10}, // 141
    {1, 1, "PhysicsRadarInterval", 0, 0, 0, fw::Value(-1.0f), 2, checked<vykcom_PlaceParamPhysicsRadarInterval>, 0, 10}, // 142
    {1, 1, "PhysicsRadarSize", 0, 0, 0, fw::Value("0,0"), 0, checked<vykcom_PlaceParamPhysicsRadarSize>, 0, 10}, // 143
    {1, 1, "PhysicsRadarPos", 0, 0, 0, fw::Value("0,0"), 0, checked<vykcom_PlaceParamPhysicsRadarPos>, 0, 10}, // 144
    {1, 1, "PhysicsRadarFilter", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamPhysicsRadarFilter>, 0, 10}, // 145
    {1, 1, "PhysicsRadarProc", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamPhysicsRadarProc>, 0, 10}, // 146
    {1, 1, "PhysicsRadarNothingProc", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamPhysicsRadarNothingProc>, 0, 10}, // 147
    {1, 1, "Onlays", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamKeepValue>, 0, 0},                                  // 148
    {1, 1, "ActiveOnlays", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamKeepValue>, 0, 0},                            // 149
    {1, 1, "Weapons", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamWeapons>, 0, 2},                                 // 150
    {1, 1, "WeaponsParams", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamWeaponsParams>, 0, 2},                           // 151
    {1, 1, "ActiveWeapons", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamActiveWeapons>, 0, 2},                           // 152
    {1, 1, "TrajectoryVertexArray", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamTrajectoryVertexArray>, 0, 10},                  // 153
    {1, 1, "TrajectoryTension", 0, 0, 0, fw::Value(0.0f), 2, checked<vykcom_PlaceParamTrajectoryTension>, 0, 10},                    // 154
    {1, 1, "UseProc_%d", 9, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamUseProc>, 0, 0},    // 155
    {2, 1, "Demeanor", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamDemeanor>, 0, 8},                                // 156
    {2, 1, "DemeanorParams", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamDemeanorParams>, 0, 8},                          // 157
    {2, 1, "AnimPlay", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamAnimPlay>, 0, 8},  // 158
    {2, 1, "InitProc", 0, 0, 0, fw::Value(""), 0, checked<vykcom_PlaceParamInitProc>, 0, 8},     // 159
    {0, 0, nullptr, 0, 0, 0, fw::Value(), 0, nullptr, 0, 0},
};

} // namespace

// Gives other files their way to the scene rows, whose array is local to this file. The pointer
// leads to the one static table: it stays valid while the program runs, must not be freed, and a
// write through it is seen by everyone who reads the table. Unless fw::Value can be built at
// compile time, the rows are filled during static initialization, so a static object in another
// file must not count on finding them ready.
vyk_ParamDesc* vykcom_SceneParams()
{
    // The array decays to a pointer to row 0 and its length is lost. A caller reaches row R as
    // result + R, for example "ResolutionPolicy" at result + 12, and has to stop at
    // vykcom_SceneParamCount or at the closing row with the null name, index 32.
    return sceneParams;
}

// The active-place rows, handed out under the same terms as the scene rows: one shared, writable
// static table that the caller does not own. A row number means something only together with its
// table, since several names stand in both at different rows: "TouchMode" is 14 in the scene table
// and 20 here, "FollowProc" 17 and 99, "InitProc" 30 and 159. Their settings can differ too:
// "FollowInterval" starts at 0.01 for a scene and at 1.0 for a place. Looking up a name in one
// table and using its number in the other would reach an unrelated parameter.
vyk_ParamDesc* vykcom_ActivePlaceParams()
{
    // Points at row 0, "ActivePlaceParams"; the last real row is 159, "InitProc", and index 160
    // holds the null name that ends a walk. Names with %d are patterns that stand for a family of
    // parameters in a single row, so a plain comparison of a full name such as "Pose_3" with the
    // name column does not find row 31.
    return activePlaceParams;
}
