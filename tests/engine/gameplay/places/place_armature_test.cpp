// A place's armature operations on the fixture scene "armatures": playing by name with its
// refusals and the last animation, the child places of mask 8, sequences with the swap
// animation after them, and armature items of a content map.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "engine/core/nodes/vyk_node.h"
#include "engine/gameplay/effects/vyk_armature.h"
#include "engine/loaded_scene_fixture.h"
#include "framework/base/log_capture.h"
#include "framework/spine/animation_state.h"

namespace {

using vyktest::LoadedSceneTest;

// Each test starts from a newly loaded scene, calls a place, and then reads the result from two
// sides: what the armature's track is playing and what the place keeps in lastAnimation. The two
// can differ, because stopping the tracks leaves the remembered name alone. The places found in
// SetUp are shared by the tests, and the fatal asserts there stop a test before it uses a null
// one.
class PlaceArmatureTest : public LoadedSceneTest
{
protected:
    void SetUp() override
    {
        // The base setup comes first, and the search path is added before load, which needs it to
        // find the armature files.
        LoadedSceneTest::SetUp();
        vykcom_AddSearchPath((std::string(VYK_FIXTURES_DIR) + "/armature").c_str());
        ASSERT_NE(load("armatures"), nullptr);
        statue = placeNamed("statue");
        pedestal = placeNamed("pedestal");
        child = placeNamed("child");
        ASSERT_TRUE(statue && pedestal && child && statue->GetArmature() && child->GetArmature());
    }

    vyk_ActivePlace* statue = nullptr;
    vyk_ActivePlace* pedestal = nullptr;
    vyk_ActivePlace* child = nullptr;
};

TEST_F(PlaceArmatureTest, PlayAnimPlaysRefusesAndRemembers)
{
    vyk_Armature* armature = statue->GetArmature();
    fw::LogCapture log;
    EXPECT_FALSE(statue->PlayAnim("nope", 0, false, 1, 0, 0));
    EXPECT_EQ(log.count("Can't find Anim nope Place statue"), 1u);
    // "walk" is already remembered after loading, so this shows the old name surviving the
    // refusal.
    EXPECT_EQ(statue->lastAnimation, "walk") << "a refused name is not remembered";

    EXPECT_TRUE(statue->PlayAnim("wave", 0, false, 1, 0, 0));
    EXPECT_EQ(armature->GetCurrentAnimationName(), "wave");
    EXPECT_FALSE(armature->getCurrent(0)->loop);
    EXPECT_EQ(statue->lastAnimation, "wave");
    // Only when idle: a playing armature is left alone.
    EXPECT_FALSE(statue->PlayAnim("walk", 1, false, 1, 1, 0));
    // The refused call passes 1 as its fifth argument, where the call that started "wave" passed
    // 0.
    EXPECT_EQ(armature->GetCurrentAnimationName(), "wave");

    // The empty name clears the tracks and keeps the last animation.
    EXPECT_TRUE(statue->PlayAnimByName(nullptr, 0, false, 1, 0, 0));
    EXPECT_FALSE(armature->IsPlaying());
    EXPECT_EQ(statue->lastAnimation, "wave");
    statue->ClearAnimName();
    EXPECT_EQ(statue->lastAnimation, "");
}

TEST_F(PlaceArmatureTest, MaskEightPlaysOnTheChildPlaces)
{
    EXPECT_TRUE(pedestal->PlayAnim("walk", 1, false, 1, 0, 0));
    // The call on the pedestal still succeeds with mask 1 alone; the child is simply not reached.
    EXPECT_NE(child->GetArmature()->GetCurrentAnimationName(), "walk");
    EXPECT_TRUE(pedestal->PlayAnim("walk", 1, false, 1 | 8, 0, 0));
    EXPECT_EQ(child->GetArmature()->GetCurrentAnimationName(), "walk");
    EXPECT_EQ(child->lastAnimation, "walk");
}

TEST_F(PlaceArmatureTest, SequencePlaysTheFirstQueuesTheRestThenTheSwapName)
{
    vyk_Armature* armature = statue->GetArmature();
    statue->SetAnimSwapName("walk");
    std::deque<std::string> names = {"wave", "seek"};
    EXPECT_TRUE(statue->PlayAnimSequence(names, true, 1, 0, 0));
    // The list is taken by reference and consumed, so a caller that needs all the names must keep
    // a copy.
    EXPECT_EQ(names, std::deque<std::string>{"seek"}) << "the first name leaves the list";
    EXPECT_EQ(armature->GetCurrentAnimationName(), "wave");
    // "seek" hangs behind "wave" as the next entry of track 0.
    ASSERT_NE(armature->getCurrent(0)->next, nullptr);
    EXPECT_EQ(armature->GetPlayMode(), 0);
    EXPECT_NE(armature->getActionByTag(10005), nullptr) << "the swap name waits for the sequence";

    std::deque<std::string> unknown = {"nope", "wave"};
    fw::LogCapture log;
    EXPECT_FALSE(statue->PlayAnimSequence(unknown, false, 1, 0, 0));
    // A refused first name leaves the caller's list whole, although "wave" after it is known.
    EXPECT_EQ(unknown.size(), 2u);
    EXPECT_EQ(log.count("Can't find Anim nope Place statue"), 1u);
}

TEST_F(PlaceArmatureTest, ContentMapArmatureItemsGoIntoTheirSlots)
{
    const fw::ValueMap content = {{"armature", fw::Value("probe;Extra;5,6;3;walk;50")}};
    ASSERT_TRUE(statue->LoadContent(content, vyk_Node::SlotExtra));
    vyk_Node* extra = static_cast<vyk_Node*>(statue->baseNode)->GetSlot(vyk_Node::SlotExtra);
    ASSERT_EQ(extra->getChildrenCount(), 1u);
    auto* item = dynamic_cast<vyk_Armature*>(extra->getChildren().at(0));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getPosition(), fw::Vec2(5, 6));
    EXPECT_EQ(item->getLocalZOrder(), 3);
    EXPECT_EQ(item->GetCurrentAnimationName(), "walk");
    // The last field, 50, is a percentage: half of 255 is 127.5, rounded up to 128.
    EXPECT_EQ(item->getOpacity(), 128);
    EXPECT_NE(statue->GetArmature(), item) << "an item is not the place's armature";

    // Clearing the "Base" slot forgets the place's armature.
    ASSERT_TRUE(statue->LoadContent({{"clear", fw::Value("Base")}}, vyk_Node::SlotExtra));
    // The slot named in the content decides what is cleared, not the SlotExtra passed beside it.
    EXPECT_EQ(statue->armature, nullptr);
}

} // namespace
