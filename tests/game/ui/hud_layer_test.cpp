// The head-up display as a level load builds it: its nodes and their places at two view sizes,
// no display outside levels, the artefact sound place, the hero's life callback run once at
// the build, missing pictures (left out, named in one box, no crash), and the bars' refresh
// with their blinks.
#include "game/ui/hud_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/app/game_window.h"
#include "engine/core/app/resources.h"
#include "engine/core/nodes/vyk_node.h"
#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/places/active_place.h"
#include "framework/base/log_capture.h"
#include "framework/runtime/director.h"
#include "framework/ui/list_view.h"
#include "game/app/game_hooks.h"
#include "game/hero/hero_controls.h"
#include "game/game_scene_fixture.h"
#include "game/ui/chest.h"
#include "game/ui/chest_creation.h"
#include "game/ui/hud_refresh.h"
#include "game/ui/menu_shell.h"
#include "game/ui/money_counting.h"
#include "support/window_touches.h"

namespace {

using gametest::GameSceneTest;

// The display's pictures: its own under ui/, the chests' items and icons under chest/.
const char* const kHudPictures[] = {
    "ui/LifeBarWrap", "ui/LifeBar",  "ui/LifeCountBar",  "ui/EnergyBarWrap", "ui/EnergyBar",
    "ui/pause",       "ui/play",     "ui/menu",          "ui/seppuku",       "ui/confbtn",
    "ui/keyboard",    "ui/gamepad",  "ui/ArtB",          "ui/mov_l",         "ui/mov_r",
    "ui/mov_u",       "ui/mov_d",    "chest/bomb1",      "chest/bomb3",      "chest/bomb5",
    "chest/bomb7",    "chest/bomb8", "chest/firstaid30", "chest/firstaid50", "chest/shield"};

// The rectangle a node covers, in world (design) points.
fw::Rect worldBox(const fw::Node* node)
{
    // Two opposite corners are transformed and then sorted, so a mirrored or negatively scaled
    // node still gives a positive size. Corners that land at (100, 50) and (60, 90) give origin
    // (60, 50) and size 40 x 40. For a rotated node this is only the box between those two
    // corners.
    const fw::Size size = node->getContentSize();
    const fw::Vec2 a = node->convertToWorldSpace(fw::Vec2::ZERO);
    const fw::Vec2 b = node->convertToWorldSpace(fw::Vec2(size.width, size.height));
    return fw::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

// The first widget under node, outside the display, that covers the world point.
fw::ui::Widget* levelWidgetAt(fw::Node* node, const fw::Vec2& point)
{
    // The display is skipped with its whole subtree, so a pause button lying over the point can't
    // be returned. While there is no display, layer.get() is null and the first test already
    // covers it.
    if (node == nullptr || node == Hud().layer.get()) return nullptr;
    auto* widget = dynamic_cast<fw::ui::Widget*>(node);
    // A node is tested before its children: a widget that covers the point wins over anything
    // inside it, while one that doesn't cover it still has its children searched.
    if (widget != nullptr && worldBox(widget).containsPoint(point)) return widget;
    // Depth first, in child order: the first match ends the search, whether or not another widget
    // is drawn over it.
    for (fw::Node* child : node->getChildren())
        if (fw::ui::Widget* found = levelWidgetAt(child, point)) return found;
    return nullptr;
}

// Expects each node that exists to lie wholly inside the visible rectangle.
void expectOnScreen(std::initializer_list<const fw::Node*> nodes, const char* what)
{
    // The visible rectangle and worldBox are both in design points, so they compare directly. Its
    // origin needn't be zero, which is why both its minimum and maximum edges are used.
    const fw::Rect visible = fw::Director::getInstance()->getOpenGLView()->getVisibleRect();
    int index = 0;
    for (const fw::Node* node : nodes) {
        // Counted before the null test, so the number in a failure message is the node's place in
        // the caller's list, starting at 1, even when earlier entries are null.
        ++index;
        // A null entry passes silently; a test that needs the node to exist has to check that
        // itself.
        if (node == nullptr) continue;
        const fw::Rect box = worldBox(node);
        // Allows for float rounding at the edges: against a right edge of 1280, a box ending at
        // 1280.005 passes and one ending at 1280.02 fails.
        const float slack = 0.01f;
        EXPECT_TRUE(box.getMinX() >= visible.getMinX() - slack && box.getMaxX() <= visible.getMaxX() + slack &&
                    box.getMinY() >= visible.getMinY() - slack && box.getMaxY() <= visible.getMaxY() + slack)
            << what << " node " << index << " at (" << box.origin.x << ", " << box.origin.y << ") size ("
            << box.size.width << ", " << box.size.height << ") outside the visible (" << visible.origin.x
            << ", " << visible.origin.y << ", " << visible.size.width << ", " << visible.size.height << ")";
    }
}

// Every element of the display that exists, pause group and chests' icons included.
void expectDisplayOnScreen(const char* what)
{
    const HudNodes& hud = Hud();
    const MenuShellNodes& b = g_pMenuShell->GetDisplayNodes();
    // Visibility plays no part: a hidden button, such as play while the game runs, is held to the
    // same rectangle as a shown one. Empty handles give null here and are passed over.
    expectOnScreen({hud.g_LifeBarFrame.get(), hud.g_LifeBar.get(), hud.g_LifeCountBar.get(), GetMoneyLabel(),
                    hud.g_EnergyBarFrame.get(), hud.g_EnergyBar.get(), hud.g_EnergyLabel.get(), hud.artCount.get(),
                    g_LeftChestIcon.get(), g_RightChestIcon.get(), g_RightChestCount.get(), b.pauseButton,
                    b.playButton, b.menuButton, b.giveUpButton, b.keyboardGuideButton, b.padGuideButton},
                   what);
}

// Starts each test in level A1 with its display built and the menu shell in place. The display's
// nodes are reached in two ways: Hud() holds the bars, labels and artefact buttons, while the
// pause group belongs to the menu shell and is read through buttons().
class HudLayerTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it must be asked
        // for here before anything relies on the scene.
        if (HasFatalFailure()) return;
        // The shell comes before the load, because the pause group of the display being built is
        // kept in g_pMenuShell.
        EnsureMenuShell();
        ASSERT_NE(load("A1"), nullptr);
        headless->frame();
    }

    void TearDown() override
    {
        // The reverse of SetUp: the base tears down while the shell still exists, and the shell
        // goes last.
        GameSceneTest::TearDown();
        ReleaseMenuShell();
    }

    // Asked anew at each call, since tests change the design size and the resolution policy
    // midway.
    static fw::Size visible() { return fw::Director::getInstance()->getOpenGLView()->getVisibleSize(); }
    static const MenuShellNodes& buttons() { return g_pMenuShell->GetDisplayNodes(); }

    // Every node at its place for the visible size w x h.
    static void expectLayout(float w, float h)
    {
        // Precondition: a display with all its pictures and both chests, since no pointer is
        // checked here. Places are compared exactly, and those that depend on a picture's size are
        // worked out from the node itself, so other artwork doesn't break the test.
        const HudNodes& hud = Hud();
        // Measured from the top right corner: for 1920 x 1080 the frame is at (1910, 1060) and the
        // bar, 5 further in on both axes, at (1905, 1055).
        EXPECT_EQ(hud.g_LifeBarFrame->getPosition(), fw::Vec2(w - 10, h - 20));
        EXPECT_EQ(hud.g_LifeBar->getPosition(), fw::Vec2(w - 15, h - 25));
        // The label stands to the left of the life bar by the bar's width: with w 1920 and a bar
        // 200 wide, x is 1920 - 30 - 200 = 1690.
        EXPECT_EQ(GetMoneyLabel()->getPosition(),
                  fw::Vec2(w - 30 - hud.g_LifeBar->getContentSize().width, h - 5));
        EXPECT_EQ(hud.g_EnergyBarFrame->getPosition(), fw::Vec2(w - 15, 10));
        EXPECT_EQ(hud.g_LifeCountBar->getPosition(), fw::Vec2(w - 10, h - 50));
        const MenuShellNodes& b = buttons();
        EXPECT_EQ(b.pauseButton->getPosition(), fw::Vec2(15, h - 20));
        // Play has the same place as pause, so the two must not be shown together.
        EXPECT_EQ(b.playButton->getPosition(), fw::Vec2(15, h - 20));
        const fw::Size play = b.playButton->getContentSize();
        // The column grows downwards from play: with h 1080 and a play button 60 high, the menu
        // button is at y 1080 - 20 - 60 - 50 = 950.
        EXPECT_EQ(b.menuButton->getPosition(), fw::Vec2(15, h - 20 - play.height - 50));
        EXPECT_EQ(b.giveUpButton->getPosition(),
                  fw::Vec2(15 + play.width + 200, h - 20 - b.giveUpButton->getContentSize().height * 0.5f));
        // Each guide button hangs from the one above it by that button's height plus 50, so a
        // shift of the menu button moves both. With the menu button at y 950 and heights of 60,
        // the keyboard guide is at 840 and the pad guide at 730.
        EXPECT_EQ(b.keyboardGuideButton->getPosition(),
                  b.menuButton->getPosition() - fw::Vec2(0, b.menuButton->getContentSize().height + 50));
        EXPECT_EQ(b.padGuideButton->getPosition(),
                  b.keyboardGuideButton->getPosition() -
                      fw::Vec2(0, b.keyboardGuideButton->getContentSize().height + 50));
        // The left artefact button keeps above the left chest's icon, so its height follows that
        // icon's picture.
        EXPECT_EQ(hud.artButton1->getPosition(), fw::Vec2(15, g_LeftChestIcon->getContentSize().height + 10));
        EXPECT_EQ(hud.artButton2->getPosition(), fw::Vec2(w - hud.artButton2->getContentSize().width, 5));
        // The chests' icons: the left one at the bottom left, the right one with its count
        // above the energy bar; the right chest closed at the right edge.
        EXPECT_EQ(g_LeftChestIcon->getPosition(), fw::Vec2(5, 10));
        // Worked through for w 1920, an energy bar 30 high and an icon 64 x 64: the icon is at
        // (1915, 50) and its count at (1915 - 74, 50 + 32) = (1841, 82).
        const fw::Vec2 rightIcon(w - 5, hud.g_EnergyBar->getContentSize().height + 20);
        EXPECT_EQ(g_RightChestIcon->getPosition(), rightIcon);
        const fw::Size icon = g_RightChestIcon->getContentSize();
        EXPECT_EQ(g_RightChestCount->getPosition(),
                  rightIcon + fw::Vec2(-icon.width - 10, icon.height * 0.5f));
        EXPECT_FALSE(GetDisplayRightChest()->IsOpen());
    }
};

// Checks one display twice, at the starting view size and after a change of design size, then a
// display built under the new size, and last a scene that has none.
TEST_F(HudLayerTest, ALevelGetsTheDisplayPlacedForTheViewSize)
{
    const HudNodes& hud = Hud();
    // Asserted and not merely expected, because the lines below use the layer and would crash on
    // an empty handle.
    ASSERT_TRUE(hud.layer);
    EXPECT_EQ(hud.layer->getName(), kHudLayerName);
    EXPECT_EQ(hud.layer->getParent(), vykcom_GetCurrentScene()->GetTopLayer());
    EXPECT_EQ(hud.layer->getLocalZOrder(), 11);
    // The handles are of different node types, so each is cast to the common base to fit in one
    // list.
    for (fw::Node* node :
         {static_cast<fw::Node*>(hud.g_LifeBarFrame.get()), static_cast<fw::Node*>(hud.g_LifeBar.get()),
          static_cast<fw::Node*>(hud.g_LifeCountBar.get()), static_cast<fw::Node*>(hud.g_EnergyBarFrame.get()),
          static_cast<fw::Node*>(hud.g_EnergyBar.get()), static_cast<fw::Node*>(hud.g_EnergyLabel.get()),
          static_cast<fw::Node*>(GetMoneyLabel())})
        ASSERT_NE(node, nullptr);
    EXPECT_EQ(GetMoneyLabel()->getParent(), hud.layer.get());
    EXPECT_TRUE(boxes.empty());
    // Play is hidden until a pause; the pause test below sees it appear.
    EXPECT_FALSE(buttons().playButton->isVisible());
    // The menu strip: an empty, untouchable horizontal list beside the play button.
    auto* strip = dynamic_cast<fw::ui::ListView*>(buttons().menuStrip);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getParent(), hud.layer.get());
    const fw::Size play = buttons().playButton->getContentSize();
    // Room for seven play buttons side by side: a play button of 60 x 60 gives a strip of 420 x
    // 66.
    EXPECT_EQ(strip->getContentSize(), fw::Size(7 * play.width, play.height + 6));
    EXPECT_EQ(strip->getDirection(), fw::ui::ScrollView::Direction::HORIZONTAL);
    EXPECT_FALSE(strip->isEnabled());
    EXPECT_TRUE(strip->getItems().empty());
    // The strip's height is taken from the engine's screen size, not from the view's visible size
    // that expectLayout uses, so it's checked apart from the other nodes.
    EXPECT_EQ(strip->getPositionY(), vykcom_Screen().screenSize.height - 20) << "below the screen's top";
    // Without touch controls: no move buttons, the pause and artefact buttons hidden, the
    // artefact count at the bottom left (hidden while there are no artefacts).
    EXPECT_FALSE(buttons().pauseButton->isVisible());
    // The artefact buttons exist here and are only hidden, unlike the move buttons, whose handles
    // must be empty.
    EXPECT_FALSE(hud.artButton1->isVisible());
    EXPECT_FALSE(hud.artButton2->isVisible());
    for (const auto& move : hud.moveButtons)
        EXPECT_FALSE(move);
    EXPECT_EQ(hud.artCount->getParent(), hud.layer.get());
    ASSERT_TRUE(g_LeftChestIcon);
    // With an icon 64 wide the count is at x 5 + 64 + 5 = 74.
    EXPECT_EQ(hud.artCount->getPosition(), fw::Vec2(5 + g_LeftChestIcon->getContentSize().width + 5, 0))
        << "beside the left chest's icon";
    EXPECT_FALSE(hud.artCount->isVisible());
    // The record is written directly, so UpdateHud has to run before the label can show the new
    // count.
    g_GameStateShell->GetArtefactRecord().count = 7;
    g_GameStateShell->UpdateHud();
    EXPECT_TRUE(hud.artCount->isVisible());
    EXPECT_EQ(hud.artCount->getString(), "7");
    expectLayout(visible().width, visible().height);

    fw::Director::getInstance()->getOpenGLView()->setDesignResolutionSize(1920, 1080,
                                                                          fw::ResolutionPolicy::SHOW_ALL);
    // The same nodes must move to their new places without the display being rebuilt, so the
    // re-layout is called by hand after the design size changes.
    RelayoutGameUi();
    // Makes sure the change took effect; otherwise the 1920 x 1080 expectations below would fail
    // for a reason that has nothing to do with the layout.
    EXPECT_EQ(visible().width, 1920.0f);
    expectLayout(1920, 1080);
    // A display built under that design size: the strip still hangs from the screen's top.
    ASSERT_NE(load("A2"), nullptr);
    ASSERT_NE(buttons().menuStrip, nullptr);
    EXPECT_EQ(buttons().menuStrip->getPositionY(), vykcom_Screen().screenSize.height - 20);

    ASSERT_NE(load("start"), nullptr);
    // Leaving the levels must empty the handles, not leave them pointing at nodes of the old
    // scene.
    EXPECT_FALSE(Hud().layer) << "no display outside levels";
    EXPECT_EQ(GetMoneyLabel(), nullptr);
    // Nothing is expected after this call: a re-layout without a display just has to return
    // without touching absent nodes.
    RelayoutGameUi();
}

// Follows the chests over a level change: items given in A1 have to come back in A2 with their
// counts and with the same item current, although the chest objects are new.
TEST_F(HudLayerTest, EveryLevelShowsBothChestsAndTheNextLevelFillsThemFromTheState)
{
    // Asks for every node anew, because each load makes new ones. A failed ASSERT inside leaves
    // only this lambda, and the test goes on after the call.
    const auto expectChestsOnTheDisplay = [] {
        const HudNodes& hud = Hud();
        ASSERT_TRUE(hud.layer);
        ASSERT_NE(GetDisplayLeftChest(), nullptr);
        ASSERT_NE(GetDisplayRightChest(), nullptr);
        // The state code and the display must share one object. The cast turns the display's chest
        // into its ChestState base before the addresses are compared.
        EXPECT_EQ(g_LeftChest, static_cast<ChestState*>(GetDisplayLeftChest()));
        EXPECT_EQ(g_RightChest, static_cast<ChestState*>(GetDisplayRightChest()));
        for (const fw::Node* node : {static_cast<const fw::Node*>(GetDisplayLeftChest()),
                                     static_cast<const fw::Node*>(GetDisplayRightChest()),
                                     static_cast<const fw::Node*>(g_LeftChestIcon.get()),
                                     static_cast<const fw::Node*>(g_RightChestIcon.get()),
                                     static_cast<const fw::Node*>(g_RightChestCount.get())}) {
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->getParent(), hud.layer.get());
        }
    };
    expectChestsOnTheDisplay();
    // The state reader made the first item of each chest current: the icons show them, the
    // right one with its count 0.
    EXPECT_EQ(GetDisplayLeftChest()->GetCurrentIndex(), 0);
    EXPECT_TRUE(g_LeftChestIcon->isVisible());
    EXPECT_TRUE(g_RightChestIcon->isVisible());
    EXPECT_EQ(g_RightChestCount->getString(), "0");

    GameStateShellClass* shell = g_GameStateShell;
    // Items are known by their index in the chest: bomb7 is item 3 on the left, firstaid50 is item
    // 1 and shield item 2 on the right.
    ASSERT_TRUE(shell->GiveArtefact(ArtefactKind_Weapon, fw::Value("black_gun=bomb7"), -1));
    // Given twice, so that the count of 2 expected later shows that equal items add up and that
    // the number survives the level change.
    ASSERT_TRUE(shell->GiveArtefact(ArtefactKind_ChestItem, fw::Value("firstaid50"), -1));
    ASSERT_TRUE(shell->GiveArtefact(ArtefactKind_ChestItem, fw::Value("firstaid50"), -1));
    ASSERT_TRUE(shell->GiveArtefact(ArtefactKind_ChestItem, fw::Value("shield"), -1));
    // The player steps each chest to its first counted item.
    EXPECT_EQ(GetDisplayLeftChest()->NextItem(), 3);
    EXPECT_EQ(GetDisplayRightChest()->NextItem(), 1);

    // Leaving A1 writes its state; A2's display gets new chests that the state reader fills.
    ASSERT_NE(load("A2"), nullptr);
    expectChestsOnTheDisplay();
    // Fetched after the load; pointers taken in A1 would refer to the old display's chests.
    tvLeftChest* left = GetDisplayLeftChest();
    tvRightChest* right = GetDisplayRightChest();
    EXPECT_EQ(left->GetItemCount(3), 1);
    EXPECT_EQ(left->GetCurrentIndex(), 3);
    EXPECT_EQ(right->GetItemCount(1), 2);
    EXPECT_EQ(right->GetItemCount(2), 1);
    EXPECT_EQ(right->GetCurrentIndex(), 1);
    EXPECT_TRUE(g_LeftChestIcon->isVisible());
    // The same texture object is expected, which shows that the icon took the picture of the
    // restored item and not that of item 0, current in a new chest.
    EXPECT_EQ(g_LeftChestIcon->getTexture(), left->GetItem(3)->sprite->getTexture());
    EXPECT_TRUE(g_RightChestIcon->isVisible());
    EXPECT_EQ(g_RightChestIcon->getTexture(), right->GetItem(1)->sprite->getTexture());
    EXPECT_EQ(g_RightChestCount->getString(), "2");
}

// The sound place belongs to the scene, its node to the display, and the menu shell keeps a handle
// to it. The test checks the three together, then that the handle is empty where there is no
// display or no scene to make the place in.
TEST_F(HudLayerTest, TheArtefactSoundPlaceStandsOnTheDisplayAndIsHeardEverywhere)
{
    vyk_ActivePlace* stub = placeNamed(kArtSoundStubName);
    ASSERT_NE(stub, nullptr);
    ASSERT_NE(stub->baseNode, nullptr);
    EXPECT_EQ(stub->baseNode->getParent(), Hud().layer.get());
    EXPECT_EQ(buttons().artSoundStub.Get(), stub) << "the menu shell keeps it";
    // The view check mode belongs to the engine's own node type, so the cast must succeed before
    // it can be read.
    auto* node = dynamic_cast<vyk_Node*>(stub->baseNode);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetViewCheckMode(), 0);

    ASSERT_NE(load("start"), nullptr);
    EXPECT_EQ(buttons().artSoundStub.Get(), nullptr);

    // Without a current scene no place can be made: logged, and the display is built.
    vyk_Scene* start = vykcom_GetCurrentScene();
    // The scene is taken away only for the build and put back before any expectation, so the rest
    // of the test and the teardown find it again.
    vykcom_SetCurrentScene(nullptr);
    fw::LogCapture log;
    EXPECT_NE(CreateUILayer(), nullptr);
    vykcom_SetCurrentScene(start);
    EXPECT_TRUE(log.contains("Cannot create ArtSoundStub"));
    EXPECT_EQ(buttons().artSoundStub.Get(), nullptr);
}

// Uses the log line "GG=0!" as the sign that the build found no hero with a life callback: absent
// on a normal load, present when the callback or the hero is gone.
TEST_F(HudLayerTest, TheHeroLifeCallbackRunsOnceWhenTheDisplayIsBuilt)
{
    vyk_Character* hero = vykcom_GetCharacterAt(-1);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(hero->Life().hook, nullptr) << "the game's hero carries the life callback";
    fw::LogCapture log;
    ASSERT_NE(load("A1"), nullptr);
    EXPECT_FALSE(log.contains("GG=0!"));
    // The load made the characters anew, so the pointer from before it can't be used.
    hero = vykcom_GetCharacterAt(-1);
    ASSERT_NE(hero, nullptr);

    // A hero already out of life when the display is built dies at once: its place disabled
    // and the rest of its death queued.
    vykcom_SetPollCallback({});
    // Written straight into the life record and not through SetLife, so no callback runs yet and
    // the display's build is the first to notice that the hero is out of life.
    hero->Life().count = 0;
    hero->Life().health = 0.0f;
    fw::Layer* layer = CreateUILayer();
    vykcom_GetCurrentScene()->AddToTopLayer(layer, 11);
    EXPECT_TRUE(hero->GetPlace()->IsDisabled());
    EXPECT_TRUE(vykcom_HasPollCallback());
    // Drops the queued rest of the death, which would otherwise wait for a later poll and run in
    // the middle of the checks below.
    vykcom_SetPollCallback({});

    // Without a hero that has the callback: logged, and the display is built all the same.
    hero->Life().count = 3;
    // Lives and health are restored before the callback is removed, so its absence is the only
    // thing that differs from a normal build.
    hero->Life().health = 50.0f;
    hero->Life().hook = nullptr;
    // Cleared before each build, so a match can't come from an earlier one.
    log.clear();
    EXPECT_NE(CreateUILayer(), nullptr);
    EXPECT_TRUE(log.contains("GG=0!"));
    // The second way to have no callback: the start scene has no hero at all.
    ASSERT_NE(load("start"), nullptr);
    log.clear();
    EXPECT_NE(CreateUILayer(), nullptr);
    EXPECT_TRUE(log.contains("GG=0!"));
}

TEST_F(HudLayerTest, TouchControlsShowTheMoveButtonsAndPutTheCountOnTheArtefactButton)
{
    // Set before the load because the display takes it into account while it is built; the one
    // SetUp made for A1 has no move buttons.
    g_TouchControls = true;
    ASSERT_NE(load("A2"), nullptr);
    const HudNodes& hud = Hud();
    ASSERT_TRUE(hud.artButton1);
    EXPECT_TRUE(buttons().pauseButton->isVisible());
    EXPECT_TRUE(hud.artButton1->isVisible());
    EXPECT_TRUE(hud.artButton2->isVisible());
    // As a child of the button, the count moves with it and its position is relative to the
    // button, unlike the count without touch controls, which hangs on the layer.
    EXPECT_EQ(hud.artCount->getParent(), hud.artButton1.get());
    // The bindings rely on the order of moveButtons: left, right, up, down. Changing that order
    // would check the wrong buttons.
    const auto& [left, right, up, down] = hud.moveButtons;
    ASSERT_TRUE(left && right && up && down);
    const float w = visible().width;
    // The move buttons stand above the artefact buttons. With an artefact button 100 high and a
    // left button 80 high, left is at y 105 and up at y 80 + 100 + 10 = 190.
    const float b = hud.artButton1->getContentSize().height;
    EXPECT_EQ(left->getPosition(), fw::Vec2(5, b + 5));
    EXPECT_EQ(up->getPosition(), fw::Vec2(5, left->getContentSize().height + b + 10));
    EXPECT_EQ(right->getPosition(), fw::Vec2(w - right->getContentSize().width - 5, b + 5));
    EXPECT_EQ(down->getPosition(),
              fw::Vec2(w - down->getContentSize().width - 5, right->getContentSize().height + b + 10));
    EXPECT_EQ(left->getOpacity(), 80);

    // The artefact buttons work while the game runs, and stand out with artefacts left.
    g_GameStateShell->GetArtefactRecord().count = 2;
    g_GameStateShell->UpdateHud();
    EXPECT_TRUE(hud.artButton1->isEnabled());
    EXPECT_EQ(hud.artButton1->getOpacity(), 200);
    // Pause is a touch handler and is called directly: ENDED is the release that makes it act, and
    // it works without a sender.
    g_pMenuShell->Pause(nullptr, fw::ui::Widget::TouchEventType::ENDED);
    EXPECT_FALSE(hud.artButton1->isEnabled()) << "paused";
    EXPECT_EQ(hud.artButton2->getOpacity(), 130);
    // Resumed before the count is emptied, so the opacity of 35 comes from the empty count and not
    // from the pause.
    g_pMenuShell->Resume(nullptr, fw::ui::Widget::TouchEventType::ENDED);
    g_GameStateShell->GetArtefactRecord().count = 0;
    g_GameStateShell->UpdateHud();
    EXPECT_EQ(hud.artButton1->getOpacity(), 35);
    EXPECT_FALSE(hud.artCount->isVisible());
}

// One window to try: the resolution policy and the frame size of the window, from which the
// visible rectangle in design points follows.
struct ScreenCase
{
    fw::ResolutionPolicy policy;
    float frameWidth;
    float frameHeight;
};

TEST_F(HudLayerTest, TheDisplayAndTheOpenChestsStayInsideTheVisibleRectangleUnderEveryPolicy)
{
    // Each policy meets two wide frames of the same shape, 16:9 at different sizes, and an upright
    // one of 2:3, where the width is tightest for elements placed from both sides.
    const ScreenCase cases[] = {
        {fw::ResolutionPolicy::SHOW_ALL, 1280, 720},     {fw::ResolutionPolicy::SHOW_ALL, 1920, 1080},
        {fw::ResolutionPolicy::SHOW_ALL, 720, 1080},     {fw::ResolutionPolicy::NO_BORDER, 1280, 720},
        {fw::ResolutionPolicy::NO_BORDER, 1920, 1080},   {fw::ResolutionPolicy::NO_BORDER, 720, 1080},
        {fw::ResolutionPolicy::FIXED_HEIGHT, 1280, 720}, {fw::ResolutionPolicy::FIXED_HEIGHT, 1920, 1080},
        {fw::ResolutionPolicy::FIXED_HEIGHT, 720, 1080},
    };
    fw::GLView* view = fw::Director::getInstance()->getOpenGLView();
    // Kept because the loop resizes the shared view; the size is put back after the last case.
    const fw::Size frame = view->getFrameSize();
    for (const ScreenCase& c : cases) {
        const std::string what = std::string(vykcom_ResolutionPolicyName(static_cast<int>(c.policy))) + " " +
                                 std::to_string(static_cast<int>(c.frameWidth)) + "x" +
                                 std::to_string(static_cast<int>(c.frameHeight));
        SCOPED_TRACE(what);
        // The order matters: the frame size first, then the policy that works from it, and the
        // re-layout last, so that the nodes are placed for the final visible rectangle.
        view->setFrameSize(c.frameWidth, c.frameHeight);
        vykcom_SetResolutionPolicy(static_cast<int>(c.policy), 0.0f, 0.0f);
        RelayoutGameUi();
        // The bottom-left elements show only with artefacts; the right icon with an item.
        g_GameStateShell->GetArtefactRecord().count = 3;
        g_GameStateShell->UpdateHud();
        expectDisplayOnScreen(what.c_str());
        const fw::Rect visible = view->getVisibleRect();
        for (tvChest* chest : {static_cast<tvChest*>(GetDisplayLeftChest()),
                               static_cast<tvChest*>(GetDisplayRightChest())}) {
            // The place is asked of the chest while it is closed, so no opening movement has to be
            // played to check it.
            EXPECT_TRUE(visible.containsPoint(chest->GetOpenPosition())) << "the open chest in view";
            EXPECT_FALSE(chest->IsOpen()) << "a re-layout keeps a closed chest closed";
        }
        // The paused group too.
        g_pMenuShell->Pause(nullptr, fw::ui::Widget::TouchEventType::ENDED);
        expectDisplayOnScreen((what + " paused").c_str());
        // Each case must begin with the game running, or the next round's first check would look
        // at a paused display.
        g_pMenuShell->Resume(nullptr, fw::ui::Widget::TouchEventType::ENDED);
    }
    view->setFrameSize(frame.width, frame.height);
    vykcom_SetResolutionPolicy(static_cast<int>(fw::ResolutionPolicy::SHOW_ALL), 0.0f, 0.0f);
}

// Taps go through the window at the buttons' places instead of calling listeners, so what is
// tested is which node gets a touch when several lie under it.
TEST_F(HudLayerTest, ThePauseCurtainTakesTheTouchesOfTheLevelControlsItCovers)
{
    // A1's EXIT button, on a panel of the world that the curtain layer draws over.
    fw::ui::Widget* exit = levelWidgetAt(fw::Director::getInstance()->getRunningScene(), fw::Vec2(120, 700));
    ASSERT_NE(exit, nullptr);
    int touches = 0;
    // Only BEGAN is counted, so one tap adds one even though it also brings a release.
    exit->addTouchEventListener([&touches](fw::Ref*, fw::ui::Widget::TouchEventType type) {
        if (type == fw::ui::Widget::TouchEventType::BEGAN) ++touches;
    });
    g_pMenuShell->Pause(nullptr, fw::ui::Widget::TouchEventType::ENDED);
    ASSERT_NE(g_pMenuShell->GetCurtain(), nullptr);
    fwtest::Finger(*headless, fwtest::windowPointOn(headless->view(), exit)).tap();
    EXPECT_EQ(touches, 0) << "the curtain took the touch";
    // The display above the curtain still takes its own: play resumes.
    fwtest::Finger(*headless, fwtest::windowPointOn(headless->view(), buttons().playButton)).tap();
    EXPECT_EQ(g_pMenuShell->GetCurtain(), nullptr) << "play resumed";
    // The same tap on the same button now arrives, which shows that the zero above was the
    // curtain's doing and not a tap that missed.
    fwtest::Finger(*headless, fwtest::windowPointOn(headless->view(), exit)).tap();
    EXPECT_EQ(touches, 1) << "running, the button takes its touch";
}

// Pictures are named as in kHudPictures, without the extension. The expected text leaves out the
// "Error: " that the box puts in front, and has one line for each picture named.
struct MissingCase
{
    std::vector<std::string> missing; // pictures left out
    const char* box;                  // the one box's text, "" for none
};

// Builds a display from a folder that lacks certain pictures, once per case, and checks what is
// left out, what stays, and that the remainder can still be laid out, paused and resumed.
TEST_F(HudLayerTest, MissingPicturesLeaveTheirElementsOutAndAreNamedInOneBox)
{
    namespace fs = std::filesystem;
    const std::vector<std::string> searchPaths = fw::FileUtils::getInstance()->getSearchPaths();
    const std::string folder = writable + "hud_pictures/";
    // The box lists pictures in the order the build asks for them, not in the order given here: in
    // the last case LifeCountBar comes after firstaid30. Not every absent picture is named:
    // EnergyBar is left out of the text when its frame EnergyBarWrap is absent too, and confbtn
    // doesn't appear in it. So the last case has 14 pictures absent and 12 lines.
    const MissingCase cases[] = {
        {{"ui/LifeBar"}, "Cannot load ui/LifeBar.png"},
        {{"ui/EnergyBarWrap"}, "Cannot load ui/EnergyBarWrap.png"},
        {{"ui/EnergyBar"}, "Cannot load ui/EnergyBar.png"},
        {{"ui/pause"}, "Cannot load ui/pause.png"},
        {{"ui/play", "ui/confbtn"}, "Cannot load ui/play.png"},
        {{"ui/ArtB"}, "Cannot load ui/ArtB.png"},
        {{"chest/bomb1", "chest/shield"}, "Cannot load chest/bomb1.png\nCannot load chest/shield.png"},
        {{"ui/LifeBarWrap", "ui/LifeBar", "ui/LifeCountBar", "ui/EnergyBarWrap", "ui/EnergyBar", "ui/pause",
          "ui/play", "ui/menu", "ui/seppuku", "ui/confbtn", "ui/keyboard", "ui/gamepad", "ui/ArtB",
          "chest/firstaid30"},
         "Cannot load ui/LifeBarWrap.png\nCannot load ui/LifeBar.png\nCannot load ui/EnergyBarWrap.png\n"
         "Cannot load chest/firstaid30.png\nCannot load ui/LifeCountBar.png\nCannot load ui/pause.png\n"
         "Cannot load ui/play.png\nCannot load ui/menu.png\nCannot load ui/seppuku.png\n"
         "Cannot load ui/keyboard.png\nCannot load ui/gamepad.png\nCannot load ui/ArtB.png"},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.box);
        // Wiped for each case: a picture left from the one before would hide an absence, and
        // copy_file throws when its target already exists.
        fs::remove_all(folder);
        fs::create_directories(folder + "ui");
        fs::create_directories(folder + "chest");
        auto isMissing = [&c](const std::string& name) {
            for (const std::string& gone : c.missing)
                if (gone == name) return true;
            return false;
        };
        for (const char* name : kHudPictures)
            if (!isMissing(name))
                fs::copy_file(std::string(VYK_DATA_DIR) + "/r1280x800/" + name + ".png",
                              folder + name + ".png");
        // The folder becomes the only search path, so an absent picture can't be found in the
        // game's own data.
        fw::FileUtils::getInstance()->setSearchPaths({folder});
        boxes.clear();
        fw::Layer* layer = CreateUILayer();
        vykcom_GetCurrentScene()->AddToTopLayer(layer, 11);
        // Laid out again while the pictures are still out of reach, so the re-layout has to cope
        // with the gaps as well.
        RelayoutGameUi();
        // Restored before the first ASSERT, since a failed one leaves the test at once and would
        // keep the reduced path for whatever runs next.
        fw::FileUtils::getInstance()->setSearchPaths(searchPaths);

        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], std::string("Error: ") + c.box);
        const HudNodes& hud = Hud();
        // Comparing the two truths checks both directions: the element must be gone when its
        // picture is absent and must be there in every other case.
        EXPECT_EQ(!hud.g_LifeBar, isMissing("ui/LifeBar"));
        EXPECT_EQ(!hud.g_EnergyBarFrame, isMissing("ui/EnergyBarWrap"));
        // The bar needs its frame as well: in the EnergyBarWrap case its own picture is present
        // and it is still left out. The value label goes with the bar.
        EXPECT_EQ(!hud.g_EnergyBar, isMissing("ui/EnergyBarWrap") || isMissing("ui/EnergyBar"));
        EXPECT_EQ(!hud.g_EnergyLabel, !hud.g_EnergyBar);
        EXPECT_EQ(buttons().playButton == nullptr, isMissing("ui/play"));
        EXPECT_EQ(buttons().menuButton == nullptr, isMissing("ui/play") || isMissing("ui/menu"))
            << "menu only with play";
        EXPECT_EQ(buttons().giveUpButton == nullptr, isMissing("ui/seppuku"));
        EXPECT_EQ(!hud.artButton1, isMissing("ui/ArtB"));
        EXPECT_EQ(!hud.artCount, isMissing("ui/ArtB")) << "the count hangs on the artefact button";
        // The icon depends on the picture of the chest's first item: without bomb1 there is no
        // left icon, although the other four bombs are still in the chest.
        EXPECT_EQ(!g_LeftChestIcon, isMissing("chest/bomb1"));
        EXPECT_EQ(!g_RightChestIcon, isMissing("chest/firstaid30"));
        ASSERT_NE(GetDisplayLeftChest(), nullptr);
        // Works out how many items should remain. With bomb1 and shield absent that is 4 of 5 on
        // the left and 2 of 3 on the right.
        const auto itemsLeft = [&isMissing](std::initializer_list<const char*> pictures) {
            std::size_t left = 0;
            for (const char* picture : pictures)
                left += isMissing(picture) ? 0 : 1;
            return left;
        };
        EXPECT_EQ(GetDisplayLeftChest()->Items().size(),
                  itemsLeft({"chest/bomb1", "chest/bomb3", "chest/bomb5", "chest/bomb7", "chest/bomb8"}));
        EXPECT_EQ(GetDisplayRightChest()->Items().size(),
                  itemsLeft({"chest/firstaid30", "chest/firstaid50", "chest/shield"}));
        ASSERT_NE(GetMoneyLabel(), nullptr) << "the money label needs no picture";
        // What remains is on screen, and the money counter stands clear of the life bar's frame.
        g_GameStateShell->GetArtefactRecord().count = 3;
        g_GameStateShell->UpdateHud();
        expectDisplayOnScreen(c.box);
        if (hud.g_LifeBarFrame) {
            EXPECT_FALSE(worldBox(GetMoneyLabel()).intersectsRect(worldBox(hud.g_LifeBarFrame)));
        }
        if (hud.g_LifeCountBar) {
            EXPECT_GT(hud.g_LifeCountBar->getPercent(), 0.0f) << "the lives show";
        }
        // The pause key pauses (its first press brings the pause button back) and resumes.
        ASSERT_NE(buttons().pauseButton, nullptr) << "a stand-in without the picture";
        // The key is tried only when there is a play button. The curtain is the sign of the state:
        // it exists while the game is paused and is gone after resuming.
        if (buttons().playButton) {
            PauseAction(0.0f, 1, nullptr);
            PauseAction(0.0f, 1, nullptr);
            EXPECT_NE(g_pMenuShell->GetCurtain(), nullptr) << "paused";
            EXPECT_TRUE(buttons().playButton->isVisible());
            PauseAction(0.0f, 1, nullptr);
            EXPECT_EQ(g_pMenuShell->GetCurtain(), nullptr) << "resumed";
        }
        // Taken off the scene so that the next case doesn't build its display beside this one.
        layer->removeFromParent();
    }
    fs::remove_all(folder);
}

TEST_F(HudLayerTest, MissingNumberFontsAreLoggedAndTheSystemFontStandsIn)
{
    namespace fs = std::filesystem;
    // Every picture and the system font, but none of the display's number fonts.
    const std::string folder = writable + "hud_fonts/";
    const std::string data = std::string(VYK_DATA_DIR) + "/r1280x800/";
    fs::create_directories(folder + "ui");
    fs::create_directories(folder + "chest");
    fs::create_directories(folder + "fonts");
    for (const char* name : kHudPictures)
        fs::copy_file(data + name + ".png", folder + name + ".png");
    // The font description comes with its picture; both are needed to draw with it.
    for (const char* file : {"fonts/sys.fnt", "fonts/sys.png"})
        fs::copy_file(data + file, folder + file);
    const std::vector<std::string> searchPaths = fw::FileUtils::getInstance()->getSearchPaths();
    // The fonts folder is a search path of its own, so a font asked for by its bare file name can
    // be found there.
    fw::FileUtils::getInstance()->setSearchPaths({folder, folder + "fonts"});
    boxes.clear();
    fw::LogCapture log;
    fw::Layer* layer = CreateUILayer();
    vykcom_GetCurrentScene()->AddToTopLayer(layer, 11);
    fw::FileUtils::getInstance()->setSearchPaths(searchPaths);

    for (const char* font : {"number_count.fnt", "numbers_white.fnt", "tarvel.fnt"})
        EXPECT_TRUE(log.contains(std::string("Font ") + font + " not found")) << font;
    EXPECT_TRUE(boxes.empty()) << "a missing font only logs";
    // The stand-in font draws them: the money, the energy value, the artefact count and the
    // right chest's count.
    for (const fw::Node* label : {static_cast<const fw::Node*>(GetMoneyLabel()),
                                  static_cast<const fw::Node*>(Hud().g_EnergyLabel.get()),
                                  static_cast<const fw::Node*>(Hud().artCount.get()),
                                  static_cast<const fw::Node*>(g_RightChestCount.get())}) {
        ASSERT_NE(label, nullptr);
        // A label that drew no characters would have no width, so this shows that the text really
        // got a font.
        EXPECT_GT(label->getContentSize().width, 0.0f);
    }
    // The open chests' counts too.
    for (const tvChest* chest : {static_cast<const tvChest*>(GetDisplayLeftChest()),
                                 static_cast<const tvChest*>(GetDisplayRightChest())}) {
        ASSERT_NE(chest, nullptr);
        // Without this an empty chest would skip the loop and pass with nothing checked.
        ASSERT_GT(chest->GetItemTotal(), 0);
        for (int i = 0; i < chest->GetItemTotal(); ++i) {
            const tvChestItem* item = chest->GetItem(i);
            ASSERT_NE(item, nullptr);
            ASSERT_TRUE(item->countLabel);
            EXPECT_GT(item->countLabel->getContentSize().width, 0.0f) << "item " << i;
        }
    }
}

TEST_F(HudLayerTest, MessageBoxesTurnedOffSilenceTheMissingPictures)
{
    const std::vector<std::string> searchPaths = fw::FileUtils::getInstance()->getSearchPaths();
    // Only the writable folder is searched, so the build doesn't find the display's pictures in
    // the game data.
    fw::FileUtils::getInstance()->setSearchPaths({writable});
    platform::setMessageBoxesEnabled(false);
    boxes.clear();
    fw::Layer* layer = CreateUILayer();
    // The switch applies to the whole program, so it is turned on again right after the build and
    // before any expectation.
    platform::setMessageBoxesEnabled(true);
    fw::FileUtils::getInstance()->setSearchPaths(searchPaths);
    EXPECT_TRUE(boxes.empty());
    EXPECT_NE(layer, nullptr);
}

TEST_F(HudLayerTest, LifeBarsBlinkOnAChangeOfAWholeUnitAndRestoreTheirColour)
{
    vyk_Character* hero = vykcom_GetCharacterAt(-1);
    ASSERT_NE(hero, nullptr);
    const HudNodes& hud = Hud();
    // A1's hero heals 2 a second, and the hero's life callback refreshes the bars at every
    // change: the recovery is stopped, so that only the changes below reach the bars.
    hero->SetHealthRecovery(0.0f, 0.0f);
    hero->SetLife(3, 50.0f, 0.0f, true);
    // Makes 50 the health last shown, the value that the changes below are measured against.
    ASSERT_TRUE(RefreshLifeBars());
    // 90 frames of 1/60 second are 1.5 seconds.
    headless->frames(90, 1.0f / 60.0f); // any blink of the level's start is over
    ASSERT_EQ(hud.g_LifeBarFrame->getActionByTag(kLifeBlinkTag), nullptr);
    EXPECT_FLOAT_EQ(hud.g_LifeBar->getPercent(), 50.0f);
    // Each life fills a tenth of the bar: 3 lives give 30 percent.
    EXPECT_FLOAT_EQ(hud.g_LifeCountBar->getPercent(), 30.0f);

    hero->SetLife(3, 49.5f, 0.0f, true); // a scratch: the bar moves, no blink
    RefreshLifeBars();
    EXPECT_FLOAT_EQ(hud.g_LifeBar->getPercent(), 49.5f);
    EXPECT_EQ(hud.g_LifeBarFrame->getActionByTag(kLifeBlinkTag), nullptr);
    // The scratch must not move the value that blinks are measured from: 49.0 is 1.0 below 50 and
    // blinks, but measured from 49.5 it would be only 0.5 and stay quiet. Many small wounds
    // therefore still lead to a blink.
    hero->SetLife(3, 49.0f, 0.0f, true); // 1.0 below what was shown: blinks red
    RefreshLifeBars();
    ASSERT_NE(hud.g_LifeBarFrame->getActionByTag(kLifeBlinkTag), nullptr);
    const fw::Color3B before = fw::Color3B::WHITE;
    // After 0.1 second the blink is still under way. A tint towards red shows as a loss of green,
    // since white already has full red.
    headless->frames(6, 1.0f / 60.0f);
    EXPECT_LT(hud.g_LifeBarFrame->getColor().g, before.g) << "tinted red";
    headless->frames(90, 1.0f / 60.0f);
    EXPECT_EQ(hud.g_LifeBarFrame->getActionByTag(kLifeBlinkTag), nullptr);
    // The frame has to end white and visible; a blink cut short or ended in the wrong phase would
    // leave it tinted or hidden.
    EXPECT_EQ(hud.g_LifeBarFrame->getColor(), before);
    EXPECT_TRUE(hud.g_LifeBarFrame->isVisible());

    // Health stays at 49, so the added life alone causes this blink; green shows as a loss of red.
    hero->SetLife(4, 49.0f, 0.0f, true); // a life more: green
    RefreshLifeBars();
    headless->frames(6, 1.0f / 60.0f);
    EXPECT_LT(hud.g_LifeBarFrame->getColor().r, before.r) << "tinted green";
}

TEST_F(HudLayerTest, EnergyBlinksOncePerChangeAlsoAboveAHundred)
{
    const HudNodes& hud = Hud();
    // Shows the starting energy first and lets any blink run out, so the one seen below belongs to
    // the change to 120.
    ASSERT_TRUE(RefreshEnergyBar());
    headless->frames(90, 1.0f / 60.0f);
    g_Energy = 120.0f;
    ASSERT_TRUE(RefreshEnergyBar());
    // The bar stops at 100 percent while the label shows the full value.
    EXPECT_FLOAT_EQ(hud.g_EnergyBar->getPercent(), 100.0f);
    EXPECT_EQ(hud.g_EnergyLabel->getString(), "120");
    EXPECT_NE(hud.g_EnergyBarFrame->getActionByTag(kEnergyBlinkTag), nullptr);
    headless->frames(90, 1.0f / 60.0f);
    // The same energy again: what was last shown, so no new blink.
    RefreshEnergyBar();
    // The value remembered must be the real 120. If the capped 100 were kept instead, each refresh
    // would see a difference of 20 and blink again.
    EXPECT_EQ(hud.g_EnergyBarFrame->getActionByTag(kEnergyBlinkTag), nullptr);
    EXPECT_EQ(hud.g_EnergyBarFrame->getColor(), fw::Color3B::WHITE);
}

} // namespace
