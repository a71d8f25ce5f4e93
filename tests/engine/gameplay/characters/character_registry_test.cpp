// The character registry after a real scene load, character creation through "createchar"
// and removal, and what places and touch dispatch find through characters.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/app/option_string_settings.h"
#include "engine/core/nodes/node_types.h"
#include "engine/core/scene/param_tables.h"
#include "engine/gameplay/characters/character_support.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/places/touch_dispatch.h"
#include "engine/proc_slot.h"
#include "framework/base/ref.h"
#include "framework/physics/physics_body.h"

namespace {

using vyktest::CharacterSceneTest;

// Checks how characters are numbered, found, created and taken away, starting from the loaded
// characters scene. Setting a place's Character parameter goes through the "createchar" proc,
// which fills the place's slot; removal empties that slot and lets the references to the character
// go. Other tests start from the place or from a node with an owner id and follow it to the
// character. Because characters are reference counted, several tests run a frame before they count
// or look again, so that the pool has drained.
TEST_F(CharacterSceneTest, RebuildNumbersCharactersAndPicksTheFirstGG)
{
    // Slots in index order: plain, herob, foe, heroa, crate.
    ASSERT_EQ(vykcom_GetCharacterCount(), 3);
    // Numbers start at 1 and skip places without a character: herob is 1, foe 2 and heroa 3. Both
    // 0 and 4 lie outside and give null, while -1 stands for the current character.
    EXPECT_EQ(vykcom_GetCharacterByNumber(1), characterOf("herob"));
    EXPECT_EQ(vykcom_GetCharacterByNumber(3), hero);
    EXPECT_EQ(vykcom_GetCharacterByNumber(4), nullptr);
    EXPECT_EQ(vykcom_GetCharacterByNumber(0), nullptr);
    // "hero1" comes before "hero2": heroa is current and the only one activated.
    EXPECT_EQ(vykcom_GetCurrentCharacter(), hero);
    EXPECT_EQ(vykcom_GetCharacterByNumber(-1), hero);
    // This index starts at 0 and follows the hero names instead of the slots, so heroa comes
    // before herob. The foe isn't in it, which leaves index 2 empty although three characters
    // exist.
    EXPECT_EQ(vykcom_GetCharacterAt(0), hero);
    EXPECT_EQ(vykcom_GetCharacterAt(1), characterOf("herob"));
    EXPECT_EQ(vykcom_GetCharacterAt(2), nullptr);
    EXPECT_EQ(vykcom_GetTeamCharacters("blue").size(), 2u);
    EXPECT_EQ(vykcom_GetTeamCharacters("red").size(), 1u);

    EXPECT_EQ(vykutils_GetNodeType(hero), vyk_NodeType::PlayerCharacter);
    EXPECT_EQ(vykutils_GetNodeType(characterOf("herob")), vyk_NodeType::Character);
    EXPECT_EQ(vykcom_GetActivePlaceIndex(hero, vyk_NodeType::ActivePlace | vyk_NodeType::Character),
              heroPlace->index);
    // The mask decides what may lead to a place: without the Character bit the same node gives -1.
    EXPECT_EQ(vykcom_GetActivePlaceIndex(hero, vyk_NodeType::ActivePlace), -1);

    // The Opposer row gave foe its target and opposer node; OpposerTeam its teams.
    vyk_Character* foe = characterOf("foe");
    EXPECT_EQ(foe->GetTarget(), hero);
    EXPECT_EQ(placeNamed("foe")->opposer, hero);
    EXPECT_EQ(foe->GetOpposerTeams(), std::vector<std::string>{"blue"});

    // A character sits beside its place's base node and carries the place's name.
    EXPECT_EQ(hero->getParent(), heroPlace->baseNode->getParent());
    EXPECT_EQ(hero->getName(), "heroa");
}

TEST_F(CharacterSceneTest, ReplaceGGMovesNamesAndCheckGGCanVeto)
{
    vyk_Character* herob = characterOf("herob");
    // The name moves and isn't shared: herob takes "hero1", and its old "hero2" then finds nobody.
    vykcom_ReplaceGG(herob, "hero1");
    EXPECT_EQ(vykcom_FindGGCharacter("hero1"), herob);
    EXPECT_EQ(vykcom_FindGGCharacter("hero2"), nullptr);
    // The old holder was current and stops being so.
    EXPECT_EQ(vykcom_GetCurrentCharacter(), nullptr);

    // Answers 0 to the check alone and 1 to other codes, so the refusal can come from nothing
    // else.
    vyktest::ProcHook veto("checkggchar",
                           [](uint32_t code, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t, intptr_t,
                              intptr_t,
                              intptr_t) -> int32_t { return code == vykEvent_CheckGGChar ? 0 : 1; });
    vykcom_ReplaceGG(hero, "hero9");
    EXPECT_EQ(vykcom_FindGGCharacter("hero9"), nullptr);
    EXPECT_EQ(vykcom_FindGGCharacter("hero1"), herob);
}

// Refuses creation: an answer of 0 leaves the place without a character.
int32_t createNothing(uint32_t, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t, intptr_t, intptr_t,
                      intptr_t)
{
    return 0;
}
// Claims success without filling the slot. The place is still expected to end up with a character,
// so the caller has to supply one itself.
int32_t createLeavingSlotEmpty(uint32_t, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t, intptr_t, intptr_t,
                               intptr_t)
{
    return 1;
}

TEST_F(CharacterSceneTest, CreateCharCasesAndRemovalCycles)
{
    vyk_ActivePlace* crate = placeNamed("crate");
    const struct
    {
        const char* name;
        vyk_ProcHandler handler;
        bool made;
    } cases[] = {
        {"built-in proc", vykcom_ProcCreateChar, true},
        {"no handler", nullptr, false},
        {"answers 0", createNothing, false},
        {"answers 1 with an empty slot", createLeavingSlotEmpty, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Made anew in each pass, so one case's handler doesn't reach the next.
        vyktest::ProcHook hook("createchar", test.handler);
        vykcom_SetActivePlaceParamByName(crate->baseNode, "Character", "true");
        EXPECT_EQ(crate->character != nullptr, test.made);
        // Also run where nothing was made: removing from an empty slot has to leave it null.
        vykcom_SetActivePlaceParamByName(crate->baseNode, "Character", "false");
        EXPECT_EQ(crate->character, nullptr);
    }

    // A place whose base node hangs nowhere gets no character, and its slot keeps no pointer
    // to the one the proc made (the pool frees it).
    fw::Node* base = crate->baseNode;
    fw::Node* parent = base->getParent();
    // The parent's hold goes with removeFromParent, so the test keeps the base node alive itself
    // until it is back in the scene.
    base->retain();
    base->removeFromParent();
    vykcom_CreateCharacter(crate, vykcom_GetCurrentScene(), &crate->character);
    EXPECT_EQ(crate->character, nullptr);
    // Drains the pool while the place is still detached, so that a pointer left in the slot would
    // by now point to freed memory.
    headless->frame();
    parent->addChild(base);
    base->release();

    // Made and removed 100 times: nothing stays alive.
    headless->frame();
    // Taken after a frame, so objects still waiting in the pool don't raise the starting count.
    const std::size_t before = fw::Ref::getLiveObjectCount();
    for (int cycle = 0; cycle < 100; ++cycle) {
        vykcom_SetActivePlaceParamByName(crate->baseNode, "Character", "true");
        vykcom_SetActivePlaceParamByName(crate->baseNode, "Character", "false");
        // Lets the removed character be freed before the next one is made.
        headless->frame();
    }
    EXPECT_EQ(fw::Ref::getLiveObjectCount(), before);
}

TEST_F(CharacterSceneTest, ReleasingThePlaceRemovesItsCharacter)
{
    // Kept beforehand, because hero may not be used once its place is released.
    fw::Node* parent = hero->getParent();
    const std::size_t children = parent->getChildrenCount();
    vykcom_ReleaseActivePlace(heroPlace->index);
    // At least two children must go, the base node and the character beside it: from 10 the count
    // has to fall to 8 or less.
    EXPECT_LT(parent->getChildrenCount(), children - 1);
    EXPECT_EQ(vykcom_GetCurrentCharacter(), nullptr);
    EXPECT_EQ(vykcom_GetCharacterCount(), 2);
    headless->frame();
    // foe's target went with the character.
    EXPECT_EQ(characterOf("foe")->GetTarget(), nullptr);
}

TEST_F(CharacterSceneTest, TouchFriendTestUsesTheCurrentCharacter)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    scene->SetPlaceTouchLock(false);
    vyk_ActivePlace* gate = placeNamed("gate");
    const fw::Vec2 point = vyk_ActivePlace::GetWorldPos(gate);
    // With the friend bonus in place heroa passes, so the pass proc runs first and then the gate's
    // own. Once the bonus is 0 the fail proc runs in place of both.
    vykcom_DispatchTouch(scene, point, point, 255, true);
    EXPECT_EQ(events(), (std::vector<std::string>{"pass@gate", "gate@gate"}));

    // Without the friend bonus heroa's level 1 is below the gate's 3.
    probeCalls().clear();
    vykcom_SetActivePlaceParamByName(heroPlace->baseNode, "TestFrendAdd", "0");
    vykcom_DispatchTouch(scene, point, point, 255, true);
    EXPECT_EQ(events(), (std::vector<std::string>{"fail@gate"}));
}

TEST_F(CharacterSceneTest, OwnerLifeReachesTheCharacterOrTheDurability)
{
    hero->SetLife(1, 50.0f, 0.0f, true);
    vyk_Node* onHero = vyk_Node::create();
    // The node knows its owner just by the place's index. The life change goes to the character
    // found there, 50 - 20 = 30.
    onHero->SetOwnerId(heroPlace->index);
    onHero->AddOwnerLife(-20.0f);
    EXPECT_FLOAT_EQ(hero->Life().health, 30.0f);

    vyk_ActivePlace* crate = placeNamed("crate");
    vyk_Node* onCrate = vyk_Node::create();
    onCrate->SetOwnerId(crate->index);
    // The crate has no character, so the same call wears the place instead and leaves its
    // durability at 45.
    onCrate->AddOwnerLife(-5.0f);
    EXPECT_FLOAT_EQ(crate->durability, 45.0f);
}

TEST_F(CharacterSceneTest, PlayersCharactersRespawnAndOthersStandDown)
{
    vyk_Character* herob = characterOf("herob");
    vyk_Character* foe = characterOf("foe");
    // Standing down touches the other player's character: herob is inactive and hidden and its
    // place disabled, while the current hero and the foe stay active.
    vykcom_DeactivateOtherCharacters();
    EXPECT_FALSE(herob->IsActive());
    EXPECT_FALSE(herob->isVisible());
    EXPECT_TRUE(placeNamed("herob")->IsDisabled());
    EXPECT_TRUE(hero->IsActive());
    EXPECT_TRUE(foe->IsActive());

    // Respawn: the place enabled again, the character put back and its life read from the
    // place's LifeHealth value.
    hero->SetLife(0, 0.0f, 0.0f, true);
    heroPlace->flags |= vyk_ActivePlace::FlagDisabled;
    const fw::Vec2 spot(321.0f, 45.0f);
    vykcom_ApplyToCurrentCharacter(&spot);
    EXPECT_FALSE(heroPlace->IsDisabled());
    EXPECT_EQ(hero->getPosition(), spot);
    EXPECT_EQ(hero->Life().count, 1);
    EXPECT_FLOAT_EQ(hero->Life().health, 10.0f);
}

TEST_F(CharacterSceneTest, WeaponAndBulletNodesLeadToTheirOwnerPlace)
{
    const struct
    {
        vyk_NodeUserData* tag;
        uint32_t kind;
    } kinds[] = {{vyk_WeaponUserData::SharedTag(), vyk_NodeType::Weapon},
                 {vyk_BulletUserData::SharedTag(), vyk_NodeType::Bullet}};
    for (const auto& kind : kinds) {
        vyk_Node* node = vyk_Node::create();
        // The shared tag tells what kind of node this is and the owner id tells whose it is; the
        // lookup needs both. A mask without the node's own kind gives -1 even though the owner is
        // set.
        node->setUserData(kind.tag);
        node->SetOwnerId(heroPlace->index);
        EXPECT_EQ(vykcom_GetActivePlaceIndex(node, kind.kind), heroPlace->index);
        EXPECT_EQ(vykcom_GetActivePlaceIndex(node, vyk_NodeType::ActivePlace | vyk_NodeType::Character), -1);
    }
}

TEST_F(CharacterSceneTest, OnePhysicsSwitchCallsItsProcOnce)
{
    heroPlace->physicsEnabledProc = vyktest::ProcSlotFromText("paramprobe:{label=physics on}");
    heroPlace->physicsDisabledProc = vyktest::ProcSlotFromText("paramprobe:{label=physics off}");
    const struct
    {
        const char* name;
        bool placeBody;
        bool characterBody;
    } cases[] = {{"place body", true, false}, {"character body", false, true}, {"both", true, true}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // A null body removes the one the previous case left, so each case has exactly the bodies
        // its row names.
        heroPlace->baseNode->setPhysicsBody(test.placeBody ? fw::PhysicsBody::createBox(fw::Size(10, 10))
                                                           : nullptr);
        hero->setPhysicsBody(test.characterBody ? fw::PhysicsBody::createBox(fw::Size(10, 10)) : nullptr);
        // Cleared after the bodies are set, so what is recorded comes from the two switches below.
        // With both bodies present there is still one call for each switch.
        probeCalls().clear();
        hero->SetState(false, vyk_Character::StatePhysics);
        hero->SetState(true, vyk_Character::StatePhysics);
        EXPECT_EQ(events(), (std::vector<std::string>{"physics off@heroa", "physics on@heroa"}));
        if (test.characterBody) {
            EXPECT_TRUE(hero->getPhysicsBody()->isEnabled());
        }
    }
}

TEST_F(CharacterSceneTest, AClearedSlotLeavesItsCharacterWithoutPlace)
{
    vyk_Character* herob = characterOf("herob");
    // Keeps herob readable through the test, whatever hold the cleared slot had on it; the release
    // at the end matches this.
    herob->retain();
    vykcom_ClearActivePlaceSlot(placeNamed("herob")->index);
    EXPECT_EQ(herob->GetPlace(), nullptr);
    // Both calls must cope with a null place. The animation's name is recorded on the character
    // even so.
    herob->SetLife(0, -5.0f, -10.0f, false);
    herob->PlayAnim("walk", vyk_Character::AnimAll, 0, 1.0f, nullptr, false, false, false, false, false);
    EXPECT_EQ(herob->GetLastAnimation(), "walk");
    herob->release();
}

} // namespace
