// The camera pan on level A1's camera follower: the shift it moves, the limits the screen edges
// and the base shift set, the temporary set it pans while one is in force; and the look key
// panning while up or down is held, through the game's key table.
#include "game/hero/hero_camera_pan.h"

#include <gtest/gtest.h>

#include "engine/core/app/resources.h"
#include "engine/core/input/key_sockets.h"
#include "engine/core/scene/vyk_scene.h"
#include "game/game_scene_fixture.h"
#include "game/hero/tv_character.h"
#include "game/test_keys.h"

namespace {

using namespace gametest::keys;

constexpr uint32_t LookKey = vykConkey_KeyboardBit | 59; // SPACE
constexpr uint32_t UpKey = vykConkey_KeyboardBit | 28;   // UP_ARROW

class CameraPanTest : public gametest::LevelA1Test
{
protected:
    void SetUp() override
    {
        LevelA1Test::SetUp();
        if (HasFatalFailure()) return;
        scene = vykcom_GetCurrentScene();
        ASSERT_NE(scene, nullptr);
        visible = vykcom_Screen().visibleSize;
        ASSERT_GT(visible.height, 0.0f);
    }

    // The default set with shift fractions (x, y) and edge fractions 0.3, its shift at its base.
    vyk_FollowerParams& resetDefault(float shiftX, float shiftY)
    {
        vyk_FollowerParams& set = scene->GetDefaultFollowerParams();
        set.cameraShift.origin = fw::Vec2(shiftX, shiftY);
        set.screenEdge.origin = fw::Vec2(0.3f, 0.3f);
        set.ScaleEdges();
        return set;
    }

    vyk_Scene* scene = nullptr;
    fw::Size visible;
};

TEST_F(CameraPanTest, PanMovesTheShiftWithinTheEdgesAboutTheBase)
{
    const float W = visible.width;
    const float H = visible.height;
    struct Case
    {
        const char* name;
        fw::Vec2 delta, factors, offset;
        fw::Vec2 expected; // the scaled shift after the pan
    };
    // Base shift (0.1 W, 0.05 H); edges 0.3 W, 0.3 H.
    const Case cases[] = {
        {"up within the edge", {0, 100}, {0, 1.5f}, {0, 0}, {0.1f * W, 0.05f * H + 100}},
        {"up stops at a - b", {0, 5000}, {0, 1.5f}, {0, 0}, {0.1f * W, 0.45f * H - 0.05f * H}},
        {"down stops at -a - b", {0, -5000}, {0, 1.5f}, {0, 0}, {0.1f * W, -0.45f * H - 0.05f * H}},
        // Without a vertical factor the vertical window closes to -b.
        {"sideways stops at base + edge x factor", {5000, 0}, {1, 0}, {0, 0}, {0.1f * W + 0.3f * W, -0.05f * H}},
        {"sideways without factor keeps within the base", {-5000, 0}, {0, 0}, {0, 0}, {-0.1f * W, -0.05f * H}},
        {"the offset moves the vertical window", {0, 0}, {0, 0}, {0, 100}, {0.1f * W, -0.05f * H - 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vyk_FollowerParams& set = resetDefault(0.1f, 0.05f);
        scene->SetFollowerTimer(0.0f);
        PanGameCamera(scene, c.delta, c.factors, c.offset);
        EXPECT_NEAR(set.cameraShift.size.width, c.expected.x, 0.01f);
        EXPECT_NEAR(set.cameraShift.size.height, c.expected.y, 0.01f);
        EXPECT_FLOAT_EQ(scene->GetFollowerTimer(), 0.01f) << "the follower moves the view at its next run";
    }
    PanGameCamera(nullptr, fw::Vec2(0, 100), fw::Vec2(0, 1.5f), fw::Vec2());
}

TEST_F(CameraPanTest, ATemporarySetInForceIsPannedAndOneRunOutIsEnded)
{
    vyk_FollowerParams& main = resetDefault(0.0f, 0.0f);
    vyk_FollowerParams& temporary = scene->GetTemporaryFollowerParams();
    temporary.screenEdge.origin = fw::Vec2(0.3f, 0.3f);
    temporary.ScaleEdges();
    scene->SetTemporaryFollowTarget(placeNamed("overlook")->baseNode, 2.0f, 0.5f);
    PanGameCamera(scene, fw::Vec2(0, 100), fw::Vec2(0, 1.5f), fw::Vec2());
    EXPECT_FLOAT_EQ(temporary.cameraShift.size.height, 100.0f);
    EXPECT_FLOAT_EQ(main.cameraShift.size.height, 0.0f);

    temporary.time = 0.0f; // its time ran out
    PanGameCamera(scene, fw::Vec2(0, 100), fw::Vec2(0, 1.5f), fw::Vec2());
    EXPECT_EQ(temporary.target, nullptr);
    EXPECT_FLOAT_EQ(temporary.time, -1.0f);
    EXPECT_FLOAT_EQ(main.cameraShift.size.height, 100.0f);
}

TEST_F(CameraPanTest, LookPansWhileUpOrDownIsHeldAndUpDoesNotJumpThen)
{
    vyk_FollowerParams& set = resetDefault(0.0f, 0.0f);
    vyk_TVCharacter* tvHero = vyk_TVCharacter::Of(hero);
    ASSERT_NE(tvHero, nullptr);
    hero->SetVelocity(fw::Vec2::ZERO);
    const float limit = 0.45f * visible.height; // 0.3 of the height x 1.5

    ASSERT_TRUE(vykcom_ConkeyInput(KeyboardDevice, LookKey, true, 1.0f));
    EXPECT_TRUE(tvHero->Controls().lookHeld);
    EXPECT_FLOAT_EQ(set.cameraShift.size.height, 0.0f) << "look alone does not pan";
    ASSERT_TRUE(vykcom_ConkeyInput(KeyboardDevice, UpKey, true, 1.0f));
    EXPECT_FLOAT_EQ(hero->GetPhysicsVelocity().y, 0.0f) << "no jump while looking";
    vykcom_ConkeyUpdate(0.1f);
    EXPECT_FLOAT_EQ(set.cameraShift.size.height, std::min(200.0f, limit));
    for (int i = 0; i < 5; ++i) vykcom_ConkeyUpdate(0.1f);
    EXPECT_FLOAT_EQ(set.cameraShift.size.height, limit);
    EXPECT_FLOAT_EQ(hero->GetPhysicsVelocity().y, 0.0f);
    vykcom_ConkeyInput(KeyboardDevice, UpKey, false, 1.0f);
    vykcom_ConkeyInput(KeyboardDevice, LookKey, false, 1.0f);
    EXPECT_FALSE(tvHero->Controls().lookHeld);
    headless->frame();

    tvHero->Controls().downHeld = true;
    ASSERT_TRUE(vykcom_ConkeyInput(KeyboardDevice, LookKey, true, 1.0f));
    EXPECT_FLOAT_EQ(set.cameraShift.size.height, limit - 200.0f);
    vykcom_ConkeyInput(KeyboardDevice, LookKey, false, 1.0f);
}

} // namespace
