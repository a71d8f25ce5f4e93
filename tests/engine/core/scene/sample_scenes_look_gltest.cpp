// The look of the sample game's scenes in a real window (Xvfb, Mesa's software GL), 1280 x 800
// pixels for 1280 x 800 design points: each of "start", "A1", "A2" and "A3" shows its sky (A3's
// at dusk) and far hills from the back parallax, a strip of ground under the places that stand on it and the
// white letters on its buttons and signs. The frame is drawn right after the load, before the
// first frame moves the camera or the bodies, and written to sample_look_<scene>.png in the
// build folder for a look by eye.
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/gameplay/places/active_place_table.h"
#include "engine/sample_window_fixture.h"
#include "framework/render/screen_capture.h"
#include "framework/scene/parallax_node.h"

namespace {

using vyktest::Rgb;

class SampleScenesLookGL : public vyktest::SampleWindowTest
{
protected:
    // Whether seen is within 12 of any of the expected colours in every channel.
    static bool nearAny(const Rgb& seen, std::initializer_list<Rgb> expected)
    {
        for (const Rgb& colour : expected) {
            if (std::abs(seen.r - colour.r) <= 12 && std::abs(seen.g - colour.g) <= 12 &&
                std::abs(seen.b - colour.b) <= 12)
                return true;
        }
        return false;
    }

    static std::string describe(const Rgb& colour)
    {
        return std::to_string(colour.r) + "," + std::to_string(colour.g) + "," + std::to_string(colour.b);
    }

    // The named place hangs on a layer of the scene's back parallax.
    static void expectOnBackParallax(vyk_Scene* scene, const char* name)
    {
        vyk_ActivePlace* place = vykcom_GetActivePlace(vykcom_FindActivePlaceByName(name));
        ASSERT_TRUE(place && place->baseNode && place->sprite) << name;
        const fw::Node* layer = place->baseNode->getParent();
        ASSERT_NE(layer, nullptr) << name;
        EXPECT_EQ(layer->getParent(), scene->GetParallax(true)) << name << " lies on the back parallax";
    }
};

TEST_F(SampleScenesLookGL, EachSceneShowsSkyHillsGroundAndLabels)
{
    // The colours of the sample pictures: the sky's gradient near the top of the screen, the
    // far hills, the two greens of the grass and the two browns of the soil.
    const Rgb skyHigh{95, 155, 234};
    const Rgb duskHigh{46, 35, 89};
    const Rgb grass{70, 170, 60};
    const Rgb grassStripe{50, 140, 45};
    const Rgb soil{130, 90, 50};
    const Rgb soilStripe{110, 75, 40};
    struct Point
    {
        const char* what;
        fw::Vec2 at;
        std::initializer_list<Rgb> colours;
    };
    // Points where none of the scenes puts other content: the top right corner (the sky, below),
    // the left edge above the ground, the grass top and the soil at both ends.
    const fw::Vec2 skyPoint(1240, 760);
    const Point points[] = {
        {"far hills", fw::Vec2(40, 200), {vyktest::sampleFarHills}},
        {"soil on the left", fw::Vec2(40, 60), {soil, soilStripe}},
        {"soil on the right", fw::Vec2(1240, 60), {soil, soilStripe}},
    };
    struct Sample
    {
        const char* name;
        Rgb sky;
        float grassY; // a point in the grass at the left edge: the levels' grass top is at 100
        std::vector<const char*> labelled;
    };
    const Sample samples[] = {
        {"start", skyHigh, 126, {"sign", "movie", "continue", "menu", "quit"}},
        {"A1", skyHigh, 92, {"quit", "exitsign"}},
        {"A2", skyHigh, 92, {"quit", "exitsign"}},
        {"A3", duskHigh, 92, {"quit", "board"}},
    };
    for (const Sample& scene : samples) {
        SCOPED_TRACE(scene.name);
        vyk_Scene* loaded = vykcom_LoadScene(scene.name, "rlub", false, nullptr, nullptr);
        ASSERT_NE(loaded, nullptr);
        expectOnBackParallax(loaded, "sky");
        expectOnBackParallax(loaded, "hills");
        render();
        fw::utils::captureScreen(std::string(VYK_BUILD_DIR) + "/sample_look_" + scene.name + ".png");
        const Rgb sky = pixel(pixelOf(loaded, skyPoint));
        EXPECT_TRUE(nearAny(sky, {scene.sky})) << "sky: " << describe(sky);
        const Rgb grassSeen = pixel(pixelOf(loaded, fw::Vec2(40, scene.grassY)));
        EXPECT_TRUE(nearAny(grassSeen, {grass, grassStripe})) << "grass on the left: " << describe(grassSeen);
        for (const Point& point : points) {
            const Rgb seen = pixel(pixelOf(loaded, point.at));
            EXPECT_TRUE(nearAny(seen, point.colours))
                << point.what << " at " << point.at.x << "," << point.at.y << ": " << describe(seen);
        }
        // Every button and the exit's sign show the white letters of their lettering.
        for (const char* labelled : scene.labelled) {
            const vyk_ActivePlace* place = vykcom_GetActivePlace(vykcom_FindActivePlaceByName(labelled));
            ASSERT_TRUE(place && place->lettering) << labelled;
            EXPECT_GT(whitePixelsAcross(place->lettering), 5) << labelled;
        }
    }
}

} // namespace
