// A place's material reaches its armature and its character as a skin name: kept as the
// default unless asked to keep the remembered one, refused skins apply nothing, and a place
// with a character takes the name through the character.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene/content_creation.h"
#include "engine/gameplay/characters/character_support.h"
#include "engine/gameplay/effects/vyk_armature.h"
#include "engine/loaded_scene_fixture.h"

namespace {

using vyktest::CharacterSceneTest;
using vyktest::LoadedSceneTest;

class PlaceMaterialTest : public LoadedSceneTest
{
protected:
    void SetUp() override
    {
        LoadedSceneTest::SetUp();
        vykcom_AddSearchPath((std::string(VYK_FIXTURES_DIR) + "/armature").c_str());
        scene = load("touches");
        ASSERT_NE(scene, nullptr);
        ASSERT_EQ(scene->GetMaterialProperties(), nullptr);
        statue = vykcom_GetActivePlace(vykcom_CreatePlaceNode("statue", nullptr, 0));
        ASSERT_NE(statue, nullptr);
    }

    vyk_Scene* scene = nullptr;
    vyk_ActivePlace* statue = nullptr;
};

TEST_F(PlaceMaterialTest, TheArmatureTakesTheMaterialAsASkin)
{
    EXPECT_FALSE(statue->SetMaterial("alt", false, 1)) << "nothing to take it";
    ASSERT_TRUE(statue->SetArmature("probe"));
    auto* armature = static_cast<vyk_Armature*>(statue->armature);

    EXPECT_TRUE(statue->SetMaterial("alt", false, 1));
    EXPECT_EQ(armature->GetCurrentSkin(), "alt");
    EXPECT_EQ(armature->GetDefaultSkin(), "alt");
    EXPECT_TRUE(statue->SetMaterial("default", true, 1));
    EXPECT_EQ(armature->GetCurrentSkin(), "default");
    EXPECT_EQ(armature->GetDefaultSkin(), "alt") << "kept: a temporary skin";
    EXPECT_FALSE(statue->SetMaterial("nope", false, 1)) << "a skin the skeleton does not have";
    EXPECT_FALSE(statue->SetMaterial("alt", false, 8)) << "mask 8 reaches only the places below";
}

using PlaceMaterialCharacterTest = CharacterSceneTest;

TEST_F(PlaceMaterialCharacterTest, APlaceWithACharacterTakesTheMaterialThroughIt)
{
    EXPECT_TRUE(heroPlace->SetMaterial("gold", false, 1));
    EXPECT_FALSE(placeNamed("plain")->SetMaterial("gold", false, 1));
}

} // namespace
