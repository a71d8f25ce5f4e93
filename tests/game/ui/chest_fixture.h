// ChestSceneTest: the sample level A1 loaded by the game with its hero, and a "UILayer" on the
// scene for the chests, as the head-up display hangs its nodes. Helpers fill chests with the
// sample's item pictures, step frames and resize the view through the engine's own resize.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/app/resources.h"
#include "engine/gameplay/characters/character_registry.h"
#include "framework/scene/layer.h"
#include "game/game_scene_fixture.h"
#include "game/ui/chest.h"

namespace gametest {

class ChestSceneTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        scene = load("A1");
        ASSERT_NE(scene, nullptr);
        hero = vykcom_GetCharacterAt(-1);
        ASSERT_NE(hero, nullptr);
        layer = fw::Layer::create();
        layer->setName("UILayer");
        scene->addChild(layer);
        // The view's shape follows the window's, so a resize changes the visible size.
        vykcom_SetResolutionPolicy(3, 0.0f, 0.0f);
        resize(1280, 800);
    }

    // The window becomes width x height pixels; the engine recomputes its metrics and runs the
    // scene's "screenresize" hook.
    void resize(float width, float height)
    {
        headless->view()->setFrameSize(width, height);
        headless->view()->updateDesignResolutionSize();
        vykcom_ScreenResize(headless->view());
    }

    static fw::Size view() { return vykcom_Screen().visibleSize; }

    // Long enough for every slide to end.
    void settle() { headless->frames(30, 1.0f / 60.0f); }

    // The left chest's five items with the given counts (missing counts are 0), on the layer.
    tvLeftChest* leftChestWith(const std::vector<int>& counts)
    {
        tvLeftChest* chest = tvLeftChest::create();
        fill(*chest, {"bomb1", "bomb3", "bomb5", "bomb7", "bomb8"}, "black_gun", counts);
        layer->addChild(chest);
        return chest;
    }

    tvRightChest* rightChestWith(const std::vector<int>& counts)
    {
        tvRightChest* chest = tvRightChest::create();
        fill(*chest, {"firstaid30", "firstaid50", "shield"}, "", counts);
        layer->addChild(chest);
        return chest;
    }

    vyk_Scene* scene = nullptr;
    vyk_Character* hero = nullptr;
    fw::Layer* layer = nullptr;

private:
    // Left items are named by the weapon and kinded by the picture; right items are named by it.
    static void fill(tvChest& chest, const std::vector<std::string>& pictures, const std::string& weapon,
                     const std::vector<int>& counts)
    {
        for (std::size_t at = 0; at < pictures.size(); ++at) {
            const int count = at < counts.size() ? counts[at] : 0;
            const std::string name = weapon.empty() ? pictures[at] : weapon;
            const std::string kind = weapon.empty() ? std::string() : pictures[at];
            ASSERT_TRUE(chest.AddItem(
                name, kind, "chest/" + pictures[at] + ".png", [](tvChest&, int) { return true; }, count));
        }
    }
};

} // namespace gametest
