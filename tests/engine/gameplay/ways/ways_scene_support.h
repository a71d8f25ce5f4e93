// WaysSceneTest: the ways fixture scene loaded with the hero's pose made of a fake armature
// that records what it plays. A one-shot animation counts as completed at once unless
// holdOneShots is set; a looping one plays until its tracks are cleared.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/characters/pose_armature.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/loaded_scene_fixture.h"
#include "framework/scene/node.h"

namespace vyktest {

class FakeWalkArmature : public vyk_PoseArmature
{
public:
    struct State
    {
        std::vector<std::string> played;
        bool holdOneShots = false;
        bool playing = false;
        bool complete = false;
    };

    explicit FakeWalkArmature(State* state) : _node(fw::Node::create()), _state(state) { _node->retain(); }
    ~FakeWalkArmature() override { _node->release(); }

    fw::Node* GetNode() const override { return _node; }
    bool PlayAnimation(const std::string& name, int loopMode, float, bool idle, bool, int) override
    {
        if (idle && _state->playing) return false;
        _state->played.push_back(loopMode == 1 ? name + " loop" : name);
        _state->playing = true;
        _state->complete = loopMode != 1 && !_state->holdOneShots;
        return true;
    }
    bool IsPlaying() const override { return _state->playing; }
    bool IsAnimationComplete() const override { return _state->complete; }
    void ClearTracks() override
    {
        _state->played.push_back("clear");
        _state->playing = false;
        _state->complete = false;
    }
    void MixAllAnimations() override {}
    bool SetSkin(const std::string&, bool) override { return true; }
    void ApplyAnchorPoint(const fw::Vec2&) override {}
    void ClearEventCallbacks() override {}

private:
    fw::Node* _node;
    State* _state;
};

class WaysSceneTest : public LoadedSceneTest
{
protected:
    void SetUp() override
    {
        LoadedSceneTest::SetUp();
        previousFactory = vykcom_SetPoseArmatureFactory([this](vyk_ActivePlace*, const std::string&) {
            return std::make_unique<FakeWalkArmature>(&armature);
        });
        ASSERT_NE(load("ways"), nullptr);
        hero = placeNamed("hero")->character;
        ASSERT_NE(hero, nullptr);
        armature.played.clear();
    }
    void TearDown() override
    {
        vykcom_SetPoseArmatureFactory(previousFactory);
        LoadedSceneTest::TearDown();
    }

    // Runs frames until the hero's walk is over (or maxFrames passed); answers the frames run.
    int walkToTheEnd(int maxFrames = 1200)
    {
        int frames = 0;
        while (frames < maxFrames && (hero->GetStateWord() != 0 || hero->GetDooList().IsActionRunning())) {
            headless->frame();
            ++frames;
        }
        return frames;
    }

    fw::Vec2 heroPosition() const { return hero->getPosition(); }

    FakeWalkArmature::State armature;
    vyk_PoseArmatureFactory previousFactory;
    vyk_Character* hero = nullptr;
};

} // namespace vyktest
