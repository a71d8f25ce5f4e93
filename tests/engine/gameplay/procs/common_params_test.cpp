// The common "#" parameters through real proc calls on the procs fixture scene: the ":" proc,
// the fixed order of the keys, "##" rows with indexes, deferred "#show"/"#hide" (also when the
// place's slot changed hands), particles on the content node, material, body, position,
// opposer and look-at keys, the character lock of "#holdanim", the picked "#sound", the levin
// effect only under the radar code, "#anim" chains with their after-animation proc, "#music"
// only with a scene, and one physics proc per "#enable".
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/data/random.h"
#include "engine/core/nodes/vyk_node.h"
#include "engine/core/nodes/vyk_slot.h"
#include "engine/core/scene/param_tables.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/effects/vyk_particles.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/procs/common_params.h"
#include "engine/gameplay/procs/proc_helpers.h"
#include "engine/gameplay/procs/proc_registry.h"
#include "engine/gameplay/procs/procs_scene_support.h"
#include "framework/audio/audio_engine.h"
#include "framework/base/log_capture.h"
#include "framework/physics/physics_body.h"

namespace {

using fw::experimental::AudioEngine;
using vyktest::ProcsSceneTest;

// Sends "#" and "##" keys through real proc calls and checks what they change on places,
// characters, bodies, sound and music. Most tests pass a proc text and a place name to run();
// those that need a prepared map, a missing scene, another code or a list of found nodes call the
// handler or the proc by text directly. Calls that reach "paramprobe" are recorded, and the tests
// read them back through probeCalls(), labels() and callsLabelled(). Visibility and body changes
// are deferred, so frames must run between the call and the check.
class CommonParamsTest : public ProcsSceneTest
{
protected:
    void TearDown() override
    {
        // The audio engine is shared by the whole process, so a sound left playing would carry
        // over into the next test.
        AudioEngine::stopAll();
        ProcsSceneTest::TearDown();
    }
};

TEST_F(CommonParamsTest, ColonAppliesTheKeysAloneAndTheTableAnswersByEntry)
{
    EXPECT_EQ(run(":{#repos=40,60}", "door"), 1);
    EXPECT_EQ(placeNamed("door")->baseNode->getPosition(), fw::Vec2(40, 60));
    // Without a value the key does not mean zero: the door goes back to (100, 100).
    EXPECT_EQ(run(":{#repos}", "door"), 1);
    EXPECT_EQ(placeNamed("door")->baseNode->getPosition(), fw::Vec2(100, 100));

    struct Case
    {
        const char* text;
        int32_t result;
    };
    const Case cases[] = {
        {"noactive:{#repos=5}", 0}, {"onstepway:{}", 0}, {"_r1:{#repos=5}", 2}, {"changescene:{}", 2}};
    for (const Case& c : cases)
        EXPECT_EQ(run(c.text, "door"), c.result) << c.text;
    // A name without handler is not called, so its "#" keys do not act either.
    EXPECT_EQ(placeNamed("door")->baseNode->getPosition(), fw::Vec2(5, 5));

    // ":" comes first in the registry and "exit" is the 49th entry.
    const vyk_ActiveProcEntry* entry = vykcom_ActiveProcs().next;
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->name, ":");
    // 48 steps from the first entry land on the 49th. The null check ends the walk early on a
    // shorter list, and the assertion below then reports it.
    for (int i = 0; i < 48 && entry != nullptr; ++i)
        entry = entry->next;
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->name, "exit");
}

TEST_F(CommonParamsTest, RowKeysReachIndexedRowsWithoutRegardToCase)
{
    vyk_ActivePlace* door = placeNamed("door");
    run(":{##touchproc_2=paramprobe}", "door");
    EXPECT_NE(door->touchProcs[2].handler, nullptr);
    EXPECT_EQ(door->touchProcs[0].handler, nullptr);

    run(":{##ChPoseAnim_1_3=jump}", "hero");
    // The stored key has the row's own spelling, although the call may use another case for it.
    EXPECT_EQ(scene->GetAdjustMap()["703_ChPoseAnim_1_3"].asString(), "jump");

    // Past the row's limits, on the skipped diagonal, or no row at all: nothing is set.
    run(":{##touchproc_9=paramprobe}{##chposeanim_2_2=x}{##nosuchrow=1}", "hero");
    // count() adds nothing to the map, so it shows that no entry was made. The operator[] below
    // creates an empty value for a missing key, which also differs from "x".
    EXPECT_EQ(scene->GetAdjustMap().count("703_TouchProc_9"), 0u);
    EXPECT_NE(scene->GetAdjustMap()["703_ChPoseAnim_2_2"].asString(), "x");

    // "##" rows come before "#" keys: the use proc set by the row is the one "#useproc" calls.
    run(":{##useproc_4=paramprobe}{#useproc=4}", "door");
    // In the opposite order slot 4 would not yet hold the probe when "#useproc" asked for it, and
    // no call would be recorded.
    EXPECT_EQ(probeCalls().size(), 1u);
    EXPECT_EQ(probeCalls()[0].code, 155u);
}

TEST_F(CommonParamsTest, KeysApplyInTheTableOrderWhateverTheirOrderInTheCall)
{
    // "#hide" comes after "#show", so its deferred change is the one that stays.
    fw::Node* door = placeNamed("door")->baseNode;
    run(":{#hide}{#show}", "door");
    headless->frames(3);
    EXPECT_FALSE(door->isVisible());

    // "#animdef" comes after "#anim": its animation is the one played last.
    vyk_ActivePlace* lamp = placeNamed("lamp");
    run(":{#animdef=call}{#anim=wave}", "lamp");
    EXPECT_EQ(lamp->lastAnimation, "call");

    // Rows naming the same indexed row apply in sorted key order, so "_2" is set last.
    fw::ValueMap rows;
    // The four spellings are different map keys but name the same index 2. Sorted as text they run
    // 0002, 002, 02, 2.
    for (const char* key : {"##touchproc_2", "##touchproc_02", "##touchproc_0002", "##touchproc_002"})
        rows[key] = fw::Value(std::string("paramprobe:{label=") + (key + 12) + "}");
    vykcom_CommonParamsHandler(21, scene, placeNamed("door"), &rows, 0, 0, 0, 0);
    EXPECT_EQ(placeNamed("door")->touchProcs[2].params["label"].asString(), "2");
}

TEST_F(CommonParamsTest, HideActsOnTheThirdVisitOfTheBaseNode)
{
    fw::Node* door = placeNamed("door")->baseNode;
    run(":{#hide}", "door");
    EXPECT_TRUE(door->isVisible()) << "a proc reading visibility right after the call sees the old state";
    // Two visits pass without effect and the third one hides the node, which is why tests of
    // deferred keys run three frames before they look.
    headless->frames(2);
    EXPECT_TRUE(door->isVisible());
    headless->frames(1);
    EXPECT_FALSE(door->isVisible());
}

TEST_F(CommonParamsTest, ShowTargetsANamedPlaceAndDropsAnUnknownOne)
{
    fw::Node* lamp = placeNamed("lamp")->baseNode;
    fw::Node* door = placeNamed("door")->baseNode;
    // Both places start hidden, so a show that landed on the wrong one would be seen.
    lamp->setVisible(false);
    door->setVisible(false);
    {
        fw::LogCapture log;
        run(":{#show=ap=nowhere}", "door");
        EXPECT_EQ(log.count("Can't find ActivePlace nowhere (CommonParamsHandler-Show)"), 1u);
    }
    run(":{#show=ap=lamp,applyself}", "door");
    // These frames would also carry out a change left over from the first call, so the check on
    // the door covers both calls.
    headless->frames(3);
    EXPECT_TRUE(lamp->isVisible());
    EXPECT_FALSE(door->isVisible()) << "the unknown name changed no place";
}

TEST_F(CommonParamsTest, ADeferredHideLeavesASlotThatServesAnotherNodeAlone)
{
    vyk_ActivePlace* door = placeNamed("door");
    fw::Node* oldNode = door->baseNode;
    const int index = door->index;
    run(":{#hide}", "door");
    // The hide is still pending at this point; the slot has to change hands before the third
    // visit.
    vykcom_ClearActivePlaceSlot(index);
    fw::Node* newNode = vyk_Node::create();
    // The new node must be in the scene tree to be visited by the frames below.
    scene->GetWorldLayer()->addChild(newNode);
    bool created = false;
    // The new node has to get the same index, or the pending change would have no reused slot to
    // go wrong on.
    ASSERT_EQ(vykcom_AttachActivePlace(newNode, &created, index, 0, true), index);
    headless->frames(3);
    EXPECT_TRUE(oldNode->isVisible());
    EXPECT_TRUE(newNode->isVisible()) << "the change was for the node that left the slot";
}

TEST_F(CommonParamsTest, ParticlesFollowTheContentNodeWithTheListsKeys)
{
    for (const char* name : {"door", "hero"}) {
        vyk_ActivePlace* place = placeNamed(name);
        auto* content = dynamic_cast<vyk_Node*>(vykcom_PlaceContentNode(place));
        ASSERT_TRUE(content != nullptr && content->GetEnclosingSlot() != nullptr) << name;
        run(":{#particles=particles/sparks.plist@EmitterX=5;EmitterY=-2}", name);
        vyk_Particles* found = nullptr;
        // The particle system is a sibling of the content node, not its child, so the search goes
        // through the slot around both and picks the system that follows this content.
        for (fw::Node* child : content->GetEnclosingSlot()->getChildren())
            if (auto* system = dynamic_cast<vyk_Particles*>(child);
                system && system->GetFollowedNode() == content)
                found = system;
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->GetEmitterOffset(), fw::Vec2(5, -2)) << name;
        EXPECT_EQ(found->GetSlotNumber(), static_cast<uint32_t>(vyk_Node::SlotExtra)) << name;
        EXPECT_TRUE(found->isAutoRemoveOnFinish()) << name;
    }
    const std::size_t before = placeNamed("door")->baseNode->getParent()->getChildrenCount();
    // The call still answers 1 for a missing file; that nothing was made shows in the parent's
    // child count.
    EXPECT_EQ(run(":{#particles=particles/none.plist}", "door"), 1);
    EXPECT_EQ(placeNamed("door")->baseNode->getParent()->getChildrenCount(), before)
        << "a missing file makes nothing";
}

TEST_F(CommonParamsTest, PlaceKeysReachMaterialBodyPositionOpposerAndTurn)
{
    vyk_ActivePlace* lamp = placeNamed("lamp");
    vyk_ActivePlace* ball = placeNamed("ball");
    // A body that changes kind is made anew, so it is looked up each time.
    const auto body = [&] { return ball->baseNode->getPhysicsBody(); };
    ASSERT_NE(body(), nullptr);
    struct Case
    {
        const char* text;
        const char* place;
        std::function<bool()> holds;
    };
    // The cases build on each other, so their order matters. "{#mat}" empties the name set just
    // before it, and the ball is made dynamic again before "#vel" is tried on it.
    const Case cases[] = {
        {":{#mat=gold}", "lamp", [&] { return lamp->requestedMaterialName == "gold"; }},
        {":{#mat}", "lamp", [&] { return lamp->requestedMaterialName.empty(); }},
        {":{#phys=dynamic=0}", "ball", [&] { return !body()->isDynamic(); }},
        {":{#phys=applyall,dynamic}", "ball", [&] { return body()->isDynamic(); }},
        {":{#repos=7}", "lamp", [&] { return lamp->baseNode->getPosition() == fw::Vec2(7, 7); }},
        {":{#opposer=crate}", "hero",
         [&] { return placeNamed("hero")->opposer == placeNamed("crate")->baseNode; }},
        {":{#opposer=nowhere}", "hero",
         [&] {
             // The case before made the crate the opposer, so null here shows that an unknown name
             // clears the old opposer and the character's target with it.
             return placeNamed("hero")->opposer == nullptr &&
                    placeNamed("hero")->character->GetTarget() == nullptr;
         }},
        {":{#lookat=crate}{#lookattime=0.02}", "hero",
         [&] { return std::fabs(placeNamed("hero")->character->getRotation()) > 1.0f; }},
        {":{#vel=30,-4}", "ball", [&] { return body()->getVelocity().x > 0 && body()->getVelocity().y < 0; }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.text, c.place), 1) << c.text;
        headless->frames(3); // a body changes kind at the third visit of its node
        EXPECT_TRUE(c.holds()) << c.text;
    }
}

TEST_F(CommonParamsTest, HoldAnimMovesTheCharacterLockWord)
{
    vyk_Character* hero = placeNamed("hero")->character;
    ASSERT_NE(hero, nullptr);
    struct Case
    {
        const char* value;
        int before;
        int after;
    };
    // "+" raises the lock by one, "-" lowers it but not below 0, and "0" drops it from any depth,
    // here from 3. Other text such as "x" counts like "+", while an empty value changes nothing.
    const Case cases[] = {{"+", 0, 1}, {"-", 1, 0}, {"-", 0, 0}, {"0", 3, 0}, {"x", 2, 3}, {"", 2, 2}};
    for (const Case& c : cases) {
        // The lock is a counter that the last case may have left raised, so it is emptied first
        // and then brought to the starting depth.
        while (hero->GetLockWord() > 0)
            hero->LowerLock();
        for (int i = 0; i < c.before; ++i)
            hero->RaiseLock();
        fw::ValueMap params{{"#holdanim", fw::Value(c.value)}};
        vykcom_CommonParamsHandler(21, scene, placeNamed("hero"), &params, 0, 0, 0, 0);
        EXPECT_EQ(hero->GetLockWord(), c.after) << "'" << c.value << "' from " << c.before;
    }
}

TEST_F(CommonParamsTest, SoundPlaysTheAlternativeTheGeneratorPicks)
{
    vyk_ActivePlace* door = placeNamed("door");
    door->SetNodeSoundMode(0); // heard wherever it is
    bool sawEach[2] = {false, false};
    for (unsigned seed = 1; seed <= 12; ++seed) {
        // Seeding twice with the same number makes the proc repeat the draw predicted here. This
        // holds as long as the pick is the proc's first draw after the seed.
        vykutils_RandomSeed(seed);
        const int expected = vykcom_RandomInt(0, 1);
        vykutils_RandomSeed(seed);
        AudioEngine::stopAll();
        // The id of the previous round is dropped, so a valid id afterwards must come from this
        // call.
        door->soundId = AudioEngine::INVALID_AUDIO_ID;
        run(":{#sound=click.mp3|missing.wav}{#volume=0.5}", "door");
        const bool played = door->soundId != AudioEngine::INVALID_AUDIO_ID;
        // Pick 0 is the file that exists and pick 1 the missing one, which leaves the id invalid.
        EXPECT_EQ(played, expected == 0) << "seed " << seed;
        sawEach[expected] = true;
    }
    // Without this check, twelve seeds that gave the same pick would pass and leave the other
    // alternative untested.
    EXPECT_TRUE(sawEach[0] && sawEach[1]);
}

TEST_F(CommonParamsTest, LevinHurtsARadarFindOnlyUnderTheRadarCode)
{
    vyk_ActivePlace* crate = placeNamed("crate");
    std::vector<fw::Node*> found{crate->baseNode};
    const float before = crate->durability;
    fw::ValueMap params{{"#effect", fw::Value("levin@damage=-5;shake")}};
    // The list of found nodes travels as an address in an extra word. It is passed here too, so
    // the code 21 is the one thing that differs from the call that does hurt.
    vykcom_CommonParamsHandler(21, scene, placeNamed("door"), &params, 0, reinterpret_cast<intptr_t>(&found),
                               0, 0);
    EXPECT_FLOAT_EQ(crate->durability, before);
    EXPECT_EQ(crate->baseNode->getNumberOfRunningActions(), 0u);

    vykcom_CommonParamsHandler(146, scene, placeNamed("door"), &params, 0, reinterpret_cast<intptr_t>(&found),
                               0, 0);
    // The damage is added with its sign, so -5 takes 5 off the durability.
    EXPECT_FLOAT_EQ(crate->durability, before - 5.0f);
    EXPECT_EQ(crate->baseNode->getNumberOfRunningActions(), 1u) << "the shake runs as one sequence";

    fw::ValueMap other{{"#effect", fw::Value("spark@damage=-5")}};
    // Right code and right list, but another effect name: the durability stays where the levin
    // left it.
    vykcom_CommonParamsHandler(146, scene, placeNamed("door"), &other, 0, reinterpret_cast<intptr_t>(&found),
                               0, 0);
    EXPECT_FLOAT_EQ(crate->durability, before - 5.0f);
}

// A levin damage that is no number must not reach the life: a NaN health counted as dead
// but never fell to 0, so the death procs never ran.
TEST_F(CommonParamsTest, LevinDamageThatIsNoNumberLeavesTheLifeAsItWas)
{
    vyk_ActivePlace* hero = placeNamed("hero");
    ASSERT_NE(hero->character, nullptr);
    const vyk_CharacterLife& life = hero->character->Life();
    // The two numbers are the count and the health: count 0 and health 30, as the checks below
    // read them.
    vykcom_SetActivePlaceParamByName(hero->baseNode, "LifeHealth", "0,30");
    vykcom_SetActivePlaceParamByName(hero->baseNode, "LifeDiedProc_0", "paramprobe:{label=died}");
    // For a place with a character the list holds the character itself, not the base node as with
    // the crate.
    std::vector<fw::Node*> found{hero->character};
    const auto strike = [&](const std::string& damage) {
        const std::string text = ":{#effect=levin@damage=" + damage + "}";
        vykcom_CallProcByText(146, text.c_str(), scene, placeNamed("door"), 0,
                              reinterpret_cast<intptr_t>(&found), 0, 0, 0, 0);
    };
    fw::LogCapture log;
    // -1e39 is a proper number but lies beyond the float range of about 3.4e38, so it is refused
    // like the infinities.
    for (const char* damage : {"nan", "-inf", "inf", "-1e39"}) {
        strike(damage);
        EXPECT_EQ(life.health, 30.0f) << damage;
        EXPECT_EQ(life.count, 0) << damage;
    }
    EXPECT_EQ(log.count("#effect damage refused"), 4u);
    EXPECT_TRUE(callsLabelled("died").empty());

    strike("-12.5");
    EXPECT_EQ(life.health, 17.5f);
    strike("-20");
    // 17.5 - 20 would be -2.5; the health is held at 0, and reaching it calls the died proc once.
    EXPECT_EQ(life.health, 0.0f);
    EXPECT_EQ(callsLabelled("died").size(), 1u) << "the death procs run when the health reaches 0";
}

TEST_F(CommonParamsTest, AnimChainQueuesTheRestAndCallsTheAfterAnimProc)
{
    vyk_ActivePlace* lamp = placeNamed("lamp");
    run(":{#anim=wave&call&walk}{afteranimproc=paramprobe}{afteranimprocparam0=label=after}", "lamp");
    EXPECT_EQ(lamp->lastAnimation, "wave");
    // The loop ends at the first recorded call. The limit of 240 frames lets the test fail instead
    // of hanging when the proc is not called.
    for (int frame = 0; frame < 240 && probeCalls().empty(); ++frame)
        headless->frame();
    ASSERT_EQ(probeCalls().size(), 1u);
    EXPECT_EQ(probeCalls()[0].code, static_cast<uint32_t>(vykEvent_AfterAnim));
    EXPECT_EQ(probeCalls()[0].label, "after");
    EXPECT_GT(probeCalls()[0].time, 0.85) << "the proc runs after wave and call played one after the other";

    fw::LogCapture log;
    run(":{#anim=wave}{afteranimproc=nosuchproc}", "lamp");
    // No frame has run since the call, so the unknown name is reported at once and not when the
    // animation ends.
    EXPECT_EQ(log.count("Can't find ActiveProc nosuchproc (CommonParamsHandler-AfterAnim)"), 1u);
}

TEST_F(CommonParamsTest, MusicNeedsTheSceneArgument)
{
    fw::ValueMap params{{"#music", fw::Value("music_main.mp3")}};
    // The same map is used for both calls, so the missing scene alone keeps the music from being
    // set.
    vykcom_CommonParamsHandler(21, nullptr, placeNamed("door"), &params, 0, 0, 0, 0);
    EXPECT_EQ(scene->GetMainMusicFile(), "");
    vykcom_CommonParamsHandler(21, scene, placeNamed("door"), &params, 0, 0, 0, 0);
    EXPECT_EQ(scene->GetMainMusicFile(), "music_main.mp3");
    // The key without a value empties the main music file.
    run(":{#music}", "door");
    EXPECT_EQ(scene->GetMainMusicFile(), "");
    run(":{#musictemp=music_alarm.mp3,2}", "door");
    EXPECT_EQ(scene->GetTemporaryMusicFile(), "music_alarm.mp3");
}

TEST_F(CommonParamsTest, EnableAndDisableRunThePhysicsProcOnce)
{
    for (const char* place : {"crate", "hero"}) {
        // The record is emptied for each place, so the labels compared below belong to this place
        // alone.
        probeCalls().clear();
        run(":{#disable=Physic}", place);
        run(":{#enable=Physic,AP}", place);
        const std::string name(place);
        // For the crate this is "crateoff" and then "crateon". The second word "AP" in the enable
        // list must not bring a further proc call.
        EXPECT_EQ(labels(), (std::vector<std::string>{name + "off", name + "on"})) << place;
    }
}

} // namespace
