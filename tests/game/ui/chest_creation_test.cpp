// Both chests built on a level's UI layer as the head-up display builds them: their fixed
// items, their icons, artefacts filling them, their keys through the state file, and pictures
// that cannot be loaded.
#include "game/ui/chest_creation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/base/file_utils.h"
#include "framework/base/log_capture.h"
#include "game/state/game_state_shell.h"
#include "game/ui/chest.h"
#include "game/ui/chest_fixture.h"

namespace {

using gametest::ChestSceneTest;

using ChestCreationTest = ChestSceneTest;

// Joins name and kind with ";", so an item without a kind keeps the trailing separator, as in
// "shield;". The result follows the chest's own order, so comparing it also pins the indices the
// tests use: 2 is bomb5 on the left and the shield on the right.
std::vector<std::string> itemKeys(tvChest& chest)
{
    std::vector<std::string> keys;
    for (const ChestItemState& item : chest.Items())
        keys.push_back(item.name + ";" + item.kind);
    return keys;
}

TEST_F(ChestCreationTest, TheDisplaysChestsHoldTheirItemsAndShowTheCurrentOnesOnTheIcons)
{
    // The returned list names the pictures that could not be loaded, so empty means both chests
    // are complete.
    ASSERT_TRUE(CreateDisplayChests(layer).empty());
    tvLeftChest* left = GetDisplayLeftChest();
    tvRightChest* right = GetDisplayRightChest();
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // The globals hold the ChestState base and the getters the concrete chest; both must lead to
    // the same object.
    EXPECT_EQ(g_LeftChest, static_cast<ChestState*>(left));
    EXPECT_EQ(g_RightChest, static_cast<ChestState*>(right));
    EXPECT_EQ(left->getParent(), layer);
    EXPECT_EQ(right->getParent(), layer);
    EXPECT_EQ(left->GetChestName(), "ChestLeft");
    EXPECT_EQ(right->GetChestName(), "ChestRight");
    EXPECT_EQ(itemKeys(*left),
              (std::vector<std::string>{"black_gun;bomb1", "black_gun;bomb3", "black_gun;bomb5",
                                        "black_gun;bomb7", "black_gun;bomb8"}));
    EXPECT_EQ(itemKeys(*right), (std::vector<std::string>{"firstaid30;", "firstaid50;", "shield;"}));
    EXPECT_EQ(left->GetCountFont(), "numbers_white.fnt");
    EXPECT_EQ(right->GetCountFont(), "numbers_white.fnt");
    EXPECT_FALSE(left->isVisible()) << "closed at home";
    // Runs half a second of frames, so that any slide has ended before the position is read. A
    // closed right chest rests with its x at the view's width.
    settle();
    EXPECT_FALSE(right->IsOpen());
    EXPECT_NEAR(right->getPosition().x, view().width, 0.01f);

    ASSERT_NE(g_LeftChestIcon, nullptr);
    ASSERT_NE(g_RightChestIcon, nullptr);
    ASSERT_NE(g_RightChestCount, nullptr);
    EXPECT_FALSE(g_LeftChestIcon->isVisible());
    EXPECT_FALSE(g_RightChestIcon->isVisible());
    EXPECT_TRUE(g_RightChestCount->isVisible()) << "shows 0 until the right chest's first refresh";
    EXPECT_EQ(g_RightChestCount->getString(), "0");
    EXPECT_EQ(g_LeftChestIcon->getPosition(), fw::Vec2(5.0f, 10.0f));

    // Pickups fill the chests; the first of each becomes current and shows on the icons.
    GameStateShellClass* shell = g_GameStateShell;
    // The artefact value joins weapon and kind with "=", while the chest's key uses ";". This one
    // lands in the left item at index 2.
    ASSERT_TRUE(shell->GiveArtefact(ArtefactKind_Weapon, fw::Value("black_gun=bomb5"), -1));
    ASSERT_TRUE(shell->GiveArtefact(ArtefactKind_ChestItem, fw::Value("shield"), -1));
    // The second shield adds to the same item, which is why the count label reads "2" further
    // down.
    ASSERT_TRUE(shell->GiveArtefact(ArtefactKind_ChestItem, fw::Value("shield"), -1));
    EXPECT_TRUE(g_LeftChestIcon->isVisible());
    EXPECT_EQ(g_LeftChestIcon->getTexture(), left->GetItem(2)->sprite->getTexture());
    EXPECT_TRUE(g_RightChestIcon->isVisible());
    EXPECT_EQ(g_RightChestIcon->getTexture(), right->GetItem(2)->sprite->getTexture());
    // Guards the two equalities above: they would also hold if every texture were the same or
    // null.
    EXPECT_NE(g_RightChestIcon->getTexture(), g_LeftChestIcon->getTexture());
    EXPECT_EQ(g_RightChestCount->getString(), "2");

    // A scene change forgets the chests and their icons.
    layer->removeFromParent();
    // From here on only the globals are read; left and right belonged to the layer just taken off
    // the scene.
    ResetGameGlobals();
    EXPECT_EQ(GetDisplayLeftChest(), nullptr);
    EXPECT_EQ(g_LeftChest, nullptr);
    EXPECT_EQ(g_RightChest, nullptr);
    EXPECT_EQ(g_LeftChestIcon, nullptr);
    EXPECT_EQ(g_RightChestCount, nullptr);
}

TEST_F(ChestCreationTest, BothChestsKeepTheirCountsAndCurrentItemsThroughTheStateFile)
{
    ASSERT_TRUE(CreateDisplayChests(layer).empty());
    tvLeftChest* left = GetDisplayLeftChest();
    tvRightChest* right = GetDisplayRightChest();
    // Items() gives access to the chest's own items, so counts are set directly, without an
    // artefact or a refresh.
    left->Items()[1].count = 3;
    left->Items()[3].count = 1;
    left->SetCurrentIndex(3);
    right->Items()[1].count = 2;
    right->SetCurrentIndex(1);
    GameStateShellClass* shell = g_GameStateShell;
    shell->PutGameState("A1");
    // The part before ";" is the count set above. The current item is stored by its key and not
    // its index: left index 3 is saved as "black_gun;bomb7".
    EXPECT_EQ(shell->GetStateMap()["0_black_gun;bomb3"].asString(), "3;0");
    EXPECT_EQ(shell->GetStateMap()["0_ChestLeft_cur"].asString(), "black_gun;bomb7");
    EXPECT_EQ(shell->GetStateMap()["0_ChestRight_cur"].asString(), "firstaid50;");
    // Must come before the shell is released, because the new shell gets its state only by loading
    // what was saved here.
    ASSERT_TRUE(shell->SaveGameState());

    // The next level builds fresh chests and reads what was left in A1.
    ReleaseGameStateShell();
    // The old pointer is dead after the release, so shell is assigned again before use.
    shell = EnsureGameStateShell();
    shell->LoadGameState();
    layer->removeAllChildren();
    ASSERT_TRUE(CreateDisplayChests(layer).empty());
    left = GetDisplayLeftChest();
    right = GetDisplayRightChest();
    // The new chests must already exist, as this call fills them with the saved counts and current
    // items.
    shell->GetGameState("A2", -1);
    EXPECT_EQ(left->GetItemCount(1), 3);
    EXPECT_EQ(left->GetItemCount(3), 1);
    EXPECT_EQ(left->GetCurrentIndex(), 3);
    EXPECT_EQ(right->GetItemCount(1), 2);
    EXPECT_EQ(right->GetCurrentIndex(), 1);
    // The test calls no Refresh itself, so the sprite, label and icons prove that reading the
    // state redraws the chests.
    EXPECT_TRUE(left->GetItem(3)->sprite->isVisible()) << "refreshed after reading";
    EXPECT_EQ(left->GetItem(3)->countLabel->getString(), "1");
    EXPECT_EQ(g_LeftChestIcon->getTexture(), left->GetItem(3)->sprite->getTexture());
    EXPECT_EQ(g_RightChestCount->getString(), "2");
}

TEST_F(ChestCreationTest, AMissingPictureIsLoggedAndLeavesOutOnlyItsElement)
{
    namespace fs = std::filesystem;
    // A copy of the chest pictures, without the ones a case takes away, is all the file
    // utilities can see.
    const fs::path source = fs::path(VYK_DATA_DIR) / "r1280x800" / "chest";
    const fs::path pictures = fs::path(writable) / "pictures";
    // Each case lists the pictures taken away and what remains of five left and three right items.
    // The icons are built from bomb1 and firstaid30: without bomb1 the left chest keeps 4 items
    // but has no icon, while losing bomb3 or the shield costs just the item.
    const struct
    {
        const char* name;
        std::vector<std::string> removed;
        int leftItems;
        int rightItems;
        bool leftIcon;
        bool rightIcon;
    } cases[] = {
        {"a left item", {"bomb3"}, 4, 3, true, true},
        {"the left icon's picture", {"bomb1"}, 4, 3, false, true},
        {"the right icon's picture", {"firstaid30"}, 5, 2, true, false},
        {"the shield", {"shield"}, 5, 2, true, true},
        {"all of them",
         {"bomb1", "bomb3", "bomb5", "bomb7", "bomb8", "firstaid30", "firstaid50", "shield"},
         0,
         0,
         false,
         false},
    };
    fw::FileUtils* files = fw::FileUtils::getInstance();
    // Kept so that the ordinary paths can be put back after each creation.
    const std::vector<std::string> searchPaths = files->getSearchPaths();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a full set. The old copy has to go first, since fs::copy without
        // options fails on files that already exist.
        fs::remove_all(pictures);
        fs::create_directories(pictures / "chest");
        fs::copy(source, pictures / "chest");
        std::vector<std::string> expected;
        for (const std::string& name : c.removed) {
            fs::remove(pictures / "chest" / (name + ".png"));
            expected.push_back("chest/" + name + ".png");
        }
        // Replaces the whole list, so a removed picture can't be found through another path.
        files->setSearchPaths({pictures.string()});
        fw::LogCapture log;
        std::vector<std::string> missing = CreateDisplayChests(layer);
        // Restored before the first ASSERT, which could leave the test with the reduced paths
        // still set.
        files->setSearchPaths(searchPaths);

        // Sorting makes the order of reporting irrelevant but keeps duplicates. bomb1 serves both
        // an item and the icon, so naming it twice would fail the comparison.
        std::sort(missing.begin(), missing.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(missing, expected) << "each missing file named once for the display's message";
        for (const std::string& file : expected)
            EXPECT_TRUE(log.contains(file)) << file << " logged";
        tvLeftChest* left = GetDisplayLeftChest();
        tvRightChest* right = GetDisplayRightChest();
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
        EXPECT_EQ(left->GetItemTotal(), c.leftItems);
        EXPECT_EQ(right->GetItemTotal(), c.rightItems);
        EXPECT_EQ(g_LeftChestIcon != nullptr, c.leftIcon);
        EXPECT_EQ(g_RightChestIcon != nullptr, c.rightIcon);

        // The chests work with what they have, and nothing reads a missing icon.
        for (ChestItemState& item : left->Items())
            item.count = 1;
        for (ChestItemState& item : right->Items())
            item.count = 1;
        // In the last case both chests are empty, so the loops above set nothing and these calls
        // run with zero items.
        left->NextItem();
        right->NextItem();
        left->Refresh();
        right->Refresh();
        left->Open();
        right->Open();
        settle();
        // Resizes with both chests open, then returns to 1280 so the next case starts from the
        // same view.
        resize(1600, 800);
        resize(1280, 800);
        right->UseItem(right->GetCurrentIndex());
        // Clears this case's chests, so the next case builds on an empty layer.
        layer->removeAllChildren();
    }
}

} // namespace
