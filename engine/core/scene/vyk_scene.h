// vyk_Scene: the one game scene of a level. It keeps the scene's data (scene map, adjust map,
// node records), its layer tree (world layer with the root layer and the two parallax nodes,
// three overlay layers that do not move with the camera), the camera-follower settings, the
// music and physics settings and the scene's own procs, and it is the physics contact listener
// that turns framework contacts into collision events of the active places.
//
// Exactly one scene is current at a time; vykcom_GetCurrentScene names it.
//
// The node list (parsing of "Nodes", the tree build, parallax and layer rules) lives in
// node_list.h / node_list.cpp; the contact listener in vyk_scene_contacts.cpp; physics and
// pause in vyk_scene_physics.cpp; music in vyk_scene_music.cpp; the follower in
// vyk_scene_follower.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "engine/core/scene/node_list.h"
#include "engine/gameplay/places/active_place.h"
#include "framework/base/color.h"
#include "framework/base/geometry.h"
#include "framework/base/ref_ptr.h"
#include "framework/base/value.h"
#include "framework/base/vec3.h"
#include "framework/scene/scene.h"

namespace fw {
class Action;
class Camera;
class EventListenerPhysicsContact;
class Layer;
class LayerColor;
class ParallaxNode;
class PhysicsBody;
class PhysicsContact;
class PhysicsShape;
class PhysicsWorld;
class Renderer;
} // namespace fw
class vyk_MLayer;
class vyk_SceneMoveMemo;

// Base of the engine's scenes (the game scene and the movie scene): a physics-capable
// framework scene with a kind number.
class vyk_SceneBase : public fw::Scene
{
public:
    static constexpr int32_t KindBase = 0;
    static constexpr int32_t KindGame = 1;

    ~vyk_SceneBase() override = default;
    int32_t GetSceneKind() const { return _sceneKind; }

protected:
    vyk_SceneBase() = default;
    int32_t _sceneKind = KindBase;
};

// Look-ahead bits of a follower parameter set.
enum : uint32_t {
    vykFollow_AheadHor = 0x1,
    vykFollow_AheadVer = 0x2,
    vykFollow_AheadHorLeft = 0x10,
    vykFollow_AheadHorRight = 0x20,
    vykFollow_AheadVerUp = 0x40,
    vykFollow_AheadVerDown = 0x80,
};

// One set of camera-follower parameters. The scene keeps a default set and a temporary one
// that is in force while its time runs.
struct vyk_FollowerParams
{
    fw::RefPtr<fw::Node> target; // null: follow the current player character
    float time = -1.0f;         // seconds the set stays in force; -1 not in force
    float guidanceTime = 3.0f;  // "GuidanceTime"
    float stepDivider = 0.2f;   // "StepDevider"
    uint32_t flags = vykFollow_AheadHor | vykFollow_AheadVer;
    uint32_t reserved = 0;
    fw::Rect cameraShift;   // x, y "ShiftCameraX/Y" fractions; width, height the same scaled
    fw::Vec2 cameraOffset;  // set by vyk_Scene::SetCameraOffset
    fw::Rect screenEdge{0.3f, 0.3f, 0.0f, 0.0f}; // x, y fractions; width, height scaled
    float groundBound = 0.0f; // "BoundGround" of the scene parameters

    // The start values of the temporary set (time 0, guidance time 0).
    static vyk_FollowerParams Temporary();
    // width, height of the shift and the edge = x, y times the screen resolution's scale.
    void ScaleEdges();
};

// What the scene's contact listener needs of the collision code of the active places and of
// the bullets. Each missing function is skipped (the filter then accepts every object and a
// place has no one-way direction). Contacts, pausing and the physics speed factor act only while the application runs
// (state 2).
struct vykcom_SceneContactServices
{
    // The collision proc of a place (begin or end; repeat marks a scheduled repeat call).
    std::function<void(vyk_ActivePlace* self, vyk_Scene* scene, const fw::Vec2& direction,
                       fw::PhysicsBody* selfBody, fw::PhysicsBody* otherBody, fw::Node* selfNode,
                       fw::Node* otherNode, int otherId, bool begin, bool repeat)>
        onCollision;
    // A contact of a character's place that still holds: reported every
    // vyk_Scene::ContactHoldInterval seconds from its beginning to its end, whatever the
    // place's collision interval, so that the character knows what it stands on. It carries
    // no damage and runs no proc.
    std::function<void(vyk_ActivePlace* self, vyk_Scene* scene, const fw::Vec2& direction,
                       fw::PhysicsBody* selfBody, fw::PhysicsBody* otherBody, fw::Node* selfNode,
                       fw::Node* otherNode)>
        onContactHeld;
    // The collision begin or end proc of a place (once per contact side).
    std::function<void(vyk_ActivePlace* self, vyk_Scene* scene, const fw::Vec2& direction,
                       fw::PhysicsBody* selfBody, fw::PhysicsBody* otherBody, fw::Node* selfNode,
                       fw::Node* otherNode, int otherId, bool begin)>
        onCollisionOnce;
    // The place's collision filter applied to the other node; true lets the contact through.
    std::function<bool(vyk_ActivePlace* self, fw::Node* otherNode)> collisionFilterAccepts;
    // The place's one-way direction ("PhysicsCollisionDir"); (0, 0) for none.
    std::function<fw::Vec2(vyk_ActivePlace* place)> oneWayDirection;
    // A bullet's contact handling; it may clear either node reference. False: the bullet passes
    // by the other body, and the contact is not solved.
    std::function<bool(fw::Node*& bulletNode, fw::Node*& otherNode, bool collide, float damage)> bulletContact;
    // The application state word (2 running); without it the application's own state word.
    std::function<int()> applicationState;
};

// Replaces the services (all of them) and returns the ones installed before.
vykcom_SceneContactServices vykcom_SetSceneContactServices(vykcom_SceneContactServices services);
const vykcom_SceneContactServices& vykcom_GetSceneContactServices();

// True while the application runs (state 2), through the services' state when installed.
bool vykcom_SceneAppRunning();

class vyk_Scene : public vyk_SceneBase
{
public:
    // Flag value of a camera steered by hand (no follower).
    static constexpr uint32_t FlagManualCamera = 2;
    // Action tag of the camera motion on the world layer.
    static constexpr int FollowActionTag = 1;
    static constexpr int TouchProcCount = 5;
    // The application state in which contacts count.
    static constexpr int AppStateRunning = 2;
    // Seconds between two reports of a character's contact that still holds.
    static constexpr float ContactHoldInterval = 0.1f;
    // Pause stops the physics with this override.
    static constexpr float PauseSpeedOverride = -5.0f;

    // Makes the scene (framework init, then the physics world), autoreleases it, stores the
    // text, copies the parameter map when given and makes the overlay layers. Null on
    // failure.
    static vyk_Scene* create(const std::string& text, const fw::ValueMap* parameterMap);
    ~vyk_Scene() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void render(fw::Renderer* renderer, const fw::Mat4* eyeTransforms, const fw::Mat4* eyeProjections,
                unsigned int multiViewCount) override;

    // ---- The current scene -------------------------------------------------------------------
    static void SetCurrentScene(vyk_Scene* scene);
    static vyk_Scene* TakeCurrentScene();

    // ---- Overlay layers ----------------------------------------------------------------------
    // Makes the curtain (z 1), middle (z 2) and top (z 3) layers; a second call is logged and
    // makes none.
    void CreateLayers();
    // A colour layer four screens large on the curtain layer at z; null without curtain.
    fw::LayerColor* CreateCurtain(const fw::Color4B& color, int z);
    void RemoveFromCurtain(fw::Node* node);
    void AddToTopLayer(fw::Node* node, int z);
    void SetOverlayScale(float scaleX, float scaleY);
    fw::Layer* GetTopLayer() const { return _topLayer; }
    fw::Layer* GetMiddleLayer() const { return _middleLayer; }
    fw::Layer* GetCurtainLayer() const { return _curtainLayer; }

    // ---- World, root and parallax ------------------------------------------------------------
    fw::Node* GetWorldLayer() const { return _worldLayer; }
    void SetWorldLayer(fw::Node* layer) { _worldLayer = layer; }
    fw::Node* GetRootLayer() const { return _rootLayer; }
    void SetRootLayer(fw::Node* layer) { _rootLayer = layer; }
    fw::ParallaxNode* GetBackParallax() const { return _backParallax; }
    fw::ParallaxNode* GetFrontParallax() const { return _frontParallax; }
    fw::ParallaxNode* GetParallax(bool back) const { return back ? _backParallax : _frontParallax; }
    // The scene's first camera, taken when it enters.
    fw::Camera* GetSceneCamera() const { return _sceneCamera; }

    // Adds node to layer (the root layer when null) at z after the layer check; false when
    // there is no layer or the check refuses.
    bool AddNodeToLayer(fw::Node* node, fw::Node* layer, int z);

    // ---- Node list (node_list.cpp) -----------------------------------------------------------
    // Parses a "Nodes" text into the records, replacing the previous ones.
    void InitNodesList(const std::string& text);
    // Builds the tree from the records (root children removed first).
    void HandleNodeList();
    void FreeNodesList();
    const vyk_NodeRecord* GetNodeRecords() const { return _nodeRecords.get(); }
    int32_t GetNodeRecordCount() const { return _nodeRecordCount; }

    bool CreateParallax(bool back, int tag);
    bool AddParallaxLayer(bool back, const std::string& name, int z, float ratioX, float ratioY, int tag);
    bool CheckLayerParent(fw::Node* node, fw::Node* parent);
    int32_t GetNodeLayerKind(const fw::Node* node) const;
    bool MoveNodeToLayer(fw::Node* node, fw::Node* newParent, bool keepPosition);
    // While one lives, MoveNodeToLayer keeps what it learns of the tree (depths, transforms,
    // the deepest level) and the enclosing slots are handed down only as far as they change
    // something (vyk_Node::HandDownShortcut), so a batch of moves costs a step a move instead
    // of walks through the tree for each. Meanwhile only MoveNodeToLayer, and the making of
    // the slots it hangs nodes into, may change the tree. A batch opened inside another adds
    // nothing.
    class MoveBatch
    {
    public:
        explicit MoveBatch(vyk_Scene& scene);
        ~MoveBatch();
        MoveBatch(const MoveBatch&) = delete;
        MoveBatch& operator=(const MoveBatch&) = delete;

    private:
        std::unique_ptr<vyk_SceneMoveMemo> _memo;
    };
    void CreateNode(const std::string& name, int z, fw::Node* parent, vyk_Node** outNode);
    static void ApplyNodeRecord(fw::Node* node, const vyk_NodeRecord& record, int z, int tag);

    // ---- Flags -------------------------------------------------------------------------------
    void SetFlags(uint32_t bits) { _flags |= bits; }
    void ClearFlags(uint32_t bits) { _flags &= ~bits; }
    bool TestFlags(uint32_t bits) const { return (_flags & bits) != 0; }
    uint32_t GetFlags() const { return _flags; }
    // Stops the follow action and marks the camera as steered by hand.
    void SetManualCamera();
    void ClearManualCamera() { ClearFlags(FlagManualCamera); }
    // Returns the once flag and sets it.
    bool TestAndSetOnceFlag();
    bool IsPaused() const { return _paused != 0; }
    bool HasTouchProcs() const;
    double GetFrameDelta() const { return _frameDelta; }

    // ---- Data --------------------------------------------------------------------------------
    fw::ValueMap& GetSceneMap() { return _sceneMap; }
    fw::ValueMap& GetAdjustMap() { return _adjustMap; }
    fw::ValueMap& GetParameterMap() { return _parameterMap; }
    const std::string& GetSceneName() const { return _sceneName; }
    void SetSceneName(const std::string& name) { _sceneName = name; }
    const std::string& GetSceneFileName() const { return _sceneFileName; }
    void SetSceneFileName(const std::string& name) { _sceneFileName = name; }
    const std::string& GetSceneFileFolder() const { return _sceneFileFolder; }
    void SetSceneFileFolder(const std::string& folder) { _sceneFileFolder = folder; }
    // The type of the scene file ("rlub" or "rlu"), empty for a scene made empty.
    const std::string& GetSceneFileType() const { return _sceneFileType; }
    void SetSceneFileType(const std::string& type) { _sceneFileType = type; }
    const std::string& GetCreationText() const { return _creationText; }

    // ---- Bounds and view ---------------------------------------------------------------------
    float GetBoundLeft() const { return _boundLeft; }
    float GetBoundBottom() const { return _boundBottom; }
    float GetBoundRight() const { return _boundRight; }
    float GetBoundTop() const { return _boundTop; }
    void SetBoundLeft(float value) { _boundLeft = value; }
    void SetBoundBottom(float value) { _boundBottom = value; }
    void SetBoundRight(float value) { _boundRight = value; }
    void SetBoundTop(float value) { _boundTop = value; }
    // Whether the scene has bounds at all: a scene whose four bounds are all 0 has none.
    bool HasBounds() const
    {
        return _boundLeft != 0.0f || _boundBottom != 0.0f || _boundRight != 0.0f || _boundTop != 0.0f;
    }
    // size = |right - left|, |top - bottom|; centre = left + width/2, bottom + height/2.
    // Nothing when either output is null.
    void GetBoundsSizeAndCenter(fw::Size* size, fw::Vec2* center) const;

    float GetViewScale() const { return _viewScale; }
    // Stores the scale; the half view size becomes half the visible size times the scale.
    void SetViewScale(float scale);
    const fw::Vec2& GetHalfViewSize() const { return _halfViewSize; }
    // Origin: half the visible size minus the world layer's position minus the half view
    // size; size: twice the half view size.
    fw::Rect GetViewRect();
    int32_t GetCameraTargetMode() const { return _cameraTargetMode; }
    void SetCameraTargetMode(int32_t mode) { _cameraTargetMode = mode; }

    // World layer transform; nothing without a world layer.
    fw::Vec2 GetWorldLayerPosition() const;
    void SetWorldLayerPosition(const fw::Vec2& position);
    void SetWorldLayerRotation(float angle);

    // ---- Camera follower ---------------------------------------------------------------------
    // Reads the follower keys of the parameter map into the default set.
    virtual void ReadFollowerParams();
    vyk_FollowerParams& GetDefaultFollowerParams() { return _defaultFollower; }
    vyk_FollowerParams& GetTemporaryFollowerParams() { return _temporaryFollower; }
    // The set in force, counting the temporary time down by delta. A temporary target that has
    // left the scene (its place was released) ends the temporary set as its time would.
    vyk_FollowerParams& GetFollowerParams(float delta);
    void ScaleFollowerEdges() { _defaultFollower.ScaleEdges(); }
    // The set's target while it is in the scene, else the current player character (through
    // the follow-target source), else null.
    fw::Node* GetFollowTarget(const vyk_FollowerParams& set) const;
    // The "fw" update: calls the follow proc (event 99) when the target has moved more than
    // 2 points on an axis since the last call, or while the follower timer runs.
    void UpdateFollower(float delta);
    // point held so that a view of viewSize stays inside the bounds (see vykutils_ClampSpan).
    fw::Vec2 ClampToBounds(const fw::Vec2& point, const fw::Size& viewSize) const;
    // Mode 1: the player character's scene position ((0, 0) without one); mode 0: the point
    // in the middle of the screen; other modes (0, 0).
    fw::Vec2 GetCameraTarget() const;
    // The follow action (tag 1) on the world layer.
    bool RunFollowAction(fw::Action* action);
    fw::Action* GetFollowAction() const;
    void StopFollow();
    void SetCameraOffset(const fw::Vec2& offset);
    // Makes target the temporary set's target for time seconds (-1: no limit) with its own
    // step divider; a new target stops the running follow action first.
    void SetTemporaryFollowTarget(fw::Node* target, float time, float stepDivider);

    float GetFollowerTimer() const { return _followerTimer; }
    void SetFollowerTimer(float seconds) { _followerTimer = seconds; }
    float GetFollowInterval() const { return _followInterval; }
    void SetFollowInterval(float seconds) { _followInterval = seconds; }
    vyk_PlaceProc& GetFollowProc() { return _followProc; }
    const fw::Vec2& GetLastTargetPosition() const { return _lastTargetPosition; }
    void SetLastTargetPosition(const fw::Vec2& position) { _lastTargetPosition = position; }

    // ---- Procs and touches -------------------------------------------------------------------
    // Touch proc 0 .. 4; asserts on another index.
    vyk_PlaceProc& GetTouchProc(int index);
    vyk_PlaceProc& GetInitProc() { return _initProc; }
    vyk_PlaceProc& GetResizeProc() { return _resizeProc; }
    vyk_PlaceProc& GetAccelerometerProc() { return _accelerometerProc; }
    // Runs the init proc through the call runner (event 0x10009) when it is set.
    void RunInitProc();

    bool GetPlaceTouchLock() const { return _placeTouchLock != 0; }
    void SetPlaceTouchLock(bool locked) { _placeTouchLock = locked ? 1 : 0; }
    int32_t GetTouchMode() const { return _touchMode; }
    void SetTouchMode(int32_t mode) { _touchMode = mode; }

    // ---- Input layer -------------------------------------------------------------------------
    vyk_MLayer* GetInputLayer() const { return _inputLayer; }
    void SetInputLayer(vyk_MLayer* layer) { _inputLayer = layer; }
    const fw::Vec2& GetLastTouchBegin() const { return _lastTouchBegin; }
    void SetLastTouchBegin(const fw::Vec2& point) { _lastTouchBegin = point; }
    const fw::Vec2& GetLastTouchEnd() const { return _lastTouchEnd; }
    void SetLastTouchEnd(const fw::Vec2& point) { _lastTouchEnd = point; }
    // Called by the input layer when it is moved.
    std::function<void(const fw::Vec3&)>& PositionChangedCallback() { return _positionChanged; }

    // ---- Sound and resolution settings of the scene parameters ------------------------------
    float GetSoundVolume() const { return _soundVolume; }
    void SetSoundVolume(float volume) { _soundVolume = volume; }
    float GetSoundVolumeCutoff() const { return _soundVolumeCutoff; }
    void SetSoundVolumeCutoff(float cutoff) { _soundVolumeCutoff = cutoff; }
    bool GetResolutionCenter() const { return _resolutionCenter != 0; }
    void SetResolutionCenter(bool center) { _resolutionCenter = center ? 1 : 0; }
    float GetResolutionWidth() const { return _resolutionWidth; }
    void SetResolutionWidth(float width) { _resolutionWidth = width; }
    float GetResolutionHeight() const { return _resolutionHeight; }
    void SetResolutionHeight(float height) { _resolutionHeight = height; }
    // Material properties made by the "Materials" parameter; the scene retains them.
    fw::Ref* GetMaterialProperties() const { return _materialProperties; }
    void SetMaterialProperties(fw::Ref* properties);

    // ---- Music (vyk_scene_music.cpp) ---------------------------------------------------------
    // Plays file (none: the slot's file again) looping in the main or temporary slot. A start
    // that the music profile refuses for its minimum delay is tried again by UpdateMusicFade.
    int PlayMusic(const std::string* file, bool temporary, float time);
    // The 0.1 s music tick: a refused start is tried again, and the temporary track falls back
    // to the main one when its time is over.
    void UpdateMusicFade(float delta);
    void PauseMusic();
    void ResumeMusic();
    void SetMusicVolume(float volume);
    void TakeMusicFrom(vyk_Scene* scene);
    float GetMusicVolume() const { return _musicVolume; }
    void StoreMusicVolume(float volume) { _musicVolume = volume; }
    const std::string& GetMainMusicFile() const { return _mainMusicFile; }
    const std::string& GetTemporaryMusicFile() const { return _temporaryMusicFile; }
    bool IsPlayingTemporaryMusic() const { return _playingTemporaryMusic != 0; }
    float GetMusicTimer() const { return _musicTimer; }
    int GetMusicId() const { return _musicId; }

    // ---- Physics and pause (vyk_scene_physics.cpp) -------------------------------------------
    fw::Vec2 GetGravity() const;
    void SetGravity(const fw::Vec2& gravity);
    float GetPhysicsSpeed() const;
    void SetPhysicsSpeedFactor(float factor);
    bool SetPhysicsSpeed(bool useFactor, float speed);
    float GetPhysicsSpeedFactor() const { return _physicsSpeedFactor; }
    float GetSpeedOverride() const { return _speedOverride; }
    int32_t GetManualStepping() const { return _manualStepping; }
    void SetManualStepping(int32_t steps) { _manualStepping = steps; }
    bool PauseScene();
    void ResumeScene();
    // Runs function for every physics shape in the rectangle of size centred on centre (world
    // layer coordinates); the function returns true to go on.
    void PushBodiesInRect(const std::function<bool(fw::PhysicsWorld&, fw::PhysicsShape&, void*)>& function,
                          const fw::Vec2& centre, const fw::Size& size, void* userData);

    // ---- Contacts (vyk_scene_contacts.cpp) ---------------------------------------------------
    bool OnContactBegin(fw::PhysicsContact& contact);
    void OnContactSeparate(fw::PhysicsContact& contact);
    static void DispatchContact(vyk_Scene* scene, fw::PhysicsContact& contact, fw::PhysicsBody* selfBody,
                                fw::PhysicsBody* otherBody, bool collide, vyk_ActivePlace* selfPlace,
                                vyk_ActivePlace* otherPlace, fw::Node* selfNode, fw::Node* otherNode,
                                bool begin);
    // The listener registered for this scene (made on the first enter), or null.
    fw::EventListenerPhysicsContact* GetContactListener() const { return _contactListener; }

protected:
    vyk_Scene();

private:
    // A contact side whose begin counted a contact for its place.
    struct ContactKey
    {
        const void* shapeA;
        const void* shapeB;
        vyk_ActivePlace* place;
        int otherId;
        bool operator<(const ContactKey& other) const
        {
            return std::tie(shapeA, shapeB, place, otherId) <
                   std::tie(other.shapeA, other.shapeB, other.place, other.otherId);
        }
    };

    void RegisterContactListener();
    // Ends the repeat schedules of the contacts still counted.
    void UnscheduleContactRepeats();
    // Counts off what the begin of this contact counted and ends its repeats, without
    // dispatching anything.
    void ForgetCountedContact(fw::PhysicsContact& contact);
    // Whether the place still has a counted contact with the other place: a body of several
    // shapes may touch another place through more than one contact at a time.
    bool StillTouches(const vyk_ActivePlace* place, int otherId) const;

    uint8_t _paused = 0;
    uint32_t _flags = 0;
    double _frameDelta = 0.0;
    uint8_t _onceFlag = 0;
    fw::ValueMap _sceneMap;
    std::string _sceneName;
    std::string _sceneFileName;
    std::string _sceneFileFolder;
    std::string _sceneFileType;
    std::string _creationText;
    std::unique_ptr<vyk_NodeRecord[]> _nodeRecords;
    int32_t _nodeRecordCount = 0;
    fw::ValueMap _adjustMap;
    fw::Layer* _topLayer = nullptr;
    fw::Layer* _middleLayer = nullptr;
    fw::Layer* _curtainLayer = nullptr;
    fw::Node* _worldLayer = nullptr;
    fw::Node* _rootLayer = nullptr;
    fw::Camera* _sceneCamera = nullptr;
    vyk_FollowerParams _defaultFollower;
    vyk_FollowerParams _temporaryFollower = vyk_FollowerParams::Temporary();
    float _boundLeft = 0.0f;
    float _boundBottom = 0.0f;
    float _boundRight = 0.0f;
    float _boundTop = 0.0f;
    float _viewScale = 1.0f;
    fw::Vec2 _halfViewSize;
    fw::Rect _viewRect;
    int32_t _cameraTargetMode = 1;
    float _musicVolume = 0.5f;
    std::string _mainMusicFile;
    std::string _temporaryMusicFile;
    uint8_t _playingTemporaryMusic = 0;
    float _musicTimer = -1.0f;
    int _musicId = -1;
    // Seconds left to try again a start that the music profile refused (one start a second).
    float _musicRetryTime = 0.0f;
    fw::ValueMap _parameterMap;
    uint8_t _placeTouchLock = 1;
    int32_t _touchMode = 1;
    vyk_PlaceProc _touchProcs[TouchProcCount];
    float _followerTimer = 0.0f;
    float _followInterval = 0.01f;
    vyk_PlaceProc _followProc;
    fw::Vec2 _lastTargetPosition;
    float _physicsSpeedFactor = 1.0f;
    int32_t _manualStepping = 0;
    float _speedOverride = 0.0f;
    fw::ParallaxNode* _backParallax = nullptr;
    fw::ParallaxNode* _frontParallax = nullptr;
    vyk_PlaceProc _initProc;
    vyk_PlaceProc _resizeProc;
    vyk_PlaceProc _accelerometerProc;
    vyk_MLayer* _inputLayer = nullptr;
    fw::Vec2 _lastTouchBegin;
    fw::Vec2 _lastTouchEnd;
    std::function<void(const fw::Vec3&)> _positionChanged;
    float _soundVolume = 1.0f;
    float _soundVolumeCutoff = 0.08f;
    uint8_t _resolutionCenter = 0;
    float _resolutionWidth = 0.0f;
    float _resolutionHeight = 0.0f;
    fw::Ref* _materialProperties = nullptr;
    fw::EventListenerPhysicsContact* _contactListener = nullptr;
    // One entry per counted contact: a shape of several pieces (a chain) touches another
    // through as many contacts under one key.
    std::multiset<ContactKey> _countedContacts;
};

// The follower's default target when a set names none: the current player character. The
// character registry installs it; without it there is no default target.
void vykcom_SetSceneFollowTargetSource(std::function<fw::Node*()> source);

// Holds the span [c - h, c + h] inside [low, high]: shifted back by the overhang on one
// side; centred between low and high when it overhangs both.
float vykutils_ClampSpan(float centre, float half, float low, float high);
// Multiplies x and y by their factors / divides them by their divisors.
fw::Vec2 vykutils_ScaleVec2(const fw::Vec2& vector, float factorX, float factorY);
fw::Vec2 vykutils_DivideVec2(const fw::Vec2& vector, float divisorX, float divisorY);

// The current scene (null between scenes). The first vyk_Scene made while none is current
// becomes current.
vyk_Scene* vykcom_GetCurrentScene();
// The render clock: the framework time (seconds) of the last scene render; 0 before the first.
double vykcom_GetRenderClock();
void vykcom_SetCurrentScene(vyk_Scene* scene);

// The name of the last scene destroyed; the scene runner clears it before it replaces a scene
// and reads it afterwards.
std::string& vykcom_LastFinishedSceneName();

// Installs the current scene as the source of the active places' scene, of the proc runner's
// current scene and of the screen code's scene services (resize and zoom). Every
// vyk_Scene::create installs them again, so a scene made after a reset finds them in place.
void vykcom_InstallSceneServices();
