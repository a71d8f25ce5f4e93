// The chest node on a level's UI layer: the column of counted items, the open and close
// slides, and where the chests stand at two view sizes and after a resize.
#include "game/ui/chest.h"

#include <gtest/gtest.h>

#include "game/ui/chest_creation.h"
#include "game/ui/chest_fixture.h"

namespace {

using gametest::ChestSceneTest;

using ChestTest = ChestSceneTest;

void expectAt(const fw::Vec2& actual, float x, float y, const char* what)
{
    EXPECT_NEAR(actual.x, x, 0.01f) << what;
    EXPECT_NEAR(actual.y, y, 0.01f) << what;
}

TEST_F(ChestTest, ArrangeItemsStacksTheCountedItemsAboutThePositionAndHighlightsTheCurrentOne)
{
    const struct
    {
        const char* name;
        bool right;
        float anchorX;
    } cases[] = {{"left chest hangs left", false, 1.0f}, {"right chest hangs right", true, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted, uncounted, counted and current, uncounted but current-looking, counted.
        tvChest* chest = c.right ? static_cast<tvChest*>(rightChestWith({2, 0, 5}))
                                 : static_cast<tvChest*>(leftChestWith({2, 0, 5, 0, 1}));
        chest->SetCurrentIndex(2);
        chest->Refresh();
        const int items = chest->GetItemTotal();
        // Three counted 64-point pictures on the left, two on the right: the pen starts at half the total.
        const float top = (c.right ? 2 : 3) * 64.0f * 0.5f;
        const fw::Sprite* first = chest->GetItem(0)->sprite;
        const fw::Sprite* hidden = chest->GetItem(1)->sprite;
        const fw::Sprite* current = chest->GetItem(2)->sprite;
        expectAt(first->getPosition(), 0.0f, top, "first counted item at the top");
        expectAt(current->getPosition(), 0.0f, top - 64.0f, "the next counted item one picture lower");
        EXPECT_FLOAT_EQ(first->getAnchorPoint().x, c.anchorX);
        EXPECT_FLOAT_EQ(first->getAnchorPoint().y, 0.5f);
        EXPECT_TRUE(first->isVisible());
        EXPECT_FALSE(hidden->isVisible()) << "count 0 is hidden and takes no room";
        EXPECT_FLOAT_EQ(first->getScale(), 1.0f);
        EXPECT_EQ(first->getOpacity(), 150);
        EXPECT_FLOAT_EQ(current->getScale(), 1.2f);
        EXPECT_EQ(current->getOpacity(), 255);
        EXPECT_EQ(chest->GetItem(1)->countLabel->getString(), "0") << "every label shows its count";
        EXPECT_EQ(chest->GetItem(2)->countLabel->getString(), "5");
        // The count label sits at the picture's top-right corner.
        expectAt(chest->GetItem(0)->countLabel->getPosition(), 64.0f, 64.0f, "count label");
        if (!c.right)
            expectAt(chest->GetItem(4)->sprite->getPosition(), 0.0f, top - 128.0f, "last counted item");

        // A current item whose count fell to 0 is neither shown nor highlighted.
        chest->Items()[2].count = 0;
        chest->Refresh();
        EXPECT_FALSE(current->isVisible());
        EXPECT_FLOAT_EQ(current->getScale(), 1.0f);
        EXPECT_EQ(items, chest->GetItemTotal());
        chest->removeFromParent();
    }
}

TEST_F(ChestTest, SlidesOpenToTheMiddleAndCloseHomeSmallAndFaded)
{
    tvLeftChest* chest = leftChestWith({1, 1});
    chest->Refresh();
    chest->Close();
    EXPECT_FALSE(chest->isVisible()) << "a chest at home is only hidden by Close";
    EXPECT_FALSE(chest->IsOpen());

    chest->Open();
    EXPECT_TRUE(chest->isVisible());
    EXPECT_FALSE(chest->IsOpen()) << "the position decides: the slide has not moved it yet";
    settle();
    EXPECT_TRUE(chest->IsOpen());
    expectAt(chest->getPosition(), view().width * 0.5f - 5.0f, view().height * 0.5f, "open left chest");
    EXPECT_FLOAT_EQ(chest->getScale(), 1.0f);
    EXPECT_EQ(chest->getDisplayedOpacity(), 255);

    chest->Open();
    EXPECT_EQ(chest->getActionByTag(tvChest::OpenSlideTag), nullptr) << "an open chest does not slide again";

    chest->Close();
    EXPECT_TRUE(chest->IsOpen()) << "open until the slide has brought it home";
    settle();
    EXPECT_FALSE(chest->IsOpen());
    EXPECT_TRUE(chest->isVisible()) << "a closed slide leaves it visible, small and faded";
    expectAt(chest->getPosition(), 0.0f, 0.0f, "home");
    EXPECT_FLOAT_EQ(chest->getScale(), 0.1f);
    EXPECT_EQ(chest->getOpacity(), 0);
    EXPECT_EQ(chest->GetItem(0)->sprite->getDisplayedOpacity(), 0) << "the fade reaches the pictures";

    // Closed again before the slide has moved it: hidden, and it stays home.
    chest->Open();
    chest->Close();
    settle();
    EXPECT_FALSE(chest->isVisible());
    EXPECT_FALSE(chest->IsOpen());

    // Without items a chest only becomes visible.
    tvRightChest* empty = tvRightChest::create();
    layer->addChild(empty);
    empty->setPosition(fw::Vec2(view().width, 0.0f));
    empty->setVisible(false);
    empty->Open();
    settle();
    EXPECT_TRUE(empty->isVisible());
    EXPECT_FALSE(empty->IsOpen());
}

TEST_F(ChestTest, TheRightChestMadeAtTheOriginIsOpenAndItsFirstCloseSlidesItHome)
{
    tvRightChest* chest = rightChestWith({0, 0, 0});
    EXPECT_TRUE(chest->IsOpen());
    chest->Close();
    settle();
    EXPECT_FALSE(chest->IsOpen());
    EXPECT_TRUE(chest->isVisible());
    expectAt(chest->getPosition(), view().width, 0.0f, "home of the right chest");

    // All items uncounted: nothing is laid out, but the chest still opens.
    chest->Refresh();
    chest->Open();
    settle();
    EXPECT_TRUE(chest->IsOpen());
    expectAt(chest->getPosition(), view().width * 0.5f + 5.0f, view().height * 0.5f, "open right chest");
    for (int item = 0; item < chest->GetItemTotal(); ++item)
        EXPECT_FALSE(chest->GetItem(item)->sprite->isVisible());
}

TEST_F(ChestTest, ChestsStandWhereTheViewSizeSaysAndAResizeKeepsClosedChestsClosed)
{
    ASSERT_TRUE(CreateDisplayChests(layer).empty());
    tvLeftChest* left = GetDisplayLeftChest();
    tvRightChest* right = GetDisplayRightChest();
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    left->Items()[0].count = 1;
    right->Items()[0].count = 1;
    settle();

    const struct
    {
        float width;
        float height;
    } windows[] = {{1280, 800}, {1600, 800}, {1000, 800}};
    fw::Size previous = view();
    for (const auto& window : windows) {
        resize(window.width, window.height);
        const fw::Size size = view();
        SCOPED_TRACE(testing::Message() << "view " << size.width << " x " << size.height);
        EXPECT_FLOAT_EQ(size.width, window.width) << "the view takes the window's shape";
        EXPECT_FALSE(left->IsOpen());
        EXPECT_FALSE(right->IsOpen()) << "closed at the home of the old size " << previous.width;
        expectAt(right->getPosition(), size.width, 0.0f, "the closed right chest moved home");
        expectAt(left->getPosition(), 0.0f, 0.0f, "the left chest's home");

        left->Open();
        right->Open();
        settle();
        EXPECT_TRUE(left->IsOpen());
        EXPECT_TRUE(right->IsOpen());
        expectAt(left->getPosition(), size.width * 0.5f - 5.0f, size.height * 0.5f, "open left");
        expectAt(right->getPosition(), size.width * 0.5f + 5.0f, size.height * 0.5f, "open right");
        left->Close();
        right->Close();
        settle();
        previous = size;
    }

    // A resize while the right chest slides home ends the slide at the new home.
    right->Open();
    settle();
    right->Close();
    headless->frame(0.05f);
    resize(1600, 800);
    EXPECT_EQ(right->getActionByTag(tvChest::CloseSlideTag), nullptr);
    expectAt(right->getPosition(), view().width, 0.0f, "new home");
    EXPECT_FALSE(right->IsOpen());
    settle();
    expectAt(right->getPosition(), view().width, 0.0f, "stays home");

    // An open chest stays open through a resize and closes to the new home.
    right->Open();
    settle();
    resize(1000, 800);
    EXPECT_TRUE(right->IsOpen());
    right->Close();
    settle();
    expectAt(right->getPosition(), view().width, 0.0f, "closed to the home of the new size");
    EXPECT_FALSE(right->IsOpen());
}

} // namespace
