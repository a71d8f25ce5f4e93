// The active place record: the engine's scene object, hung on a scene node (its base node)
// as that node's user data. It holds what the parameter handlers read from the scene's adjust
// data (name, content, touch area and procs, physics settings, sound, ways, durability and the
// procs run on the place's events) and what the rest of the engine reads back.
//
// Records are made only by the active-place table, once, and never destroyed while the
// program runs; a record is free while its base node is null.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/nodes/node_places.h"
#include "engine/core/nodes/node_types.h"
#include "engine/core/nodes/scene_coordinates.h"
#include "engine/core/scene/content_physics.h"
#include "engine/core/data/kind_filter.h"
#include "engine/gameplay/effects/speech_player.h"
#include "engine/gameplay/places/place_handle.h"
#include "engine/gameplay/places/place_ray_cast.h"
#include "engine/gameplay/procs/proc_registry.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "engine/gameplay/ways/doo_records.h"
#include "framework/base/color.h"
#include "framework/base/geometry.h"
#include "framework/base/value.h"

namespace fw {
class Node;
class PhysicsBody;
class PhysicsJoint;
class PointArray;
} // namespace fw
class vyk_Armature;
class vyk_Character;
class vyk_Scene;

// What the places need of the current scene. The scene code installs a source; without one
// (or between scenes) every field is null and the places act as if there were no scene.
struct vykcom_PlaceScene
{
    void* scene = nullptr;            // the argument of place procs
    fw::Node* tree = nullptr;         // the scene's node tree
    fw::Node* rootLayer = nullptr;    // the layers that can hold a place's base node, in the
    fw::Node* backParallax = nullptr; // order the layer of a place is looked for
    fw::Node* frontParallax = nullptr;
    vykcom_SceneLayers layers; // input and world layer, for scene coordinates
};

void vykcom_SetPlaceSceneSource(std::function<vykcom_PlaceScene()> source);
vykcom_PlaceScene vykcom_GetPlaceScene();

// A stored proc: the registered handler (null for none) and the parameters of its call.
struct vyk_PlaceProc
{
    vyk_ProcHandler handler = nullptr;
    fw::ValueMap params;

    void Clear()
    {
        handler = nullptr;
        params.clear();
    }
};

// Sound distance scaling: near and far factor, and both times the global scale.
struct vyk_ActivePlaceScale
{
    float nearFactor = 0.5f;
    float farFactor = 1.0f;
    float scaledNear = 0.5f;
    float scaledFar = 1.0f;

    void Rescale(float globalScale)
    {
        scaledNear = nearFactor * globalScale;
        scaledFar = farFactor * globalScale;
    }
};

// One animation-swap record of the ArmAnimSwap row.
struct vyk_ActivePlaceTextRec
{
    explicit vyk_ActivePlaceTextRec(int second = 0) : secondNumber(second) {}
    int firstNumber = 0;
    std::string firstText;
    int secondNumber = 0;
    std::string secondText;
    std::string thirdText;
};

// A link from a place to another place (ten per place).
struct vyk_ActivePlaceWay
{
    int targetTag = -1;        // Way_%d: the tag of the target place's base node; below 1: no way
    int32_t moveType = 0;      // MoveType_%d: vykMoveType_Walk or vykMoveType_Jump
    float speed = -1.0f;       // Speed_%d, points per second; below 0: the character's default
    float height = 0.0f;       // Height_%d: the height of a jump
    float maxLength = 0.0f;    // MaxLen_%d; 0 or less: no limit
    uint8_t locked = 0;        // MoveType_%d's "Lock": the walk holds the character's lock word
    vykcom_DooEpisode episode; // WayEpisode_%d: played before, during and after the walk
};

// One side of a contact as the scene's contact dispatch hands it to a place: the place's own
// body and node and the other body.
struct vyk_PlaceContact
{
    fw::PhysicsBody* selfBody = nullptr;
    fw::PhysicsBody* otherBody = nullptr;
    fw::Node* selfNode = nullptr;
};

// The radar of a place.
struct vyk_ActivePlaceRadar
{
    uint8_t enabled = 1;
    float interval = 1.0f;
    fw::Size size;
    fw::Vec2 position;
    vykcom_KindFilter filter;
    vyk_PlaceProc foundProc;   // PhysicsRadarProc
    vyk_PlaceProc nothingProc; // PhysicsRadarNothingProc
};

// A durability threshold: DurabilityLessThen_%d and its proc.
struct vyk_DurabilityThreshold
{
    float value = 0.0f;
    vyk_PlaceProc proc;
};

// A proc slot of the life rows kept for the character.
struct vyk_LifeProcSlot
{
    uint32_t word = 0;
    fw::ValueMap params;
};

class vyk_ActivePlace : public vyk_NodeUserData
{
public:
    // Marks a record attached to a node.
    static constexpr uint32_t LiveMarker = 2801028;
    static constexpr int TouchProcCount = 5;
    static constexpr int IntervalProcCount = 5;
    static constexpr int UseProcCount = 9;
    static constexpr int WayCount = 10;
    static constexpr int ThresholdCount = 3;
    // Flag bit 0: the place is disabled (no touches, no interval procs).
    static constexpr uint32_t FlagDisabled = 1;
    // The audio engine's "no sound" id.
    static constexpr int InvalidAudioId = -1;

    // Enable-mask bits of SetEnabled.
    enum : uint32_t {
        EnableNode = 1,
        EnableFlags = 2,
        EnableArmature = 8,
        EnableSprite = 16,
        EnablePhysics = 32,
        EnableActions = 0x100,
    };

    // Builds the members only; the table clears the record before use. The record retains
    // itself so that no release ever frees it.
    vyk_ActivePlace();
    ~vyk_ActivePlace() override = default;
    vyk_ActivePlace(const vyk_ActivePlace&) = delete;
    vyk_ActivePlace& operator=(const vyk_ActivePlace&) = delete;

    // 4, the type flag of an active place.
    uint32_t GetType(const fw::Node* node) const override;

    // Every field back to the value of a free slot. globalScale sets the scale record.
    void Clear(float globalScale);

    // True while the record is attached to a node.
    bool InUse() const { return baseNode != nullptr; }
    bool IsDisabled() const { return (flags & FlagDisabled) != 0; }

    // Enables or disables the parts of the place named by the 64-bit mask (low, high);
    // unless keepMask is set the mask is remembered.
    void SetEnabled(bool enable, uint32_t mask, uint32_t maskHigh, bool keepMask);
    // Shows or hides: 1 the base node and its body, 8 the same for every place hanging in the
    // base node's "Base" slot. Nothing without a base node.
    void SetVisible(bool visible, uint32_t mask);
    // Shows or hides the base node.
    void SetContentVisible(bool visible);

    // The base node's position summed up to the scene's input layer, plus the position
    // offset; (0, 0) for a null place.
    static fw::Vec2 GetWorldPos(const vyk_ActivePlace* place);
    // The base node's anchor in scene coordinates, the measure of the follow check; the node's
    // own position between scenes, (0, 0) without a base node.
    fw::Vec2 GetScenePosition() const;
    // Owner id of the base node (an engine node), else -1.
    int GetOwnerId() const;
    fw::Vec2 GetAnchorPoint() const;
    // The touch rectangle's lower-left corner in the base node's own coordinates: the touch
    // offset minus the touch size times the anchor.
    fw::Vec2 GetTouchCorner() const;
    bool HasGGName() const { return !ggName.empty(); }

    // Binds target as this place's target: only when none is bound and target's inner stream
    // is not (0, 0). ClearTarget unbinds only that same place and tells whether it did. A bound
    // place that is released unbinds itself: GetTarget then answers null.
    void SetTarget(vyk_ActivePlace* target);
    bool ClearTarget(vyk_ActivePlace* target);
    vyk_ActivePlace* GetTarget() const { return targetPlace.Get(); }

    // Whether point (scene coordinates) lies in the touch rectangle, edges included; false
    // for a null place or one without base node.
    static bool HitTest(const vyk_ActivePlace* place, const fw::Vec2& point);

    // The layer of the scene that holds the base node (root layer, back parallax, front
    // parallax, first that holds it), else none. With all, every place below the base node
    // takes the same layer.
    void UpdateLayer(bool all);

    void SetIntervalsBlocked(bool blocked) { intervalsBlocked = blocked ? 1 : 0; }
    // Sets the current and the initial durability.
    void SetDurability(float value);
    // An empty or null text clears it.
    void SetAnimSwapName(const char* text);

    // ---- Content (place_content.cpp) ----------------------------------------------------------
    // Each setter first removes the content it replaces (kept alive to the end of the frame);
    // an empty name only removes. Content goes into the base node's "Base" slot.
    // A sprite at (0, 0), z 0, with the base node's anchor; false when none was made.
    bool SetSprite(const std::string& file);
    // A repeating texture sprite (z -1) whose width and height must be powers of two.
    bool SetTexture(const std::string& file);
    // Texture rectangle from (-texture x, texture y) of the touch size, at the touch offset.
    void UpdateTexture();
    // A particle system from file (values of params replace the file's keys of the same
    // name, without regard to case) at (0, 0) in slot of the base node; null when none.
    fw::Node* SetParticles(const std::string& file, const fw::ValueMap* params, int slot);
    // Takes the widget into the "Base" slot at (0, 0) with the base node's anchor; false for
    // none.
    bool SetWidget(fw::Node* newWidget);
    // A bitmap-font lettering of the language text of text in the place's font (z 2, anchor
    // 0.5, 0.5); an empty text or a missing font file leaves none.
    bool SetLettering(const std::string& text);
    // Replaces the trajectory by a retained array of count points (none for count <= 0).
    void SetTrajectory(const fw::Vec2* points, int count);
    // Applies a content map ("clear", "sprite", "armature"; keys without regard to case);
    // defaultSlot takes slot names that name no slot. True when anything was made or cleared.
    bool LoadContent(const fw::ValueMap& content, int defaultSlot);
    // Percent clamped to 0..100 and set as opacity on the base node and the content; returns
    // the clamped percent.
    float SetOpacityPercent(float percent);
    // Restarts the particle system.
    void ResetParticles();

    // ---- Armature (place_armature.cpp) ---------------------------------------------------------
    // The armature as an armature node; null without one.
    vyk_Armature* GetArmature() const;
    // Replaces the 2-D armature by one made from a creation text (vykcom_CreateArmature, this
    // place as owner) in the "Base" slot at z 0 with the base node's anchor; an empty name only
    // removes. False when none was made ("Can't find Armature Anim file:%s.").
    bool SetArmature(const std::string& file);
    // Removes the 3-D content. 3-D models are not read: a name logs "Can't find Armature Anim
    // file:%s." and makes nothing.
    bool SetArmatureAnim(const std::string& file);
    // Plays name on the armature (loop is the play mode, time scale 1, onlyWhenIdle leaves a
    // playing armature alone); a refusal logs "Can't find Anim %s Place %s" and answers false.
    // A non-empty name that played, or any name on a place without armature, becomes the last
    // animation. Mask 8 plays it on the places hanging in the "Base" slot. flag is not read.
    bool PlayAnim(const std::string& name, int loop, bool flag, uint32_t mask, int onlyWhenIdle, int extra);
    bool PlayAnimByName(const char* name, int loop, bool flag, uint32_t mask, int onlyWhenIdle, int extra);
    // Plays the first name once (mode -1) and queues the others; the first name leaves the
    // list when it played. Mask 8 plays the whole sequence on the places in the "Base" slot.
    bool PlayAnimSequence(std::deque<std::string>& names, bool thenSwap, uint32_t mask, int onlyWhenIdle,
                          int extra);
    void ClearAnimName() { lastAnimation.clear(); }

    // ---- Parenting (place_parenting.cpp) ---------------------------------------------------------
    // Moves the base node into the "Base" slot of other's content node (character node, else
    // base node), or into the scene's main layer for no place, keeping its world position when
    // asked; the layers of this place and the places below it follow, and with
    // setParentIndex the parent index becomes other's index (-1 for none). False when
    // nothing moved.
    bool ParentTo(vyk_ActivePlace* other, bool setParentIndex, bool keep);
    // Mask 1 or 2 moves the place back to the main layer; mask 8 does so for every place
    // hanging in the "Base" slot of its content node.
    void ResetParent(uint32_t mask);

    // ---- Appearance and placement (place_appearance.cpp) ---------------------------------------
    // The colour on the base node (unless skipBase), the armature, the armature-animation
    // node, the sprite and the texture.
    void SetColor(const fw::Color4F& colour, bool skipBase);
    // The base node's colour with alpha 1.0; all zero without a base node.
    fw::Color4F GetColor() const;
    // The base node's colour (alpha 1.0) on everything, the base node included.
    void SetTint();
    // The anchor of the base node and the armature.
    void SetAnchorPoint(float x, float y, bool armatureOwnAnchor);
    // Clips the base node's slots: mode with a second value 0 for mode 2, else 2.
    void SetClipper(int mode);
    // Moves this place's content to other's position when both share a parent (deferred for
    // engine nodes); false otherwise.
    bool PlaceAt(const vyk_ActivePlace* other);
    // Moves the base node to the stored node place, at once or deferred.
    void ApplyPlace(bool deferred);
    // The node a command aims at: with map and key, and the key's value not bare, the base
    // node of the place of that name (defaultNode when there is none); otherwise the node
    // stored by the Opposer row.
    fw::Node* ResolveTargetNode(fw::Node* defaultNode, const fw::ValueMap* map, const char* key) const;

    // ---- Material (place_material.cpp) -----------------------------------------------------------
    // With a current scene: an empty name takes the remembered material name, a non-empty one
    // is remembered unless keep is set. Mask 1 or 2 gives the sprite the program state of the
    // first pass of the scene material's technique of that name (the built-in position,
    // texture and colour program without one); mask 8 does the same for every place hanging
    // in the "Base" slot. True when anything was applied.
    bool SetMaterial(const std::string& name, bool keep, uint32_t mask);
    bool SetMaterialByName(const char* name, bool keep, uint32_t mask);
    // The material name as a skin of the character and of the armature; unless keep is set it
    // becomes their default skin. True when either took it.
    bool ApplyMaterialName(const std::string& name, bool keep);

    // ---- Joint (place_joint.cpp) -----------------------------------------------------------------
    // When the place holds a joint: takes it off the base node's and the character's bodies,
    // which removes it from the world, and forgets it.
    void ReleaseNodeHook();

    // ---- Durability and use procs (place_durability.cpp) -------------------------------------
    // Adds delta to the durability and runs the durability procs it calls for (the proc's
    // first extra word points to the durability). Nothing for an indestructible place
    // (2147483647 or more) or a delta of 0 or NaN.
    void ChangeDurability(float delta);
    // Runs use proc i (event 155) unless the place is disabled; 2 when nothing ran.
    int32_t CallUseProc(int i);

    // ---- Sound (place_sound.cpp) ---------------------------------------------------------------
    // Plays file through the place's sound id at volume times the volume factor; remembers
    // the name when asked and it started.
    bool StartSound(const std::string& file, bool loop, float volume, bool remember);
    // An empty file pauses the sound; the same file rewinds and resumes it; another file
    // replaces it.
    bool PlaySound(const std::string& file, bool loop, float volume);
    void StopSound();
    // Says the registered speech name on the speech player (volume times the volume factor
    // when scaled); false, logged, for a name not in the registry or a sound that does not
    // start (place_speech.cpp).
    bool Speech(const char* name, float volume, bool scaled);
    // Recomputes the volume factor from the base node's view-check mode (0: 1.0, nothing
    // applied) and applies it; the factor, 0 without a base node.
    float UpdateSoundVolume(float scale);
    // Off: 0; on: 1.0, or by distance the distance factor times scale. Restarts a remembered
    // sound that stopped when the factor rises above 0 and sets the sound's volume.
    float SetSoundFactor(bool on, bool byDistance, float scale);
    // View-check mode of the base node and of the character, then UpdateSoundVolume(1.0) and
    // the character's sound factor.
    void SetNodeSoundMode(int mode);

    // ---- Physics (place_physics.cpp) -----------------------------------------------------------
    // The node that carries the place's body: the character node, else the base node.
    fw::Node* GetBodyNode() const;
    // When the body's dynamic flag differs from dynamic, the description takes it and the body
    // is built again. Answers and keeps the body's flag; false without a body.
    bool SyncPhysicsDynamic(bool dynamic);
    // Builds the body again from the description at the touch offset and makes the joint of
    // the joint row again; false when no body was made.
    bool RebuildBody();
    // Direct: the body node's deferred physics setting (applied on a later visit) for this
    // place and every place hanging in its "Base" slot. Otherwise mask 1 or 2 syncs this
    // place and mask 8 the places in the "Base" slot; true when all succeeded.
    bool SetPhysicsDynamic(bool dynamic, uint32_t mask, bool direct);
    // The body's gravity flag, read back into the description; false without a body.
    bool SetGravityEnabled(bool enabled);
    // The body's collision and contact-test masks; nothing without a body.
    void SetCollisionBitmask(uint32_t mask);
    void SetContactTestBitmask(uint32_t mask);
    // Makes the joint of the joint row kept in the scene's adjust data again.
    void RemakeJoint();
    // Holds made (or none) as the place's joint; the holder is cleared when the framework
    // destroys the joint, whatever destroys it.
    void HoldJoint(fw::PhysicsJoint* made);

    // ---- Collisions (place_collisions.cpp) ------------------------------------------------------
    // A contact with another object: phase 1 at its beginning, 0 at its repeats, -1 at its
    // end; the character's contact callback hears of it, and damage lets a character take the
    // other place's LifeDamage. Only for the current scene.
    void OnCollision(vyk_Scene* scene, int phase, const fw::Vec2& direction, const vyk_PlaceContact& contact,
                     int otherId, fw::Node* otherNode, bool collide, bool damage);
    // A contact that still holds, heard by the character's contact callback as a contact that
    // goes on (phase 0) while it lasts, whatever the collision interval; no proc runs and no
    // damage is dealt. Only for the current scene.
    void OnContactHeld(vyk_Scene* scene, const fw::Vec2& direction, const vyk_PlaceContact& contact,
                       fw::Node* otherNode, bool collide);
    // The begin or end proc of a contact, once per contact.
    void OnCollisionOnce(vyk_Scene* scene, const fw::Vec2& direction, const vyk_PlaceContact& contact,
                         int otherId, fw::Node* otherNode, bool begin);
    // The character's damage from touching other (its LifeDamage), unless the teams are equal.
    void DamageByContact(vyk_ActivePlace* other, fw::Node* otherNode, bool damage);

    // ---- Rays and radar (place_rays.cpp, place_radar.cpp) ---------------------------------------
    // Appends a ray in the place's own coordinates; the number of rays.
    int AddRayCast(float x1, float y1, float x2, float y2);
    // One ray for each consecutive pair of points; a lone last point is ignored.
    void SetRayCasts(const fw::Vec2* points, int count);
    void ClearRayCasts();
    // Copies ray i into out; false for i outside the list, true without copy for a null out.
    bool GetRayCast(vyk_activeplace_RayCast* out, int i) const;
    // Casts every ray through the physics world, keeping the nearest hit and all hits.
    void UpdateRayCasts();
    // The "rc" timer: with ray casts on and a ray-cast proc, casts the rays and calls the proc.
    void RayCastStep(float time, uint32_t code);
    // The "ra" timer: queries the radar rectangle and calls the radar or nothing proc.
    void RadarStep(float time, uint32_t code);

    // ---- Identity and state -----------------------------------------------------------------
    uint32_t flags = 0;
    // The place whose conveyed velocity this place's character takes; read with the flags on
    // every visit of the character, so kept beside them.
    vyk_PlaceHandle targetPlace;
    fw::Vec2 innerStream;
    uint32_t clearedWord0 = 0;
    uint32_t enableMask[2] = {0, 0};
    uint32_t liveMarker = 0;
    int index = -1;
    std::string idText;
    int parentIndex = -1;
    uint8_t clearedByte = 0;
    fw::Node* layer = nullptr;
    uint32_t clearedWord1 = 0;
    fw::ValueMap scratchMap;
    std::string family;
    std::string team;
    int group = 0;
    std::string templateText;
    char name[64] = {};
    void* icon = nullptr;
    char font[64] = {};
    int nodeTag = -1;
    fw::Node* baseNode = nullptr;
    // The base node's user data before the place was hung on it; given back on detaching.
    void* replacedUserData = nullptr;
    uint32_t distanceHandleMask = 0;
    fw::Vec2 nodePlace;
    vyk_UsedCounter usedCounter;
    vyk_PlaceProc initProc;
    fw::Color4F color;
    float colorFactor = 1.0f;
    std::string materialName;
    std::string requestedMaterialName;

    // ---- Touch ------------------------------------------------------------------------------
    uint32_t touchMode = 1;
    vyk_PlaceProc touchProcs[TouchProcCount];
    fw::Size touchSize;
    fw::Vec2 touchOrigin;
    fw::Vec2 touchOffset;
    char friendTestName[64] = {};
    int friendLevel = 0;
    int friendBonus = 0;
    vyk_PlaceProc friendPassProc;
    vyk_PlaceProc friendFailProc;

    // ---- Follow -----------------------------------------------------------------------------
    float followInterval = 1.0f;
    vyk_PlaceProc followProc;
    fw::Vec2 followedBasePosition;
    fw::Vec2 followedCharacterPosition;
    fw::Vec2 positionOffset;
    uint8_t closed = 0;

    // ---- Character and content --------------------------------------------------------------
    std::string ggName;
    vyk_Character* character = nullptr;
    uint32_t armatureType = 0;
    fw::Node* armature = nullptr; // a vyk_Armature
    std::string animSwapName;
    std::string lastAnimation;
    std::vector<vyk_ActivePlaceTextRec> swapList;
    fw::Node* armatureAnim = nullptr;
    fw::Node* lettering = nullptr;
    vyk_ActivePlaceWay ways[WayCount];
    uint8_t marked = 0;
    // Set from scene data; stored for the game's scripts, the engine itself never reads it.
    uint8_t removeBeforeChangeScene = 0;
    uint32_t clearedWord2 = 0;
    fw::Node* sprite = nullptr;
    fw::Node* texture = nullptr;
    fw::Vec2 textureOffset;
    fw::Node* particles = nullptr;
    float particleScale = 0.0f;
    fw::Node* widget = nullptr;
    vyk_PlaceProc widgetProc;

    // ---- Sound ------------------------------------------------------------------------------
    int soundId = InvalidAudioId;
    float volumeFactor = 1.0f;
    vyk_ActivePlaceScale scale;
    std::string soundName;
    vyk_SpeechPlayer speech{this};

    // ---- Scheduler and intervals ------------------------------------------------------------
    float schedulerTimerMin = 1.0f;
    float schedulerTimerMax = 10.0f;
    int schedulerCallsCount = -1;
    vyk_PlaceProc schedulerProc;
    uint8_t intervalsBlocked = 0;
    vyk_PlaceProc intervalProcs[IntervalProcCount];
    uint32_t intervalWords[2][IntervalProcCount] = {};
    std::string footfallNames[2];

    // ---- Physics, durability and life -------------------------------------------------------
    vyk_PhysicsBodyDesc physics;
    float lifeDamage = 0.0f;
    float durability = 100.0f;
    float initialDurability = 100.0f;
    float previousDurability = 100.0f;
    vyk_PlaceProc durabilityIncreaseProc;  // DurabilityChanged+Proc
    vyk_PlaceProc durabilityDecreaseProc;  // DurabilityChanged-Proc
    vyk_PlaceProc durabilityBelowZeroProc; // DurabilityLessZeroProc
    vyk_PlaceProc durabilityChangedProc;
    int lastThreshold = -1;
    vyk_DurabilityThreshold thresholds[ThresholdCount];
    vyk_LifeProcSlot lifeProcSlots[2];
    vyk_PlaceProc lifeAndNotEnabledProc;
    vyk_PlaceProc healthIncreaseProc; // Health+Proc, event 122
    vyk_PlaceProc healthDecreaseProc; // Health-Proc, event 123
    vyk_PlaceProc lifeDiedProcs[2];   // LifeDiedProc_%d, event 126
    fw::Vec2 characterOffset;            // CharPlace_X, CharPlace_Y: the character's offset
    std::string characterArrivalAnimation; // AnimCharWhenArr (kept for scripts)
    std::string placeArrivalAnimation;     // AnimPlaceWhenArr (kept for scripts)
    uint32_t lifeWords[2] = {0, 0};
    fw::ValueMap lifeMaps[2];
    vykcom_KindFilter collisionFilter;
    float collisionInterval = 0.0f;
    fw::ValueMap collisionIntervalMap;
    vyk_PlaceProc collisionProc;
    vyk_PlaceProc collisionBeginProc;
    vyk_PlaceProc collisionEndProc;
    vyk_PlaceProc physicsEnabledProc;
    vyk_PlaceProc physicsDisabledProc;
    fw::PointArray* trajectory = nullptr; // retained
    float trajectoryTension = 0.0f;
    std::vector<fw::Ref*> joints;
    uint32_t jointsWord = 0;
    std::vector<fw::Ref*> rotationJoints;
    uint32_t rotationJointsWord = 0;
    // The motion records of the joints made by PhysicsJoint and PhysicsJointRot.
    vyk_PhysicsJointDesc jointDesc;
    vyk_PhysicsJointDesc rotationJointDesc;
    // The joint made by the PhysicsJoint row; cleared when the framework destroys it.
    fw::PhysicsJoint* joint = nullptr;
    int contactCount = 0;
    uint8_t rayCastsEnabled = 1;
    float rayCastInterval = 1.0f;
    std::vector<vyk_activeplace_RayCast> rayCasts;
    vyk_PlaceProc rayCastProc;
    vyk_ActivePlaceRadar radar;
    vyk_PlaceProc useProcs[UseProcCount];
    fw::Node* opposer = nullptr;
};

// True when text begins with the seven characters "Visible".
bool vykcom_IsVisibleKey(const char* text);
