// LayerColor without a GL context: size, colour with opacity, and its draw command.
#include "framework/render/renderer.h"
#include "framework/scene/layer_color.h"
#include "support/headless_director.h"

#include <gtest/gtest.h>

namespace {

// Creates colour layers with and without an explicit size, changes one through its setters and
// checks the corners of the quads, then draws it into a local Renderer and reads back the recorded
// command.
class LayerColorTest : public fwtest::HeadlessDirectorTest
{
};

TEST_F(LayerColorTest, FillsItsSizeWithColourAndOpacity)
{
    fw::LayerColor* whole = fw::LayerColor::create(fw::Color4B(10, 20, 30, 200));
    ASSERT_NE(whole, nullptr);
    // No size was given, so the layer takes the 960 x 640 of the headless Director.
    EXPECT_EQ(whole->getContentSize(), fw::Size(960, 640));
    EXPECT_EQ(whole->getQuad().tr.vertices, fw::Vec3(960, 640, 0));
    EXPECT_EQ(whole->getQuad().bl.colors, fw::Color4B(10, 20, 30, 200));
    EXPECT_EQ(whole->getOpacity(), 200);
    EXPECT_EQ(whole->getBlendFunc(), fw::BlendFunc::ALPHA_NON_PREMULTIPLIED);

    fw::LayerColor* small = fw::LayerColor::create(fw::Color4B(255, 0, 0, 255), 40, 30);
    small->changeWidth(50);
    EXPECT_EQ(small->getQuad().br.vertices, fw::Vec3(50, 0, 0));
    small->setOpacity(64);
    small->setColor(fw::Color3B(0, 255, 0));
    // The colour is not multiplied by the opacity, which fits the blend function checked above:
    // green stays 255 beside alpha 64.
    EXPECT_EQ(small->getQuad().tl.colors, fw::Color4B(0, 255, 0, 64));

    fw::Renderer renderer;
    small->draw(&renderer, fw::Mat4::IDENTITY, 0);
    renderer.render();
    ASSERT_EQ(renderer.getRecordedCommands().size(), 1u);
    EXPECT_EQ(renderer.getRecordedCommands()[0].texture, nullptr);
    EXPECT_EQ(renderer.getRecordedCommands()[0].vertexCount, 4);
}

} // namespace
