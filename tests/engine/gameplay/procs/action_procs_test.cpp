// "action" and "actcamera" through proc-call texts on the procs fixture scene: the action
// trees they build (types, durations, tags), resets and blocks by tag, moves measured from
// one base point, what one number means in a scale or skew step, the trajectory in both
// directions and a trajectory too short for a spline.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "engine/gameplay/actions/look_for_time_actions.h"
#include "engine/gameplay/actions/sound_motion_actions.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/procs/common_params.h"
#include "engine/gameplay/procs/procs_scene_support.h"
#include "framework/actions/action_catmull_rom.h"
#include "framework/actions/action_composition.h"
#include "framework/actions/action_instant.h"
#include "framework/actions/action_motion.h"
#include "framework/base/log_capture.h"

namespace {

using vyktest::ProcsSceneTest;

// Reads the two halves of a framework sequence.
struct SequenceHalves : fw::Sequence
{
    // C++ lets a derived class name a protected member only through itself, but the resulting
    // member pointer has the base's type and so works on any fw::Sequence. The result points to
    // the sequence's own two halves, so it is good only while the sequence lives.
    static fw::FiniteTimeAction* const* of(const fw::Sequence* sequence)
    {
        return sequence->*(&SequenceHalves::_actions);
    }
};

// The steps of a built action: a repeat's inner action, sequences flattened, the empty
// instant that pads a one-step sequence left out.
void flatten(fw::Action* action, std::vector<fw::FiniteTimeAction*>& steps)
{
    // The repeat has to be opened before the other checks, since it is neither a sequence nor a
    // step and would end up in the list itself.
    if (auto* repeat = dynamic_cast<fw::RepeatForever*>(action))
        return flatten(repeat->getInnerAction(), steps);
    if (auto* sequence = dynamic_cast<fw::Sequence*>(action)) {
        // A sequence holds just two halves, so longer ones are nested. Taking the left half first
        // keeps the running order: ((a, b), c) gives a, b, c.
        fw::FiniteTimeAction* const* halves = SequenceHalves::of(sequence);
        flatten(halves[0], steps);
        flatten(halves[1], steps);
        return;
    }
    // Leaves out every instant action, not just the padding, so a step of that kind would not show
    // in the list.
    if (dynamic_cast<fw::ActionInstant*>(action) != nullptr) return;
    // The cast is unchecked and relies on everything left being a finite action. A null action
    // would also get this far and be added as a null step, so callers should know that the action
    // exists.
    steps.push_back(static_cast<fw::FiniteTimeAction*>(action));
}

// One built step: its type and duration, and whether it carries tag.
struct Step
{
    // A pointer, because type_info cannot be copied. The object it points to lives as long as the
    // program.
    const std::type_info* type;
    float duration;
};

class ActionProcsTest : public ProcsSceneTest
{
protected:
    // Gives an empty list when no action has the tag, so a call that builds nothing can be
    // compared with an empty expectation.
    std::vector<Step> stepsOf(fw::Node* node, int tag)
    {
        std::vector<fw::FiniteTimeAction*> found;
        fw::Action* outer = node->getActionByTag(tag);
        if (outer == nullptr) return {};
        flatten(outer, found);
        std::vector<Step> steps;
        for (fw::FiniteTimeAction* step : found) {
            // The tag is checked here, on the inner steps as well as on the outer action, because
            // Step has no field for it.
            EXPECT_EQ(step->getTag(), tag);
            // Applied to the object and not to the pointer, typeid gives the real type of the
            // step.
            steps.push_back({&typeid(*step), step->getDuration()});
        }
        return steps;
    }

    void expectSteps(const std::vector<Step>& got, const std::vector<Step>& want, const std::string& text)
    {
        // A fatal failure leaves only this helper, which is enough to keep the loop below from
        // reading past the end of a shorter list. The calling test goes on with its next case.
        ASSERT_EQ(got.size(), want.size()) << text;
        for (std::size_t i = 0; i < want.size(); ++i) {
            // Compares exact types, so a step of a derived class would not pass for its base.
            EXPECT_EQ(*got[i].type, *want[i].type) << text << " step " << i;
            EXPECT_FLOAT_EQ(got[i].duration, want[i].duration) << text << " step " << i;
        }
    }
};

TEST_F(ActionProcsTest, StepKeysBuildOneTaggedSequenceInKeyOrder)
{
    struct Case
    {
        const char* text;
        int result;
        std::vector<Step> steps;
    };
    // The long case writes its keys from skew to tint, yet the steps come out as tint, material,
    // moves, scale and skew: the order is fixed by the proc, not by the text. Steps given without
    // a time show the defaults: 1 second for a tint and 5 for rotate, scale and trajectory.
    // Several steps of one key, split by a bar, keep their written order.
    const Case cases[] = {
        {"action:{tint=255,0,0,0.5|255,255,255,0.5}",
         1,
         {{&typeid(vyk_TintForTime), 0.5f}, {&typeid(vyk_TintForTime), 0.5f}}},
        {"action:{rotate=90}", 1, {{&typeid(vyk_RotateBy), 5.0f}}},
        {"action:{skew=10,0,2}{scale=2}{mat=gold,3}{movepercent=100,0,2|0,0,2}{tint=1,2,3}",
         1,
         {{&typeid(vyk_TintForTime), 1.0f},
          {&typeid(vyk_MaterialForTime), 3.0f},
          {&typeid(vyk_ActionMoveTo), 2.0f},
          {&typeid(vyk_ActionMoveTo), 2.0f},
          {&typeid(fw::ScaleBy), 5.0f},
          {&typeid(fw::SkewBy), 2.0f}}},
        {"action:{trajectory=backward,3|forward}",
         1,
         {{&typeid(fw::CardinalSplineTo), 3.0f}, {&typeid(fw::CardinalSplineTo), 5.0f}}},
        {"action:{tag=7}{noise=1}", 0, {}},
    };
    for (const Case& c : cases) {
        fw::Node* door = placeNamed("door")->baseNode;
        // Clears what the case before left running, so the steps found afterwards belong to this
        // call.
        door->stopAllActions();
        fw::LogCapture log;
        EXPECT_EQ(run(c.text, "door"), c.result) << c.text;
        // The proc puts its default tag on the actions unless the text names another, so the
        // lookup has to follow the text.
        const int tag = std::string(c.text).find("tag=7") != std::string::npos ? 7 : vykcom_ActionProcTag;
        expectSteps(stepsOf(door, tag), c.steps, c.text);
        if (c.result == 0) {
            EXPECT_EQ(log.count("Can't handle Action:{"), 1u) << c.text;
        }
    }
}

TEST_F(ActionProcsTest, MovesAreMeasuredFromOneBasePointInShareOfTheTouchArea)
{
    fw::Node* door = placeNamed("door")->baseNode;
    // The touch area is 40 wide and 20 high: 100 percent across leads from 100,100 to 140,100, and
    // 50 percent up leads to 100,110, since both steps start from the same base.
    ASSERT_EQ(run("action:{movepercent=100,0,1|0,50,1}{pmovepercent=9,9,9}", "door"), 1);
    std::vector<fw::FiniteTimeAction*> steps;
    flatten(door->getActionByTag(vykcom_ActionProcTag), steps);
    ASSERT_EQ(steps.size(), 2u) << "pmovepercent is read only without movepercent";
    auto* first = dynamic_cast<vyk_ActionMoveTo*>(steps[0]);
    auto* second = dynamic_cast<vyk_ActionMoveTo*>(steps[1]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetEndPosition(), fw::Vec2(140, 100)) << "node place 100,100 plus the touch width 40";
    EXPECT_EQ(second->GetEndPosition(), fw::Vec2(100, 110)) << "not one touch width further";
    EXPECT_FALSE(first->UsesPhysics());
    // Two steps of one second take 120 frames at sixty a second, and the rest is spare.
    headless->frames(125);
    EXPECT_EQ(door->getPosition(), fw::Vec2(100, 110));

    ASSERT_EQ(run("action:{pmovepercent=50,0,1,step.wav,0.5,0,0,4}{fromcurpos}", "door"), 1);
    // flatten appends, so without this the first entry would still be a step of the earlier
    // action.
    steps.clear();
    flatten(door->getActionByTag(vykcom_ActionProcTag), steps);
    auto* physical = dynamic_cast<vyk_ActionMoveTo*>(steps.at(0));
    ASSERT_NE(physical, nullptr);
    EXPECT_TRUE(physical->UsesPhysics());
    EXPECT_FLOAT_EQ(physical->GetVelocityFactor(), 4.0f);
    // The node now stands at 100,110, and 50 percent of the width 40 adds 20.
    EXPECT_EQ(physical->GetEndPosition(), fw::Vec2(120, 110)) << "from the node's current position";
}

TEST_F(ActionProcsTest, APlaceWithACharacterMovesTheCharacterFromWhereItStands)
{
    vyk_ActivePlace* hero = placeNamed("hero");
    ASSERT_NE(hero->character, nullptr);
    // Moved 30 aside so that the character no longer stands where it was placed. Otherwise the end
    // point could not show which of the two the move is measured from.
    hero->character->setPosition(hero->character->getPosition() + fw::Vec2(30, 0));
    const fw::Vec2 standing = hero->character->getPosition();
    ASSERT_EQ(run("action:{movepercent=50,0,1}{rotate=45,1}", "hero"), 1);
    // The whole action goes to the character, and the place's own node gets none.
    EXPECT_EQ(hero->baseNode->getActionByTag(vykcom_ActionProcTag), nullptr);
    std::vector<fw::FiniteTimeAction*> steps;
    flatten(hero->character->getActionByTag(vykcom_ActionProcTag), steps);
    ASSERT_EQ(steps.size(), 2u);
    // The rotation comes first although the move is written first, so the move is at index 1.
    auto* move = dynamic_cast<vyk_ActionMoveTo*>(steps[1]);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->GetEndPosition(), standing + fw::Vec2(20, 0))
        << "half the touch width from where it stands";
}

TEST_F(ActionProcsTest, OneScaleFactorScalesBothAxesAndOneSkewAngleLeansAlongX)
{
    struct Case
    {
        const char* text;
        fw::Vec2 scale;
        fw::Vec2 skew;
    };
    const Case cases[] = {
        {"action:{scale=2}", {2, 2}, {0, 0}},
        {"action:{scale=2,3}", {2, 3}, {0, 0}},
        {"action:{skew=10}", {1, 1}, {10, 0}},
        {"action:{skew=10,4}", {1, 1}, {10, 4}},
    };
    fw::Node* door = placeNamed("door")->baseNode;
    for (const Case& c : cases) {
        // The scale and skew steps work relative to the current values, so each case has to start
        // from 1 and 0 or the results would pile up.
        door->setScale(1.0f);
        door->setSkewX(0.0f);
        door->setSkewY(0.0f);
        ASSERT_EQ(run(c.text, "door"), 1) << c.text;
        // None of the texts gives a time, so the default of 5 seconds applies: 300 frames, with
        // ten to spare.
        headless->frames(310);
        EXPECT_FLOAT_EQ(door->getScaleX(), c.scale.x) << c.text;
        EXPECT_FLOAT_EQ(door->getScaleY(), c.scale.y) << c.text;
        EXPECT_FLOAT_EQ(door->getSkewX(), c.skew.x) << c.text;
        EXPECT_FLOAT_EQ(door->getSkewY(), c.skew.y) << c.text;
    }
}

TEST_F(ActionProcsTest, ARunningTagBlocksWithNoResetAndResetStopsTheDefaultTag)
{
    fw::Node* door = placeNamed("door")->baseNode;
    // Ten seconds long and no frame is run in this test, so the action is sure to be still there
    // for the calls below.
    ASSERT_EQ(run("action:{rotate=90,10}", "door"), 1);
    fw::Action* first = door->getActionByTag(vykcom_ActionProcTag);
    EXPECT_EQ(run("action:{rotate=10,1}{noreset}", "door"), 0);
    EXPECT_EQ(door->getActionByTag(vykcom_ActionProcTag), first) << "nothing built, nothing stopped";

    // Here noreset does not block, because it looks at the call's own tag, 7, and nothing runs
    // under that yet.
    EXPECT_EQ(run("action:{rotate=10,1}{tag=7}{reset=0}{noreset}", "door"), 1);
    EXPECT_EQ(door->getActionByTag(vykcom_ActionProcTag), nullptr)
        << "reset 0 stops tag 10001 although tag is 7";
    EXPECT_NE(door->getActionByTag(7), nullptr);

    EXPECT_EQ(run(":{#stopaction}", "door"), 1);
    EXPECT_NE(door->getActionByTag(7), nullptr) << "#stopaction stops only the default tag";
}

TEST_F(ActionProcsTest, AMoveStoppedByTheNextCallGivesThePlaceItsStreamBack)
{
    vyk_ActivePlace* door = placeNamed("door");
    // A value unlike any the moves set, so that getting it back can be recognised.
    door->innerStream = fw::Vec2(1, 1);
    // A sequence starts its first step at the next frame.
    ASSERT_EQ(run("action:{movepercent=100,0,2,click.mp3,0.5,7,0}{infinit}", "door"), 1);
    headless->frame();
    EXPECT_EQ(door->innerStream, fw::Vec2(7, 0));
    ASSERT_EQ(run("action:{movepercent=0,0,1,click.mp3,0.5,3,0}", "door"), 1);
    // No frame has passed since the second call: stopping the old move gives the stream back at
    // once. This has to come before the new move starts, or that one would keep 7,0 as the value
    // to restore.
    EXPECT_EQ(door->innerStream, fw::Vec2(1, 1)) << "the first move ended at once";
    headless->frame();
    EXPECT_EQ(door->innerStream, fw::Vec2(3, 0));
    // The second move lasts one second, 60 frames, so it has ended by itself here.
    headless->frames(70);
    EXPECT_EQ(door->innerStream, fw::Vec2(1, 1)) << "the stream from before the first move";

    // The same again, but stopped by a command halfway with no move to follow.
    ASSERT_EQ(run("action:{movepercent=100,0,2,click.mp3,0.5,7,0}", "door"), 1);
    headless->frame();
    EXPECT_EQ(run(":{#stopaction}", "door"), 1);
    EXPECT_EQ(door->innerStream, fw::Vec2(1, 1));
}

TEST_F(ActionProcsTest, ATrajectoryOfOnePointBuildsNothing)
{
    vyk_ActivePlace* door = placeNamed("door");
    fw::Vec2 single(5, 5);
    door->SetTrajectory(&single, 1);
    fw::LogCapture log;
    EXPECT_EQ(run("action:{trajectory=forward,1}", "door"), 0);
    EXPECT_EQ(door->baseNode->getActionByTag(vykcom_ActionProcTag), nullptr);
    // Counted before the second call, so the single message belongs to the one-point trajectory.
    EXPECT_EQ(log.count("needs two points"), 1u);
    // No points at all are refused as well, with the same result of 0.
    door->SetTrajectory(nullptr, 0);
    EXPECT_EQ(run("action:{trajectory=backward,1}", "door"), 0);
}

TEST_F(ActionProcsTest, ActCameraMovesTheWorldLayerThereAndBackForEver)
{
    fw::Node* layer = scene->GetWorldLayer();
    ASSERT_NE(layer, nullptr);
    // The expected x values are measured from zero, so the layer must start there.
    layer->setPosition(fw::Vec2());
    ASSERT_EQ(run("actcamera:{move=100,0,1|0,0,1}{rotate=0,0.5}{infinit}", "door"), 1);
    fw::Action* outer = layer->getActionByTag(vykcom_ActionProcTag);
    ASSERT_NE(dynamic_cast<fw::RepeatForever*>(outer), nullptr);
    std::vector<fw::FiniteTimeAction*> steps;
    flatten(outer, steps);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_NE(dynamic_cast<fw::RotateBy*>(steps[0]), nullptr) << "rotations first";
    EXPECT_NE(dynamic_cast<fw::MoveTo*>(steps[1]), nullptr);

    // One round is 2.5 seconds: half a second of rotation, one second out and one back. After 90
    // frames, 1.5 seconds, the layer is at 100. After 150 it is back at 0, and after 240, 1.5
    // seconds into the second round, it is at 100 again. The tolerance of 2 allows for a frame
    // more or less.
    headless->frames(90);
    EXPECT_NEAR(layer->getPosition().x, 100.0f, 2.0f);
    headless->frames(60);
    EXPECT_NEAR(layer->getPosition().x, 0.0f, 2.0f);
    headless->frames(90);
    EXPECT_NEAR(layer->getPosition().x, 100.0f, 2.0f) << "and again";

    fw::LogCapture log;
    // With no step key there is nothing to build, so the call answers 0 and logs once.
    EXPECT_EQ(run("actcamera:{noreset}", "door"), 0);
    EXPECT_EQ(log.count("Can't handle ActCamera"), 1u);
    EXPECT_EQ(vykcom_CallProcByText(21, "actcamera:{move=1,1,1}", nullptr, nullptr, 0, 0, 0, 0, 0, 0), 0)
        << "no scene, no camera";
}

// Colour channels are bytes: a channel past 255 is held there rather than wrapped (300 would
// tint with 44), and one beyond every integer is held too rather than converted blindly.
TEST_F(ActionProcsTest, TintChannelsOutsideZeroTo255AreHeldToTheByte)
{
    fw::Node* door = placeNamed("door")->baseNode;
    door->stopAllActions();
    fw::LogCapture log;
    // Each channel tries a different case: 300 is held to 255, -5 to 0, and 1e39, too large even
    // for a float, to 255. That makes three messages, one for each channel.
    ASSERT_EQ(run("action:{tint=300,-5,1e39,0.5}", "door"), 1);
    // One frame is enough although the tint lasts half a second: the full colour is expected from
    // the start, not faded in.
    headless->frame();
    EXPECT_EQ(door->getColor(), fw::Color3B(255, 0, 255));
    EXPECT_EQ(log.count("action tint held to"), 3u);
}

} // namespace
