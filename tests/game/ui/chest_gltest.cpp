// The chests' icons in a real window, read at known pixels: each icon shows the picture of its
// chest's current item, and the sample pictures' colours tell the items apart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "framework/base/file_utils.h"
#include "game/state/chest_state.h"
#include "game/ui/chest.h"
#include "game/ui/chest_creation.h"
#include "support/gl_window_fixture.h"

namespace {

using fwtest::Rgb;

class ChestGLTest : public fwtest::SceneGLWindowTest
{
protected:
    static void SetUpTestSuite() { openWindow("chest_gltest"); }

    void SetUp() override
    {
        SceneGLWindowTest::SetUp();
        fw::FileUtils::getInstance()->setSearchPaths({std::string(VYK_DATA_DIR) + "/r1280x800"});
    }

    void TearDown() override
    {
        ForgetDisplayChests();
        SceneGLWindowTest::TearDown();
        fw::FileUtils::destroyInstance();
    }

    void expectColour(int x, int y, Rgb expected, const char* what)
    {
        const Rgb got = pixel(x, y);
        EXPECT_TRUE(std::abs(got.r - expected.r) <= 4 && std::abs(got.g - expected.g) <= 4 &&
                    std::abs(got.b - expected.b) <= 4)
            << what << ": (" << x << "," << y << ") is " << got.r << "," << got.g << "," << got.b;
    }
};

TEST_F(ChestGLTest, TheIconsShowTheCurrentItemsPictures)
{
    ASSERT_TRUE(CreateDisplayChests(scene).empty());
    tvLeftChest* left = GetDisplayLeftChest();
    tvRightChest* right = GetDisplayRightChest();
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    ASSERT_NE(g_RightChestIcon, nullptr);
    // The display places the right icon at the lower right corner.
    g_RightChestIcon->setPosition(fw::Vec2(315.0f, 10.0f));
    for (ChestItemState& item : left->Items())
        item.count = 1;
    for (ChestItemState& item : right->Items())
        item.count = 1;

    // A point of each icon that every item covers with its own colour (31 in from the picture's
    // left, 49 down from its top): the left icon stands at (5, 10), the right one ends at x 315;
    // both 64 wide.
    const int leftX = 36, rightX = 282, middleY = 24;
    const struct
    {
        const char* what;
        int leftItem;
        int rightItem;
        Rgb leftColour;
        Rgb rightColour;
    } cases[] = {
        {"bomb5 and the shield", 2, 2, {220, 210, 40}, {50, 110, 230}},
        {"bomb1 and the small first aid", 0, 0, {200, 40, 40}, {60, 190, 70}},
        {"bomb8 and the big first aid", 4, 1, {60, 200, 200}, {30, 110, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        left->SetCurrentIndex(c.leftItem);
        right->SetCurrentIndex(c.rightItem);
        left->Refresh();
        right->Refresh();
        renderFrame(scene);
        expectColour(leftX, middleY, c.leftColour, "left icon");
        expectColour(rightX, middleY, c.rightColour, "right icon");
        expectColour(37, 11, {30, 30, 35}, "the left picture's frame");
    }

    // Without a current item both icons are hidden.
    const Rgb background = pixel(160, 230);
    left->SetCurrentIndex(-1);
    right->SetCurrentIndex(-1);
    left->Refresh();
    right->Refresh();
    renderFrame(scene);
    expectColour(leftX, middleY, background, "no left icon");
    expectColour(rightX, middleY, background, "no right icon");
}

} // namespace
