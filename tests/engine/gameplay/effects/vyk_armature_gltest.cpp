// The sample skeletons of the start scene in a real window (Xvfb, Mesa's software GL), 1280 x
// 800 pixels for 1280 x 800 design points: the figure in its default skin, its mirrored twin
// in the blue skin, and the tinted lantern whose glow adds light to the far hills behind it.
// The skeletons are put back in their setup pose so that the checked points do not move; the
// frame is also written to sample_armatures.png in the build folder for a look by eye.
#include <gtest/gtest.h>

#include <string>

#include "engine/gameplay/effects/vyk_armature.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/sample_window_fixture.h"
#include "framework/render/screen_capture.h"

namespace {

using vyktest::expectNear;
using vyktest::Rgb;
using vyktest::sampleFarHills;

class SampleArmaturesGL : public vyktest::SampleWindowTest
{
protected:
    // The pixel under a skeleton point of armature, placed by hand in its parent's space:
    // position plus scale times the point's offset from the anchor.
    fw::Vec2 pixelOfSkeletonPoint(const vyk_Armature* armature, const fw::Vec2& point) const
    {
        const fw::Vec2 offset = point - armature->getAnchorPointInPoints();
        const fw::Vec2 inParent = armature->getPosition() + fw::Vec2(offset.x * armature->getScaleX(),
                                                                     offset.y * armature->getScaleY());
        return pixelOf(armature->getParent(), inParent);
    }

    // The armature of the named place, stopped in its setup pose.
    static vyk_Armature* posedArmature(const char* place)
    {
        vyk_ActivePlace* found = vykcom_GetActivePlace(vykcom_FindActivePlaceByName(place));
        vyk_Armature* armature = found != nullptr ? found->GetArmature() : nullptr;
        if (armature == nullptr) return nullptr;
        armature->ClearTracks();
        armature->setToSetupPose();
        armature->UpdateBoundingBox();
        armature->Pause();
        return armature;
    }
};

TEST_F(SampleArmaturesGL, FigureTwinAndLanternDrawWhereTheirSkeletonsSay)
{
    vyk_Scene* scene = vykcom_LoadScene("start", "rlub", false, nullptr, nullptr);
    ASSERT_NE(scene, nullptr);
    for (int frame = 0; frame < 3; ++frame)
        fw::Director::getInstance()->mainLoop();
    vyk_Armature* figure = posedArmature("figure");
    vyk_Armature* twin = posedArmature("twin");
    vyk_Armature* lantern = posedArmature("lantern");
    ASSERT_TRUE(figure && twin && lantern);
    EXPECT_EQ(twin->GetCurrentSkin(), "blue");
    EXPECT_FLOAT_EQ(twin->getScaleX(), -1.0f);

    lantern->setVisible(false);
    render();
    // The head's centre stands 88 points above the figure's feet; the hat sits on the head,
    // 6 points to the figure's right.
    const fw::Vec2 headCentre(0, 88);
    const fw::Vec2 hatRightEnd(18, 104);
    const fw::Vec2 glowCentre(0, 40);
    const Rgb glowBackground = pixel(pixelOfSkeletonPoint(lantern, glowCentre));
    expectNear(glowBackground, sampleFarHills, "the far hills behind the lantern");
    lantern->setVisible(true);
    render();
    fw::utils::captureScreen(std::string(VYK_BUILD_DIR) + "/sample_armatures.png");

    // The figure in its default skin, the twin in the blue one.
    expectNear(pixel(pixelOfSkeletonPoint(figure, headCentre)), Rgb{240, 200, 150}, "figure head");
    expectNear(pixel(pixelOfSkeletonPoint(twin, headCentre)), Rgb{80, 140, 240}, "twin head");
    // The weighted body mesh between the hip and the torso.
    expectNear(pixel(pixelOfSkeletonPoint(figure, fw::Vec2(0, 58))), Rgb{60, 170, 90}, "figure body");
    // The hat's right end: on the figure's right, and on the twin's left, mirrored.
    const Rgb hat{150 * 192 / 255, 150 * 192 / 255, 160};
    expectNear(pixel(pixelOfSkeletonPoint(figure, hatRightEnd)), hat, "figure hat");
    expectNear(pixel(pixelOfSkeletonPoint(figure, fw::Vec2(-hatRightEnd.x, hatRightEnd.y))), sampleFarHills,
               "only the far hills left of the figure's hat");
    const fw::Vec2 twinPosition = pixelOf(twin->getParent(), twin->getPosition());
    const fw::Vec2 twinHat = pixelOfSkeletonPoint(twin, hatRightEnd);
    EXPECT_LT(twinHat.x, twinPosition.x) << "the twin's hat points left";
    expectNear(pixel(twinHat), hat, "twin hat");

    // The lantern's crate takes the place's tint (1, 0.8, 0.8).
    expectNear(pixel(pixelOfSkeletonPoint(lantern, fw::Vec2(0, 8))), Rgb{160, 88, 48}, "tinted crate");
    // Its glow adds warm light to what lies behind: the slot's orange times the tint.
    const Rgb glow = pixel(pixelOfSkeletonPoint(lantern, glowCentre));
    EXPECT_GT(glow.r, glowBackground.r + 180);
    EXPECT_GT(glow.g, glowBackground.g + 80);
    EXPECT_LT(glow.g - glowBackground.g, glow.r - glowBackground.r);
    EXPECT_GE(glow.b, glowBackground.b);
}

} // namespace
