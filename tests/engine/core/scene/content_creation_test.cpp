// Content creation for scene objects: sprites by name, particle systems with overrides and
// for a node's enclosing slot, new place nodes, scene switching, value-map copies and
// stopping actions by tag.
#include "engine/core/scene/content_creation.h"

#include <gtest/gtest.h>

#include "engine/core/nodes/vyk_node.h"
#include "engine/core/nodes/vyk_slot.h"
#include "engine/loaded_scene_fixture.h"
#include "framework/actions/action_motion.h"
#include "framework/base/log_capture.h"
#include "framework/particles/particle_system.h"
#include "framework/scene/scene.h"
#include "framework/scene/sprite.h"

namespace {

using vyktest::LoadedSceneTest;

// Calls the helpers that make sprites, particle systems and place nodes or switch scenes, and
// checks the return value, the node tree and the log after each call. The fixture adds nothing to
// LoadedSceneTest: a test that needs a game scene loads "touches" itself, and the others run
// without one. Refused input is tried next to accepted input and must give null, -1 or 0. A
// LogCapture is opened just before the call whose message is counted.
class ContentCreationTest : public LoadedSceneTest
{
};

TEST_F(ContentCreationTest, SpriteNamesGetPngAppendedOnlyWhenMissing)
{
    fw::Sprite* bare = vykcom_CreateSpriteFromFile("img/sun");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getContentSize(), fw::Size(64, 64));
    EXPECT_NE(vykcom_CreateSprite("img/sun.png"), nullptr);
    // The message must name img/none.png although the caller passed img/none, so the suffix is
    // added before the load is tried.
    fw::LogCapture log;
    EXPECT_EQ(vykcom_CreateSprite("img/none"), nullptr);
    EXPECT_EQ(log.count("Can't load sprite img/none.png"), 1u);
    EXPECT_EQ(vykcom_CreateSprite(""), nullptr);
    EXPECT_EQ(vykcom_CreateSprite(nullptr), nullptr);
}

TEST_F(ContentCreationTest, ParticleOverridesReplaceKeysWithoutRegardToCase)
{
    // The keys are written in two unlike letter cases on purpose: both values must reach the
    // system however the plist spells them.
    const fw::ValueMap overrides{{"MAXPARTICLES", fw::Value(5)}, {"Angle", fw::Value(12.0f)}};
    fw::ParticleSystem* system = vykcom_MakeParticleSystem("particles/sparks.plist", &overrides);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTotalParticles(), 5);
    EXPECT_FLOAT_EQ(system->getAngle(), 12.0f);
    EXPECT_EQ(vykcom_MakeParticleSystem("particles/none.plist", nullptr), nullptr);
}

TEST_F(ContentCreationTest, ParticlesForANodeGoToItsEnclosingSlotOnTop)
{
    // The system becomes a sibling of the node inside the slot, not its child. Its position is
    // therefore the node's own plus the offset: 30 + 1 and 40 + 2 give (31, 42).
    vyk_Slot* slot = vyk_Slot::create();
    vyk_Node* node = vyk_Node::create();
    node->setName("emitter");
    node->setPosition(fw::Vec2(30, 40));
    slot->addChild(node);
    vykcom_ParticlePlacing placing;
    placing.offset = fw::Vec2(1, 2);
    placing.autoRemove = true;
    fw::ParticleSystem* system = vykcom_CreateParticles("particles/sparks.plist", node, placing);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getParent(), slot);
    // This is the largest signed 32-bit value, so no sibling in the slot can have a higher
    // z-order.
    EXPECT_EQ(system->getLocalZOrder(), 0x7FFFFFFF);
    EXPECT_EQ(system->getPosition(), fw::Vec2(31, 42));
    EXPECT_EQ(system->getPositionType(), fw::ParticleSystem::PositionType::GROUPED);

    fw::LogCapture log;
    // A node with no parent has no enclosing slot, so the call is refused and the log names the
    // node.
    vyk_Node* loose = vyk_Node::create();
    loose->setName("loose");
    EXPECT_EQ(vykcom_CreateParticles("particles/sparks.plist", loose, {}), nullptr);
    EXPECT_EQ(log.count("Particle error - vyk_Node loose slot=0"), 1u);
    EXPECT_EQ(vykcom_CreateParticles("particles/none.plist", node, {}), nullptr);
}

TEST_F(ContentCreationTest, CreatePlaceNodeMakesANamedPlaceUnderTheRootLayer)
{
    // This has to come before load, which provides the current scene that the call needs.
    EXPECT_EQ(vykcom_CreatePlaceNode("nowhere", nullptr, 0), -1) << "no current scene";
    vyk_Scene* scene = load("touches");
    ASSERT_NE(scene, nullptr);
    // The name is cut from 80 characters to 63, so two names that differ only after the 63rd end
    // up the same.
    const std::string longName(80, 'n');
    const int index = vykcom_CreatePlaceNode(longName, nullptr, 3);
    vyk_ActivePlace* place = vykcom_GetActivePlace(index);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(std::string(place->name), longName.substr(0, 63));
    EXPECT_EQ(place->baseNode->getParent(), scene->GetRootLayer());
    EXPECT_EQ(place->baseNode->getLocalZOrder(), 3);
}

TEST_F(ContentCreationTest, RunSceneReplacesTheRunningSceneAndDrawsAtOnce)
{
    fw::Scene* first = fw::Scene::create();
    first->setName("first");
    vykcom_RunScene(first);
    EXPECT_EQ(fw::Director::getInstance()->getRunningScene(), first);
    // The count is read just before the second switch. No frame is run by the test in between, so
    // the one extra frame must be drawn inside vykcom_RunScene.
    const unsigned int frames = fw::Director::getInstance()->getTotalFrames();
    fw::Scene* second = fw::Scene::create();
    fw::LogCapture log;
    vykcom_RunScene(second);
    EXPECT_EQ(fw::Director::getInstance()->getRunningScene(), second);
    EXPECT_EQ(fw::Director::getInstance()->getTotalFrames(), frames + 1);
    EXPECT_EQ(log.count("Old scene first not finished!"), 1u) << "a framework scene reports no finish";
}

TEST_F(ContentCreationTest, CopyValueMapAndStopActionsByTag)
{
    // Key b is in both maps and takes the copied 3, c is added, and a keeps its 1 because the
    // source lacks it.
    fw::ValueMap target{{"a", fw::Value(1)}, {"b", fw::Value(2)}};
    vykcom_CopyValueMap(target, fw::ValueMap{{"b", fw::Value(3)}, {"c", fw::Value(4)}});
    EXPECT_EQ(target, (fw::ValueMap{{"a", fw::Value(1)}, {"b", fw::Value(3)}, {"c", fw::Value(4)}}));

    vyk_Scene* scene = load("touches");
    ASSERT_NE(scene, nullptr);
    fw::Node* node = scene->GetRootLayer();
    // Two actions share tag 7, so a helper that stopped only the first match would return 1 and
    // leave the other running. The action with tag 8 must survive.
    for (int tag : {7, 7, 8}) {
        fw::Action* move = fw::MoveBy::create(5.0f, fw::Vec2(1, 1));
        move->setTag(tag);
        node->runAction(move);
    }
    EXPECT_EQ(vykcom_StopActionsByTag(node, 7), 2);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_NE(node->getActionByTag(8), nullptr);
    EXPECT_EQ(vykcom_StopActionsByTag(nullptr, 7), 0);
}

TEST_F(ContentCreationTest, PushAndPopStopAndRestoreTheGameScene)
{
    vyk_Scene* scene = load("touches");
    ASSERT_NE(scene, nullptr);
    headless->frame();
    // The speed must be above zero here, or the zero expected after the push would prove nothing.
    const float ownSpeed = scene->GetPhysicsSpeed();
    ASSERT_GT(ownSpeed, 0.0f);
    // The first pass ends with the speed restored, so the second starts from running physics and
    // stops it by hand. The pop must then bring back 0, not ownSpeed: it restores what the push
    // found.
    for (const bool stoppedBefore : {false, true}) {
        SCOPED_TRACE(stoppedBefore ? "physics stopped before the push" : "physics running");
        if (stoppedBefore) scene->SetPhysicsSpeed(false, 0.0f);
        fw::Scene* over = fw::Scene::create();
        EXPECT_EQ(vykcom_PushScene(over), scene);
        EXPECT_EQ(vykcom_GetCurrentScene(), nullptr);
        EXPECT_EQ(scene->GetPhysicsSpeed(), 0.0f);
        headless->frame();
        EXPECT_EQ(fw::Director::getInstance()->getRunningScene(), over);

        // The mark is set while the other scene is on top, so the 0 read after the pop can only
        // come from the pop itself.
        placeNamed("pad")->contactCount = 3;
        vykcom_PopSceneAndRedraw();
        EXPECT_EQ(fw::Director::getInstance()->getRunningScene(), scene);
        EXPECT_EQ(vykcom_GetCurrentScene(), scene);
        EXPECT_EQ(placeNamed("pad")->contactCount, 0) << "the place marks are cleared";
        EXPECT_EQ(scene->GetPhysicsSpeed(), stoppedBefore ? 0.0f : ownSpeed);
    }
}

} // namespace
