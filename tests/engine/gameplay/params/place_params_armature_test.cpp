// The armature and look rows through a real scene load (the fixture scene "armatures"):
// what the adjust data gives the places, then a table of values set at run time with the value
// each row keeps and what it does to the place; and the same scene loaded a hundred times
// leaves no skeleton, atlas or texture behind.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/nodes/vyk_node.h"
#include "engine/core/scene/param_tables.h"
#include "engine/gameplay/effects/vyk_armature.h"
#include "engine/loaded_scene_fixture.h"
#include "framework/base/autorelease_pool.h"
#include "framework/base/log_capture.h"
#include "framework/render/texture_cache.h"
#include "framework/scene/clipping_node.h"
#include "framework/spine/atlas.h"
#include "framework/spine/skeleton.h"
#include "framework/spine/skeleton_data.h"

namespace {

using vyktest::LoadedSceneTest;

class ArmatureRowsTest : public LoadedSceneTest
{
protected:
    void SetUp() override
    {
        LoadedSceneTest::SetUp();
        vykcom_AddSearchPath((std::string(VYK_FIXTURES_DIR) + "/armature").c_str());
    }

    vyk_Scene* loadArmatures()
    {
        fw::LogCapture log;
        scene = load("armatures");
        loadLog = log.lines();
        return scene;
    }

    bool logged(const std::string& text) const
    {
        for (const std::string& line : loadLog)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    std::string kept(const vyk_ActivePlace* place, const char* row) const
    {
        return scene->GetAdjustMap()[std::to_string(place->baseNode->getTag()) + "_" + row].asString();
    }

    std::string setRow(vyk_ActivePlace* place, const char* row, const char* value)
    {
        vykcom_SetActivePlaceParamByName(place->baseNode, row, value);
        return kept(place, row);
    }

    vyk_Scene* scene = nullptr;
    std::vector<std::string> loadLog;
};

TEST_F(ArmatureRowsTest, SceneDataGivesThePlacesTheirArmaturesAndLook)
{
    ASSERT_NE(loadArmatures(), nullptr);
    vyk_ActivePlace* statue = placeNamed("statue");
    vyk_ActivePlace* ghost = placeNamed("ghost");
    vyk_ActivePlace* empty = placeNamed("empty");
    vyk_ActivePlace* child = placeNamed("child");
    ASSERT_TRUE(statue && ghost && empty && child);

    // statue: the armature in its "Base" slot, playing its start animation in a loop.
    vyk_Armature* armature = statue->GetArmature();
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getParent(), static_cast<vyk_Node*>(statue->baseNode)->GetSlot(vyk_Node::SlotBase));
    EXPECT_EQ(armature->GetCurrentAnimationName(), "walk");
    EXPECT_TRUE(armature->getCurrent(0)->loop);
    EXPECT_EQ(statue->lastAnimation, "walk");
    EXPECT_EQ(statue->animSwapName, "walk");
    // Tint and opacity reach the armature.
    EXPECT_EQ(armature->getColor(), fw::Color3B(0, 127, 0));
    EXPECT_EQ(armature->getOpacity(), 128);
    // The swap list: the flagged item and the unflagged one (logged); short items are skipped.
    ASSERT_EQ(statue->swapList.size(), 2u);
    EXPECT_EQ(statue->swapList[0].firstText, "open");
    EXPECT_EQ(statue->swapList[0].firstNumber, 1);
    EXPECT_EQ(statue->swapList[0].secondText, "door");
    EXPECT_EQ(statue->swapList[0].thirdText, "lamp");
    EXPECT_EQ(statue->swapList[1].firstNumber, 0);
    EXPECT_TRUE(logged("Swap handle mask is zero for ActivePlace rock in swap list of statue"));
    // Every place gets the scheme line colour of an empty text.
    EXPECT_EQ(statue->color, fw::Color4F(0, 1, 1, 1));

    // ghost: 3-D content is not made.
    EXPECT_EQ(ghost->armatureType, 1u);
    EXPECT_EQ(ghost->armatureAnim, nullptr);
    EXPECT_TRUE(logged("Can't find Armature Anim file:spectre."));

    // empty: a missing skeleton (its name normalised first) makes nothing.
    EXPECT_EQ(empty->armature, nullptr);
    EXPECT_TRUE(logged("Can't load vyk_Armature 'nothing/here'"));

    // pedestal: its material, set before its armature, is the armature's skin.
    vyk_ActivePlace* pedestal = placeNamed("pedestal");
    ASSERT_TRUE(pedestal && pedestal->GetArmature());
    EXPECT_EQ(pedestal->GetArmature()->GetCurrentSkin(), "alt");
    // child: the pedestal's start animation reached the place hanging in its "Base" slot.
    EXPECT_EQ(child->lastAnimation, "wave");
}

struct ArmatureRowCase
{
    const char* row;
    const char* value;
    const char* kept;
};

TEST_F(ArmatureRowsTest, RowsSetAtRunTime)
{
    ASSERT_NE(loadArmatures(), nullptr);
    vyk_ActivePlace* statue = placeNamed("statue");
    ASSERT_NE(statue, nullptr);
    const ArmatureRowCase cases[] = {
        {"ArmatureType", "3Dx", "3d"},
        {"ArmatureType", "d3", "2d"},
        {"ArmatureType", "", "2d"},
        {"Color", "", "0.00,1.00,1.00,1.00"},
        {"Color", "0.5", "0.50,0.50,0.50,1.00"},
        {"Color", ",0.5", "0.50,0.50,0.50,1.00"},
        {"Color", "0.1,0.2,0.3,0.4", "0.10,0.20,0.30,0.40"},
        {"Tint", "0.5", "0.50,0.50,0.50"},
        {"Tint", "1,,1", "1.00,0.00,1.00"},
        {"Tint", "", ""},
        {"OpaquePercent", "150", "100.0000000"},
        {"OpaquePercent", "-5", "0.0000000"},
        {"Clipper", "BASE", "Base"},
        {"Clipper", "nowhere", "None"},
        {"Material", "alt", "alt"},
        {"Material", "nope", ""},
        {"Material", "", ""},
        {"AnimPlay", "wave", "wave"},
        {"Armature", "probe,probe,1,1,1,1", "probe,probe,1,1,1,1"},
        {"Armature", "missing", ""},
    };
    for (const ArmatureRowCase& c : cases) {
        SCOPED_TRACE(std::string(c.row) + "=" + c.value);
        EXPECT_EQ(setRow(statue, c.row, c.value), c.kept);
    }
}

TEST_F(ArmatureRowsTest, RowsActOnThePlaceAndItsArmature)
{
    ASSERT_NE(loadArmatures(), nullptr);
    vyk_ActivePlace* statue = placeNamed("statue");
    ASSERT_NE(statue, nullptr);
    vyk_Armature* first = statue->GetArmature();
    ASSERT_NE(first, nullptr);

    setRow(statue, "Material", "alt");
    EXPECT_EQ(first->GetCurrentSkin(), "alt");

    setRow(statue, "AnimPlay", "wave");
    EXPECT_EQ(first->GetCurrentAnimationName(), "wave");

    setRow(statue, "OpaquePercent", "150");
    EXPECT_EQ(first->getOpacity(), 255);

    setRow(statue, "Clipper", "Base");
    EXPECT_NE(static_cast<vyk_Node*>(statue->baseNode)->getChildByName("Base"), nullptr);

    // A new armature replaces the old one; a missing one leaves none.
    setRow(statue, "Armature", "probe,probe,2");
    vyk_Armature* second = statue->GetArmature();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_FLOAT_EQ(second->getScaleX(), 2.0f);
    headless->frame();
    setRow(statue, "Armature", "missing");
    EXPECT_EQ(statue->armature, nullptr);
    headless->frame();
    EXPECT_EQ(static_cast<vyk_Node*>(statue->baseNode)->GetSlot(vyk_Node::SlotBase)->getChildrenCount(), 0u);
}

TEST_F(ArmatureRowsTest, AHundredLoadsKeepSkeletonsAtlasesAndTexturesFlat)
{
    ASSERT_NE(loadArmatures(), nullptr);
    headless->frames(3);
    const std::size_t skeletons = fw::spine::Skeleton::getLiveCount();
    const std::size_t data = fw::spine::SkeletonData::getLiveCount();
    const std::size_t atlases = fw::spine::Atlas::getLiveCount();
    const std::size_t textures = fw::TextureCache::getInstance()->getTextureCount();
    EXPECT_EQ(skeletons, 3u);
    for (int i = 0; i < 100; ++i) {
        ASSERT_NE(load("armatures"), nullptr);
        headless->frames(2);
    }
    EXPECT_EQ(fw::spine::Skeleton::getLiveCount(), skeletons);
    EXPECT_EQ(fw::spine::SkeletonData::getLiveCount(), data);
    EXPECT_EQ(fw::spine::Atlas::getLiveCount(), atlases);
    EXPECT_EQ(fw::TextureCache::getInstance()->getTextureCount(), textures);
}

} // namespace
