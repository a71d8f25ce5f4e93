// The camera procs on the procs fixture scene: "setcamerabox" and its temporary target, and
// the follow operator called as the follower calls it: manual camera, no bounds, clamping, the
// look-ahead and its decay, and the lift above the ground line; the scene's camera target in
// each mode and its look-ahead flag keys; then the follower itself driving the operator from
// the "fw" update.
#include <gtest/gtest.h>

#include "engine/core/app/resources.h"
#include "engine/core/nodes/scene_coordinates.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/actions/positioning_action.h"
#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/procs/camera_procs.h"
#include "engine/gameplay/procs/procs_scene_support.h"

namespace {

using vyktest::ProcsSceneTest;

// Turns a target's movement into a goal for the action that moves the world layer, and checks the
// numbers that come out. SetUp gives the scene bounds of 4000 by 800 and a stopped follower timer.
// Tests then either call the operator directly through follow(), or install a handler in the
// scene's follow proc and let UpdateFollower call it. Results are read from the positioning
// action's goal, from cameraOffset in the follower parameter set, or from the layer itself. The
// parameter sets are references into the scene, so an offset left by one step is the starting
// value of the next.
class CameraProcsTest : public ProcsSceneTest
{
protected:
    void SetUp() override
    {
        ProcsSceneTest::SetUp();
        // With this flag set the first follow step would zero the look-ahead, wiping an offset
        // that a test had just written.
        scene->ClearFlags(1);
        // A running timer freezes the look-ahead offset, so it has to be at 0 for growth and decay
        // to show.
        scene->SetFollowerTimer(0.0f);
        scene->SetBoundLeft(0);
        scene->SetBoundBottom(0);
        scene->SetBoundRight(4000);
        scene->SetBoundTop(800);
        halfView = scene->GetHalfViewSize();
    }

    // Calls the operator as the follower does, from previous to current.
    void follow(const fw::Vec2& previous, const fw::Vec2& current)
    {
        // The points travel as addresses inside integer words, so they need named storage that
        // lasts for the whole call.
        fw::Vec2 a = previous;
        fw::Vec2 b = current;
        float delta = 0.1f;
        // 99 is the code that followRecorder also expects from the real follower; the last four
        // words are scene, previous point, current point and delta, in that order.
        vykcom_ProcOperatorCameraFollow(99, scene, nullptr, nullptr, reinterpret_cast<intptr_t>(scene),
                                        reinterpret_cast<intptr_t>(&a), reinterpret_cast<intptr_t>(&b),
                                        reinterpret_cast<intptr_t>(&delta));
    }

    // Gives null both when there is no follow action and when the action is of another type, so
    // one null check covers both.
    vykAction_Positioning* positioning() const
    {
        return dynamic_cast<vykAction_Positioning*>(scene->GetFollowAction());
    }

    fw::Vec2 halfView;
};

TEST_F(CameraProcsTest, SetCameraBoxMakesThePlaceTheTemporaryTarget)
{
    EXPECT_EQ(run("setcamerabox:{}", "door"), 1);
    vyk_FollowerParams& temporary = scene->GetTemporaryFollowerParams();
    EXPECT_EQ(temporary.target, placeNamed("door")->baseNode);
    // Without keys the set gets time -1 and divider 2, while the follower timer gets a short 0.01.
    EXPECT_FLOAT_EQ(temporary.time, -1.0f);
    EXPECT_FLOAT_EQ(temporary.stepDivider, 2.0f);
    EXPECT_FLOAT_EQ(scene->GetFollowerTimer(), 0.01f);

    EXPECT_EQ(run("setcamerabox:{time=2}{steps=0.5}", "lamp"), 1);
    // The argument is taken off the remaining time: 2 - 1.5 leaves 0.5, so the temporary set still
    // answers. The 1.0 asked for below is more than that rest, and the default set returns.
    // Swapping the two calls would change the result.
    EXPECT_EQ(&scene->GetFollowerParams(1.5f), &temporary);
    EXPECT_FLOAT_EQ(temporary.stepDivider, 0.5f);
    EXPECT_EQ(&scene->GetFollowerParams(1.0f), &scene->GetDefaultFollowerParams()) << "the time ran out";
    // Without a place there is nothing to aim at, and the proc answers 0 instead of 1.
    EXPECT_EQ(vykcom_CallProcByText(21, "setcamerabox:{}", scene, nullptr, 0, 0, 0, 0, 0, 0), 0);
}

TEST_F(CameraProcsTest, OperatorDoesNothingForAManualCameraOrWithoutBounds)
{
    // The bounds from SetUp still hold here, so the manual mode alone has to stop the operator.
    scene->SetManualCamera();
    follow(fw::Vec2(), fw::Vec2(500, 300));
    EXPECT_EQ(scene->GetFollowAction(), nullptr);
    scene->ClearManualCamera();

    // Left and bottom are already 0, so this leaves a box without width or height. The null check
    // works because no earlier step in this test has made a follow action.
    scene->SetBoundRight(0);
    scene->SetBoundTop(0);
    follow(fw::Vec2(), fw::Vec2(500, 300));
    EXPECT_EQ(scene->GetFollowAction(), nullptr);
}

TEST_F(CameraProcsTest, OperatorAimsTheLayerAtTheTargetInsideTheBounds)
{
    struct Case
    {
        fw::Vec2 target;
        fw::Vec2 centre; // the point the view centres on
    };
    // The view's centre stays half a view away from the bounds. The first target is far enough
    // inside and is kept; x = 10 is pushed out to halfView.x, which makes the goal's x 0; the last
    // target is held back on both axes. Keeping y = 400 needs a half view no higher than 400.
    const Case cases[] = {
        {fw::Vec2(2000, 400), fw::Vec2(2000, 400)},
        {fw::Vec2(10, 400), fw::Vec2(halfView.x, 400)},
        {fw::Vec2(3990, 790), fw::Vec2(4000 - halfView.x, 800 - halfView.y)},
    };
    for (const Case& c : cases) {
        follow(c.target, c.target);
        ASSERT_NE(positioning(), nullptr);
        const fw::Vec2 goal = positioning()->GetGoal();
        EXPECT_NEAR(goal.x, c.centre.x - halfView.x, 1e-3) << c.target.x;
        EXPECT_NEAR(goal.y, c.centre.y - halfView.y, 1e-3) << c.target.y;
    }
    // The follow action moves the layer to minus the goal.
    headless->frames(240);
    // The goal of the last case is still in force: (4000 - halfView.x) - halfView.x, hence the
    // doubled half view.
    EXPECT_NEAR(scene->GetWorldLayer()->getPosition().x, -(4000 - 2 * halfView.x), 1.5f);
}

TEST_F(CameraProcsTest, LookAheadGrowsWithSmallMovesAndDecaysOtherwise)
{
    vyk_FollowerParams& set = scene->GetDefaultFollowerParams();
    set.flags = vykFollow_AheadHor | vykFollow_AheadVer;
    // This size caps the offset at 100, which the large vertical move below runs into.
    set.screenEdge.size = fw::Size(100, 100);
    // One four-hundredth of the shorter view side: a half view of 480 by 320 would give 640 / 400
    // = 1.6.
    const float threshold = std::min(halfView.x, halfView.y) * 2.0f / 400.0f;

    // A still target adds nothing: 0 is below the threshold, so the move counts with 0.
    set.cameraOffset = fw::Vec2(30, 40);
    // The axes use the threshold in opposite ways. A zero move is small, so horizontally it leads
    // by 2 * 0 and 30 stays, while vertically it is too small to lead and 40 decays to 39.6.
    follow(fw::Vec2(2000, 400), fw::Vec2(2000, 400));
    EXPECT_FLOAT_EQ(set.cameraOffset.x, 30.0f);
    EXPECT_FLOAT_EQ(set.cameraOffset.y, 40.0f - 0.4f) << "a vertical offset decays by one hundredth";

    // A small horizontal move leads by twice the move; a large one lets the offset decay.
    set.cameraOffset = fw::Vec2();
    follow(fw::Vec2(2000, 400), fw::Vec2(2000 + threshold * 0.25f, 400));
    EXPECT_FLOAT_EQ(set.cameraOffset.x, threshold * 0.5f);
    set.cameraOffset = fw::Vec2(50, 0);
    follow(fw::Vec2(2000, 400), fw::Vec2(2100, 400));
    EXPECT_FLOAT_EQ(set.cameraOffset.x, 49.5f);

    // A large vertical move leads, held to the edge box; a refused direction decays.
    set.cameraOffset = fw::Vec2();
    follow(fw::Vec2(2000, 400), fw::Vec2(2000, 500));
    EXPECT_FLOAT_EQ(set.cameraOffset.y, 100.0f);
    // With this bit set an upward move no longer leads, so going from 500 to 520 only lets the
    // offset decay from 100 to 99.
    set.flags |= vykFollow_AheadVerDown;
    follow(fw::Vec2(2000, 500), fw::Vec2(2000, 520));
    EXPECT_FLOAT_EQ(set.cameraOffset.y, 99.0f);

    // While the follower timer runs the offset stands.
    scene->SetFollowerTimer(0.5f);
    // Without the timer this refused upward move would decay the offset once more, to 98.01.
    follow(fw::Vec2(2000, 400), fw::Vec2(2000, 600));
    EXPECT_FLOAT_EQ(set.cameraOffset.y, 99.0f);
    scene->SetFollowerTimer(0.0f);

    // A loaded scene's flag starts the look-ahead afresh.
    scene->SetFlags(1);
    follow(fw::Vec2(2000, 400), fw::Vec2(2000, 400));
    EXPECT_EQ(set.cameraOffset, fw::Vec2());
    // The operator clears the flag itself, so the reset happens once and later steps build up an
    // offset again.
    EXPECT_FALSE(scene->TestFlags(1));
}

TEST_F(CameraProcsTest, ATargetJustAboveTheGroundLiftsTheView)
{
    vyk_FollowerParams& set = scene->GetDefaultFollowerParams();
    // The higher top leaves room above the target, so clamping at the top does not alter the
    // lifted goal.
    scene->SetBoundTop(3000);
    set.groundBound = 100.0f;
    set.cameraOffset = fw::Vec2(0, 20);
    // Half of halfView.y above the ground line. The second point, 50 higher, is still less than
    // half a view above the ground as long as halfView.y is over 100.
    const float height = 100.0f + halfView.y * 0.5f;
    follow(fw::Vec2(2000, height), fw::Vec2(2000, height + 50));
    EXPECT_FLOAT_EQ(set.cameraOffset.y, 19.8f) << "no vertical lead while lifted, only the decay";
    // Lifted by half the view less the height above ground: the view's bottom is the ground line.
    EXPECT_NEAR(positioning()->GetGoal().y, 100.0f + 19.8f, 1e-3);
}

TEST_F(CameraProcsTest, TheCameraTargetIsTheCurrentCharacterOrTheScreenMiddle)
{
    fw::Node* layer = scene->GetWorldLayer();
    layer->setPosition(fw::Vec2(-300, 0));
    const fw::Size& visible = vykcom_Screen().visibleSize;
    vyk_Character* hero = placeNamed("hero")->character;
    ASSERT_EQ(vykcom_GetCharacterByNumber(-1), hero);
    struct Case
    {
        int mode;
        fw::Vec2 target;
    };
    // Mode 0 undoes the layer's shift: with the layer at -300, the screen middle lies 300 further
    // right in the scene. Mode 2 gives the zero point.
    const Case cases[] = {
        {0, fw::Vec2(visible.width * 0.5f + 300, visible.height * 0.5f)},
        {1, vykcom_NodeToScenePositionAR(hero, false, fw::Vec2(), vykcom_CurrentSceneLayers(scene))},
        {2, fw::Vec2()},
    };
    for (const Case& c : cases) {
        scene->SetCameraTargetMode(c.mode);
        EXPECT_EQ(scene->GetCameraTarget(), c.target) << c.mode;
    }
}

TEST_F(CameraProcsTest, FlagKeysSetOrClearTheirBitWithoutRegardToCase)
{
    vyk_FollowerParams& set = scene->GetDefaultFollowerParams();
    struct Case
    {
        const char* key;
        const char* value;
        uint32_t before;
        uint32_t after;
    };
    // Clearing 0x1 from 0x3 leaves the other bit, and setting 0x80 gives 0x83. An empty value sets
    // the bit just as "1" does.
    const Case cases[] = {
        {"AheadHor", "CLR", 0x3, 0x2},
        {"aheadhor", "Clr", 0x1, 0x0},
        {"AheadVerDown", "1", 0x3, 0x83},
        {"AHEADHORLEFT", "", 0x0, 0x10},
    };
    for (const Case& c : cases) {
        set.flags = c.before;
        // Replacing the whole map keeps the key of the previous case from being read again.
        scene->GetParameterMap() = {{c.key, fw::Value(c.value)}};
        scene->ReadFollowerParams();
        EXPECT_EQ(set.flags, c.after) << c.key << "=" << c.value;
    }
}

// What the follower hands its proc, recorded by followRecorder.
struct FollowWords
{
    intptr_t scene = 0;
    fw::Vec2 previous;
    fw::Vec2 current;
    float delta = 0.0f;
    int calls = 0;
};
// The handler is a plain function and cannot carry state of its own, so the record is global and
// the test has to reset it first.
FollowWords recordedWords;

int32_t followRecorder(uint32_t code, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t extra0,
                       intptr_t extra1, intptr_t extra2, intptr_t extra3)
{
    EXPECT_EQ(code, 99u);
    recordedWords.scene = extra0;
    recordedWords.previous = *reinterpret_cast<const fw::Vec2*>(extra1);
    recordedWords.current = *reinterpret_cast<const fw::Vec2*>(extra2);
    recordedWords.delta = *reinterpret_cast<const float*>(extra3);
    ++recordedWords.calls;
    return 1;
}

TEST_F(CameraProcsTest, TheFollowerHandsItsProcTheSceneBothPointsAndTheDelta)
{
    recordedWords = FollowWords();
    scene->GetFollowProc().handler = followRecorder;
    fw::Node* ball = placeNamed("ball")->baseNode;
    scene->GetDefaultFollowerParams().target = ball;
    scene->UpdateFollower(0.1f);
    const fw::Vec2 first = recordedWords.current;
    ball->setPosition(ball->getPosition() + fw::Vec2(1.5f, 0));
    scene->UpdateFollower(0.1f);
    EXPECT_EQ(recordedWords.calls, 1) << "1.5 points is no move";
    ball->setPosition(ball->getPosition() + fw::Vec2(1.0f, 0));
    // The previous point is the last one handed over, not the last one seen, so 1.5 and 1.0 add up
    // to a move of 2.5. The delta is that of this update alone, without the 0.1 of the skipped
    // one.
    scene->UpdateFollower(0.25f);
    EXPECT_EQ(recordedWords.calls, 2);
    EXPECT_EQ(recordedWords.scene, reinterpret_cast<intptr_t>(scene));
    EXPECT_EQ(recordedWords.previous, first);
    EXPECT_NEAR(recordedWords.current.x, first.x + 2.5f, 1e-3);
    EXPECT_FLOAT_EQ(recordedWords.delta, 0.25f);
    scene->GetDefaultFollowerParams().target = nullptr;
    scene->GetFollowProc().handler = nullptr;

    // The operator itself never counts the temporary set's time down.
    scene->SetTemporaryFollowTarget(ball, 2.0f, 0.5f);
    // Ten steps of 0.1 would use up a whole second. The countdown belongs to GetFollowerParams,
    // which takes the elapsed time as its argument.
    for (int i = 0; i < 10; ++i)
        follow(fw::Vec2(2000, 400), fw::Vec2(2010, 400));
    EXPECT_FLOAT_EQ(scene->GetTemporaryFollowerParams().time, 2.0f);
}

TEST_F(CameraProcsTest, TheFollowerDrivesTheOperatorAsTheTargetMoves)
{
    ASSERT_EQ(scene->GetFollowProc().handler, nullptr) << "the fixture scene names no follow proc";
    // This local hides the fixture's follow(), so in this test the operator is reached through
    // UpdateFollower.
    vyk_PlaceProc& follow = scene->GetFollowProc();
    follow.handler = vykcom_ProcOperatorCameraFollow;
    scene->GetDefaultFollowerParams().target = placeNamed("ball")->baseNode;
    placeNamed("ball")->baseNode->setPosition(fw::Vec2(3000, 400));
    scene->UpdateFollower(0.1f);
    ASSERT_NE(positioning(), nullptr);
    EXPECT_NEAR(positioning()->GetGoal().x, 3000 - halfView.x, 1.0f);
    scene->GetDefaultFollowerParams().target = nullptr;
}

} // namespace
