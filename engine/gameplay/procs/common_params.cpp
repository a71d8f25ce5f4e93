// The common "#" parameters of proc calls.
#include "engine/gameplay/procs/common_params.h"

#include <strings.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/data/geometry_utils.h"
#include "engine/core/data/number_readers.h"
#include "engine/core/data/random.h"
#include "engine/core/data/string_utils.h"
#include "engine/core/data/text_parsers.h"
#include "engine/core/data/word_tables.h"
#include "engine/core/nodes/vyk_node.h"
#include "engine/core/scene/content_creation.h"
#include "engine/core/scene/content_physics.h"
#include "engine/core/scene/param_tables.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/characters/wait_actions.h"
#include "engine/gameplay/effects/lightning_bolt.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/procs/proc_helpers.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "engine/gameplay/procs/proc_text.h"
#include "engine/gameplay/procs/way_procs.h"
#include "framework/actions/action_composition.h"
#include "framework/actions/action_motion.h"
#include "framework/base/log.h"
#include "framework/physics/physics_body.h"

namespace {

// Event code of a radar proc: only there does extra word 1 hold the radar's node list.
constexpr uint32_t RadarProcCode = 146;
// "#anim" waits as long as it takes.
constexpr float AfterAnimWaitTime = 2147483648.0f;
// Seconds of one "shake" move of the levin effect.
constexpr float ShakeMoveTime = 0.03f;
// Seconds of the levin effect's lightning flash.
constexpr float LevinFlashTime = 0.1f;

// What every key works on, fixed once per call.
struct CallContext
{
    // Tells applyEffect whether extra1 may be read as a node list.
    uint32_t code;
    vyk_Scene* scene;
    // Not null, and its base node is not null when the context is built.
    vyk_ActivePlace* place;
    // The caller's own map, not a copy; companion keys such as "#volume" are looked up here.
    fw::ValueMap& params;
    // May be null; applyPlaceKeys then stops after "#show" and "#hide".
    fw::Node* content;
    // Null for a place without a character; the keys then work on the place alone or do nothing.
    vyk_Character* character;
    // A raw word whose meaning depends on the code, so it must not be cast before the code is
    // checked.
    intptr_t extra1;
};

bool isBareOrEmpty(const std::string& text)
{
    // Both forms mean that the key was given without a value of its own.
    return text.empty() || vykcom_IsTrue(text);
}

std::deque<std::string> split(const std::string& text, const char* separators)
{
    std::deque<std::string> parts;
    vykutils_SplitString(text, separators, parts, true);
    return parts;
}

// One of the "|" alternatives, each with the same chance; empty for none.
std::string pickAlternative(const std::string& text)
{
    const std::deque<std::string> alternatives = split(text, "|");
    // Leaves before the index is formed, since an empty list would make the last index -1.
    if (alternatives.empty()) return std::string();
    const int last = static_cast<int>(alternatives.size()) - 1;
    // Both ends are included: "a|b|c" gives last = 2 and a pick from 0, 1 or 2.
    return alternatives[static_cast<std::size_t>(vykcom_RandomInt(0, last))];
}

// "##<row name>": sets that row of the place, as the adjust data would.
void applyRowKeys(vyk_ActivePlace* place, const fw::ValueMap& params)
{
    // The rows are copied out first, so setting one no longer depends on the map being walked.
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& entry : params) {
        // The size test drops a bare "##", which would give an empty row name; "##abc" gives the
        // row "abc".
        if (entry.first.size() > 2 && entry.first.compare(0, 2, "##") == 0)
            rows.emplace_back(entry.first.substr(2), entry.second.asString());
    }
    // Makes the order independent of how the map stores its keys. Names sort as text, so "a10"
    // comes before "a2", and a row that relies on another must sort after it.
    std::sort(rows.begin(), rows.end());
    for (const auto& row : rows)
        vykcom_SetActivePlaceParamByName(place->baseNode, row.first.c_str(), row.second.c_str());
}

// "#show", "#hide": applied on the third visit of the target's base node, and only when the
// target still is that node's place then.
void applyVisibility(const CallContext& call, const std::string& text, bool visible)
{
    vyk_ActivePlace* target = call.place;
    // As an unsigned mask, -1 has all bits set, so a key without a value covers every part.
    int scope = -1;
    bool missing = false;
    if (!isBareOrEmpty(text)) {
        // A word "ap=<name>" redirects the key to another place; other words are ignored here and
        // matter only to the scope that the parser returns.
        scope = vykcom_ApplyScopeFromText(text, [&](const std::string& word, int) {
            const std::size_t equals = word.find('=');
            if (equals == std::string::npos || strcasecmp(word.substr(0, equals).c_str(), "ap") != 0) return;
            const std::string name = word.substr(equals + 1);
            target = vykcom_PlaceNamed(name);
            if (target == nullptr) {
                fw::log("Can't find ActivePlace %s (CommonParamsHandler-Show)", name.c_str());
                // Kept apart from the target so that one unknown name cancels the whole key, even
                // if a later "ap" word finds a place.
                missing = true;
            }
        });
    }
    if (missing || target == nullptr) return;
    // Only a vyk_Node can hold the deferred callback; with another kind of base node the key has
    // no effect.
    auto* node = dynamic_cast<vyk_Node*>(target->baseNode);
    if (node == nullptr) return;
    const int index = target->index;
    const auto mask = static_cast<uint32_t>(scope);
    // The lambda runs after this function has returned, so it captures by value, and it takes the
    // slot index because a place pointer could be stale by then.
    node->SetCallbackDeferred([index, visible, mask](vyk_Node* visited) {
        vyk_ActivePlace* place = vykcom_GetActivePlace(index);
        if (place != nullptr && place->baseNode == visited) place->SetVisible(visible, mask);
    });
}

// Picks one "|" alternative, splits it at "&", plays the first name now and leaves the others,
// with the "afteranim" proc, to a wait action. If "run&stop" is picked from "walk|run&stop", "run"
// starts at once and "stop" is queued.
void applyAnim(const CallContext& call, const std::string& text)
{
    // Without a name there is no chain, and "afteranim" is not looked at.
    if (vykcom_IsTrue(text)) {
        call.place->PlayAnimByName("", 0, false, 1, 0, 0);
        return;
    }
    std::deque<std::string> names = split(pickAlternative(text), "&");
    if (names.empty()) return;
    const std::string first = names.front();
    if (call.character != nullptr && !call.character->PlayAnim(first, vyk_Character::AnimAll, 0, 1.0f,
                                                               nullptr, false, false, false, false, false))
        fw::log("(#Anim) Can't find Anim.: %s Char.: %s", first.c_str(), call.place->name);
    // The place is tried even when the character has played the name. A failure is logged and does
    // not end the chain.
    if (!call.place->PlayAnim(first, 0, false, 1, 0, 0))
        fw::log("(#Anim) Can't find Anim.: %s Place: %s", first.c_str(), call.place->name);
    // From here on the list holds just the animations still to come.
    names.pop_front();

    fw::ValueMap procParams;
    std::string procName;
    std::string placeName;
    vyk_ActivePlace* target = call.place;
    vyk_ProcHandler proc = nullptr;
    // A reference is usable when it names a proc; parameters alone name the proc ":".
    vykcom_ReadProcRef("afteranim", &call.params, procParams, procName, placeName);
    if (!procName.empty()) {
        const vyk_ActiveProcEntry* entry = vykcom_FindProc(procName.c_str());
        if (entry == nullptr) {
            fw::log("Can't find ActiveProc %s (CommonParamsHandler-AfterAnim)", procName.c_str());
            return;
        }
        // The proc may belong to another place, which then also carries the wait; if the name
        // finds none, the calling place stays the target.
        if (vyk_ActivePlace* named = vykcom_PlaceNamed(placeName)) target = named;
        if (target->baseNode == nullptr) {
            fw::log("Can't find ActivePlace %s (CommonParamsHandler-AfterAnim)", placeName.c_str());
            return;
        }
        // May be null for a table row that is a name only; the wait is then built without proc
        // parameters.
        proc = entry->handler;
    } else if (names.empty()) {
        // Nothing left to play and no proc to call, so no wait is needed.
        return;
    } else {
        procParams.clear();
    }
    if (target->baseNode == nullptr) return;
    auto* wait = vykAction_CharOrArmatureWaitAnimation::create(
        target, names, target, proc, proc ? &procParams : nullptr, call.character, false, AfterAnimWaitTime);
    if (wait != nullptr) target->baseNode->runAction(wait);
}

void applyAnimChange(const CallContext& call, const std::string& name)
{
    // Asking again for the animation already noted, in whatever case, must not restart it, so the
    // key can be sent repeatedly.
    if (strcasecmp(name.c_str(), call.place->lastAnimation.c_str()) == 0) return;
    if (call.character != nullptr) {
        if (!call.character->PlayAnim(name, vyk_Character::AnimAll, 0, 1.0f, nullptr, false, false, false,
                                      false, false))
            fw::log("(#AnimChng) Can't find Anim.: %s Char.: %s", name.c_str(), call.place->name);
        // Noted whether or not the character could play it, so repeating an unknown name does not
        // log each time.
        call.place->lastAnimation = name;
        return;
    }
    if (!call.place->PlayAnim(name, 0, false, 1, 0, 0))
        fw::log("(#AnimChng) Can't find Anim.: %s Place: %s", name.c_str(), call.place->name);
}

void applyHoldAnim(vyk_Character* character, const std::string& text)
{
    // The switch reads the first character, so empty text has to leave here.
    if (text.empty()) return;
    switch (text[0]) {
    // Only the first character counts: "-3" lowers the lock once, not three times.
    case '-':
        character->LowerLock();
        break;
    case '0':
        // Releases all holds at once. The loop ends only because LowerLock brings the word down,
        // so that must stay true if the lock changes.
        while (character->GetLockWord() > 0)
            character->LowerLock();
        break;
    // Any other text, including a key given without a value, adds one hold.
    default:
        character->RaiseLock();
        break;
    }
}

// "#effect levin@damage=..;shake": under a radar proc, a lightning bolt flashes from the content
// node to a random node of the radar's list, which takes the damage and shakes.
void applyEffect(const CallContext& call, const std::string& text)
{
    if (isBareOrEmpty(text)) return;
    const std::size_t at = text.find('@');
    // Without "@", find gives npos and substr returns the whole text, so plain "levin" works with
    // no keys.
    const std::string effect = text.substr(0, at);
    if (strcasecmp(effect.c_str(), "levin") != 0) return;
    fw::ValueMap keys;
    if (at != std::string::npos) vykcom_ParseKeyValueList(text.substr(at + 1), keys, false, true);

    // The cast is made under the radar code alone; under other codes the word may hold something
    // else entirely.
    const auto* found =
        call.code == RadarProcCode ? reinterpret_cast<const std::vector<fw::Node*>*>(call.extra1) : nullptr;
    if (found == nullptr || found->empty() || call.content == nullptr) return;
    fw::Node* target =
        (*found)[static_cast<std::size_t>(vykcom_RandomInt(0, static_cast<int>(found->size()) - 1))];
    // The list may contain null entries, so the picked one is checked before use.
    if (target == nullptr) return;

    // The bolt is only the visible part: if it cannot be created, the target is still hit and
    // shaken.
    if (ClightningBoltSprite* bolt = ClightningBoltSprite::create()) {
        call.content->addChild(bolt);
        bolt->SetEndpoints(fw::Vec2::ZERO, fw::Vec2::ZERO, false, target);
        bolt->RunFlash(LevinFlashTime, true);
    }
    const fw::Value* damage = vykcom_FindParam(keys, "damage");
    if (auto* engineNode = dynamic_cast<vyk_Node*>(target))
        engineNode->AddOwnerLife(damage ? vykcom_FloatOr(*damage, 0.0f, "#effect damage") : 0.0f);
    if (vykcom_FindParam(keys, "shake") != nullptr) {
        // The three moves add up to zero (10 - 20 + 10), so the target ends 0.09 seconds later
        // with no offset left by the shake.
        target->runAction(fw::Sequence::create(fw::MoveBy::create(ShakeMoveTime, fw::Vec2(10.0f, 10.0f)),
                                               fw::MoveBy::create(ShakeMoveTime, fw::Vec2(-20.0f, -20.0f)),
                                               fw::MoveBy::create(ShakeMoveTime, fw::Vec2(10.0f, 10.0f)),
                                               nullptr));
    }
}

// "#enable", "#disable". A character's place switches its own parts; the character then
// switches its node and body, and the physics proc runs once: by the place when the place's
// node has the body, else by the character.
void applyEnabled(const CallContext& call, const std::string& text, bool on)
{
    const uint32_t mask = vykcom_NodeKindMaskFromText(text);
    call.place->SetEnabled(on, mask, 0, false);
    if (call.character == nullptr) return;
    // The place has just switched its own parts, so its bit is taken out before the character gets
    // the mask.
    uint32_t characterMask = mask & ~static_cast<uint32_t>(vyk_Character::StatePlace);
    const bool placeHasBody = call.place->baseNode->getPhysicsBody() != nullptr;
    if ((mask & vyk_Character::StatePhysics) != 0 && placeHasBody) {
        characterMask &= ~static_cast<uint32_t>(vyk_Character::StatePhysics);
        // With the physics bit removed, SetState is no longer asked to switch the character's
        // body, so it is switched directly here.
        if (fw::PhysicsBody* body = call.character->getPhysicsBody()) body->setEnabled(on);
    }
    call.character->SetState(on, characterMask);
}

void applyPhysics(const CallContext& call, const std::string& text)
{
    // The scope text doubles as a word list: "dynamic" alone means true, "dynamic=<value>" takes
    // the value as a boolean, and other words change no physics setting here.
    vykcom_ApplyScopeFromText(text, [&](const std::string& word, int scope) {
        const std::size_t equals = word.find('=');
        if (strcasecmp(word.substr(0, equals).c_str(), "dynamic") != 0) return;
        const bool dynamic = equals == std::string::npos || fw::Value(word.substr(equals + 1)).asBool();
        call.place->SetPhysicsDynamic(dynamic, static_cast<uint32_t>(scope), true);
    });
}

void applySound(const CallContext& call, const std::string& text)
{
    // "#volume" has no effect of its own; it is read here as a companion of "#sound". A missing,
    // unreadable or negative value gives 1.0.
    const fw::Value* volumeValue = vykcom_FindParam(call.params, "#volume");
    const float volume =
        volumeValue ? vykcom_FloatOr(*volumeValue, 1.0f, "#volume", vykcom_NonNegativeFloat) : 1.0f;
    const std::string file = pickAlternative(text);
    if (file.empty()) return;
    // With a character the sound goes through it, and the place's sound is left alone.
    if (call.character != nullptr) {
        call.character->PlaySound(file, false, volume);
        return;
    }
    call.place->UpdateSoundVolume(1.0f);
    call.place->StartSound(file, false, volume, false);
}

void applyOpposer(const CallContext& call, const std::string& text)
{
    // A key without a value and a name that finds no place both leave this null, which clears the
    // character's target.
    vyk_ActivePlace* opposer = vykcom_IsTrue(text) ? nullptr : vykcom_PlaceNamed(text);
    // An opposer place without a character also clears the target, though the place below may
    // still record its content node.
    if (call.character != nullptr) call.character->SetTarget(opposer ? opposer->character : nullptr);
    call.place->opposer = vykcom_PlaceContentNode(opposer);
}

void applyLookAt(const CallContext& call, const std::string& text)
{
    fw::Node* lookAt = nullptr;
    if (vykcom_IsTrue(text)) {
        // Without a name the turn goes to the opponent already set: the character's target, or the
        // place's opposer when there is no character.
        lookAt = call.character ? static_cast<fw::Node*>(call.character->GetTarget()) : call.place->opposer;
    } else {
        vyk_ActivePlace* named = vykcom_PlaceNamed(text);
        lookAt = named ? vykcom_PlaceContentNode(named) : vykcom_GetCharacterByNumber(-1);
    }
    if (lookAt == nullptr) return;
    // Both companion keys are optional: the time falls back to 1.0 and the forestall to 0.0.
    const fw::Value* time = vykcom_FindParam(call.params, "#lookattime");
    const fw::Value* forestall = vykcom_FindParam(call.params, "#lookatforestall");
    vykcom_RotateToTarget(call.content, lookAt, time ? vykcom_FloatOr(*time, 1.0f, "#lookattime") : 1.0f,
                          forestall ? vykcom_FloatOr(*forestall, 0.0f, "#lookatforestall") : 0.0f);
}

void applyParticles(const CallContext& call, const std::string& text)
{
    if (vykcom_IsTrue(text)) {
        call.place->ResetParticles();
        return;
    }
    const std::size_t at = text.find('@');
    fw::ValueMap keys;
    // Text after "@" becomes key and value pairs for the new system; without it the map stays
    // empty and is still passed.
    if (at != std::string::npos) vykcom_ParseKeyValueList(text.substr(at + 1), keys, false, true);
    // One system per call, following the content node; it goes away once it has finished.
    vykcom_ParticlePlacing placing;
    placing.autoRemove = true;
    placing.slotNumber = vyk_Node::SlotExtra;
    vykcom_CreateParticles(text.substr(0, at), call.content, placing, &keys);
}

void applyMaterial(const CallContext& call, const std::string& text)
{
    if (vykcom_IsTrue(text)) {
        call.place->SetMaterialByName("", false, 0xFFFFFFFFu);
        call.place->SetTint();
        return;
    }
    call.place->SetMaterialByName(text.c_str(), true, 0xFFFFFFFFu);
    call.place->SetColor(fw::Color4F(1.0f, 1.0f, 1.0f, 1.0f), true);
}

void applyMusic(vyk_Scene* scene, const std::string& text, bool temporary)
{
    if (vykcom_IsTrue(text)) {
        if (temporary) {
            // The two kinds of music are ended differently: the temporary one with a null pointer,
            // the lasting one with a pointer to an empty name.
            scene->PlayMusic(nullptr, true, -1.0f);
        } else {
            const std::string none;
            scene->PlayMusic(&none, false, -1.0f);
        }
        return;
    }
    if (!temporary) {
        // The text is taken whole, so a comma is part of the name here; only the temporary form
        // splits it.
        scene->PlayMusic(&text, false, -1.0f);
        return;
    }
    const std::size_t comma = text.find(',');
    const std::string file = text.substr(0, comma);
    // "boss.ogg,12" gives the file "boss.ogg" and 12 seconds; with no comma, or an unreadable
    // time, it is 5 seconds.
    const float time =
        comma == std::string::npos ? 5.0f : vykcom_FloatOr(text.substr(comma + 1), 5.0f, "#musictemp time");
    scene->PlayMusic(&file, true, time);
}

// The place keys, in their fixed order.
void applyPlaceKeys(const CallContext& call)
{
    // Tells whether the key is present and copies its text; the shared variable keeps its old text
    // when the key is missing, so it may be used only after a true answer.
    const auto text = [&](const char* key, std::string& out) {
        const fw::Value* value = vykcom_FindParam(call.params, key);
        if (value == nullptr) return false;
        out = value->asString();
        return true;
    };
    std::string value;
    if (text("#show", value)) applyVisibility(call, value, true);
    if (text("#hide", value)) applyVisibility(call, value, false);
    // Visibility is handled before this test so that a place without content can still be shown or
    // hidden.
    if (call.content == nullptr) return;
    if (text("#anim", value)) applyAnim(call, value);
    if (text("#animchng", value)) applyAnimChange(call, value);
    if (text("#animdef", value)) {
        // Text replaces the stored name first, so the next line plays the new one; a key without a
        // value replays the name already stored.
        if (!isBareOrEmpty(value)) call.place->SetAnimSwapName(value.c_str());
        call.place->PlayAnim(call.place->animSwapName, 0, false, 1, 0, 0);
    }
    if (text("#holdanim", value) && call.character != nullptr) applyHoldAnim(call.character, value);
    if (text("#effect", value)) applyEffect(call, value);
    if (text("#repos", value)) {
        fw::Vec2 position;
        if (vykcom_IsTrue(value))
            call.place->ApplyPlace(false);
        else if (vykcom_ReadVec2(value, position, "#repos"))
            call.place->baseNode->setPosition(position);
    }
    if (text("#enable", value)) applyEnabled(call, value, true);
    // Comes after "#enable", so where both cover the same part, disabling wins.
    if (text("#disable", value)) applyEnabled(call, value, false);
    if (text("#phys", value)) applyPhysics(call, value);
    fw::Vec2 velocity;
    if (text("#vel", value) && vykcom_ReadVec2(value, velocity, "#vel"))
        vykcom_SetPlaceVelocity(call.content, velocity);
    if (text("#sound", value)) applySound(call, value);
    // A character's line is not scaled by the place's distance factor.
    if (text("#speech", value)) call.place->Speech(value.c_str(), 1.0f, call.character == nullptr);
    if (text("#opposer", value)) applyOpposer(call, value);
    // Must follow "#opposer", so that one call can set an opponent and turn toward it.
    if (text("#lookat", value)) applyLookAt(call, value);
    if (text("#particles", value)) applyParticles(call, value);
    if (text("#mat", value)) applyMaterial(call, value);
    // Only the key's presence matters. Steps that were given their own "tag" keep running, since
    // just the default tag is stopped.
    if (text("#stopaction", value)) vykcom_StopActionsByTag(call.content, vykcom_ActionProcTag);
    if (text("#unparent", value))
        call.place->ResetParent(static_cast<uint32_t>(vykcom_ApplyScopeFromText(value)));
    // An unreadable number is passed on as -1.
    if (text("#useproc", value)) call.place->CallUseProc(vykcom_IntOr(value, -1, "#useproc"));
    if (text("#doo", value)) vykcom_ApplyDooParam(call.character, value);
}

} // namespace

// Works in three stages: the "##" rows change the place, the "#" keys act on the result, and the
// music keys act on the scene. The event code and the second extra word are passed through for
// "#effect".
int32_t vykcom_CommonParamsHandler(uint32_t code, void* argument, vyk_ActivePlace* place,
                                   fw::ValueMap* params, intptr_t, intptr_t extra1, intptr_t, intptr_t)
{
    if (params == nullptr) return 1;
    // May be null: the place keys still run, and the music keys are skipped.
    vyk_Scene* scene = vykcom_SceneOfArgument(argument);
    if (place != nullptr && place->baseNode != nullptr) {
        // Rows may remake the character or the content, so both are read after them.
        applyRowKeys(place, *params);
        // Tested a second time because setting a row can change the base node.
        if (place->baseNode != nullptr) {
            const CallContext call{
                code, scene, place, *params, vykcom_PlaceContentNode(place), place->character, extra1};
            applyPlaceKeys(call);
        }
    }
    // Outside the place test, so a call without a place can still change the music.
    if (scene != nullptr) {
        if (const fw::Value* music = vykcom_FindParam(*params, "#music"))
            applyMusic(scene, music->asString(), false);
        // Read after "#music", so a call with both keys starts the lasting track first and the
        // temporary one second.
        if (const fw::Value* music = vykcom_FindParam(*params, "#musictemp"))
            applyMusic(scene, music->asString(), true);
    }
    // The answer does not depend on whether a key worked; failures found here are at most logged.
    return 1;
}
