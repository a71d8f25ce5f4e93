// The game's Active Procs through the sample levels: pickups and exits reached by the hero's
// contacts, the loads they queue, and the buttons of the start scene and the levels.
#include "game/app/game_procs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/app/application_state.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "engine/gameplay/procs/way_procs.h"
#include "framework/base/log_capture.h"
#include "framework/base/ref_ptr.h"
#include "framework/ui/text_bmfont.h"
#include "game/app/deferred_loads.h"
#include "game/game_scene_fixture.h"
#include "game/state/level_table.h"
#include "game/ui/chest_creation.h"
#include "game/ui/hud_refresh.h"
#include "game/ui/money_counting.h"

namespace {

using gametest::GameSceneTest;

// Plays the game's procs in running levels: contacts and direct calls trigger a proc, and the
// tests then read the money, the pickups' state, the message boxes and the scene that is current.
// A proc that changes the scene only queues the load, so a test must run frames before it looks
// for the new scene. SetUp leaves every test in A1 with its hero, and a test that loads another
// level must replace these pointers before it makes contacts there.
class GameProcsTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        // The base fixture has to be set up before a level can be loaded. A failed assertion in
        // SetUp keeps the test body from running, so the tests can use scene and hero without
        // checking them again.
        GameSceneTest::SetUp();
        scene = load("A1");
        ASSERT_NE(scene, nullptr);
        hero = vykcom_GetCharacterAt(-1);
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(hero->GetPlace(), nullptr);
        // The scene's start runs at the first poll.
        headless->frame();
    }

    // A contact of other's character (or place) with place, as the scene's contact dispatch
    // hands it on: phase 1 begins, -1 ends.
    void contact(vyk_ActivePlace* place, vyk_ActivePlace* other, int phase)
    {
        const vyk_PlaceContact none{nullptr, nullptr, nullptr};
        // A place with a character is represented by that character, and any other place by its
        // base node. The proc uses this to tell who touched it.
        fw::Node* otherNode = other->character ? static_cast<fw::Node*>(other->character) : other->baseNode;
        place->OnCollision(scene, phase, fw::Vec2::ZERO, none, other->index, otherNode, true, phase == 1);
    }

    // Calls the place's collision proc with another event code and extra words.
    int32_t callAs(vyk_ActivePlace* place, uint32_t code, intptr_t extra0, intptr_t extra1)
    {
        // Goes straight to the handler with the place's own parameters, which gives the test the
        // proc's return value; contact returns nothing. The four remaining extra words are zero.
        return vykcom_CallProcFunction(code, place->collisionProc.handler, scene, place, &place->collisionProc.params,
                                       extra0, extra1, 0, 0, 0, 0);
    }

    // Gives up after 120 frames of 1/30 s, about 4 s of game time, so a load that never comes
    // fails the caller's next check instead of looping for ever.
    void runUntilSceneChanges()
    {
        vyk_Scene* running = vykcom_GetCurrentScene();
        for (int frame = 0; frame < 120 && vykcom_GetCurrentScene() == running; ++frame)
            headless->frame(1.0f / 30.0f);
    }

    // Both belong to the level loaded last and are not refreshed when a proc changes the scene.
    vyk_Scene* scene = nullptr;
    vyk_Character* hero = nullptr;
};

// Three calls that must give nothing come first: a contact by another character's place, a touch
// without a character, and an event the proc finds no actor in. Only then does the hero touch the
// coin.
TEST_F(GameProcsTest, APickupGivesOnlyToTheCurrentCharacterAndThenDisablesItself)
{
    vyk_ActivePlace* coin = placeNamed("coin1");
    vyk_ActivePlace* sentry = placeNamed("sentry");
    ASSERT_NE(coin, nullptr);
    ASSERT_NE(sentry, nullptr);
    g_Money = 0;
    fw::LogCapture log;
    contact(coin, sentry, 1);
    EXPECT_EQ(callAs(coin, 21, 0, reinterpret_cast<intptr_t>(&coin->baseNode->getPosition())), 0)
        << "a touch without a character, whose point is no place";
    EXPECT_EQ(callAs(coin, 0x50001, reinterpret_cast<intptr_t>(hero->GetPlace()), 0), 0);
    // The log shows the event code in decimal: 0x50001 is 327681.
    EXPECT_TRUE(log.contains("getartefact called with event 327681 has no actor"));
    EXPECT_EQ(g_Money, 0);
    EXPECT_FALSE(coin->IsDisabled());

    // The refused calls left the coin enabled, so this contact can still give its 15.
    contact(coin, hero->GetPlace(), 1);
    EXPECT_EQ(g_Money, 15);
    EXPECT_TRUE(coin->IsDisabled());
    // The display counts the 15 up over a second.
    fw::ui::TextBMFont* label = GetMoneyLabel();
    ASSERT_NE(label, nullptr);
    std::vector<std::string> shown;
    for (int frame = 0; frame < 5; ++frame) {
        headless->frame(0.25f);
        shown.push_back(label->getString());
    }
    // Each frame adds a quarter of 15 and the fraction is cut off: 3.75, 7.5, 11.25, then 15. The
    // fifth frame shows that the count stops there.
    EXPECT_EQ(shown, (std::vector<std::string>{"0003$", "0007$", "0011$", "0015$", "0015$"}));
    EXPECT_FALSE(coin->baseNode->isVisible()) << "the sample pickup hides itself";
}

TEST_F(GameProcsTest, SeveralGiftsAreGivenInOrderAndARefusedGiftKeepsThePickup)
{
    vyk_ActivePlace* pickup = placeNamed("bombs");
    ASSERT_NE(pickup, nullptr);
    // The parameters are replaced on the live place, so one pickup carries four kinds of gift. The
    // proc reads them at the contact.
    pickup->collisionProc.params = fw::ValueMap{{"money", fw::Value(5)}, {"bomb", fw::Value(2)},
                                                {"life", fw::Value(1)}, {"weapon", fw::Value("bomb5")}};
    const int lives = hero->Life().count;
    g_Money = 1;
    contact(pickup, hero->GetPlace(), 1);
    // 1 + 5 from the money gift; the bomb gift accounts for the count of 2.
    EXPECT_EQ(g_Money, 6);
    EXPECT_EQ(g_GameStateShell->GetArtefactRecord().count, 2);
    EXPECT_EQ(hero->Life().count, lives + 1);
    EXPECT_TRUE(pickup->IsDisabled());

    // Health that a hero at full health cannot take is refused, and the pickup stays.
    vyk_ActivePlace* other = placeNamed("coin2");
    ASSERT_NE(other, nullptr);
    other->collisionProc.params = fw::ValueMap{{"health", fw::Value(25)}};
    // Full health is what makes the gift of 25 impossible to take.
    hero->Life().health = hero->Life().capacity;
    contact(other, hero->GetPlace(), 1);
    EXPECT_FALSE(other->IsDisabled());

    // A kind that needs a chest, with the display's chests gone, is a kind without a counter:
    // it changes nothing, succeeds, and the pickup is taken.
    ForgetDisplayChests();
    other->collisionProc.params = fw::ValueMap{{"weapon", fw::Value("bomb5")}};
    contact(other, hero->GetPlace(), 1);
    EXPECT_TRUE(other->IsDisabled());
}

// The exit costs 20. With 19 the hero is turned away and keeps the money; with 30 he pays once and
// 10 remain, however often the contact is repeated.
TEST_F(GameProcsTest, AnExitRefusesTooLittleMoneyAndChargesOncePerVisit)
{
    vyk_ActivePlace* exit = placeNamed("exit");
    ASSERT_NE(exit, nullptr);
    g_Money = 19;
    contact(exit, hero->GetPlace(), 1);
    EXPECT_EQ(g_Money, 19);
    EXPECT_FALSE(vykcom_HasPollCallback()) << "a refusal sets nothing";
    // The money label swells to 1.5 and back in 0.4 s (from the frame after the refusal); a
    // refusal while it swells adds none.
    fw::ui::TextBMFont* label = GetMoneyLabel();
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->getActionByTag(kNotEnoughMoneyTag), nullptr);
    // The first frame only starts the action, so three frames of 0.1 s reach 0.2 s, the peak of
    // the swelling.
    headless->frames(3, 0.1f);
    EXPECT_NEAR(label->getScale(), 1.5f, 0.001f);
    // Leaving and touching again makes a second refusal in the middle of the swelling. If it had
    // added an action, the label would not be back at 1.0 two frames later with no action left
    // under the tag.
    contact(exit, hero->GetPlace(), -1);
    contact(exit, hero->GetPlace(), 1);
    headless->frames(2, 0.1f);
    EXPECT_NEAR(label->getScale(), 1.0f, 0.001f);
    headless->frame(0.1f);
    EXPECT_EQ(label->getActionByTag(kNotEnoughMoneyTag), nullptr);
    contact(exit, hero->GetPlace(), -1);

    g_Money = 30;
    // 132 is 0x84, the event code of a collision. The direct call is used because the return value
    // matters: 1 when the exit is paid, 2 when it had been paid already.
    EXPECT_EQ(callAs(exit, 132, reinterpret_cast<intptr_t>(exit), reinterpret_cast<intptr_t>(hero->GetPlace())), 1);
    EXPECT_EQ(g_Money, 10);
    // The contact's end and a second contact call the proc again: nothing more is paid.
    EXPECT_EQ(callAs(exit, 132, reinterpret_cast<intptr_t>(exit), reinterpret_cast<intptr_t>(hero->GetPlace())), 2);
    contact(exit, hero->GetPlace(), -1);
    contact(exit, hero->GetPlace(), 1);
    EXPECT_EQ(g_Money, 10);
    // The next level is opened at the payment, before the walk ends and before A2 is loaded.
    EXPECT_TRUE(g_GameStateShell->IsLevelOpened("A2", -1));

    // The hero walks into the door for a second and a half, then A2 is loaded.
    runUntilSceneChanges();
    ASSERT_NE(vykcom_GetCurrentScene(), nullptr);
    EXPECT_EQ(vykcom_GetCurrentScene()->GetSceneName(), "A2");
    // The keys carry the level's place in the table, so 0_money is what was stored for A1.
    EXPECT_EQ(g_Money, g_GameStateShell->GetStateMap()["0_money"].asInt()) << "A2 takes what A1 was left with";
}

// Once the money is taken the load must follow, even if the walk is disturbed. Otherwise the hero
// would have paid and still be standing in A1.
TEST_F(GameProcsTest, APaidExitIsLeftWhateverHappensToTheWalkIntoIt)
{
    // What may meet the hero while it walks into the door: a touch walk to another place, or
    // the end of every action it runs.
    const struct
    {
        const char* name;
        std::function<void(vyk_Character*)> meet;
        // Stopping every action also ends the walk, so the final scale is checked only where the
        // walk can finish.
        bool walkRunsOut;
    } cases[] = {
        {"touch walk",
         [](vyk_Character* walker) {
             // Event 21 is the touch on a place, with the character that is to walk there as its
             // first extra word.
             EXPECT_EQ(vykcom_ProcPlace(21, vykcom_GetCurrentScene(), placeNamed("coin1"), nullptr,
                                        reinterpret_cast<intptr_t>(walker), 0, 0, 0),
                       0);
         },
         true},
        {"actions stopped", [](vyk_Character* walker) { walker->StopAll(); }, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // The case before ended in A2, so each one starts from a fresh A1.
        scene = load("A1");
        ASSERT_NE(scene, nullptr);
        headless->frame();
        // Holds a reference because the scale is read after A1 has been replaced by A2; a plain
        // pointer could be dangling by then.
        const fw::RefPtr<vyk_Character> walker(vykcom_GetCharacterAt(-1));
        ASSERT_TRUE(walker);
        vyk_ActivePlace* exit = placeNamed("exit");
        ASSERT_NE(exit, nullptr);
        // Exactly the price, so the payment leaves 0; having just enough is enough.
        g_Money = 20;
        contact(exit, walker->GetPlace(), 1);
        ASSERT_EQ(g_Money, 0);
        // Lets the walk get under way, so that the disturbance meets it in the middle.
        headless->frames(3);
        each.meet(walker.get());
        runUntilSceneChanges();
        ASSERT_NE(vykcom_GetCurrentScene(), nullptr);
        EXPECT_EQ(vykcom_GetCurrentScene()->GetSceneName(), "A2");
        if (each.walkRunsOut) {
            EXPECT_FLOAT_EQ(walker->getScale(), 0.0f) << "the hero walked into the door to its end";
        }
    }
}

TEST_F(GameProcsTest, TheLastShippedLevelPaysAndLeadsBackToTheStartScene)
{
    // The members still point into A1 and contact passes scene on, so both are set again for A3.
    scene = load("A3");
    ASSERT_NE(scene, nullptr);
    headless->frame();
    hero = vykcom_GetCharacterAt(-1);
    ASSERT_NE(hero, nullptr);
    vyk_ActivePlace* exit = placeNamed("exit");
    ASSERT_NE(exit, nullptr);
    g_Money = 25;
    contact(exit, hero->GetPlace(), 1);
    // 25 - 20 leaves 5, and the last check expects the same amount under A3's own key, whose
    // prefix is 2.
    EXPECT_EQ(g_Money, 5);
    runUntilSceneChanges();
    ASSERT_NE(vykcom_GetCurrentScene(), nullptr);
    EXPECT_EQ(vykcom_GetCurrentScene()->GetSceneName(), "start");
    EXPECT_EQ(g_GameStateShell->GetStateMap()["2_opened"].asBool(), true);
    EXPECT_EQ(g_GameStateShell->GetStateMap()["2_money"].asInt(), g_Money);
}

TEST_F(GameProcsTest, DeferredLoadsReplaceEachOtherAndReportFailures)
{
    fw::ValueMap toA2{{"scene", fw::Value("A2")}};
    fw::ValueMap toStart{{"scene", fw::Value("start")}};
    // Both calls return 1 although only the second load will happen: the result says that the
    // request was taken, not that the scene was loaded.
    EXPECT_EQ(GameProcLoadScene(0x50001, scene, nullptr, &toA2, 0, 0, 0, 0), 1);
    EXPECT_EQ(GameProcLoadScene(0x50001, scene, nullptr, &toStart, 0, 0, 0, 0), 1);
    EXPECT_EQ(vykcom_GetCurrentScene(), scene) << "nothing loads inside the proc";
    headless->frame();
    ASSERT_NE(vykcom_GetCurrentScene(), nullptr);
    EXPECT_EQ(vykcom_GetCurrentScene()->GetSceneName(), "start");
    // One more frame would bring up A2 if the first request were still waiting behind the second.
    headless->frame();
    EXPECT_EQ(vykcom_GetCurrentScene()->GetSceneName(), "start") << "the first load was replaced";

    // Each way of asking has its own message. QueueGameSceneLoad puts the scene name straight
    // after the given text, so the second box has no space after its colon.
    const struct
    {
        const char* name;
        std::function<void()> ask;
        std::string box;
    } failures[] = {
        {"loadscene", [] { LoadSceneDeferred("A7"); }, "Error: Tarvel: LoadScene cannot load A7 scene."},
        {"last played", [] { QueueGameSceneLoad("A9", "Tarvel: Load L.P. scene: cannot load:"); },
         "Error: Tarvel: Load L.P. scene: cannot load:A9 scene."},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        vyk_Scene* running = vykcom_GetCurrentScene();
        // Emptied for each case, so the comparison also proves that one failure shows one box
        // only.
        boxes.clear();
        failure.ask();
        headless->frame();
        EXPECT_EQ(boxes, std::vector<std::string>{failure.box});
        EXPECT_EQ(vykcom_GetCurrentScene(), running) << "a failed load changes nothing";
    }
}

// The same button does two things, depending on the scene it is pressed in: in a level it queues
// the start scene and the program keeps running, and on the start scene it ends the running state
// at once, without a frame.
TEST_F(GameProcsTest, MenuExitLeavesALevelForStartAndEndsTheProgramOnStart)
{
    EXPECT_EQ(GameProcMenuBtnExit(0x50001, scene, nullptr, nullptr, 0, 0, 0, 0), 1);
    headless->frame();
    ASSERT_NE(vykcom_GetCurrentScene(), nullptr);
    EXPECT_EQ(vykcom_GetCurrentScene()->GetSceneName(), "start");
    EXPECT_EQ(vykcom_AppState, vykAppState_Running);
    EXPECT_EQ(GameProcMenuBtnExit(0x50001, vykcom_GetCurrentScene(), nullptr, nullptr, 0, 0, 0, 0), 1);
    EXPECT_NE(vykcom_AppState, vykAppState_Running) << "the exit was asked for";
}

TEST_F(GameProcsTest, TheStartScenesButtonLoadsTheFirstLevel)
{
    vyk_Scene* start = load("start");
    ASSERT_NE(start, nullptr);
    vyk_ActivePlace* sign = placeNamed("sign");
    ASSERT_NE(sign, nullptr);
    // The button's proc comes from the level data; a null handler here would mean that its name
    // was not bound.
    ASSERT_NE(sign->widgetProc.handler, nullptr);
    {
        // A widget's proc runs inside the touch handling, so the load waits for the next poll.
        vykcom_SceneLoadDeferScope scope;
        EXPECT_EQ(vykcom_CallProcFunction(vykEvent_WidgetProc, sign->widgetProc.handler, start, sign,
                                          &sign->widgetProc.params, 0, 0, 0, 0, 0, 0),
                  1);
    }
    // The scope has already closed, yet the start scene is still current: leaving the scope does
    // not load anything, the next frame does.
    EXPECT_EQ(vykcom_GetCurrentScene(), start);
    headless->frame();
    ASSERT_NE(vykcom_GetCurrentScene(), nullptr);
    EXPECT_EQ(vykcom_GetCurrentScene()->GetSceneName(), "A1");
}

TEST_F(GameProcsTest, ContinueFliesTheSceneUpAndLoadsTheLastPlayedLevel)
{
    // Set before the start scene is loaded, and it has to survive that load, since Continue reads
    // the level's name from it.
    g_GameStateShell->GetStateMap()["curscene"] = fw::Value("A2");
    vyk_Scene* start = load("start");
    ASSERT_NE(start, nullptr);
    // Without a scene to fly up the proc still returns 1, and the proper call after it must work
    // as usual.
    EXPECT_EQ(GameProcLoadLastPlayedScene(0x50001, nullptr, nullptr, nullptr, 0, 0, 0, 0), 1);
    EXPECT_EQ(GameProcLoadLastPlayedScene(0x50001, start, nullptr, nullptr, 0, 0, 0, 0), 1);
    // The flight takes time, so the load comes some frames later; 90 frames of 1/30 s allow it 3
    // s.
    for (int frame = 0; frame < 90 && vykcom_GetCurrentScene() == start; ++frame)
        headless->frame(1.0f / 30.0f);
    ASSERT_NE(vykcom_GetCurrentScene(), nullptr);
    EXPECT_EQ(vykcom_GetCurrentScene()->GetSceneName(), "A2");
}

TEST_F(GameProcsTest, AContinueThatCannotLoadItsLevelLeavesTheStartSceneWhereItStood)
{
    // A5 is a level of the table that the sample does not ship.
    g_GameStateShell->GetStateMap()["curscene"] = fw::Value("A5");
    vyk_Scene* start = load("start");
    ASSERT_NE(start, nullptr);
    headless->frame();
    // A copy taken before the flight, since the scene's own position changes while it flies up.
    const fw::Vec2 standing = start->getPosition();
    boxes.clear();
    EXPECT_EQ(GameProcLoadLastPlayedScene(0x50001, start, nullptr, nullptr, 0, 0, 0, 0), 1);
    // Two seconds, enough for the flight, the failed load and the return to the old position.
    headless->frames(60, 1.0f / 30.0f);
    EXPECT_EQ(boxes, std::vector<std::string>{"Error: Tarvel: Load L.P. scene: cannot load:A5 scene."});
    EXPECT_EQ(vykcom_GetCurrentScene(), start);
    EXPECT_EQ(start->getPosition(), standing) << "the scene flew up and stayed away";
}

} // namespace
