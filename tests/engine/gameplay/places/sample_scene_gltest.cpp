// The sample start scene in a real window (Xvfb, Mesa's software GL), 1280 x 800 pixels for
// 1280 x 800 design points: its content is drawn where the scene data puts it. The checked
// points are computed from the places' nodes; the frame is also written to
// sample_start_scene.png in the build folder for a look by eye.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/nodes/vyk_node.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/sample_window_fixture.h"
#include "framework/render/screen_capture.h"

namespace {

using vyktest::expectNear;
using vyktest::Rgb;

class SampleSceneGL : public vyktest::SampleWindowTest
{
protected:
    // The centre of a node's content rectangle.
    static fw::Vec2 centreOf(const fw::Node* node)
    {
        const fw::Size size = node->getContentSize();
        return fw::Vec2(size.width / 2, size.height / 2);
    }
};

TEST_F(SampleSceneGL, StartSceneShowsItsSpritesTextureButtonAndLettering)
{
    vyk_Scene* scene = vykcom_LoadScene("start", "rlub", false, nullptr, nullptr);
    ASSERT_NE(scene, nullptr);
    for (int frame = 0; frame < 3; ++frame)
        fw::Director::getInstance()->mainLoop();
    vyk_ActivePlace* ground = vykcom_GetActivePlace(vykcom_FindActivePlaceByName("ground"));
    vyk_ActivePlace* door = vykcom_GetActivePlace(vykcom_FindActivePlaceByName("door"));
    vyk_ActivePlace* sign = vykcom_GetActivePlace(vykcom_FindActivePlaceByName("sign"));
    ASSERT_TRUE(ground && door && sign && ground->sprite && door->texture && sign->widget && sign->lettering);
    // The particles would drift over the checked points: they stop for the picture.
    ground->particles->setVisible(false);
    render();
    fw::utils::captureScreen(std::string(VYK_BUILD_DIR) + "/sample_start_scene.png");

    // ground: the yellow sun from its own file, the flag of the Extra slot to its left, both
    // over the strip of soil behind them.
    expectNear(pixel(pixelOf(ground->sprite, centreOf(ground->sprite))), Rgb{250, 210, 40}, "sun");
    const fw::Node* flag =
        static_cast<vyk_Node*>(ground->baseNode)->GetSlot(vyk_Node::SlotExtra)->getChildren().at(0);
    expectNear(pixel(pixelOf(flag, centreOf(flag))), Rgb{40, 180, 60}, "flag");
    // door: the signpost's own picture, an arrow board on a post; around them its transparent
    // pixels show what lies behind, as just right of the picture.
    expectNear(pixel(pixelOf(door->texture, fw::Vec2(45, 47))), Rgb{170, 115, 60}, "signpost board");
    expectNear(pixel(pixelOf(door->texture, fw::Vec2(31, 10))), Rgb{110, 72, 38}, "signpost post");
    expectNear(pixel(pixelOf(door->texture, fw::Vec2(60, 60))), pixel(pixelOf(door->texture, fw::Vec2(70, 60))),
               "the scene behind the signpost");
    // sign: the green button, and white letters of "START" inside it.
    expectNear(pixel(pixelOf(sign->widget, fw::Vec2(150, 8))), Rgb{60, 160, 90}, "button face");
    EXPECT_GT(whitePixelsAcross(sign->lettering), 10) << "the letters cross the middle line of the lettering";
    // Where no content is, the sky of the back parallax shows.
    expectNear(pixel(fw::Vec2(1200, 700)), Rgb{100, 159, 233}, "the sky above the buttons");
}

} // namespace
