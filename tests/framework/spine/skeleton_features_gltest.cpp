// The feature skeletons in a real window, read at known pixels: a linked mesh's foot drawn in
// its own colour, a shine clipped to its coin, bones placed by a path, the dark colour of a
// two-colour tint, and a cape that shows only with the skin that brings it.
#include "framework/base/autorelease_pool.h"
#include "framework/runtime/director.h"
#include "framework/scene/scene.h"
#include "framework/spine/skeleton_animation.h"
#include "framework/spine/spine_test_support.h"
#include "support/gl_window_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using fw::spine::SkeletonAnimation;
using fwtest::Rgb;

class SkeletonFeaturesGLTest : public fwtest::SceneGLWindowTest
{
protected:
    static void SetUpTestSuite() { openWindow("skeleton_features_gltest"); }

    SkeletonAnimation* add(const std::string& name, float x, float y, const char* skin = nullptr,
                           const char* animation = nullptr, float time = 0)
    {
        SkeletonAnimation* node = fwtest::featureNode(name);
        EXPECT_NE(node, nullptr) << name;
        if (!node) return nullptr;
        if (skin) {
            EXPECT_TRUE(node->setSkin(skin));
        }
        if (animation) node->setAnimation(0, animation, false);
        node->setPosition(x, y);
        node->update(time);
        scene->addChild(node);
        return node;
    }

    struct Expected
    {
        const char* what;
        int x, y;
        Rgb colour;
    };

    void expectPixels(std::initializer_list<Expected> points)
    {
        for (const auto& p : points) {
            SCOPED_TRACE(p.what);
            const Rgb got = pixel(p.x, p.y);
            EXPECT_TRUE(std::abs(got.r - p.colour.r) <= 4 && std::abs(got.g - p.colour.g) <= 4 &&
                        std::abs(got.b - p.colour.b) <= 4)
                << "(" << p.x << "," << p.y << ") is " << got.r << "," << got.g << "," << got.b;
        }
    }

};

TEST_F(SkeletonFeaturesGLTest, FeatureSkeletonsAtKnownPixels)
{
    add("linked_mesh", 60, 60, "boots", "stomp", 1); // blue foot, pressed 10 down
    add("clipping", 160, 60);                        // coin with its shine
    add("path", 240, 60);                            // squares at x 0, 15, 30 on the rail
    add("two_color", 260, 160);                      // grey image, white light, red dark
    add("skin_scope", 60, 160);                      // no skin: no cape
    add("skin_scope", 160, 160, "hero");             // cape pinned at x + 30
    renderFrame(scene);
    const Rgb background = pixel(5, 5);
    expectPixels({
        {"linked foot in its own image", 60, 52, {0, 0, 255}},
        {"linked foot follows its parent's deform", 60, 65, background},
        {"coin beside the shine", 145, 72, {255, 255, 0}},
        {"shine inside the coin", 170, 66, {255, 255, 255}},
        {"shine outside the coin is clipped", 190, 77, background},
        {"slot after the clip's end is drawn whole", 200, 60, {255, 0, 0}},
        {"first bone on the path", 245, 60, {255, 0, 0}},
        {"second bone on the path", 260, 60, {0, 255, 0}},
        {"third bone on the path", 275, 60, {0, 0, 255}},
        {"two-colour tint: grey between red and white", 260, 160, {255, 128, 128}},
        {"body without the skin", 60, 160, {128, 128, 128}},
        {"no cape without the skin", 90, 160, background},
        {"cape with the skin", 190, 160, {255, 0, 0}},
    });
}

} // namespace
