// Concrete actions stepped with fixed frame times against node states worked out by hand:
// position, rotation, scale, skew, opacity, colour and visibility, alone and composed.
#include "action_test_support.h"

#include "framework/actions/actions.h"
#include "framework/base/log_capture.h"

#include <cmath>
#include <string>
#include <vector>

namespace fw {
namespace {

// The observable state of a node; unset fields are not checked.
struct NodeState {
    // The defaults describe a plain node at (0, 0): unturned, unscaled, opaque, white and visible.
    // A case therefore names only the fields in which it differs from that.
    Vec2 position;
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float skewX = 0.0f;
    float skewY = 0.0f;
    // Kept as an int but narrowed to a byte when applied, so it has to stay within 0 to 255.
    int opacity = 255;
    Color3B color = Color3B::WHITE;
    bool visible = true;
};

// Writes every field, so nothing of the start state depends on what a new node holds. It has to
// run before the actions are added, because relative actions count from the state they find.
void apply(Node* node, const NodeState& state)
{
    node->setPosition(state.position);
    node->setRotation(state.rotation);
    node->setScaleX(state.scaleX);
    node->setScaleY(state.scaleY);
    node->setSkewX(state.skewX);
    node->setSkewY(state.skewY);
    node->setOpacity(static_cast<uint8_t>(state.opacity));
    node->setColor(state.color);
    node->setVisible(state.visible);
}

// Compares every field, including those a case never mentioned: a row that expects only at(50, 25)
// also demands that rotation, scale, skew, opacity, colour and visibility still have their
// defaults.
void expectState(const Node* node, const NodeState& want)
{
    // Wide enough for float rounding and for the tiny elapsed time an interval action has after
    // its first frame. A move of 100 points at half time gives about 50.0001, not 50.
    constexpr float tolerance = 1e-3f;
    EXPECT_NEAR(node->getPositionX(), want.position.x, tolerance);
    EXPECT_NEAR(node->getPositionY(), want.position.y, tolerance);
    EXPECT_NEAR(node->getRotation(), want.rotation, tolerance);
    EXPECT_NEAR(node->getScaleX(), want.scaleX, tolerance);
    EXPECT_NEAR(node->getScaleY(), want.scaleY, tolerance);
    EXPECT_NEAR(node->getSkewX(), want.skewX, tolerance);
    EXPECT_NEAR(node->getSkewY(), want.skewY, tolerance);
    // Opacity and colour are compared exactly, since the table also pins how fractions are cut off
    // and how channels wrap. A tolerance would hide the difference between 127 and 128.
    EXPECT_EQ(node->getOpacity(), want.opacity);
    EXPECT_EQ(node->getColor().r, want.color.r);
    EXPECT_EQ(node->getColor().g, want.color.g);
    EXPECT_EQ(node->getColor().b, want.color.b);
    EXPECT_EQ(node->isVisible(), want.visible);
}

// A default state moved to (x, y); used both as a start and as an expected state.
NodeState at(float x, float y)
{
    NodeState s;
    s.position = Vec2(x, y);
    return s;
}

// Takes the state by value and returns the changed copy, so the shared origin stays untouched and
// calls can be nested, as in with(at(10, 0), ...).
template <class Change>
NodeState with(NodeState s, Change change)
{
    change(s);
    return s;
}

// One row of the table below: put the node in start, run the actions through dts, then compare
// with expected and finished.
struct ActionCase {
    const char* name;
    NodeState start;
    // Made fresh per case; all run on the node together.
    std::function<std::vector<Action*>()> make;
    // Frame times; the first frame's time is dropped by every interval action.
    std::vector<float> dts;
    // The state after the last frame only; states in between are not looked at. Fields that the
    // actions leave alone must repeat the start values.
    NodeState expected;
    bool finished; // no action left on the node
};

// Keeps the order of the list, which is the order in which a spline visits the points. Lists of
// fewer than two points can be built too, for the test of refused splines.
PointArray* points(std::initializer_list<Vec2> list)
{
    PointArray* array = PointArray::create(list.size());
    for (const Vec2& p : list) array->addControlPoint(p);
    return array;
}

// Runs each row on a node of its own. Nearly all rows begin with a frame of 0 because an interval
// action drops the time of its first frame: {0, 0.5f} puts a 1 s action at its middle, while
// {0.5f} alone would leave it at its start. Rows that should end have frame times that add up to
// at least the full duration.
TEST_F(ActionTest, ConcreteActionsReachTheStatesWorkedOutByHand)
{
    // Base for most rows; with() copies it, so one row cannot affect another.
    const NodeState origin;
    const ActionCase cases[] = {
        // ---- motion
        {"MoveBy half way", origin, [] { return std::vector<Action*>{MoveBy::create(1, Vec2(100, 50))}; },
         {0, 0.5f}, at(50, 25), false},
        {"MoveBy to the end", at(10, 10), [] { return std::vector<Action*>{MoveBy::create(1, Vec2(100, 50))}; },
         {0, 0.6f, 0.6f}, at(110, 60), true},
        {"two MoveBys stack", origin,
         [] { return std::vector<Action*>{MoveBy::create(1, Vec2(100, 0)), MoveBy::create(1, Vec2(0, 100))}; },
         {0, 0.5f}, at(50, 50), false},
        {"MoveTo and a MoveBy stack", at(10, 10),
         [] { return std::vector<Action*>{MoveTo::create(2, Vec2(110, 10)), MoveBy::create(2, Vec2(0, 40))}; },
         {0, 1, 1}, at(110, 50), true},
        {"MoveBy reverse comes back", at(5, 5),
         [] {
             // Goes from (5, 5) to (35, -15) in the first second, and the reversed move of (-30,
             // 20) leads back to (5, 5) in the next.
             auto* move = MoveBy::create(1, Vec2(30, -20));
             return std::vector<Action*>{Sequence::create(move, move->reverse(), nullptr)};
         },
         {0, 1, 1}, at(5, 5), true},
        {"RotateTo takes the short way past 360", with(origin, [](NodeState& s) { s.rotation = 350; }),
         [] { return std::vector<Action*>{RotateTo::create(1, 10)}; }, {0, 1}, with(origin, [](NodeState& s) {
             // The plain difference 10 - 350 = -340 is more than half a turn, so 360 is added and
             // the node turns by +20. It ends at 370 and is not folded back to 10. The next two
             // rows fold as well: a start of -370 counts as -10, which gives -50 half way to -90,
             // and a target of 1000 becomes 280 and then, as the shorter way from 0, -80.
             s.rotation = 370;
         }),
         true},
        {"RotateTo folds a negative start", with(origin, [](NodeState& s) { s.rotation = -370; }),
         [] { return std::vector<Action*>{RotateTo::create(1, -90)}; }, {0, 0.5f},
         with(origin, [](NodeState& s) { s.rotation = -50; }), false},
        {"RotateTo folds a far target", origin, [] { return std::vector<Action*>{RotateTo::create(1, 1000)}; },
         {0, 1}, with(origin, [](NodeState& s) { s.rotation = -80; }), true},
        {"RotateBy and its reverse", with(origin, [](NodeState& s) { s.rotation = 30; }),
         [] {
             // The sequence lasts 4 s, so after 1 s only the first turn is running, at its half:
             // 30 + 45 = 75. The reverse has not begun.
             auto* turn = RotateBy::create(2, 90);
             return std::vector<Action*>{Sequence::create(turn, turn->reverse(), nullptr)};
         },
         {0, 1}, with(origin, [](NodeState& s) { s.rotation = 75; }), false},
        {"ScaleTo per axis", origin, [] { return std::vector<Action*>{ScaleTo::create(1, 2, 3)}; }, {0, 0.5f},
         with(origin, [](NodeState& s) { s.scaleX = 1.5f; s.scaleY = 2; }), false},
        {"ScaleBy multiplies", with(origin, [](NodeState& s) { s.scaleX = 1.5f; s.scaleY = -2; }),
         [] { return std::vector<Action*>{ScaleBy::create(1, 2, 0.5f)}; }, {0, 1},
         with(origin, [](NodeState& s) { s.scaleX = 3; s.scaleY = -1; }), true},
        {"ScaleBy reverse divides back", with(origin, [](NodeState& s) { s.scaleX = 2; s.scaleY = 2; }),
         [] {
             // The scale goes 2 * 4 = 8 and then 8 / 4 = 2. A reverse that subtracted or negated
             // the factor would not come back to 2.
             auto* grow = ScaleBy::create(1, 4);
             return std::vector<Action*>{Sequence::create(grow, grow->reverse(), nullptr)};
         },
         {0, 1, 1}, with(origin, [](NodeState& s) { s.scaleX = 2; s.scaleY = 2; }), true},
        {"SkewTo", origin, [] { return std::vector<Action*>{SkewTo::create(1, 30, -30)}; }, {0, 0.5f},
         with(origin, [](NodeState& s) { s.skewX = 15; s.skewY = -15; }), false},
        {"SkewBy", with(origin, [](NodeState& s) { s.skewX = 5; s.skewY = 5; }),
         [] { return std::vector<Action*>{SkewBy::create(1, 10, 20)}; }, {0, 1},
         with(origin, [](NodeState& s) { s.skewX = 15; s.skewY = 25; }), true},
        {"CardinalSplineTo passes through the middle point", origin,
         [] {
             // Three points make two segments of 1 s each, so after 1 s the spline is at the
             // joint, where the position is the middle point itself.
             return std::vector<Action*>{CardinalSplineTo::create(2, points({{0, 0}, {100, 0}, {100, 100}}), 0)};
         },
         {0, 1}, at(100, 0), false},
        {"CardinalSplineTo reverse ends at the first point", at(7, 7),
         [] {
             // The reversed spline visits (100, 100), (100, 0), (0, 0). The points are absolute,
             // so the start at (7, 7) leaves no trace at the end, even though one frame covers the
             // whole duration.
             auto* spline = CardinalSplineTo::create(2, points({{0, 0}, {100, 0}, {100, 100}}), 0.3f);
             return std::vector<Action*>{spline->reverse()};
         },
         {0, 2}, at(0, 0), true},
        {"CatmullRomTo quarter way (tension 0.5)", origin,
         [] { return std::vector<Action*>{CatmullRomTo::create(1, points({{0, 0}, {100, 0}}))}; }, {0, 0.25f},
         // One segment, end points doubled, s = 0.25, t = 0.25: x = 100 * (w2 + w3) = 17.96875.
         at(17.96875f, 0),
         false},

        // ---- look
        {"FadeOut half way", origin, [] { return std::vector<Action*>{FadeOut::create(1)}; }, {0, 0.5f},
         with(origin, [](NodeState& s) { s.opacity = 127; }), false},
        {"FadeIn from transparent", with(origin, [](NodeState& s) { s.opacity = 0; }),
         [] { return std::vector<Action*>{FadeIn::create(1)}; }, {0, 1}, origin, true},
        {"FadeTo from 200 to 100", with(origin, [](NodeState& s) { s.opacity = 200; }),
         // 200 - 100 * 0.500001 = 149.9999: the opacity byte is truncated.
         [] { return std::vector<Action*>{FadeTo::create(1, 100)}; }, {0, 0.5f},
         with(origin, [](NodeState& s) { s.opacity = 149; }), false},
        {"TintTo half way", origin, [] { return std::vector<Action*>{TintTo::create(1, 0, 100, 200)}; },
         {0, 0.5f}, with(origin, [](NodeState& s) { s.color = Color3B(127, 177, 227); }), false},
        {"TintBy past 255 keeps the low 8 bits", origin,
         [] { return std::vector<Action*>{TintBy::create(0.1f, 256, -160, -160)}; }, {0, 0.1f},
         with(origin, [](NodeState& s) { s.color = Color3B(255, 95, 95); }), true},
        {"TintBy below 0 wraps", with(origin, [](NodeState& s) { s.color = Color3B(10, 10, 10); }),
         [] { return std::vector<Action*>{TintBy::create(1, -20, 0, 0)}; }, {0, 1},
         with(origin, [](NodeState& s) { s.color = Color3B(246, 10, 10); }), true},
        {"Blink hides in the first half of a blink", origin, [] { return std::vector<Action*>{Blink::create(1, 2)}; },
         {0, 0.2f}, with(origin, [](NodeState& s) { s.visible = false; }), false},
        {"Blink shows in the second half", origin, [] { return std::vector<Action*>{Blink::create(1, 2)}; },
         {0, 0.3f}, origin, false},
        {"Blink restores visible at its end", origin, [] { return std::vector<Action*>{Blink::create(1, 3)}; },
         {0, 0.5f, 0.5f}, origin, true},
        {"Blink restores hidden at its end", with(origin, [](NodeState& s) { s.visible = false; }),
         [] { return std::vector<Action*>{Blink::create(1, 3)}; }, {0, 0.45f, 0.6f},
         with(origin, [](NodeState& s) { s.visible = false; }), true},
        {"Show and Hide", origin,
         [] {
             // The first Hide takes effect in the first frame and Show has to wait for the delay.
             // At 0.5 s the node is still hidden; an instant that ran too early would show up
             // here.
             return std::vector<Action*>{
                 Sequence::create(Hide::create(), DelayTime::create(1), Show::create(), Hide::create(), nullptr)};
         },
         {0, 0.5f}, with(origin, [](NodeState& s) { s.visible = false; }), false},
        {"life bar blink: tint, blink, tint back", origin,
         [] {
             // Red goes 255 + 256 = 511, whose low 8 bits are 255, and the others go 255 - 160 =
             // 95. The reverse gives 255 - 256 = -1, which wraps to 255, and 95 + 160 = 255, so
             // the node is white again. The frames add up to the 1.2 s of the sequence.
             auto* tint = TintBy::create(0.1f, 256, -160, -160);
             return std::vector<Action*>{Sequence::create(tint, Blink::create(1, 3), tint->reverse(), nullptr)};
         },
         {0, 0.1f, 0.5f, 0.5f, 0.1f}, origin, true},
        {"life bar blink in the middle", origin,
         [] {
             // The tint gives 255 - 127 = 128 for red and blue, and 511 wraps to 255 for green.
             // The blink is then 0.15 s old; each of its three blinks lasts 0.333 s and hides the
             // node for the first 0.167 s, so it is hidden.
             auto* tint = TintBy::create(0.1f, -127, 256, -127);
             return std::vector<Action*>{Sequence::create(tint, Blink::create(1, 3), tint->reverse(), nullptr)};
         },
         {0, 0.1f, 0.15f}, with(origin, [](NodeState& s) { s.color = Color3B(128, 255, 128); s.visible = false; }),
         false},

        // ---- composition
        {"Sequence runs one after the other", origin,
         [] {
             // At 1.5 s of 2 s the first move is complete and the second is half done. The second
             // has to start from where the first ended, or x would not stay at 100.
             return std::vector<Action*>{
                 Sequence::create(MoveBy::create(1, Vec2(100, 0)), MoveBy::create(1, Vec2(0, 100)), nullptr)};
         },
         {0, 1.5f}, at(100, 50), false},
        {"Sequence of one action", origin,
         [] { return std::vector<Action*>{Sequence::create(MoveBy::create(1, Vec2(10, 0)), nullptr)}; },
         {0, 1}, at(10, 0), true},
        {"Sequence from a Vector", origin,
         [] {
             // The overload that takes a Vector must play its steps in order, just like the
             // null-terminated list.
             Vector<FiniteTimeAction*> steps{MoveBy::create(1, Vec2(10, 0)), FadeTo::create(1, 55)};
             return std::vector<Action*>{Sequence::create(steps)};
         },
         {0, 1, 1}, with(at(10, 0), [](NodeState& s) { s.opacity = 55; }), true},
        {"Sequence jumps over a whole step in one frame", origin,
         [] {
             // The single 1.5 s frame passes the end of the first move and the entire delay. The
             // first move must still be brought to its end, x = 10, before the last one, now half
             // done, adds y = 5.
             return std::vector<Action*>{Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), DelayTime::create(0.5f),
                                                          MoveBy::create(1, Vec2(0, 10)), nullptr)};
         },
         {0, 1.5f}, at(10, 5), false},
        {"Spawn runs together and lasts as the longest", origin,
         [] {
             // At 1 s the move has just ended, the turn is half done at 45 and the fade, over
             // since 0.5 s, keeps opacity 0. The 2 s turn sets the length of the Spawn, so it is
             // still running.
             return std::vector<Action*>{
                 Spawn::create(MoveBy::create(1, Vec2(100, 0)), RotateBy::create(2, 90), FadeTo::create(0.5f, 0), nullptr)};
         },
         {0, 1}, with(at(100, 0), [](NodeState& s) { s.rotation = 45; s.opacity = 0; }), false},
        {"chest slide-in Spawn", with(origin, [](NodeState& s) { s.scaleX = s.scaleY = 0.1f; s.opacity = 0; }),
         [] {
             // ScaleTo with a single factor sets both axes. The expected state is a plain at(40,
             // 80) because scale and opacity arrive at their defaults, 1 and 255.
             return std::vector<Action*>{Spawn::create(MoveTo::create(0.2f, Vec2(40, 80)), ScaleTo::create(0.2f, 1.0f),
                                                       FadeIn::create(0.2f), nullptr)};
         },
         {0, 0.1f, 0.1f}, at(40, 80), true},
        {"Repeat part way", origin, [] { return std::vector<Action*>{Repeat::create(MoveBy::create(1, Vec2(10, 0)), 3)}; },
         {0, 2.5f}, at(25, 0), false},
        {"Repeat to the end", origin,
         [] { return std::vector<Action*>{Repeat::create(MoveBy::create(1, Vec2(10, 0)), 3)}; }, {0, 1.4f, 1.4f, 1.4f},
         at(30, 0), true},
        {"Repeat of a Sequence", origin,
         [] {
             // One round takes 1 s and ends where it began. At 1.25 s the second round is half way
             // through its outward move, so x = 5.
             auto* there = MoveBy::create(0.5f, Vec2(10, 0));
             return std::vector<Action*>{Repeat::create(Sequence::create(there, there->reverse(), nullptr), 2)};
         },
         {0, 1.25f}, at(5, 0), false},
        {"RepeatForever keeps the overshoot", origin,
         [] { return std::vector<Action*>{RepeatForever::create(MoveBy::create(1, Vec2(10, 0)))}; },
         {0, 0.7f, 0.7f, 0.7f}, at(21, 0), false},
        {"RepeatForever over a long frame", origin,
         [] { return std::vector<Action*>{RepeatForever::create(MoveBy::create(1, Vec2(10, 0)))}; },
         {0, 3.25f}, at(10 + 2.5f, 0), false},
        {"Speed doubles the time", origin,
         [] { return std::vector<Action*>{Speed::create(MoveBy::create(1, Vec2(100, 0)), 2)}; }, {0, 0.25f},
         at(50, 0), false},
        {"Speed ends with its action", origin,
         [] { return std::vector<Action*>{Speed::create(MoveBy::create(1, Vec2(100, 0)), 0.5f)}; }, {0, 1, 1},
         at(100, 0), true},
    };

    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = Node::create();
        // With a reference of its own the test can still read the node after its last action has
        // ended and the manager has let go of it.
        node->retain();
        apply(node, c.start);
        // All actions of a row are added before the first frame, so they start from the same state
        // and stay in step. A null from create() ends the test before it reaches the manager.
        for (Action* action : c.make()) {
            ASSERT_NE(action, nullptr);
            run(node, action);
        }
        for (float dt : c.dts) manager->update(dt);
        expectState(node, c.expected);
        // Checked in both directions: an unfinished action must still be registered, and a
        // finished one must be gone. It has to come before stopAllActions(), which empties the
        // list in either case.
        EXPECT_EQ(node->getNumberOfRunningActions() == 0, c.finished);
        // Rows that end early leave actions that hold on to the node through the manager. Stopping
        // them, giving up the test's reference and draining the pool frees everything before the
        // next row, as the live object count in TearDown() requires.
        node->stopAllActions();
        node->release();
        drainPool();
    }
}

// A spline sets absolute positions, so it has to notice a move made by others between two frames
// and carry it along as an offset. One push followed by two more checks shows that the offset is
// kept and not just applied once.
TEST_F(ActionTest, SplineKeepsAMoveMadeByOthersInEveryLaterFrame)
{
    // Straight spline (tension 1) from (0, 0) to (100, 0) over 1 s.
    Node* node = Node::create();
    node->retain();
    run(node, CardinalSplineTo::create(1, points({{0, 0}, {100, 0}}), 1));
    step({0.0f, 0.25f});
    // Kept to show later that the spline still advances along x while it carries the offset.
    const float atQuarter = node->getPositionX();
    // The path lies on y = 0, so any y seen from here on comes from this push alone.
    node->setPosition(node->getPosition() + Vec2(0, 30)); // pushed once from outside
    step({0.25f});
    EXPECT_NEAR(node->getPositionY(), 30, 1e-4);
    step({0.25f}); // no outside move this frame: the earlier one must still hold
    EXPECT_NEAR(node->getPositionY(), 30, 1e-4);
    EXPECT_GT(node->getPositionX(), atQuarter);
    // The frames add up to 1.05 s, past the end, so the spline finishes by itself at (100, 0) plus
    // the offset. Nothing is left to stop before the node is released.
    step({0.3f});
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 30, 1e-4);
    node->release();
}

// Each callback adds a letter to one list, which therefore shows both how often and in which order
// they ran.
TEST_F(ActionTest, InstantsAndCallbacksRunOnceEach)
{
    Node* node = Node::create();
    node->retain();
    std::vector<std::string> calls;
    // CallFuncN passes the node the action runs on; a "?" in the list would mean that it passed
    // another one.
    run(node, Sequence::create(CallFunc::create([&] { calls.push_back("a"); }),
                               CallFuncN::create([&](Node* target) { calls.push_back(target == node ? "n" : "?"); }),
                               DelayTime::create(1), CallFunc::create([&] { calls.push_back("b"); }), nullptr));
    // Added after the sequence, so its three calls follow "a" and "n", and they come before "b",
    // which waits for the delay.
    run(node, Repeat::create(CallFunc::create([&] { calls.push_back("r"); }), 3));
    // The delay of 1 s ends in the third frame, at 1.1 s. The fourth frame is there to catch a
    // callback that runs a second time.
    step({0.0f, 0.5f, 0.6f, 0.1f});
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "n", "r", "r", "r", "b"}));
    node->release();
}

// Factories that cannot build a meaningful action return null, so callers have to check before
// they run the result.
TEST_F(ActionTest, CompositionsOfNothingOrTooLittleGiveNull)
{
    LogCapture log;
    EXPECT_EQ(Sequence::create(nullptr), nullptr);
    EXPECT_EQ(Sequence::create(Vector<FiniteTimeAction*>()), nullptr);
    EXPECT_EQ(Spawn::create(nullptr), nullptr);
    EXPECT_EQ(CardinalSplineTo::create(1, points({{3, 3}}), 0), nullptr);
    EXPECT_EQ(CardinalSplineTo::create(1, nullptr, 0), nullptr);
    EXPECT_EQ(CatmullRomTo::create(1, PointArray::create(0)), nullptr);
    // One message for each of the three refused splines: a single point, a null array and an empty
    // array. CatmullRomTo reports the same text as CardinalSplineTo.
    EXPECT_EQ(log.count("at least 2 points"), 3u);
    // MoveTo knows only where it goes, not where it came from, so it has no reverse. MoveBy has
    // one because its offset can be negated.
    EXPECT_EQ(MoveTo::create(1, Vec2(1, 1))->reverse(), nullptr);
    drainPool();
}

TEST_F(ActionTest, ClonesRunLikeTheirOriginals)
{
    auto* original = Sequence::create(MoveBy::create(1, Vec2(10, 0)), RotateTo::create(1, 90),
                                      TintBy::create(1, -10, -20, -30), nullptr);
    Node* a = Node::create();
    Node* b = Node::create();
    a->retain();
    b->retain();
    run(a, original);
    // The clone is made after the original was added to a, so it must take over the settings but
    // not the target or the progress. Shared steps would move only one of the two nodes correctly.
    run(b, original->clone());
    // Each 1 s frame completes one step of the sequence: x = 10, then rotation 90, then the colour
    // 255 - 10, 255 - 20, 255 - 30.
    step({0, 1, 1, 1});
    for (Node* n : {a, b}) {
        EXPECT_NEAR(n->getPositionX(), 10, 1e-4);
        EXPECT_NEAR(n->getRotation(), 90, 1e-4);
        EXPECT_EQ(n->getColor(), Color3B(245, 235, 225));
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
    a->release();
    b->release();
}

// Follow moves the layer against the followed node, so that the node's position lands in the
// middle of the window. With a window 1000 points wide and the hero at x = 300, the layer goes to
// 500 - 300 = 200. Follow has no duration, so even a first frame of 0 moves the layer.
TEST_F(ActionTest, FollowCentresTheFollowedNodeAndStopsWhenItStopsRunning)
{
    Size win = Director::getInstance()->getWinSize();
    Node* layer = Node::create();
    Node* hero = Node::create();
    layer->retain();
    hero->retain();
    hero->setPosition(Vec2(300, 200));
    hero->onEnter(); // Follow runs while the followed node runs
    run(layer, Follow::create(hero));
    step({0.0f});
    EXPECT_NEAR(layer->getPositionX(), win.width / 2 - 300, 1e-4);
    EXPECT_NEAR(layer->getPositionY(), win.height / 2 - 200, 1e-4);

    // A boundary 20 points wider than the window lets the layer scroll between -20 and 0 in x
    // and not at all in y.
    layer->stopAllActions();
    // Starts again from zero with the first Follow gone, so the next position is the work of the
    // bounded one alone.
    layer->setPosition(Vec2(0, 0));
    // Without a boundary the layer would go to (-50, -70). The boundary stops x at -20 and holds y
    // at 0, so the hero is off centre on both axes.
    hero->setPosition(Vec2(win.width / 2 + 50, win.height / 2 + 70));
    Follow* bounded = run(layer, Follow::create(hero, Rect(0, 0, win.width + 20, win.height)));
    EXPECT_TRUE(bounded->isBoundarySet());
    step({0.0f});
    EXPECT_NEAR(layer->getPositionX(), -20, 1e-4);
    EXPECT_NEAR(layer->getPositionY(), 0, 1e-4);

    // Once the hero has left the running state, the next step finds the Follow done and the
    // manager removes it. No stopAllActions() is needed before the two releases.
    hero->onExit();
    step({0.1f});
    EXPECT_EQ(layer->getNumberOfRunningActions(), 0u);
    layer->release();
    hero->release();
}

} // namespace
} // namespace fw
