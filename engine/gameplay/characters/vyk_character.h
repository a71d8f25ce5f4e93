// vyk_Character: the living body of an active place. A character is an engine node made next
// to its place's base node (same parent); the place points at its character and the character
// at its place. It shows up to eight poses (skeletal armatures, one visible at a time, chosen
// by the direction of movement), plays animations on its poses, attached armatures and
// weapons, carries weapons in a named slot, has a life of spare lives and health with
// recovery, thresholds and death procs, and can blink while invulnerable.
//
// Creation goes through vykcom_CreateCharacter, which asks the "createchar" proc for the
// character (the game supplies its own class there); removal through vykcom_RemoveCharacter.
// The registry (character_registry.h) numbers the characters of the running scene.
//
// Life (character_life.cpp), poses and animation (character_poses.cpp) and weapons
// (character_weapons.cpp) are implemented beside the class body (vyk_character.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/nodes/vyk_node.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/ways/doo_list.h"
#include "engine/gameplay/weapons/demeanor.h"
#include "framework/base/color.h"

class vyk_Character;
class vyk_CharacterWeapon;
enum class vyk_ShotResult;
class vyk_CharBlinking;
class vyk_PoseArmature;

// A life threshold: LifeHealthLessThen_%d and its proc.
struct vyk_LifeThreshold
{
    float value = 0.1f;
    vyk_PlaceProc proc;
};

// The life of a character. total is a cache refreshed at the end of every SetLife.
struct vyk_CharacterLife
{
    static constexpr int ThresholdCount = 3;
    static constexpr float DefaultHealth = 99.99999f;

    // The recovery fields come first: every visit reads them.
    float recoveryInterval = 1.0f;
    float recoveryCountdown = 1.0f;
    float recoveryAmount = 0.0f;
    float capacity = DefaultHealth;
    float health = DefaultHealth;
    int32_t count = 0;
    float total = 0.0f;
    // Called with event 122 and no parameters after every change; installed by the game.
    vyk_ProcHandler hook = nullptr;
    vyk_PlaceProc countIncreaseProc; // LifeCount+Proc, event 120
    vyk_PlaceProc countDecreaseProc; // LifeCount-Proc, event 121
    int lastThreshold = -1;
    vyk_LifeThreshold thresholds[ThresholdCount];
};

// One weapon of the weapon slot with its rotation limits.
struct vyk_WeaponRecord
{
    float rotationMin = 0.0f;
    float rotationMax = 0.0f;
    vyk_CharacterWeapon* weapon = nullptr;
};

// Aligned to a cache line, so that the node's fields and the block below fall on the same
// lines in every character.
class alignas(64) vyk_Character : public vyk_Node
{
    // What every visit reads is declared first, right after the engine node's own fields, so
    // that a frame's visit finds it in one cache line: these words and the recovery fields at
    // the head of the life.
    vyk_ActivePlace* _place = nullptr;
    uint32_t _flags = FlagIdleAnimation;
    int32_t _stateWord = 0;
    int32_t _lockWord = 0;
    int _curPose = -1;
    float _walkTime = 0.0f;
    float _poseTimer = 0.0f;
    // The idle animation is empty or is the animation played last: asking for it would
    // change nothing.
    bool _idleUpToDate = true;
    vyk_CharacterLife _life;

public:
    static constexpr int PoseCount = 8;
    // Flag bits.
    static constexpr uint32_t FlagIdleAnimation = 1; // play the idle animation in visit
    static constexpr uint32_t FlagDeactivated = 2;   // hidden and disabled by SetActive
    // Layers of GetPoseArmature.
    static constexpr int LayerBody = 1;
    static constexpr int LayerHead = 2;
    // Animation masks of PlayAnim.
    enum : uint32_t { AnimBody = 1, AnimHead = 2, AnimAttached = 4, AnimWeapons = 8, AnimAll = 255 };
    // Masks of SetState.
    enum : uint32_t {
        StateNode = 1,
        StatePlace = 2,
        StateSlots = 4,
        StatePhysics = 32,
        StateRayCast = 64,
        StateRadar = 128
    };

    // Made for place (all three required, else logged and null); autoreleased, so the parent
    // that takes it owns it.
    static vyk_Character* create(void* scene, fw::Node* owner, vyk_ActivePlace* place);
    ~vyk_Character() override;

    // ---- Framework overrides -----------------------------------------------------------------
    // Walk velocity, the conveying place's velocity and, while the place is enabled, the
    // recovery step, the pose choice and the idle animation; then the engine node's visit.
    // Runs also while the character is hidden.
    void visit(fw::Renderer* renderer, const fw::Mat4& parentTransform, uint32_t parentFlags) override;
    // The view check of a character: sound factor and the place's distance-handle switch.
    void CheckInView(uint32_t flags) override;
    // Releases a blink in progress before the node's actions are dropped.
    void cleanup() override;

    // ---- Hooks for subclasses ---------------------------------------------------------------
    // Stores the flag and returns it.
    virtual int32_t SetInvulnerable(int32_t on);
    // Returns *delta unchanged; a subclass may scale *delta (defences).
    virtual float AdjustDamage(float* delta);
    // Called when the life count changes; nothing in the base.
    virtual void OnLifeCountChanged(int32_t oldCount, int32_t newCount);

    // ---- Place and state --------------------------------------------------------------------
    vyk_ActivePlace* GetPlace() const { return _place; }
    // Forgets the place (removed, or its slot cleared): the character then acts on no place.
    void DetachFromPlace() { _place = nullptr; }
    // The place's name; empty without place.
    std::string GetName() const;
    // Place present and enabled.
    bool IsPlaceEnabled() const;
    uint32_t GetFlags() const { return _flags; }
    void SetFlags(uint32_t flags) { _flags = flags; }
    // On: shown, the place's own enabled state again; off: hidden, the place disabled.
    void SetActive(bool on);
    bool IsActive() const { return (_flags & FlagDeactivated) == 0; }
    // Switches what mask selects (see the State masks).
    void SetState(bool on, uint32_t mask);
    // Enables the place again and puts the character at position (null: at the place's base
    // node) with no velocity and no rotation.
    void Respawn(const fw::Vec2* position);
    void SetGotoTarget(const fw::Vec2& velocity, float time);
    const fw::Vec2& GetWalkVelocity() const { return _walkVelocity; }
    // Per axis: pushes the body's velocity up to a non-zero target component.
    void ApplyVelocity(const fw::Vec2& target);
    void MoveBy(const fw::Vec2& offset);
    void SetVelocity(const fw::Vec2& velocity);
    // Multiplies the body's velocity: mask 1 x, 2 y.
    void ScalePhysicsVelocity(uint32_t mask, float factor);
    fw::Vec2 GetPhysicsVelocity() const;
    // Colour and opacity of every pose armature, every weapon and the place's node.
    void SetColor(const fw::Color3B& colour);
    void SetOpacity(uint8_t opacity);
    // x and y limited to 0..1, on the character and every pose armature.
    void SetAnchorPoint(float x, float y);
    // Through the place's sound, its volume times the sound factor.
    bool PlaySound(const std::string& name, bool loop, float volume);
    // Step 2 of the view check again, with the current view state.
    void RefreshSoundVolume(float volume);
    float GetSoundFactor() const { return _soundFactor; }
    void SetIdleAnimation(const std::string& name);
    // Called by the place's collision handling for every contact of the character: the contact
    // direction, the character, the other node, the contact, the event (1 it begins, 0 it goes
    // on, -1 it ends) and whether the two bodies collide. The game's hero installs one.
    using ContactCallback =
        std::function<void(const fw::Vec2& direction, vyk_Character* self, fw::Node* other,
                           const vyk_PlaceContact* contact, int event, bool collide)>;
    void SetContactCallback(ContactCallback callback) { _contactCallback = std::move(callback); }
    const ContactCallback& GetContactCallback() const { return _contactCallback; }
    // The opponent character (null for none); cleared when that character goes.
    void SetTarget(vyk_Character* target);
    vyk_Character* GetTarget() const { return _target; }
    // The target kept while it is registered and alive; with force, or once it is gone or
    // dead, the nearest living opponent to the character's scene position.
    vyk_Character* GetTarget(bool force);
    // The nearest living opponent to point (null: the character's scene position); null when
    // there is none.
    vyk_Character* FindNearestOpponent(const fw::Vec2* point);
    // The teams this character opposes; allTeams set by a leading "*!".
    void SetOpposerTeams(std::vector<std::string> teams, bool allTeams);
    const std::vector<std::string>& GetOpposerTeams() const { return _opposerTeams; }
    bool OpposesAllTeams() const { return _opposesAllTeams; }

    // ---- Life (character_life.cpp) ----------------------------------------------------------
    vyk_CharacterLife& Life() { return _life; }
    const vyk_CharacterLife& Life() const { return _life; }
    // count x capacity + health.
    float GetLife() const;
    // count = total / capacity truncated (held to the int range), health the rest; an exact
    // multiple keeps one full life in play.
    void SplitLife(float total, int32_t& count, float& health) const;
    // The one operation that changes life; runs the change, threshold and death procs.
    void SetLife(int32_t count, float health, float delta, bool force);
    void SetLifeTotal(float total, float delta, bool force);
    // Heals within the life in play; false when nothing was added.
    bool AddHealth(float delta);
    // Count -1 and health 0 directly, then SetLife(0, 0): ends dead with the events of a fall.
    void ResetLife();
    // Stores amount; an interval above 0 also restarts the countdown with it.
    void SetHealthRecovery(float amount, float interval);
    int32_t IsInvulnerable() const { return _invulnerable; }
    // Runs a blink of times over duration seconds; the character takes no damage meanwhile.
    void Blink(float duration, int times);
    // The blink in progress, or null.
    vyk_CharBlinking* GetBlinking() const { return _blinking; }

    // ---- Poses and animation (character_poses.cpp) ------------------------------------------
    // Loads pose i (0..7) from "skeleton[;bone=head]"; false when nothing was loaded.
    bool LoadPose(const std::string& text, int i);
    // Shows pose i, hiding (and, with stopOld, stopping) the current one; false when refused.
    bool SetPose(int i, bool stopOld);
    // The pose the velocity points to (through the direction divisor and the compass mode),
    // set when it differs; that pose, else -1.
    int SetPoseForDirection(const fw::Vec2& velocity, bool stopOld);
    bool FindBoneInPose(int pose, const std::string& bone) const;
    int GetCurPose() const { return _curPose; }
    vyk_PoseArmature* GetCurPoseArmature() const;
    // layer LayerBody or LayerHead; null outside 0..7.
    vyk_PoseArmature* GetPoseArmature(int i, int layer) const;
    // The number of leading poses that have a body armature.
    int GetPoseCount() const;
    bool OwnsArmature(const vyk_PoseArmature* armature) const;
    bool OwnsArmatureNode(const fw::Node* node) const;
    bool SetSkin(const std::string& name, bool temporary);
    // Plays name on what mask selects; see the poses file for the lock, skip and return rules.
    bool PlayAnim(const std::string& name, uint32_t mask, int loopMode, float timeScale,
                  vyk_PoseArmature** played, bool onlyWhenIdle, bool force, bool skipIfSame,
                  bool returnIfSame, bool makeVisible);
    bool PlayAnim(const char* name, uint32_t mask, int loopMode, float timeScale, vyk_PoseArmature** played,
                  bool onlyWhenIdle, bool force, bool skipIfSame, bool returnIfSame, bool makeVisible);
    // PlayAnim of name on what mask selects, once, at time scale timeScale, neither waiting
    // for idle nor forced; an empty name plays nothing.
    bool PlayAnimByName(const std::string& name, uint32_t mask = AnimAll, float timeScale = 1.0f);
    // Plays name once on everything but the body, then plays it on the current pose's body
    // and keeps the scene running until it has ended there; false when the body refused it.
    // Without a pose it returns true at once.
    bool PlayAnimAndWait(const std::string& name);
    const std::string& GetLastAnimation() const { return _lastAnimation; }
    // Armatures that animate with the character (mask 4); the character keeps them alive.
    void AttachArmature(std::unique_ptr<vyk_PoseArmature> armature);
    int GetCompassMode() const { return _compassMode; }
    void SetCompassMode(int mode) { _compassMode = mode; }
    int GetDirectionDivisor() const { return _directionDivisor; }
    void SetDirectionDivisor(int divisor) { _directionDivisor = divisor; }
    const fw::Vec2& GetDefaultSpeed() const { return _defaultSpeed; }
    void SetDefaultSpeed(const fw::Vec2& speed) { _defaultSpeed = speed; }
    const fw::Size& GetCharacterSize() const { return _size; }
    // Empties the episode of the change from pose i to pose j (0..7 each) and fills it from
    // an episode text.
    void SetPoseChangeEpisode(int i, int j, const std::string& text);
    // That episode; null outside 0..7.
    const vykcom_DooEpisode* GetPoseChangeEpisode(int i, int j) const;

    // ---- Walking and the Doo list (ways/character_walking.cpp) ------------------------------
    // Routes the character from its departure place to target along the ways and starts the
    // walk; nothing while hidden, without target or while its place is disabled.
    void GoToPlace(vyk_ActivePlace* target);
    // Starts the Doo list: the state word becomes 3 and, when no action runs (stopActions
    // stops them all first), the list's items are started one after the other until one runs.
    void RunDooList(bool stopActions);
    // Clears the Doo list, stops every action and every body armature.
    void StopAll();
    // Clears the tracks of every pose armature.
    void StopPoseAnimations();
    // The place the character stands at, found on first use; null when there is none.
    vyk_ActivePlace* GetDeparturePlace();
    vyk_ActivePlace* GetPreviousDeparturePlace() const { return _previousDeparturePlace; }
    // Arrival at place: it becomes the departure place, the former one the previous.
    void ArriveAt(vyk_ActivePlace* place);
    void ResetDooListNext() { _dooList.ResetNext(); }
    vykcom_DooList& GetDooList() { return _dooList; }
    // 3 while the Doo list runs, else 0.
    int32_t GetStateWord() const { return _stateWord; }
    // True while a pose armature plays an animation that has neither ended nor completed (a
    // one-shot animation stays on its track after it completes).
    bool IsPoseAnimationRunning() const;

    // ---- Demeanor (character_demeanor.cpp) ---------------------------------------------------
    // Reads a demeanor file (false when it is missing, empty (logged) or holds no record).
    bool LoadDemeanorFile(const std::string& file, bool append);
    // Without append the records are replaced; a body armature locked by an old record is
    // unlocked. True when a record was added.
    bool ParseDemeanor(const std::string& text, bool append);
    // Picks a record for the body's velocity and plays it; run by visit.
    void ChooseDemeanor();
    // Plays the record on the current pose's armatures and weapons; false when refused.
    bool PlayDemeanor(vyk_DemeanorRecord* record);
    vyk_Demeanor& Demeanor() { return _demeanor; }
    // Called when a different record starts to play.
    std::function<void(vyk_DemeanorRecord* record)> demeanorChanged;

    // ---- Lock word (wait actions) -----------------------------------------------------------
    int32_t GetLockWord() const { return _lockWord; }
    void RaiseLock() { ++_lockWord; }
    // Never below 0.
    void LowerLock();

    // ---- Weapons (character_weapons.cpp) ----------------------------------------------------
    // Slot 0 is the only slot; any other slot finds nothing.
    vyk_CharacterWeapon* AddWeapon(int slot, const std::string& file, bool keepDetached,
                                   const fw::ValueMap* params);
    // Deactivates every weapon of the slot, then sets the named one; it, or null.
    vyk_CharacterWeapon* SetActiveWeapon(int slot, const std::string& name, bool on);
    void DeactivateWeapons(int slot);
    void RemoveWeapons(int slot);
    const vyk_WeaponRecord* FindWeapon(int slot, const std::string& name) const;
    // The first active weapon's record (copied into out when given), or null.
    const vyk_WeaponRecord* GetActiveWeaponParams(int slot, vyk_WeaponRecord* out) const;
    // The first active weapon's name; false when none is active.
    bool GetActiveWeaponName(int slot, std::string& out) const;
    // The sum of the active weapons' bullet costs (the choice is told in the weapons file).
    float GetActiveWeaponsCost(int slot) const;
    // Fires the first active weapon (kind -3: its current kind); false when none is active.
    bool FireActiveWeapon(int slot, int kind);
    // The same, telling a shot made from one held back by the shot pause; Failed when no
    // weapon is active.
    vyk_ShotResult TryFireActiveWeapon(int slot, int kind);
    // Makes kind (0 to 15) the weapon's current kind; false for no weapon or another kind.
    bool SetCurrentWeaponSlot(vyk_CharacterWeapon* weapon, int kind);
    // The weapons of slot 0 by name.
    const std::map<std::string, vyk_WeaponRecord>& GetWeapons() const { return _weapons; }

protected:
    vyk_Character(void* scene, fw::Node* owner, vyk_ActivePlace* place);

private:
    friend class vyk_CharBlinking;
    // Counts the recovery interval down by dt and recovers once it has run out.
    void recoveryStep(float dt);
    // Adds the recovery amount to the life and starts the next interval.
    void recover();
    // Counts the pose timer down by dt, or once it has run out turns the body's velocity into a
    // pose; the visit's common cases (timer running, no body) need no call.
    void choosePose(float dt);
    void choosePoseForVelocity(const fw::Vec2& velocity);
    // Plays the idle animation; the visit asks for it only while the character is not locked
    // and the idle animation is not the one played last, when the call would change nothing.
    void playIdle();
    void refreshIdleUpToDate() { _idleUpToDate = _idleAnimation.empty() || _idleAnimation == _lastAnimation; }
    // Starts the Doo list's next items while it is busy, no pose animation runs and no item
    // action runs; the state word goes back to 0 once the list is done.
    void advanceDooList();
    void callLifeProc(uint32_t code, const vyk_PlaceProc& proc, bool forChildren);
    void checkThresholds();
    void callDeathProcs();
    void releaseWeapons();
    // The pose armatures, the weapons and the place's node: what colour and opacity reach.
    void forEachLookNode(const std::function<void(fw::Node*)>& apply) const;
    void applyWeaponScale();
    // The demeanor's speed thresholds from the largest pose and the scene's gravity.
    void updateDemeanorThresholds();

    vyk_Demeanor _demeanor;
    std::string _lastAnimation;
    std::map<std::string, vyk_WeaponRecord> _weapons;
    void* _scene = nullptr;
    fw::Node* _owner = nullptr;
    vyk_Character* _target = nullptr;
    // The characters whose target this one is.
    std::vector<vyk_Character*> _targetedBy;
    std::vector<std::string> _opposerTeams;
    bool _opposesAllTeams = false;
    int _compassMode = 0;
    std::unique_ptr<vyk_PoseArmature> _bodies[PoseCount];
    std::unique_ptr<vyk_PoseArmature> _heads[PoseCount];
    // Made when first set: most pose pairs have no episode.
    std::unique_ptr<vykcom_DooEpisode> _poseChangeEpisodes[PoseCount * PoseCount];
    fw::Size _size;
    float _sizeLength = 0.0f;
    vyk_ActivePlace* _departurePlace = nullptr;
    vyk_ActivePlace* _previousDeparturePlace = nullptr;
    std::string _idleAnimation;
    ContactCallback _contactCallback;
    float _soundFactor = 1.0f;
    vykcom_DooList _dooList;
    std::vector<std::unique_ptr<vyk_PoseArmature>> _attached;
    int _directionDivisor = 100;
    fw::Vec2 _walkVelocity;
    int32_t _invulnerable = 0;
    fw::Vec2 _defaultSpeed{1.0f, 1.0f};
    vyk_CharBlinking* _blinking = nullptr;
};

// ---- Creation and removal ------------------------------------------------------------------

// Fills *slot through the "createchar" proc (or, when it answers 1 and leaves the slot empty,
// with a plain character) and adds the character beside the place's base node with its z
// order and the place's name. Nothing when *slot holds a character already.
void vykcom_CreateCharacter(vyk_ActivePlace* place, void* scene, vyk_Character** slot);
// Removes the character's bullets, clears its place's pointer, removes the places in its
// "Base" slot, unregisters it and takes it out of the tree.
void vykcom_RemoveCharacter(vyk_Character* character);
// Removes from the scene every bullet node whose weapon belongs to character.
void vykcom_RemoveCharacterBullets(vyk_Character* character);
// The default "createchar" proc: stores a plain character in the slot of extra0.
int32_t vykcom_ProcCreateChar(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                              intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3);

// ---- Life helpers --------------------------------------------------------------------------

// False for null, else total life > 0.
bool vykcom_IsCharacterAlive(const vyk_Character* character);
// Respawns character at position (null: its place) and sets its life from its place's
// LifeHealth value.
void vykcom_SetCharacterLifeFromPlace(vyk_Character* character, const fw::Vec2* position);
// The same for the registry's current character, after clearing the manual-camera flag.
void vykcom_ApplyToCurrentCharacter(const fw::Vec2* position);
// The character of a node that is a character, else null.
vyk_Character* vykcom_CharacterOfNode(fw::Node* node);
