// Parameter table rows: every row of the scene table and of the active-place table, checked
// against the published tables of parameters: name, pass, flag, index limits and the skip of
// equal index pairs, default value, value type, scale kind, category, and the adjust-map key
// built for the row's highest index pair (scene rows: "Scene_" and the name; place rows: the
// place node's tag, "_" and the name).
#include "engine/core/scene/param_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>

#include "framework/base/autorelease_pool.h"
#include "framework/scene/node.h"

namespace {

// An expected default: its kind and its value.
struct Def
{
    // Tells expectDefault which type the stored value must have and which of the two members below
    // to read: words for Text, number for the other kinds.
    enum Kind { Text, Integer, Real, Flag } kind;
    // Used by Text only; the other factories leave it empty.
    std::string words;
    // Holds integers, reals and flags alike, a flag as 1.0 or 0.0. A double represents every
    // 32-bit int exactly, so the cast back to int in expectDefault loses nothing.
    double number;

    // The factories keep kind and member in step, so a row cannot name one kind and fill the
    // member of another. They also make the kind visible in the tables, where integer(1) and
    // real(1.0) are different expectations.
    static Def text(const char* value) { return {Text, value, 0.0}; }
    static Def integer(int value) { return {Integer, "", static_cast<double>(value)}; }
    // A row may write real(0) or real(100): the literal converts to double, but the kind stays
    // Real and an integer in the table under test would be refused.
    static Def real(double value) { return {Real, "", value}; }
    static Def flag(bool value) { return {Flag, "", value ? 1.0 : 0.0}; }
};

// One row as it should be. The tables below fill it by position, so a change in the order of the
// members has to be made in every row too. Apart from row and highestKey, the members are compared
// directly with the matching fields of vyk_ParamDesc.
struct ExpectedRow
{
    // Repeats the position of the row in its array. expectTable compares the two, so a row left
    // out or put in the wrong place here is reported at once and is not mistaken for a wrong
    // parameter.
    int row;
    // The name as stored, with one %d for each index the row takes: none for Zoom, one for
    // Pose_%d, two for ChPoseAnim_%d_%d.
    const char* name;
    // Compared as a whole with the row's passMask; the rows below use the values 1 and 2.
    uint32_t pass;
    uint32_t flag;
    // The highest index itself, not a number of entries: TouchProc_%d with 4 has TouchProc_4 as
    // its last key. Rows without %d have 0 in both limits.
    int maxI;
    int maxJ;
    // Set for ChPoseAnim_%d_%d alone, which is also the only row with a second index.
    bool skipEqual;
    // The type counts as well as the value, and it is independent of valueType below.
    // DurabilityLessThen_%d has the text "0.1" as its default with value type 2, while Durability
    // has a real default with value type 0.
    Def defaultValue;
    int32_t valueType;
    // Cannot be worked out from the name, so it has to be given for each row: BoundRight has 3 and
    // BoundTop has 5, but CameraStartPos_X and CameraStartPos_Y both have 3.
    int32_t scaleKind;
    // Rows with a common name prefix can differ here: PhysicsBody has 10 and PhysicsDynamic has 2.
    // Copying the value from a neighbouring row is therefore not enough.
    uint32_t category;
    // Written out in full and not built from name, so the test does not repeat the logic it
    // checks. For ChPoseAnim_%d_%d this is the pair (7, 7), which the row marks as skipped; the
    // formatter still produces its key, because the skip is only a flag on the row.
    const char* highestKey; // the key of (max i, max j)
};

// clang-format off
const ExpectedRow sceneRows[] = {
    {0, "SceneName", 1, 1, 0, 0, false, Def::text(""), 0, 0, 255, "Scene_SceneName"},
    {1, "SceneParams", 1, 1, 0, 0, false, Def::text(""), 0, 0, 255, "Scene_SceneParams"},
    {2, "BoundTop", 1, 1, 0, 0, false, Def::integer(0), 2, 5, 8, "Scene_BoundTop"},
    {3, "BoundRight", 1, 1, 0, 0, false, Def::integer(0), 2, 3, 8, "Scene_BoundRight"},
    {4, "BoundDown", 1, 1, 0, 0, false, Def::integer(0), 2, 5, 8, "Scene_BoundDown"},
    {5, "BoundLeft", 1, 1, 0, 0, false, Def::integer(0), 2, 3, 8, "Scene_BoundLeft"},
    {6, "BoundGround", 1, 1, 0, 0, false, Def::integer(0), 2, 5, 8, "Scene_BoundGround"},
    {7, "DistanceHandleScale", 1, 1, 0, 0, false, Def::integer(1), 2, 2, 8, "Scene_DistanceHandleScale"},
    {8, "SoundVolumeCutoff", 1, 1, 0, 0, false, Def::real(0.08), 2, 2, 8, "Scene_SoundVolumeCutoff"},
    {9, "ResCenter", 1, 1, 0, 0, false, Def::flag(false), 3, 0, 0, "Scene_ResCenter"},
    {10, "ResWidth", 1, 1, 0, 0, false, Def::integer(0), 2, 1, 0, "Scene_ResWidth"},
    {11, "ResHeight", 1, 1, 0, 0, false, Def::integer(0), 2, 1, 0, "Scene_ResHeight"},
    {12, "ResolutionPolicy", 2, 1, 0, 0, false, Def::text("SHOW_ALL"), 0, 0, 0, "Scene_ResolutionPolicy"},
    {13, "Rotate", 1, 1, 0, 0, false, Def::integer(0), 2, 1, 0, "Scene_Rotate"},
    {14, "TouchMode", 1, 1, 0, 0, false, Def::text("once"), 0, 0, 0, "Scene_TouchMode"},
    {15, "TouchProc_%d", 1, 1, 4, 0, false, Def::text(""), 0, 0, 0, "Scene_TouchProc_4"},
    {16, "FollowInterval", 1, 1, 0, 0, false, Def::real(0.01), 2, 0, 0, "Scene_FollowInterval"},
    {17, "FollowProc", 1, 1, 0, 0, false, Def::text(""), 0, 0, 0, "Scene_FollowProc"},
    {18, "AccelerometerProc", 1, 1, 0, 0, false, Def::text(""), 0, 0, 0, "Scene_AccelerometerProc"},
    {19, "PhysicsSpeed", 1, 1, 0, 0, false, Def::integer(1), 2, 0, 0, "Scene_PhysicsSpeed"},
    {20, "PhysicsGravity", 1, 1, 0, 0, false, Def::text(""), 0, 0, 0, "Scene_PhysicsGravity"},
    {21, "PhysicsBounds", 1, 1, 0, 0, false, Def::text(""), 0, 1, 8, "Scene_PhysicsBounds"},
    {22, "PhysicsRate", 1, 1, 0, 0, false, Def::integer(0), 2, 0, 0, "Scene_PhysicsRate"},
    {23, "PhysicsSteps", 1, 1, 0, 0, false, Def::integer(3), 1, 0, 0, "Scene_PhysicsSteps"},
    {24, "CameraStartPos_X", 2, 1, 0, 0, false, Def::integer(0), 2, 3, 8, "Scene_CameraStartPos_X"},
    {25, "CameraStartPos_Y", 2, 1, 0, 0, false, Def::integer(0), 2, 3, 8, "Scene_CameraStartPos_Y"},
    {26, "Zoom", 2, 1, 0, 0, false, Def::text("1,1"), 0, 0, 0, "Scene_Zoom"},
    {27, "FilePaths_%d", 1, 1, 5, 0, false, Def::text(""), 0, 0, 0, "Scene_FilePaths_5"},
    {28, "Materials", 1, 1, 0, 0, false, Def::text(""), 0, 0, 0, "Scene_Materials"},
    {29, "Music", 1, 1, 0, 0, false, Def::text(""), 0, 0, 0, "Scene_Music"},
    {30, "InitProc", 1, 1, 0, 0, false, Def::text(""), 0, 0, 0, "Scene_InitProc"},
    {31, "ResizeProc", 1, 1, 0, 0, false, Def::text(""), 0, 0, 0, "Scene_ResizeProc"},
};

// The keys start with 17, the tag that the place test gives its node; the two must change
// together. The name follows the separating underscore unchanged, so _R4 becomes "17__R4" and
// signs stay as they are, as in "17_Health+Proc". A parameter inserted in the middle moves the
// later ones, whose row numbers must then be raised too.
const ExpectedRow placeRows[] = {
    {0, "ActivePlaceParams", 1, 1, 0, 0, false, Def::text(""), 0, 0, 0, "17_ActivePlaceParams"},
    {1, "Family", 1, 1, 0, 0, false, Def::text(""), 0, 0, 0, "17_Family"},
    {2, "Template", 1, 1, 0, 0, false, Def::text(""), 0, 0, 0, "17_Template"},
    {3, "Name", 1, 1, 0, 0, false, Def::text(""), 0, 0, 255, "17_Name"},
    {4, "Icon", 1, 1, 0, 0, false, Def::text(""), 0, 0, 0, "17_Icon"},
    {5, "Flags", 1, 1, 0, 0, false, Def::text(""), 0, 0, 255, "17_Flags"},
    {6, "GG", 1, 1, 0, 0, false, Def::text(""), 0, 0, 8, "17_GG"},
    {7, "Character", 1, 1, 0, 0, false, Def::flag(false), 3, 0, 255, "17_Character"},
    {8, "Team", 1, 1, 0, 0, false, Def::text(""), 0, 0, 255, "17_Team"},
    {9, "OpposerTeam", 2, 1, 0, 0, false, Def::text(""), 0, 0, 255, "17_OpposerTeam"},
    {10, "Opposer", 2, 1, 0, 0, false, Def::text(""), 0, 0, 255, "17_Opposer"},
    {11, "Group", 1, 1, 0, 0, false, Def::integer(0), 1, 0, 255, "17_Group"},
    {12, "Anchor_X", 1, 1, 0, 0, false, Def::real(0.5), 2, 0, 0, "17_Anchor_X"},
    {13, "Anchor_Y", 1, 1, 0, 0, false, Def::real(0.5), 2, 0, 0, "17_Anchor_Y"},
    {14, "NodeRotate", 1, 1, 0, 0, false, Def::real(0), 2, 0, 8, "17_NodeRotate"},
    {15, "NodeScale_X", 1, 1, 0, 0, false, Def::real(1.0), 2, 0, 8, "17_NodeScale_X"},
    {16, "NodeScale_Y", 1, 1, 0, 0, false, Def::real(1.0), 2, 0, 8, "17_NodeScale_Y"},
    {17, "NodePlace_X", 1, 1, 0, 0, false, Def::real(0), 2, 3, 8, "17_NodePlace_X"},
    {18, "NodePlace_Y", 1, 1, 0, 0, false, Def::real(0), 2, 5, 8, "17_NodePlace_Y"},
    {19, "NodePlace_Z", 1, 1, 0, 0, false, Def::real(0), 2, 0, 8, "17_NodePlace_Z"},
    {20, "TouchMode", 1, 1, 0, 0, false, Def::text("once"), 0, 0, 0, "17_TouchMode"},
    {21, "TouchProc_%d", 1, 1, 5, 0, false, Def::text(""), 0, 0, 0, "17_TouchProc_5"},
    {22, "Touch_W", 1, 1, 0, 0, false, Def::integer(0), 1, 1, 8, "17_Touch_W"},
    {23, "Touch_H", 1, 1, 0, 0, false, Def::integer(0), 1, 1, 8, "17_Touch_H"},
    {24, "Touch_X", 1, 1, 0, 0, false, Def::real(0), 2, 1, 8, "17_Touch_X"},
    {25, "Touch_Y", 1, 1, 0, 0, false, Def::real(0), 2, 1, 8, "17_Touch_Y"},
    {26, "RemoveBeforeChangeScene", 1, 0, 0, 0, false, Def::flag(false), 3, 0, 0, "17_RemoveBeforeChangeScene"},
    {27, "Material", 2, 1, 0, 0, false, Def::text(""), 0, 0, 8, "17_Material"},
    {28, "ArmatureType", 1, 1, 0, 0, false, Def::text("2d"), 0, 0, 8, "17_ArmatureType"},
    {29, "Armature", 2, 1, 0, 0, false, Def::text(""), 0, 0, 8, "17_Armature"},
    {30, "ArmAnimSwap", 1, 1, 0, 0, false, Def::text(""), 0, 0, 8, "17_ArmAnimSwap"},
    {31, "Pose_%d", 1, 1, 7, 0, false, Def::text(""), 0, 0, 4, "17_Pose_7"},
    {32, "PoseInvBone_%d", 1, 0, 7, 0, false, Def::text(""), 0, 0, 4, "17_PoseInvBone_7"},
    {33, "Way_%d", 1, 0, 9, 0, false, Def::integer(0), 1, 0, 4, "17_Way_9"},
    {34, "Sprite", 1, 1, 0, 0, false, Def::text(""), 0, 0, 8, "17_Sprite"},
    {35, "SpriteParams", 1, 1, 0, 0, false, Def::text(""), 0, 0, 8, "17_SpriteParams"},
    {36, "Particles3D", 1, 1, 0, 0, false, Def::text(""), 0, 0, 8, "17_Particles3D"},
    {37, "Particles", 1, 1, 0, 0, false, Def::text(""), 0, 0, 8, "17_Particles"},
    {38, "ParticlesParams", 1, 1, 0, 0, false, Def::text(""), 0, 0, 8, "17_ParticlesParams"},
    {39, "ParticlesScaleX", 1, 1, 0, 0, false, Def::real(1.0), 2, 0, 8, "17_ParticlesScaleX"},
    {40, "ParticlesScaleY", 1, 1, 0, 0, false, Def::real(1.0), 2, 0, 8, "17_ParticlesScaleY"},
    {41, "Widget", 1, 1, 0, 0, false, Def::text(""), 0, 0, 8, "17_Widget"},
    {42, "WidgetProc", 1, 1, 0, 0, false, Def::text(""), 0, 0, 8, "17_WidgetProc"},
    {43, "AddContent", 1, 1, 0, 0, false, Def::text(""), 0, 0, 8, "17_AddContent"},
    {44, "CurPose", 1, 1, 0, 0, false, Def::integer(-1), 1, 0, 4, "17_CurPose"},
    {45, "SchedulerTimerMin", 1, 1, 0, 0, false, Def::real(0.0), 2, 0, 0, "17_SchedulerTimerMin"},
    {46, "SchedulerTimerMax", 1, 1, 0, 0, false, Def::real(2.0), 2, 0, 0, "17_SchedulerTimerMax"},
    {47, "SchedulerCallsCount", 1, 1, 0, 0, false, Def::integer(-1), 1, 0, 0, "17_SchedulerCallsCount"},
    {48, "SchedulerProc", 1, 1, 0, 0, false, Def::text(""), 0, 0, 0, "17_SchedulerProc"},
    {49, "IntervalProc_%d", 1, 1, 5, 0, false, Def::text(""), 0, 0, 0, "17_IntervalProc_5"},
    {50, "Intervals", 1, 1, 0, 0, false, Def::text(""), 0, 0, 0, "17_Intervals"},
    {51, "DistanceHandle", 1, 1, 0, 0, false, Def::text("Only"), 0, 0, 0, "17_DistanceHandle"},
    {52, "DistanceHandleMask", 1, 1, 0, 0, false, Def::text(""), 0, 0, 0, "17_DistanceHandleMask"},
    {53, "Sound", 1, 1, 0, 0, false, Def::text(""), 0, 0, 0, "17_Sound"},
    {54, "SoundDistanceScale", 1, 1, 0, 0, false, Def::text(""), 0, 0, 0, "17_SoundDistanceScale"},
    {55, "FootfallSound", 1, 1, 0, 0, false, Def::text(""), 0, 0, 0, "17_FootfallSound"},
    {56, "CollisionSound", 1, 1, 0, 0, false, Def::text(""), 0, 0, 0, "17_CollisionSound"},
    {57, "CompasMode", 1, 1, 0, 0, false, Def::text("CompasModel2"), 0, 0, 4, "17_CompasMode"},
    {58, "DefSpeed", 1, 1, 0, 0, false, Def::real(1.0), 0, 1, 0, "17_DefSpeed"},
    {59, "ChPoseAnim_%d_%d", 1, 0, 7, 7, true, Def::text(""), 0, 0, 4, "17_ChPoseAnim_7_7"},
    {60, "_R4", 1, 0, 0, 0, false, Def::text(""), 0, 0, 0, "17__R4"},
    {61, "_R5", 1, 0, 0, 0, false, Def::text(""), 0, 0, 0, "17__R5"},
    {62, "Color", 1, 1, 0, 0, false, Def::text(""), 0, 0, 8, "17_Color"},
    {63, "Tint", 2, 1, 0, 0, false, Def::text(""), 0, 0, 8, "17_Tint"},
    {64, "Visible", 1, 1, 0, 0, false, Def::flag(true), 3, 0, 8, "17_Visible"},
    {65, "Enable", 1, 1, 0, 0, false, Def::text(""), 0, 0, 8, "17_Enable"},
    {66, "Disable", 1, 1, 0, 0, false, Def::text(""), 0, 0, 8, "17_Disable"},
    {67, "OpaquePercent", 2, 1, 0, 0, false, Def::real(100), 2, 0, 8, "17_OpaquePercent"},
    {68, "Clipper", 2, 1, 0, 0, false, Def::text(""), 0, 0, 8, "17_Clipper"},
    {69, "Font", 1, 1, 0, 0, false, Def::text(""), 0, 0, 8, "17_Font"},
    {70, "MoveType_%d", 1, 0, 9, 0, false, Def::text(""), 0, 0, 4, "17_MoveType_9"},
    {71, "Speed_%d", 1, 0, 9, 0, false, Def::integer(-1), 1, 1, 4, "17_Speed_9"},
    {72, "Height_%d", 1, 0, 9, 0, false, Def::integer(0), 1, 1, 4, "17_Height_9"},
    {73, "MaxLen_%d", 1, 0, 9, 0, false, Def::real(0), 2, 1, 4, "17_MaxLen_9"},
    {74, "WayEpisode_%d", 1, 0, 9, 0, false, Def::text(""), 0, 0, 4, "17_WayEpisode_9"},
    {75, "WayPose_%d", 1, 0, 9, 0, false, Def::integer(-1), 1, 0, 4, "17_WayPose_9"},
    {76, "AnimCharWhenArr", 1, 0, 0, 0, false, Def::text(""), 0, 0, 0, "17_AnimCharWhenArr"},
    {77, "AnimPlaceWhenArr", 1, 0, 0, 0, false, Def::text(""), 0, 0, 0, "17_AnimPlaceWhenArr"},
    {78, "CharPlace_X", 1, 0, 0, 0, false, Def::real(0), 2, 1, 4, "17_CharPlace_X"},
    {79, "CharPlace_Y", 1, 0, 0, 0, false, Def::real(0), 2, 1, 4, "17_CharPlace_Y"},
    {80, "_R2", 1, 0, 0, 0, false, Def::real(0.5), 2, 0, 0, "17__R2"},
    {81, "_R3", 1, 0, 0, 0, false, Def::real(0.5), 2, 0, 0, "17__R3"},
    {82, "Texture", 1, 1, 0, 0, false, Def::text(""), 0, 0, 0, "17_Texture"},
    {83, "Texture_X", 1, 1, 0, 0, false, Def::real(0.0), 2, 0, 0, "17_Texture_X"},
    {84, "Texture_Y", 1, 1, 0, 0, false, Def::real(0.0), 2, 0, 0, "17_Texture_Y"},
    {85, "TextureParams", 1, 1, 0, 0, false, Def::text(""), 0, 0, 0, "17_TextureParams"},
    {86, "Effects", 1, 1, 0, 0, false, Def::text(""), 0, 0, 0, "17_Effects"},
    {87, "Lettering", 1, 1, 0, 0, false, Def::text(""), 0, 0, 8, "17_Lettering"},
    {88, "R6", 1, 0, 0, 0, false, Def::integer(0), 1, 0, 0, "17_R6"},
    {89, "R7", 1, 0, 0, 0, false, Def::text(""), 0, 0, 0, "17_R7"},
    {90, "CharPickUpBone_%d", 1, 0, 7, 0, false, Def::text(""), 0, 0, 4, "17_CharPickUpBone_7"},
    {91, "CharPickUp", 1, 0, 0, 0, false, Def::text(""), 0, 0, 4, "17_CharPickUp"},
    {92, "TestFrend", 1, 0, 0, 0, false, Def::text(""), 0, 0, 4, "17_TestFrend"},
    {93, "TestFrendLevel", 1, 0, 0, 0, false, Def::integer(1), 1, 0, 4, "17_TestFrendLevel"},
    {94, "TestFrendAdd", 1, 0, 0, 0, false, Def::integer(0), 1, 0, 4, "17_TestFrendAdd"},
    {95, "TestFrendPassProc", 1, 0, 0, 0, false, Def::text(""), 0, 0, 4, "17_TestFrendPassProc"},
    {96, "TestFrendFailPassProc", 1, 0, 0, 0, false, Def::text(""), 0, 0, 4, "17_TestFrendFailPassProc"},
    {97, "InnerStream", 1, 1, 0, 0, false, Def::text("0,0"), 0, 0, 4, "17_InnerStream"},
    {98, "FollowInterval", 1, 1, 0, 0, false, Def::real(1.0), 2, 0, 0, "17_FollowInterval"},
    {99, "FollowProc", 1, 1, 0, 0, false, Def::text(""), 0, 0, 0, "17_FollowProc"},
    {100, "PhysicsBodyVertexArray", 1, 1, 0, 0, false, Def::text(""), 0, 0, 2, "17_PhysicsBodyVertexArray"},
    {101, "PhysicsBody", 1, 1, 0, 0, false, Def::text(""), 0, 0, 10, "17_PhysicsBody"},
    {102, "PhysicsJoint", 2, 1, 0, 0, false, Def::text(""), 0, 0, 10, "17_PhysicsJoint"},
    {103, "PhysicsJointRot", 2, 1, 0, 0, false, Def::text(""), 0, 0, 10, "17_PhysicsJointRot"},
    {104, "PhysicsDynamic", 1, 1, 0, 0, false, Def::flag(false), 3, 0, 2, "17_PhysicsDynamic"},
    {105, "PhysicsGravityEnabled", 1, 1, 0, 0, false, Def::flag(true), 3, 0, 2, "17_PhysicsGravityEnabled"},
    {106, "PhysicsCanRotation", 1, 1, 0, 0, false, Def::flag(true), 3, 0, 2, "17_PhysicsCanRotation"},
    {107, "PhysicsDamping", 1, 1, 0, 0, false, Def::text("0.3,0.3"), 0, 0, 2, "17_PhysicsDamping"},
    {108, "PhysicsSpeedLimit", 1, 1, 0, 0, false, Def::real(3000), 2, 0, 2, "17_PhysicsSpeedLimit"},
    {109, "Durability", 1, 1, 0, 0, false, Def::real(2147483647.0), 0, 0, 2, "17_Durability"},
    {110, "DurabilityChangedProc", 1, 1, 0, 0, false, Def::text(""), 0, 0, 2, "17_DurabilityChangedProc"},
    {111, "DurabilityChanged+Proc", 1, 1, 0, 0, false, Def::text(""), 0, 0, 2, "17_DurabilityChanged+Proc"},
    {112, "DurabilityChanged-Proc", 1, 1, 0, 0, false, Def::text(""), 0, 0, 2, "17_DurabilityChanged-Proc"},
    {113, "DurabilityLessThen_%d", 1, 1, 2, 0, false, Def::text("0.1"), 2, 0, 2, "17_DurabilityLessThen_2"},
    {114, "DurabilityLessThenProc_%d", 1, 1, 2, 0, false, Def::text(""), 0, 0, 2, "17_DurabilityLessThenProc_2"},
    {115, "DurabilityLessZeroProc", 1, 1, 0, 0, false, Def::text(""), 0, 0, 2, "17_DurabilityLessZeroProc"},
    {116, "LifeDamage", 1, 1, 0, 0, false, Def::real(0.0), 2, 0, 2, "17_LifeDamage"},
    {117, "HealthCapacity", 1, 1, 0, 0, false, Def::real(99.9), 2, 0, 2, "17_HealthCapacity"},
    {118, "LifeHealth", 1, 1, 0, 0, false, Def::text("1,99.9"), 0, 0, 2, "17_LifeHealth"},
    {119, "HealthRecovery", 1, 1, 0, 0, false, Def::integer(0), 0, 0, 2, "17_HealthRecovery"},
    {120, "LifeCount+Proc", 1, 1, 0, 0, false, Def::text(""), 0, 0, 2, "17_LifeCount+Proc"},
    {121, "LifeCount-Proc", 1, 1, 0, 0, false, Def::text(""), 0, 0, 2, "17_LifeCount-Proc"},
    {122, "Health+Proc", 1, 1, 0, 0, false, Def::text(""), 0, 0, 2, "17_Health+Proc"},
    {123, "Health-Proc", 1, 1, 0, 0, false, Def::text(""), 0, 0, 2, "17_Health-Proc"},
    {124, "LifeHealthLessThen_%d", 1, 1, 2, 0, false, Def::text("0.1"), 2, 0, 2, "17_LifeHealthLessThen_2"},
    {125, "LifeHealthLessThenProc_%d", 1, 1, 2, 0, false, Def::text(""), 0, 0, 2, "17_LifeHealthLessThenProc_2"},
    {126, "LifeDiedProc_%d", 1, 1, 1, 0, false, Def::text(""), 0, 0, 2, "17_LifeDiedProc_1"},
    {127, "LifeAndNotEnabledProc", 1, 1, 0, 0, false, Def::text(""), 0, 0, 2, "17_LifeAndNotEnabledProc"},
    {128, "PhysicsEnabledProc", 1, 1, 0, 0, false, Def::text(""), 0, 0, 10, "17_PhysicsEnabledProc"},
    {129, "PhysicsDisabledProc", 1, 1, 0, 0, false, Def::text(""), 0, 0, 10, "17_PhysicsDisabledProc"},
    {130, "PhysicsCollisionFilter", 1, 1, 0, 0, false, Def::text(""), 0, 0, 10, "17_PhysicsCollisionFilter"},
    {131, "PhysicsCollisionInterval", 1, 1, 0, 0, false, Def::real(-1.0), 2, 0, 10, "17_PhysicsCollisionInterval"},
    {132, "PhysicsCollisionProc", 1, 1, 0, 0, false, Def::text(""), 0, 0, 10, "17_PhysicsCollisionProc"},
    {133, "PhysicsCollisionBegProc", 1, 1, 0, 0, false, Def::text(""), 0, 0, 10, "17_PhysicsCollisionBegProc"},
    {134, "PhysicsCollisionEndProc", 1, 1, 0, 0, false, Def::text(""), 0, 0, 10, "17_PhysicsCollisionEndProc"},
    {135, "PhysicsCategoryBitmask", 1, 1, 0, 0, false, Def::integer(1), 1, 0, 10, "17_PhysicsCategoryBitmask"},
    {136, "PhysicsContactBitmask", 1, 1, 0, 0, false, Def::integer(1), 1, 0, 10, "17_PhysicsContactBitmask"},
    {137, "PhysicsCollisionBitmask", 1, 1, 0, 0, false, Def::integer(1), 1, 0, 10, "17_PhysicsCollisionBitmask"},
    {138, "PhysicsCollisionDir", 1, 1, 0, 0, false, Def::text("0,0"), 0, 0, 10, "17_PhysicsCollisionDir"},
    {139, "PhysicsRayCastInterval", 1, 1, 0, 0, false, Def::real(-1), 2, 0, 10, "17_PhysicsRayCastInterval"},
    {140, "PhysicsRayCastVertexArray", 1, 1, 0, 0, false, Def::text(""), 0, 0, 10, "17_PhysicsRayCastVertexArray"},
    {141, "PhysicsRayCastProc", 1, 1, 0, 0, false, Def::text(""), 0, 0, 10, "17_PhysicsRayCastProc"},
    {142, "PhysicsRadarInterval", 1, 1, 0, 0, false, Def::real(-1), 2, 0, 10, "17_PhysicsRadarInterval"},
    {143, "PhysicsRadarSize", 1, 1, 0, 0, false, Def::text("0,0"), 0, 0, 10, "17_PhysicsRadarSize"},
    {144, "PhysicsRadarPos", 1, 1, 0, 0, false, Def::text("0,0"), 0, 0, 10, "17_PhysicsRadarPos"},
    {145, "PhysicsRadarFilter", 1, 1, 0, 0, false, Def::text(""), 0, 0, 10, "17_PhysicsRadarFilter"},
    {146, "PhysicsRadarProc", 1, 1, 0, 0, false, Def::text(""), 0, 0, 10, "17_PhysicsRadarProc"},
    {147, "PhysicsRadarNothingProc", 1, 1, 0, 0, false, Def::text(""), 0, 0, 10, "17_PhysicsRadarNothingProc"},
    {148, "Onlays", 1, 1, 0, 0, false, Def::text(""), 0, 0, 0, "17_Onlays"},
    {149, "ActiveOnlays", 1, 1, 0, 0, false, Def::text(""), 0, 0, 0, "17_ActiveOnlays"},
    {150, "Weapons", 1, 1, 0, 0, false, Def::text(""), 0, 0, 2, "17_Weapons"},
    {151, "WeaponsParams", 1, 1, 0, 0, false, Def::text(""), 0, 0, 2, "17_WeaponsParams"},
    {152, "ActiveWeapons", 1, 1, 0, 0, false, Def::text(""), 0, 0, 2, "17_ActiveWeapons"},
    {153, "TrajectoryVertexArray", 1, 1, 0, 0, false, Def::text(""), 0, 0, 10, "17_TrajectoryVertexArray"},
    {154, "TrajectoryTension", 1, 1, 0, 0, false, Def::real(0.0), 2, 0, 10, "17_TrajectoryTension"},
    {155, "UseProc_%d", 1, 1, 9, 0, false, Def::text(""), 0, 0, 0, "17_UseProc_9"},
    {156, "Demeanor", 2, 1, 0, 0, false, Def::text(""), 0, 0, 8, "17_Demeanor"},
    {157, "DemeanorParams", 2, 1, 0, 0, false, Def::text(""), 0, 0, 8, "17_DemeanorParams"},
    {158, "AnimPlay", 2, 1, 0, 0, false, Def::text(""), 0, 0, 8, "17_AnimPlay"},
    {159, "InitProc", 2, 1, 0, 0, false, Def::text(""), 0, 0, 8, "17_InitProc"},
};
// clang-format on

void expectDefault(const Def& expected, const fw::Value& value)
{
    // Each branch checks the stored type before the value, so a default that merely converts to
    // the right number does not pass. A failed type check returns from this helper only; the test
    // is marked as failed and expectTable goes on with the remaining checks of the row.
    switch (expected.kind) {
    case Def::Text:
        ASSERT_EQ(fw::Value::Type::STRING, value.getType());
        EXPECT_EQ(expected.words, value.asString());
        break;
    case Def::Integer:
        ASSERT_EQ(fw::Value::Type::INTEGER, value.getType());
        EXPECT_EQ(static_cast<int>(expected.number), value.asInt());
        break;
    case Def::Real:
        // Either floating type is accepted, because the tables under test may hold a default as
        // float or as double without a difference that matters here.
        ASSERT_TRUE(value.getType() == fw::Value::Type::FLOAT || value.getType() == fw::Value::Type::DOUBLE);
        // The tolerance grows with the value, since a float keeps only about seven digits. For
        // 0.08 it is about 0.0000108. For 2147483647 it is about 21475, while a float would store
        // 2147483648 and be off by 1. The added 1.0 keeps the tolerance at 0.00001 when the
        // expected value is 0.
        EXPECT_NEAR(expected.number, value.asDouble(), 1e-5 * (1.0 + std::abs(expected.number)));
        break;
    case Def::Flag:
        ASSERT_EQ(fw::Value::Type::BOOLEAN, value.getType());
        // The flag was stored as 1.0 or 0.0, so the comparison with 0.0 is exact.
        EXPECT_EQ(expected.number != 0.0, value.asBool());
        break;
    }
}

// Checks every row of table against expected, in order, and the key built for each row's
// highest index pair with owner (null for the scene table).
void expectTable(const vyk_ParamDesc* table, int count, const ExpectedRow* expected, std::size_t expectedCount,
                 const fw::Node* owner)
{
    // Must be fatal: the loop below runs to count and indexes expected with it, so a longer table
    // would read past the end of the expected rows. The cast makes both sides unsigned.
    ASSERT_EQ(static_cast<std::size_t>(count), expectedCount);
    for (int row = 0; row < count; ++row) {
        const ExpectedRow& want = expected[row];
        const vyk_ParamDesc& desc = table[row];
        // The helpers and checks below report lines shared by all rows, so the trace is what tells
        // which parameter failed.
        SCOPED_TRACE(want.name);
        // Fatal, because once the numbering is off every later row would be compared with the
        // wrong expectation and bury the real cause.
        ASSERT_EQ(want.row, row);
        // A null name is what ends the table, so one found before count would cut the table short
        // for code that walks it to the end.
        ASSERT_NE(nullptr, desc.name);
        EXPECT_STREQ(want.name, desc.name);
        EXPECT_EQ(want.pass, desc.passMask);
        EXPECT_EQ(want.flag, desc.flag);
        EXPECT_EQ(want.maxI, desc.maxI);
        EXPECT_EQ(want.maxJ, desc.maxJ);
        // Only this bit of indexFlags is tested; other bits may be set without failing the row.
        EXPECT_EQ(want.skipEqual, (desc.indexFlags & vykParamIndex_SkipEqual) != 0);
        expectDefault(want.defaultValue, desc.defaultValue);
        EXPECT_EQ(want.valueType, desc.valueType);
        EXPECT_EQ(want.scaleKind, desc.scaleKind);
        EXPECT_EQ(want.category, desc.category);

        char pattern[vykcom_ParamPatternSize];
        // Both limits start at -1, a value no row expects. Most rows expect 0, so a start value of
        // 0 would hide a call that never writes them.
        int maxI = -1;
        int maxJ = -1;
        // The owner decides which table the row number refers to and what the key starts with:
        // null gives the scene table and "Scene_", a node gives the place table and its tag. It
        // has to match the table passed in, or the names would not agree.
        ASSERT_NE(nullptr, vykcom_MakeParamKey(owner, row, pattern, &maxI, &maxJ));
        // These limits come from the key builder and not from desc, so the two ways of reading a
        // row's limits are both checked.
        EXPECT_EQ(want.maxI, maxI);
        EXPECT_EQ(want.maxJ, maxJ);
        char key[vykcom_ParamKeySize];
        // Puts the indices into the pattern. Row 15 of the scene table has the limits 4 and 0, and
        // its key becomes "Scene_TouchProc_4". For a row without %d the indices leave no trace, as
        // in "Scene_Zoom". The size can be taken with sizeof because key is an array here and not
        // a pointer.
        vykcom_FormatParamKey(pattern, maxI, maxJ, key, sizeof key);
        EXPECT_STREQ(want.highestKey, key);
    }
    // The terminating row ends the table and has no key.
    EXPECT_EQ(nullptr, table[count].name);
    // Reading table[count] relies on the table having one more row than its count says. That row
    // must stay last and empty when parameters are added.
    EXPECT_EQ(0u, table[count].passMask);
    char pattern[vykcom_ParamPatternSize];
    // Null limit pointers are passed because no limits are wanted. The row number equals the
    // count, one past the last real row, so this checks the upper edge of the valid range.
    EXPECT_EQ(nullptr, vykcom_MakeParamKey(owner, count, pattern, nullptr, nullptr));
}

} // namespace

TEST(ParamTableRowsTest, SceneRowsFollowTheSceneParameterTable)
{
    // The null owner selects the scene table inside the key builder. std::size takes the length
    // from the array itself, so adding an expected row needs no second edit, and a parameter added
    // on one side only fails the count check.
    expectTable(vykcom_SceneParams(), vykcom_SceneParamCount, sceneRows, std::size(sceneRows), nullptr);
}

TEST(ParamTableRowsTest, PlaceRowsFollowTheActivePlaceParameterTable)
{
    // The node comes from create without being retained, so it belongs to the current autorelease
    // pool and stays valid until that pool is cleared.
    fw::Node* node = fw::Node::create();
    // The tag has to be set before the keys are built, since it becomes their prefix.
    node->setTag(17);
    expectTable(vykcom_ActivePlaceParams(), vykcom_ActivePlaceParamCount, placeRows, std::size(placeRows), node);
    // Releases the node now, so that it does not stay behind for later tests. It must come after
    // expectTable, which still reads the node's tag. A fatal failure in expectTable returns only
    // from that function, so this line runs in that case too.
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
}
