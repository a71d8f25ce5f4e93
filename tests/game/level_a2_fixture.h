// LevelA2Test: level A2 of the sample game loaded as the launch loads it, with its hero under
// gravity on the real physics world, its two platforms, the spikes and the respawn flag. Frames
// step the world; keys go through the key sockets the game registered.
#pragma once

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/input/key_sockets.h"
#include "engine/gameplay/places/active_place.h"
#include "framework/physics/physics_body.h"
#include "framework/physics/physics_shape.h"
#include "game/game_scene_fixture.h"
#include "game/hero/tv_character.h"

namespace gametest {

class LevelA2Test : public GameSceneTest
{
protected:
    static constexpr uint32_t KeyUp = vykConkey_KeyboardBit | 28;
    static constexpr uint32_t KeyDown = vykConkey_KeyboardBit | 29;
    static constexpr uint32_t KeyLeft = vykConkey_KeyboardBit | 26;

    void SetUp() override
    {
        GameSceneTest::SetUp();
        if (HasFatalFailure()) return;
        scene = load("A2");
        ASSERT_NE(scene, nullptr);
        hero = vyk_TVCharacter::Of(vykcom_GetCharacterAt(-1));
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(hero->getPhysicsBody(), nullptr);
        headless->frames(2);
    }

    // Puts the hero at (x, y) at rest, then lets the world run for frames frames.
    void dropHeroAt(float x, float y, int frames)
    {
        hero->setPosition(fw::Vec2(x, y));
        hero->SetVelocity(fw::Vec2::ZERO);
        headless->frames(frames);
    }

    // Frames at the pace of the wall clock, which the hero's contact slots are timed by.
    void realTimeFrames(int count)
    {
        for (int i = 0; i < count; ++i) {
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
            headless->frame();
        }
    }

    bool key(uint32_t code, bool down) { return vykcom_ConkeyInput(keyboard, code, down, 1.0f); }

    // The top edge of the place's box body as it stands in its parent: the box is laid out in
    // the node's own space and squeezed by the node's scale.
    static float topOf(const char* name)
    {
        const fw::Node* node = placeNamed(name)->baseNode;
        float top = 0.0f;
        for (const fw::PhysicsShape* shape : node->getPhysicsBody()->getShapes())
            if (const auto* box = dynamic_cast<const fw::PhysicsShapeBox*>(shape))
                top = std::max(top, box->getOffset().y + box->getSize().height / 2.0f);
        return node->getPositionY() + top * node->getScaleY();
    }

    const vyk_DeviceKey keyboard = vykcom_MakeDeviceKey(1, 2);
    vyk_Scene* scene = nullptr;
    vyk_TVCharacter* hero = nullptr;
};

} // namespace gametest
