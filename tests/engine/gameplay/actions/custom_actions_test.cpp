// The custom actions stepped by hand on the procs fixture scene: the positioning's approach
// (a zero lag included), its end by distance and by period; the sound move with and without
// a body and its inner stream; the sound of a move or a turn, stopped or paused at its end; a
// tint over a node with two children; a material removed before its time.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/gameplay/actions/look_for_time_actions.h"
#include "engine/gameplay/actions/positioning_action.h"
#include "engine/gameplay/actions/sound_motion_actions.h"
#include "engine/gameplay/procs/procs_scene_support.h"
#include "framework/audio/audio_engine.h"
#include "framework/physics/physics_body.h"

namespace {

using vyktest::ProcsSceneTest;

// One sixtieth of a second, the step given to actions that a test drives by hand instead of
// through headless frames.
constexpr float Frame = 1.0f / 60.0f;

// Actions are driven in two ways here. The positioning tests and the body move call
// startWithTarget and then step or update themselves, so no frame runs in between. The others use
// runAction and let headless frames advance the action.
class CustomActionsTest : public ProcsSceneTest
{
protected:
    // A plain node in the scene, at position.
    fw::Node* freeNode(const fw::Vec2& position)
    {
        fw::Node* node = fw::Node::create();
        node->setPosition(position);
        // The node has to hang in the scene for actions run on it to advance with the headless
        // frames.
        scene->addChild(node);
        return node;
    }
};

TEST_F(CustomActionsTest, PositioningClosesAShareOfTheDistancePerStep)
{
    fw::Node* layer = freeNode(fw::Vec2());
    // The arguments are goal, lag, sign and period. One step covers step time divided by lag:
    // (1/60) / 0.5 is 1/30 of the 100 units, about 3.33, and the sign -1 turns that into -3.33.
    auto* positioning = vykAction_Positioning::create(fw::Vec2(100, 0), 0.5f, -1, 0.0f);
    positioning->startWithTarget(layer);
    positioning->step(Frame);
    EXPECT_NEAR(layer->getPosition().x, -100.0f / 30.0f, 1e-4) << "sign -1 moves the layer the other way";
    EXPECT_FALSE(positioning->isDone());

    // A step longer than the lag lands on the goal and never passes it.
    positioning->step(2.0f);
    // The share 2.0 / 0.5 would be 4, so it has to be capped at the whole remaining distance, or
    // the node would overshoot to far beyond -100.
    EXPECT_FLOAT_EQ(layer->getPosition().x, -100.0f);
    positioning->step(2.0f);
    EXPECT_FLOAT_EQ(layer->getPosition().x, -100.0f);
}

TEST_F(CustomActionsTest, PositioningWithAZeroLagKeepsItsFirstLag)
{
    fw::Node* node = freeNode(fw::Vec2());
    // The share of a step is its time divided by the lag, so a stored zero would put infinities or
    // NaN into the position. The action keeps a lag of 1 instead, which the finite checks below
    // confirm.
    auto* positioning = vykAction_Positioning::create(fw::Vec2(60, 30), 0.0f, 1, 0.0f);
    EXPECT_FLOAT_EQ(positioning->GetLag(), 1.0f);
    positioning->startWithTarget(node);
    // At lag 1 each frame leaves 59/60 of the distance. The start is about 67 units away, so
    // roughly 250 frames bring it within one unit, and 600 leave ample room.
    for (int i = 0; i < 600; ++i)
        positioning->step(Frame);
    EXPECT_TRUE(std::isfinite(node->getPosition().x) && std::isfinite(node->getPosition().y));
    EXPECT_TRUE(positioning->isDone());
    // The tolerance is a whole unit because the action ends near the goal without snapping onto
    // it.
    EXPECT_NEAR(node->getPosition().x, 60.0f, 1.0f);

    positioning->SetGoal(fw::Vec2(), 3.0f);
    EXPECT_FLOAT_EQ(positioning->GetLag(), 1.0f) << "a lag above 1 is cut to 1";
    positioning->SetGoal(fw::Vec2(), 0.25f);
    EXPECT_FLOAT_EQ(positioning->GetLag(), 0.25f);
}

TEST_F(CustomActionsTest, PositioningEndsNearTheGoalOrAfterItsPeriod)
{
    // The distance to the goal is sqrt(0.8² + 0.5²), about 0.94, which already counts as arrived.
    // The step must then finish the action and leave the position untouched.
    fw::Node* near = freeNode(fw::Vec2(99.2f, 0.5f));
    auto* arrived = vykAction_Positioning::create(fw::Vec2(100, 0), 0.5f, 1, 0.0f);
    arrived->startWithTarget(near);
    arrived->step(Frame);
    EXPECT_TRUE(arrived->isDone());
    EXPECT_EQ(near->getPosition(), fw::Vec2(99.2f, 0.5f));

    struct Case
    {
        float period;
        bool doneAfterTwoSeconds;
    };
    // A period of 0 means no time limit. The goal is so far off that more than 13000 units remain
    // after two seconds, so only the period can end the action.
    for (const Case& c : {Case{2.0f, true}, Case{0.0f, false}}) {
        fw::Node* node = freeNode(fw::Vec2());
        auto* slow = vykAction_Positioning::create(fw::Vec2(100000, 0), 1.0f, 1, c.period);
        slow->startWithTarget(node);
        for (int i = 0; i < 119; ++i)
            slow->step(Frame);
        EXPECT_FALSE(slow->isDone()) << c.period;
        // 119 frames make about 1.98 seconds, and this double step brings the sum to about 2.02.
        // Crossing the limit clearly keeps float rounding at exactly 2.0 from deciding the result.
        slow->step(2 * Frame);
        EXPECT_EQ(slow->isDone(), c.doneAfterTwoSeconds) << c.period;
    }
}

TEST_F(CustomActionsTest, MoveToDrivesABodyByVelocityAndOtherNodesByPosition)
{
    vyk_ActivePlace* door = placeNamed("door");
    // A stream that is neither zero nor the move's own (7, 0) shows that the old value is
    // restored, not just cleared.
    door->innerStream = fw::Vec2(1, 1);
    fw::Node* plain = freeNode(fw::Vec2());
    auto* move =
        vyk_ActionMoveTo::create(1.0f, fw::Vec2(100, 50), door, "", 0.5f, fw::Vec2(7, 0), true, 0.0f, false);
    ASSERT_NE(move, nullptr);
    // The factor passed is 0, and the action reports 2 in its place. The ball's move below passes
    // 3, which is used as given.
    EXPECT_FLOAT_EQ(move->GetVelocityFactor(), 2.0f);
    plain->runAction(move);
    EXPECT_EQ(door->innerStream, fw::Vec2(7, 0)) << "the stream holds while the move runs";
    headless->frames(30);
    // Half of the one-second move has run. One frame covers about 1.67 units, so the tolerance of
    // 2 allows for a single frame of offset.
    EXPECT_NEAR(plain->getPosition().x, 50.0f, 2.0f) << "no body: a plain move";
    headless->frames(40);
    EXPECT_EQ(plain->getPosition(), fw::Vec2(100, 50));
    EXPECT_EQ(door->innerStream, fw::Vec2(1, 1)) << "the saved stream comes back at the end";

    vyk_ActivePlace* ball = placeNamed("ball");
    fw::PhysicsBody* body = ball->baseNode->getPhysicsBody();
    ASSERT_NE(body, nullptr);
    auto* push = vyk_ActionMoveTo::create(1.0f, ball->baseNode->getPosition() + fw::Vec2(100, 0), ball, "",
                                          0.5f, fw::Vec2(), true, 3.0f, false);
    // Driven by hand so that no physics step moves the ball or changes its velocity before the
    // check.
    push->startWithTarget(ball->baseNode);
    push->update(0.5f);
    // Half of the 100 units times the factor 3 gives a velocity of 150.
    EXPECT_NEAR(body->getVelocity().x, 100.0f * 0.5f * 3.0f, 1e-3);
    EXPECT_NEAR(body->getVelocity().y, 0.0f, 1e-3);
}

TEST_F(CustomActionsTest, SoundMovesPlayOnceAtTheStartAndStopOrPauseAtTheEnd)
{
    using fw::experimental::AudioEngine;
    vyk_ActivePlace* door = placeNamed("door");
    door->SetNodeSoundMode(0); // heard wherever it is
    struct Case
    {
        bool rotate;
        bool pauseAtStop;
        // ERROR stands for a stopped sound, whose id the engine no longer knows. A paused one
        // keeps its id and state.
        AudioEngine::AudioState after;
    };
    const Case cases[] = {
        {false, false, AudioEngine::AudioState::ERROR},
        {false, true, AudioEngine::AudioState::PAUSED},
        {true, false, AudioEngine::AudioState::ERROR},
        {true, true, AudioEngine::AudioState::PAUSED},
    };
    for (const Case& c : cases) {
        AudioEngine::stopAll();
        // Clearing the id left by the previous case makes the check after runAction prove that
        // this action started a sound of its own.
        door->soundId = AudioEngine::INVALID_AUDIO_ID;
        // The two branches create different action types, so one is cast to the shared base to
        // give the conditional a single type.
        fw::FiniteTimeAction* action =
            c.rotate ? static_cast<fw::FiniteTimeAction*>(
                           vyk_RotateBy::create(0.5f, 90.0f, door, "click.mp3", 0.5f, c.pauseAtStop))
                     : vyk_ActionMoveTo::create(0.5f, fw::Vec2(0, 0), door, "click.mp3", 0.5f, fw::Vec2(),
                                                false, 0.0f, c.pauseAtStop);
        ASSERT_NE(action, nullptr);
        door->baseNode->runAction(action);
        // Read with no frame in between, so the sound has to start within runAction. The local
        // copy keeps the id for the check after the action has gone.
        const int id = door->soundId;
        ASSERT_NE(id, AudioEngine::INVALID_AUDIO_ID) << c.rotate;
        EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::PLAYING) << c.rotate;
        // Removed before its end: it lets go of the place by the end of the frame.
        door->baseNode->stopAction(action);
        headless->frame();
        EXPECT_EQ(AudioEngine::getState(id), c.after) << c.rotate << " " << c.pauseAtStop;
    }
    AudioEngine::stopAll();
}

TEST_F(CustomActionsTest, TintHoldsOverANodeAndItsChildrenAndGivesEachItsColourBack)
{
    fw::Node* parent = freeNode(fw::Vec2());
    fw::Node* first = fw::Node::create();
    fw::Node* second = fw::Node::create();
    parent->addChild(first);
    parent->addChild(second);
    // Three different colours, so that a node given back its parent's or sibling's colour fails
    // the test.
    parent->setColor(fw::Color3B(10, 20, 30));
    first->setColor(fw::Color3B(40, 50, 60));
    second->setColor(fw::Color3B(70, 80, 90));

    // The first pass lets the tint run out: 43 frames against a duration of about 30. The second
    // removes it after 3 frames and checks at once, so the colours must come back within
    // stopAction, not on a later frame.
    for (bool early : {false, true}) {
        auto* tint = vyk_TintForTime::create(0.5f, 255, 0, 0);
        parent->runAction(tint);
        headless->frames(3);
        for (fw::Node* node : {parent, first, second})
            EXPECT_EQ(node->getColor(), fw::Color3B(255, 0, 0));
        if (early)
            parent->stopAction(tint);
        else
            headless->frames(40);
        EXPECT_EQ(parent->getColor(), fw::Color3B(10, 20, 30)) << early;
        EXPECT_EQ(first->getColor(), fw::Color3B(40, 50, 60)) << early;
        EXPECT_EQ(second->getColor(), fw::Color3B(70, 80, 90)) << early;
    }
}

TEST_F(CustomActionsTest, MaterialRemovedBeforeItsTimeStillRestoresThePlace)
{
    vyk_ActivePlace* lamp = placeNamed("lamp");
    // Same two endings as for the tint, and again the early one is checked without another frame.
    // The second pass also needs the first to have left the lamp restored.
    for (bool early : {false, true}) {
        auto* material = vyk_MaterialForTime::create(0.5f, "gold");
        lamp->baseNode->runAction(material);
        headless->frames(3);
        EXPECT_EQ(lamp->requestedMaterialName, "gold");
        if (early)
            lamp->baseNode->stopAction(material);
        else
            headless->frames(40);
        EXPECT_EQ(lamp->requestedMaterialName, "") << early;
    }
}

} // namespace
