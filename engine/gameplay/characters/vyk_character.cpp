// The character's body: creation and removal, the per-frame visit, the view check and the
// state switches.
#include "engine/gameplay/characters/vyk_character.h"

#include <algorithm>

#include "engine/core/nodes/node_places.h"
#include "engine/core/nodes/node_types.h"
#include "engine/core/nodes/scene_coordinates.h"
#include "engine/gameplay/characters/character_blinking.h"
#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/characters/character_weapon.h"
#include "engine/gameplay/characters/pose_armature.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/procs/proc_registry.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "framework/base/autorelease_pool.h"
#include "framework/base/log.h"
#include "framework/physics/physics_body.h"
#include "framework/runtime/director.h"

namespace {

// A remaining walk time at or below this counts as finished, so a rounding rest of the subtraction
// does not earn one more push.
constexpr float walkTimeEpsilon = 0.00001f;
// The time a newly set pose is held before the velocity is looked at again, which keeps a wavering
// direction from flipping poses each frame.
constexpr float poseChoiceInterval = 0.5f;

// The frame time that drives every timer of a character.
float frameTime()
{
    return fw::Director::getInstance()->getDeltaTime();
}

// Takes node out of its parent and hands it to the current autorelease pool.
void dropNode(fw::Node* node)
{
    // The parent may hold the last reference, so the retain must come before the removal. The pool
    // takes that reference over and drops it later, which lets code still running on the node
    // finish.
    node->retain();
    node->removeFromParent();
    fw::PoolManager::getInstance()->getCurrentPool()->addObject(node);
}

} // namespace

vyk_Character::vyk_Character(void* scene, fw::Node* owner, vyk_ActivePlace* place)
    : _place(place), _scene(scene), _owner(owner)
{
    // Set before the test for a place, so that even a character without one carries the tag.
    setUserData(vyk_CharUserData::SharedTag());
    if (place == nullptr) {
        fw::log("Character constructor error Procreator == NULL!");
        return;
    }
    // Scale and rotation are copied once, here; later changes of the base node do not follow. The
    // position is not taken over at this point.
    if (fw::Node* base = place->baseNode) {
        setScaleX(base->getScaleX());
        setScaleY(base->getScaleY());
        setRotation(base->getRotation());
    }
    // Fills the cached total before the first SetLife: with the default fields it is 0 x 99.99999
    // + 99.99999.
    _life.total = GetLife();
}

vyk_Character* vyk_Character::create(void* scene, fw::Node* owner, vyk_ActivePlace* place)
{
    if (scene == nullptr || owner == nullptr || place == nullptr) {
        fw::log("Create Character Procreator == NULL!");
        return nullptr;
    }
    auto* character = new vyk_Character(scene, owner, place);
    // The place's index as owner id is what AddOwnerLife uses to get from a node back to the place
    // and its character.
    character->SetOwnerId(place->index);
    character->autorelease();
    return character;
}

vyk_Character::~vyk_Character()
{
    // The blink object refers to this character and may outlive it, so it is told first.
    if (_blinking) _blinking->ForgetCharacter();
    releaseWeapons();
    vykcom_UnregisterCharacter(this);
    // Takes this character off its target's list of holders; otherwise the target would later
    // write through a dangling pointer.
    SetTarget(nullptr);
    // The holders' pointers are cleared directly. Calling SetTarget on them would erase entries
    // from the very list this loop walks.
    for (vyk_Character* holder : _targetedBy)
        holder->_target = nullptr;
    // The place may already point at a successor, which must stay.
    if (_place && _place->character == this) _place->character = nullptr;
}

void vyk_Character::SetTarget(vyk_Character* target)
{
    // The two sides are kept in step: whoever has a _target stands once in that target's
    // _targetedBy. Unlinking first holds this even when the same target is set twice, since the
    // old entry goes before the new one is added.
    if (_target) {
        auto& holders = _target->_targetedBy;
        holders.erase(std::remove(holders.begin(), holders.end(), this), holders.end());
    }
    _target = target;
    if (_target) _target->_targetedBy.push_back(this);
}

void vyk_Character::SetOpposerTeams(std::vector<std::string> teams, bool allTeams)
{
    _opposerTeams = std::move(teams);
    _opposesAllTeams = allTeams;
}

void vyk_Character::cleanup()
{
    if (_blinking) _blinking->ForgetCharacter();
    vyk_Node::cleanup();
}

std::string vyk_Character::GetName() const
{
    return _place ? std::string(_place->name) : std::string();
}

bool vyk_Character::IsPlaceEnabled() const
{
    return _place != nullptr && !_place->IsDisabled();
}

// ---- Visit -----------------------------------------------------------------------------------

void vyk_Character::visit(fw::Renderer* renderer, const fw::Mat4& parentTransform, uint32_t parentFlags)
{
    // The node and its children are visited before anything below runs, so a pose or velocity
    // changed here shows from the next visit on.
    vyk_Node::visit(renderer, parentTransform, parentFlags);
    const float dt = frameTime();
    // The time is counted down before the push, and the push still happens in the frame that uses
    // it up. A walk time of 0.03 with frames of 0.016 gives two pushes (0.014 left, then -0.002)
    // and then stops.
    if (_walkTime > walkTimeEpsilon) {
        _walkTime = static_cast<float>(static_cast<double>(_walkTime) - dt);
        ApplyVelocity(_walkVelocity);
    }
    const vyk_ActivePlace* place = _place;
    if (place == nullptr) return;
    const vyk_ActivePlace* conveyor = place->GetTarget();
    // This stands before the test of the character's own place, so a conveyor also carries a
    // character whose place is disabled.
    if (conveyor && !conveyor->IsDisabled()) ApplyVelocity(conveyor->innerStream);
    if (place->IsDisabled()) return;
    recoveryStep(dt);
    choosePose(dt);
    // The word is tested again after the step because the list can end inside it; the idle
    // animation or demeanor then follows in the same frame, without a gap.
    if (_stateWord == vykcom_DooListRunning) {
        advanceDooList();
        // The Doo list plays its own animations while it runs.
        if (_stateWord == vykcom_DooListRunning) return;
    }
    if ((_flags & FlagIdleAnimation) == 0) return;
    // A demeanor takes the place of the idle animation altogether. The idle branch needs a lock
    // word of 0, so a wait action holds it back.
    if (_demeanor.HasDemeanor())
        ChooseDemeanor();
    else if (!_idleUpToDate && _lockWord < 1)
        playIdle();
}

void vyk_Character::recoveryStep(float dt)
{
    // An amount of exactly 0 means no recovery, and the countdown then stands still.
    if (_life.recoveryAmount == 0.0f) return;
    _life.recoveryCountdown = static_cast<float>(static_cast<double>(_life.recoveryCountdown) - dt);
    // A countdown of exactly 0 has run out as well.
    if (!(_life.recoveryCountdown > 0.0f)) recover();
}

inline void vyk_Character::choosePose(float dt)
{
    if (_poseTimer > 0.0f) {
        _poseTimer = static_cast<float>(static_cast<double>(_poseTimer) - dt);
        return;
    }
    // Standing still keeps the pose that is shown; without a body the character stands still.
    const fw::PhysicsBody* body = getPhysicsBody();
    // A pose of -1 means none has been set yet. Such a character goes on with zero velocity, so
    // that one without a body still gets a first pose.
    if (body == nullptr && _curPose != -1) return;
    choosePoseForVelocity(body ? body->getVelocity() : fw::Vec2::ZERO);
}

void vyk_Character::choosePoseForVelocity(const fw::Vec2& velocity)
{
    if (velocity == fw::Vec2::ZERO && _curPose != -1) return;
    // The timer starts only when a pose was really set. While the direction gives the same pose
    // the answer is -1 and the next visit asks again, so a turn after a long straight run shows at
    // once.
    if (SetPoseForDirection(velocity, true) != -1) _poseTimer = poseChoiceInterval;
}

void vyk_Character::SetIdleAnimation(const std::string& name)
{
    _idleAnimation = name;
    // Visit reads just the cached flag instead of comparing strings, so the flag has to be renewed
    // whenever the name changes.
    refreshIdleUpToDate();
}

void vyk_Character::playIdle()
{
    // The request covers all layers at normal speed, waits for idle armatures, does not force its
    // way past a lock and skips an animation that is already the last one. With makeVisible false
    // it leaves hidden armatures hidden.
    PlayAnim(_idleAnimation, AnimAll, 0, 1.0f, nullptr, true, false, true, true, false);
}

// ---- View check --------------------------------------------------------------------------------

void vyk_Character::CheckInView(uint32_t flags)
{
    if (!viewCheckDue(flags) || _place == nullptr) return;
    // Mode 0 counts as in view and -1 as out of view without measuring; the other modes test the
    // character's rectangle, built from its scene position, size and anchor, against the screen.
    if (_viewCheckMode == 0) {
        _currentInView = 1;
    } else if (_viewCheckMode == -1) {
        _currentInView = 0;
    } else {
        const fw::Vec2 origin = vykcom_NodeToScenePosition(this, false, fw::Vec2::ZERO);
        _currentInView = vykcom_IsRectVisible(origin, _size, getAnchorPoint()) ? 1 : 0;
    }
    const bool changed = _currentInView != _previousInView;
    // Mode 2 renews the volume at each due check, because there the factor can change while the
    // character stays in view.
    if (changed || _viewCheckMode == 2) RefreshSoundVolume(1.0f);
    // The switch runs only on a change of view, so the procs and pauses behind it are not repeated
    // at each check. The place's mask chooses which parts are switched.
    if (changed) SetState(_currentInView != 0, _place->distanceHandleMask);
    // Stored last, since the comparison above needs the old value.
    _previousInView = _currentInView;
}

void vyk_Character::RefreshSoundVolume(float volume)
{
    if (_place == nullptr) return;
    // The factor is kept for later: PlaySound multiplies by it and AddWeapon hands it to new
    // weapons.
    _soundFactor = _place->SetSoundFactor(_currentInView != 0, _viewCheckMode == 2, volume);
    for (const auto& entry : _weapons)
        if (entry.second.weapon) entry.second.weapon->SetVolumeFactor(_soundFactor);
}

// ---- State switches ----------------------------------------------------------------------------

void vyk_Character::SetActive(bool on)
{
    if (on) {
        // The flag and the visibility change even without a place, so IsActive stays right for a
        // detached character.
        _flags &= ~FlagDeactivated;
        setVisible(true);
        if (_place) _place->SetEnabled(true, _place->enableMask[0], _place->enableMask[1], true);
    } else {
        _flags |= FlagDeactivated;
        setVisible(false);
        if (_place) _place->SetEnabled(false, 255, 0, false);
    }
}

void vyk_Character::SetState(bool on, uint32_t mask)
{
    // Pausing the node needs no place and is therefore done before the test; the other masks all
    // act through the place.
    if (mask & StateNode) {
        if (on)
            ResumeNode();
        else
            PauseNode();
    }
    if (_place == nullptr) return;
    if (mask & StatePlace) _place->SetEnabled(on, vyk_ActivePlace::EnableFlags, 0, true);
    if (mask & StateSlots) SetSlotsVisible(on, SlotAll);
    if (mask & StatePhysics) {
        // The place's switch enables its body and calls its proc; the character's own body
        // follows, and the proc runs once either way.
        if (fw::PhysicsBody* body = getPhysicsBody()) body->setEnabled(on);
        // Asks whether the place's own switch will call the proc. If its base node has no body,
        // the proc is called directly below, with event 128 for on and 129 for off, provided the
        // character itself has a body.
        const bool placeHasBody = _place->baseNode && _place->baseNode->getPhysicsBody();
        if (placeHasBody) {
            _place->SetEnabled(on, vyk_ActivePlace::EnablePhysics, 0, true);
        } else if (getPhysicsBody()) {
            const vyk_PlaceProc& proc = on ? _place->physicsEnabledProc : _place->physicsDisabledProc;
            vykcom_CallProcFunction(on ? 128 : 129, proc.handler, vykcom_GetPlaceScene().scene, _place,
                                    &proc.params, 0, 0, 0, 0, 0, 0);
        }
    }
    if (mask & StateRayCast) _place->rayCastsEnabled = on ? 1 : 0;
    if (mask & StateRadar) _place->radar.enabled = on ? 1 : 0;
}

void vyk_Character::Respawn(const fw::Vec2* position)
{
    if (_place == nullptr) return;
    // Only the disabled bit is cleared; this does not go through SetEnabled, so the place's
    // separate switches stay as they are.
    _place->flags &= ~vyk_ActivePlace::FlagDisabled;
    if (position)
        setPosition(*position);
    else if (_place->baseNode)
        setPosition(_place->baseNode->getPosition());
    SetVelocity(fw::Vec2::ZERO);
    setRotation(0.0f);
}

void vyk_Character::SetGotoTarget(const fw::Vec2& velocity, float time)
{
    // Nothing moves yet: visit pushes with this velocity until the time has run out. A second call
    // replaces the walk in progress.
    _walkVelocity = velocity;
    _walkTime = time;
}

void vyk_Character::ApplyVelocity(const fw::Vec2& target)
{
    fw::PhysicsBody* body = getPhysicsBody();
    if (body == nullptr) return;
    fw::Vec2 velocity = body->getVelocity();
    const auto push = [](float& current, float wanted) {
        // The current speed is raised to the wanted one but not slowed down. With 50 wanted, 30
        // and -20 both become 50 while 80 stays 80; a wanted 0 leaves the axis alone, so a walk
        // along x does not disturb a fall along y.
        if ((wanted < 0.0f && current > wanted) || (wanted > 0.0f && current < wanted)) current = wanted;
    };
    push(velocity.x, target.x);
    push(velocity.y, target.y);
    body->setVelocity(velocity);
}

void vyk_Character::MoveBy(const fw::Vec2& offset)
{
    setPosition(getPosition() + offset);
}

void vyk_Character::SetVelocity(const fw::Vec2& velocity)
{
    if (fw::PhysicsBody* body = getPhysicsBody()) body->setVelocity(velocity);
}

void vyk_Character::ScalePhysicsVelocity(uint32_t mask, float factor)
{
    fw::PhysicsBody* body = getPhysicsBody();
    if (body == nullptr) return;
    fw::Vec2 velocity = body->getVelocity();
    // The bits are independent: mask 3 scales both axes, and mask 0 writes the velocity back
    // unchanged.
    if (mask & 1) velocity.x *= factor;
    if (mask & 2) velocity.y *= factor;
    body->setVelocity(velocity);
}

fw::Vec2 vyk_Character::GetPhysicsVelocity() const
{
    const fw::PhysicsBody* body = getPhysicsBody();
    return body ? body->getVelocity() : fw::Vec2::ZERO;
}

void vyk_Character::forEachLookNode(const std::function<void(fw::Node*)>& apply) const
{
    // Poses can be loaded at any index, so an empty slot is passed over and does not end the loop.
    for (int i = 0; i < PoseCount; ++i) {
        if (_bodies[i]) apply(_bodies[i]->GetNode());
        if (_heads[i]) apply(_heads[i]->GetNode());
    }
    for (const auto& entry : _weapons)
        if (entry.second.weapon) apply(entry.second.weapon->GetNode());
    if (_place && _place->baseNode) apply(_place->baseNode);
}

void vyk_Character::SetColor(const fw::Color3B& colour)
{
    forEachLookNode([&colour](fw::Node* node) { node->setColor(colour); });
}

void vyk_Character::SetOpacity(uint8_t opacity)
{
    forEachLookNode([opacity](fw::Node* node) { node->setOpacity(opacity); });
}

void vyk_Character::SetAnchorPoint(float x, float y)
{
    // Limited before use, so the character and its armatures get the same anchor: 1.5 becomes 1,
    // -0.2 becomes 0.
    const fw::Vec2 anchor(std::clamp(x, 0.0f, 1.0f), std::clamp(y, 0.0f, 1.0f));
    setAnchorPoint(anchor);
    for (int i = 0; i < PoseCount; ++i) {
        if (_bodies[i]) _bodies[i]->ApplyAnchorPoint(anchor);
        if (_heads[i]) _heads[i]->ApplyAnchorPoint(anchor);
    }
}

bool vyk_Character::PlaySound(const std::string& name, bool loop, float volume)
{
    return _place != nullptr && _place->PlaySound(name, loop, volume * _soundFactor);
}

void vyk_Character::LowerLock()
{
    if (_lockWord > 0) --_lockWord;
}

// ---- Creation and removal --------------------------------------------------------------------

void vykcom_CreateCharacter(vyk_ActivePlace* place, void* scene, vyk_Character** slot)
{
    // A slot that is already filled is left alone, so calling this twice does not make a second
    // character for the place.
    if (place == nullptr || slot == nullptr || *slot != nullptr) return;
    const vyk_ActiveProcEntry* proc = vykcom_FindProc("createchar");
    if (proc && proc->handler) {
        // The address of the slot travels as an integer in the first extra word; the proc casts it
        // back and writes its character there.
        const int32_t result = proc->handler(vykEvent_CreateChar, scene, place, nullptr,
                                             reinterpret_cast<intptr_t>(slot), 0, 0, 0);
        // The plain character is made only when the proc answers True without filling the slot.
        // Another answer, or no proc at all, leaves the slot null and ends in the logged branch
        // below.
        if (result == vykProcResult_True && *slot == nullptr)
            *slot = vyk_Character::create(scene, static_cast<fw::Node*>(scene), place);
    }
    vyk_Character* character = *slot;
    fw::Node* parent = place->baseNode ? place->baseNode->getParent() : nullptr;
    if (parent == nullptr || character == nullptr) {
        fw::log("No parent of Character place (CreateCharacter) or error in CreateCharacter.");
        // A character that cannot be hung anywhere is not kept: the slot must not point at an
        // object that the autorelease pool frees.
        *slot = nullptr;
        return;
    }
    // The base node cannot be null here, because the parent was reached through it. Sharing its
    // parent and z order puts the character at the same depth as its place.
    parent->addChild(character, place->baseNode->getLocalZOrder());
    character->setName(place->name);
}

void vykcom_RemoveCharacterBullets(vyk_Character* character)
{
    if (character == nullptr) return;
    fw::Node* tree = vykcom_GetPlaceScene().tree;
    if (tree == nullptr) return;
    // Matches are collected first and removed after the walk, since taking a node out would change
    // the child lists being read. The pending list serves as a stack in place of recursion, so a
    // deep tree does not use up the call stack.
    std::vector<fw::Node*> bullets;
    std::vector<fw::Node*> pending{tree};
    while (!pending.empty()) {
        fw::Node* node = pending.back();
        pending.pop_back();
        if (vykutils_GetNodeType(node) == vyk_NodeType::Bullet) {
            const auto* engineNode = dynamic_cast<const vyk_Node*>(node);
            // Ownership is told by the place's index, and a negative id belongs to nobody. The
            // character must therefore still have its place when this runs.
            if (engineNode && engineNode->GetOwnerId() >= 0 && character->GetPlace() &&
                engineNode->GetOwnerId() == character->GetPlace()->index)
                bullets.push_back(node);
            // A bullet's own children are not searched: they go with the bullet if it is removed.
            continue;
        }
        for (fw::Node* child : node->getChildren())
            pending.push_back(child);
    }
    for (fw::Node* bullet : bullets)
        dropNode(bullet);
}

void vykcom_RemoveCharacter(vyk_Character* character)
{
    if (character == nullptr) return;
    // Has to come before DetachFromPlace, as the bullets are matched through the character's
    // place.
    vykcom_RemoveCharacterBullets(character);
    if (vyk_ActivePlace* place = character->GetPlace(); place && place->character == character)
        place->character = nullptr;
    if (fw::Node* base = character->getChildByName(vyk_Node::SlotKindName(vyk_Node::SlotBase))) {
        // A copy, because removing the nodes changes the base slot's own child list while the loop
        // runs.
        const fw::Vector<fw::Node*> children = base->getChildren();
        for (fw::Node* child : children)
            vykcom_RemoveNodeOrTag(child);
    }
    // Done here and not left to the destructor, which runs only once the last reference is gone;
    // until then the registry would still list a removed character.
    vykcom_UnregisterCharacter(character);
    // A removed character belongs to no place any more: what still holds it finds no place.
    character->DetachFromPlace();
    dropNode(character);
}

int32_t vykcom_ProcCreateChar(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap*,
                              intptr_t extra0, intptr_t, intptr_t, intptr_t)
{
    // The out word is the engine's only under its own event: scene data calling this proc
    // by name hands other words, which must not be written through.
    auto** slot = reinterpret_cast<vyk_Character**>(extra0);
    if (code != vykEvent_CreateChar || slot == nullptr) return vykProcResult_False;
    *slot = vyk_Character::create(argument, static_cast<fw::Node*>(argument), place);
    return vykProcResult_True;
}

vyk_Character* vykcom_CharacterOfNode(fw::Node* node)
{
    // The type is tested as a bit, so combined types that include Character pass too. The cast
    // then gives null for a node that carries the bit but is of another class.
    if (node == nullptr || (vykutils_GetNodeType(node) & vyk_NodeType::Character) == 0) return nullptr;
    return dynamic_cast<vyk_Character*>(node);
}

// ---- The engine node's owner life --------------------------------------------------------------

void vyk_Node::AddOwnerLife(float amount)
{
    // The place is looked up by id on each call and no pointer is kept, so a node whose place is
    // gone changes nothing.
    vyk_ActivePlace* place = vykcom_GetActivePlace(_ownerId);
    if (place == nullptr) return;
    if (vyk_Character* character = place->character) {
        // AdjustDamage may scale the copy, while the original amount is still passed on as the
        // delta. If a subclass halves -10 to -5, a life of 30 becomes 25 and SetLifeTotal receives
        // -10 as its delta.
        float converted = amount;
        character->AdjustDamage(&converted);
        character->SetLifeTotal(character->GetLife() + converted, amount, false);
    } else {
        // A place without a character takes the amount on its own durability, with no adjustment.
        place->ChangeDurability(amount);
    }
}
