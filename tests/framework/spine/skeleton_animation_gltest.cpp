// Skeleton node pixels in a real window: a red block with an additive green glow drawn at
// known points, tinted and mirrored, and skeletons sharing page and blend in one draw call.
#include "framework/base/autorelease_pool.h"
#include "framework/render/render_fixtures.h"
#include "framework/runtime/director.h"
#include "framework/scene/scene.h"
#include "framework/spine/skeleton.h"
#include "framework/spine/skeleton_animation.h"
#include "support/gl_window_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using fw::spine::SkeletonAnimation;
using fwtest::Rgb;

// Page: left half red, right half white. The body (40 x 40, red) sits on the root; the glow
// (20 x 20, white tinted green by its slot, additive) is centred 20 points to the right, so
// it covers the body's right quarter and sticks out beyond it.
const char* const ATLAS = R"(
blocks.png
size: 16,16
format: RGBA8888
filter: Nearest,Nearest
repeat: none
red
  rotate: false
  xy: 0, 0
  size: 8, 16
  orig: 8, 16
  offset: 0, 0
  index: -1
white
  rotate: false
  xy: 8, 0
  size: 8, 16
  orig: 8, 16
  offset: 0, 0
  index: -1
)";

// Slots are drawn in the order listed, so the glow comes after the body and is added on top of it:
// red (255, 0, 0) plus green (0, 255, 0) gives yellow where they overlap. Around the root the body
// spans x -20 to 20 and the glow x 10 to 30. The sizes given here, not the 8 by 16 pixel regions,
// decide how large the pieces appear.
const char* const SKELETON = R"({
"skeleton": { "spine": "3.8.99" },
"bones": [ { "name": "root" } ],
"slots": [
  { "name": "body", "bone": "root", "attachment": "red" },
  { "name": "glow", "bone": "root", "color": "00ff00ff", "attachment": "white", "blend": "additive" }
],
"skins": [ { "name": "default", "attachments": {
  "body": { "red": { "width": 40, "height": 40 } },
  "glow": { "white": { "x": 20, "width": 20, "height": 20 } }
} } ],
"animations": { "still": {} }
})";

// Opens the window and writes the three asset files once for the whole suite; the tests then load
// their skeletons from that folder.
class SkeletonGLTest : public fwtest::SceneGLWindowTest
{
protected:
    static void SetUpTestSuite()
    {
        openWindow("skeleton_gltest");
        // The process id in the name keeps test processes running at the same time out of each
        // other's files.
        folder = std::filesystem::temp_directory_path() / ("spine_gltest_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        rendertest::writeText((folder / "blocks.atlas").string(), ATLAS);
        rendertest::writeText((folder / "blocks.json").string(), SKELETON);
        // The colour switches at x 8, which must match the atlas text, where "red" starts at x 0
        // and "white" at x 8.
        rendertest::writePng((folder / "blocks.png").string(), 16, 16, [](int x, int) {
            return x < 8 ? rendertest::Rgba{255, 0, 0, 255} : rendertest::Rgba{255, 255, 255, 255};
        });
    }
    static void TearDownTestSuite()
    {
        // This function hides the base class's one of the same name, so the base teardown runs
        // only because it is called here.
        SceneGLWindowTest::TearDownTestSuite();
        std::filesystem::remove_all(folder);
    }

    SkeletonAnimation* addSkeleton(float x, float y)
    {
        SkeletonAnimation* node = SkeletonAnimation::createWithJsonFile((folder / "blocks.json").string(),
                                                                        (folder / "blocks.atlas").string());
        // An ASSERT macro can't be used in a function that returns a value, so the failure is
        // recorded here and null is returned on the next line.
        EXPECT_NE(node, nullptr);
        if (!node) return nullptr;
        node->setPosition(x, y);
        // A step of zero runs the node's update once before it is drawn without moving any
        // animation time on.
        node->update(0);
        scene->addChild(node);
        return node;
    }

    // Allows a difference of 3 in each channel, for rounding when colours are scaled and blended
    // in 8 bits.
    static bool near(const Rgb& got, const Rgb& want)
    {
        return std::abs(got.r - want.r) <= 3 && std::abs(got.g - want.g) <= 3 &&
               std::abs(got.b - want.b) <= 3;
    }

    static inline std::filesystem::path folder;
};

// The points follow from the node positions. At x 60 the body covers 40 to 80 and the glow 70 to
// 90, so 75 hits both, 85 only the glow and 95 neither. Mirrored at x 260, the glow moves to 230
// to 250, which is why 235 is lit and 285 is not.
TEST_F(SkeletonGLTest, FigureAtKnownPixels)
{
    addSkeleton(60, 60);
    // Halves red and leaves green and blue alone: the body turns to 255 * 128 / 255 = 128, while
    // the green glow stays at full strength.
    addSkeleton(160, 60)->setColor(fw::Color3B(128, 255, 255));
    addSkeleton(260, 60)->setScaleX(-1);
    addSkeleton(60, 180)->setOpacity(0);
    renderFrame(scene);
    // Read from a corner that no skeleton reaches. The glow only adds green, so beyond the body
    // the expected colour keeps this red and blue, with green capped at 255.
    const Rgb background = pixel(5, 5);

    const struct
    {
        const char* what;
        int x, y;
        Rgb colour;
    } points[] = {
        {"body", 50, 60, {255, 0, 0}},
        {"body under the additive glow", 75, 60, {255, 255, 0}},
        {"glow beyond the body", 85, 60, {background.r, 255, background.b}},
        {"beyond the glow", 95, 60, background},
        {"tinted body", 150, 60, {128, 0, 0}},
        {"tinted glow beyond the body", 185, 60, {background.r, 255, background.b}},
        {"mirrored glow on the left", 235, 60, {background.r, 255, background.b}},
        {"mirrored: nothing on the right", 285, 60, background},
        {"mirrored body", 270, 60, {255, 0, 0}},
        {"transparent node", 60, 180, background},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(p.what);
        const Rgb got = pixel(p.x, p.y);
        EXPECT_TRUE(near(got, p.colour))
            << "(" << p.x << "," << p.y << ") is " << got.r << "," << got.g << "," << got.b;
    }
}

TEST_F(SkeletonGLTest, SkeletonsSharingPageAndBlendAreOneDrawCall)
{
    std::vector<SkeletonAnimation*> plain;
    for (int i = 0; i < 3; ++i) {
        plain.push_back(addSkeleton(60.0f + i * 100, 120));
        // Taking the glow off leaves each skeleton with a single run in the body's blend mode, so
        // neighbouring nodes can be merged.
        ASSERT_TRUE(plain.back()->getSkeleton()->setAttachment("glow", ""));
    }
    renderFrame(scene);
    EXPECT_EQ(renderer->getDrawnBatches(), 1u);
    // Confirms that the middle skeleton was really drawn; a batch count of one alone would also
    // fit a frame with just one skeleton in it.
    EXPECT_EQ(pixel(160, 120).r, 255);

    // With the additive glow each skeleton needs two runs, one per blend function.
    for (SkeletonAnimation* node : plain)
        node->removeFromParent();
    addSkeleton(60, 120);
    addSkeleton(160, 120);
    renderFrame(scene);
    // Draw order has to be kept, so the blend function alternates body, glow, body, glow and
    // nothing can be merged across the two nodes: 2 skeletons times 2 runs.
    EXPECT_EQ(renderer->getDrawnBatches(), 4u);
}

} // namespace
