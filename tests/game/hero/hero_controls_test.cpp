// The hero's move step and its run and jump handlers on the hero of level A1 as the game makes
// it. The body flies without gravity, so every velocity read back is what a step set.
#include "game/hero/hero_controls.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/core/app/resources.h"
#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/places/active_place.h"
#include "framework/base/time_utils.h"
#include "framework/physics/physics_body.h"
#include "game/game_scene_fixture.h"
#include "game/hero/tv_character.h"
#include "game/test_keys.h"

namespace {

using namespace gametest::keys;

using gametest::GameSceneTest;

const fw::Vec2 Down(0.0f, -1.0f);
// High enough that the upward limit stays out of play in the tests that pass it; the limit itself
// is tested with 300.
const fw::Vec2 NoLimit(0.0f, 9999.0f);

// Loads the level, takes its hero and puts the body in a known state before each test. The tests
// then fill contact slots by hand and call the move step or send key events, so the level's own
// ground plays no part in the expected pushes that use a hand-made contact.
class HeroControlsTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        ASSERT_NE(load("A1"), nullptr);
        hero = vyk_TVCharacter::Of(vykcom_GetCharacterAt(-1));
        ASSERT_NE(hero, nullptr);
        body = hero->getPhysicsBody();
        ASSERT_NE(body, nullptr);
        body->setDynamic(true);
        body->setGravityEnable(false);
        // The expected values below have these factors written into them as x 2 and x 0.5, so a
        // change here must be carried into each table. As the two differ, a push scaled by the
        // wrong axis gives a wrong number.
        hero->SetDefaultSpeed(fw::Vec2(2.0f, 0.5f));
        const fw::Size& visible = vykcom_Screen().visibleSize;
        // The pushes are shares of the length of the visible size, so expectations in units of k
        // hold for any screen. With k at zero the expected pushes would be zero too and the checks
        // would prove little, hence the assertion that follows.
        k = fw::Vec2(visible.width, visible.height).length();
        ASSERT_GT(k, 0.0f);
    }

    // Fills contact slot i as a contact reported age seconds ago.
    void contact(int i, fw::Vec2 normal, int count = 1, double age = 0.0)
    {
        vyk_TVContactSlot& slot = hero->Controls().contacts[i];
        slot.normal = normal;
        // Marks the slot as in use, since a free slot holds -1 here.
        slot.otherPlace = 1;
        slot.count = count;
        // Backdating the report lets a test make a contact stale without waiting.
        slot.time = fw::utils::gettime() - age;
    }

    vyk_TVCharacter* hero = nullptr;
    fw::PhysicsBody* body = nullptr;
    float k = 0.0f;
};

// Each case starts from cleared controls and a set velocity, takes exactly one step, and compares
// the velocity, the air flag and the jump charge it leaves.
TEST_F(HeroControlsTest, MoveStepPushesByGroundModeRepeatAndCharge)
{
    // Factors of the default speed: x 2, y 0.5.
    struct Case
    {
        const char* name;
        // One slot is filled per normal, so a case can list no more normals than the hero has
        // contact slots, which is three.
        std::vector<fw::Vec2> ground; // fresh contact normals, one contact each
        HeroMoveMode mode;
        fw::Vec2 direction;
        bool repeating;
        int32_t jumpCharge;
        bool downHeld;
        fw::Vec2 before;
        // A plain function pointer, so the lambdas in the table can't capture anything; k and the
        // velocity before the step reach them as arguments.
        fw::Vec2 (*expected)(float k, fw::Vec2 before);
        bool inAir;
        // In these cases a step on ground leaves the charge at 0, even when it was 1, and a step
        // in the air leaves it at 1.
        int32_t chargeAfter;
    };
    // On ground the upward part is (share x contacts / 3 + share) x 0.5. A jump has a share of k:
    // one contact gives 0.667 k, two give 0.833 k. A run's share is 0.01 k, 0.16 k with a jump
    // charge, and 0.05 k while down is held, charge or not. The sideways push is k / 12 on ground
    // and k / 5 in the air, times 2 and the input. For the paired slanted contacts the normals add
    // up to (0, -0.8), which counts as ground.
    const Case cases[] = {
        {"run on ground hops a little", {Down}, HeroMoveMode::Run, {1.0f, 0.0f}, false, 0, false, {0, 0},
         [](float k, fw::Vec2) { return fw::Vec2(k / 12 * 2, (k * 0.01f / 3 + k * 0.01f) * 0.5f); }, false, 0},
        {"run left after a landing hops higher", {Down}, HeroMoveMode::Run, {-0.5f, 0.0f}, true, 1, false, {0, 0},
         [](float k, fw::Vec2) { return fw::Vec2(-k * 0.5f / 12 * 2, (k * 0.16f / 3 + k * 0.16f) * 0.5f); }, false,
         0},
        {"run while down is held", {Down}, HeroMoveMode::Run, {1.0f, 0.0f}, true, 1, true, {0, 0},
         [](float k, fw::Vec2) { return fw::Vec2(k / 12 * 2, (k * 0.05f / 3 + k * 0.05f) * 0.5f); }, false, 0},
        {"two contacts make a jump stronger", {Down, Down}, HeroMoveMode::Jump, {0.0f, 1.0f}, false, 0, false,
         {10, 0}, [](float k, fw::Vec2 u) { return u + fw::Vec2(0, (k * 2 / 3 + k) * 0.5f); }, false, 0},
        {"a held jump key does not jump again", {Down}, HeroMoveMode::Jump, {0.0f, 1.0f}, true, 0, false, {10, 20},
         [](float, fw::Vec2 u) { return u; }, false, 0},
        {"contacts that together point down hold", {{0.3f, -0.4f}, {-0.3f, -0.4f}}, HeroMoveMode::Jump,
         {0.0f, 1.0f}, false, 0, false, {0, 0},
         [](float k, fw::Vec2) { return fw::Vec2(0, (k * 2 / 3 + k) * 0.5f); }, false, 0},
        {"a wall is no ground", {{1.0f, 0.0f}}, HeroMoveMode::Run, {1.0f, 0.0f}, false, 0, false, {0, -40},
         [](float k, fw::Vec2 u) { return u + fw::Vec2(k / 5 * 2, 0); }, true, 1},
        {"run in the air", {}, HeroMoveMode::Run, {-1.0f, 0.0f}, true, 0, false, {0, 30},
         [](float k, fw::Vec2 u) { return u + fw::Vec2(-k / 5 * 2, 0); }, true, 1},
        {"up in the air while falling slows the fall", {}, HeroMoveMode::Jump, {0.0f, 1.0f}, true, 0, false,
         {5, -50}, [](float k, fw::Vec2) { return fw::Vec2(5, -30 + k / 10); }, true, 1},
        {"input against a fast slide stops it", {Down}, HeroMoveMode::Run, {-1.5f, 0.0f}, false, 0, false,
         {200, 0}, [](float, fw::Vec2) { return fw::Vec2(0, 0); }, false, 0},
        {"input against a slow slide pushes", {Down}, HeroMoveMode::Run, {-1.5f, 0.0f}, false, 0, false, {1, 0},
         [](float k, fw::Vec2) { return fw::Vec2(1 - k * 1.5f / 12 * 2, (k * 0.01f / 3 + k * 0.01f) * 0.5f); },
         false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the slots and flags are filled. Without it, contacts of an earlier case
        // could pass for ground in a case that is meant to be in the air.
        hero->ResetControls();
        for (size_t i = 0; i < c.ground.size(); ++i) contact(static_cast<int>(i), c.ground[i]);
        vyk_TVControls& controls = hero->Controls();
        controls.jumpCharge = c.jumpCharge;
        controls.downHeld = c.downHeld;
        // The lift of one stay in the air is bounded, so an amount left from an earlier case could
        // cut short the push expected when up is pressed in the air.
        controls.airLift = 0.0f;
        hero->SetVelocity(c.before);
        HeroMoveStep(c.mode, hero, c.direction, c.repeating, NoLimit);
        const fw::Vec2 expected = c.expected(k, c.before);
        EXPECT_NEAR(hero->GetPhysicsVelocity().x, expected.x, 0.01f);
        EXPECT_NEAR(hero->GetPhysicsVelocity().y, expected.y, 0.01f);
        EXPECT_EQ(controls.inAir, c.inAir);
        EXPECT_EQ(controls.jumpCharge, c.chargeAfter);
    }
}

TEST_F(HeroControlsTest, ASidewaysMoveStopsAtTheTopSpeedOfOneAirPush)
{
    // Factor x 2: the top speed for an input x is k / 5 x 2 x |x|. Speeds in units of k.
    struct Case
    {
        const char* name;
        bool onGround;
        float input;
        float before;
        float after;
    };
    // A ground push is k / 6 at full input: 0.35 + 0.167 would be 0.517, and the cap makes it 0.4.
    // At half input, 0.15 + 0.083 is cut to 0.2. The air push is 0.4, so 0.1 + 0.4 is cut to 0.4.
    // The cap only limits what a push adds: a speed of 1.0 stays, and a push against 0.5 leaves
    // 0.1.
    const Case cases[] = {
        {"a run near its top speed goes no faster", true, 1.0f, 0.35f, 0.4f},
        {"a run at its top speed", true, 1.0f, 0.4f, 0.4f},
        {"a half tilt runs at half the top speed", true, 0.5f, 0.15f, 0.2f},
        {"a move in the air stops at the top speed", false, 1.0f, 0.1f, 0.4f},
        {"a move left in the air", false, -1.0f, -0.3f, -0.4f},
        {"a hero thrown faster keeps its speed", false, 1.0f, 1.0f, 1.0f},
        {"a move against a throw slows it by one push", false, -1.0f, 0.5f, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hero->ResetControls();
        if (c.onGround) contact(0, Down);
        hero->SetVelocity(fw::Vec2(c.before * k, 0.0f));
        HeroMoveStep(HeroMoveMode::Run, hero, fw::Vec2(c.input, 0.0f), true, NoLimit);
        EXPECT_NEAR(hero->GetPhysicsVelocity().x, c.after * k, 0.01f);
    }
}

// The two ages, 0.6 s and 0.4 s, lie on either side of the time after which a contact stops
// counting as ground.
TEST_F(HeroControlsTest, MoveStepReadsOnlyFreshContactsAndAJumpFreesThem)
{
    contact(0, Down, 1, 0.6);
    HeroMoveStep(HeroMoveMode::Run, hero, fw::Vec2(1.0f, 0.0f), false, NoLimit);
    EXPECT_TRUE(hero->Controls().inAir) << "a contact last reported 0.6 s ago no longer holds";

    contact(0, Down, 1, 0.4);
    hero->SetVelocity(fw::Vec2::ZERO);
    HeroMoveStep(HeroMoveMode::Jump, hero, fw::Vec2(0.0f, 1.0f), false, NoLimit);
    EXPECT_FALSE(hero->Controls().inAir);
    // One contact gives a jump of 0.667 k, while a push in the air would give only k / 10, so k /
    // 2 tells the two apart.
    EXPECT_GT(hero->GetPhysicsVelocity().y, k / 2);
    EXPECT_EQ(hero->Controls().contacts[0].otherPlace, -1) << "the take-off leaves the ground";
}

TEST_F(HeroControlsTest, UpwardPushStopsAtTheLimitAndOneStayInTheAirLiftsABoundedAmount)
{
    // On ground: the jump takes the vertical velocity up to the limit and no further.
    contact(0, Down);
    hero->SetVelocity(fw::Vec2(0.0f, 100.0f));
    HeroMoveStep(HeroMoveMode::Jump, hero, fw::Vec2(0.0f, 1.0f), false, fw::Vec2(0.0f, 300.0f));
    EXPECT_FLOAT_EQ(hero->GetPhysicsVelocity().y, 300.0f);
    // The jump before has freed the slot, so the ground must be put back or this would be a jump
    // in the air.
    contact(0, Down);
    hero->SetVelocity(fw::Vec2(0.0f, 400.0f));
    HeroMoveStep(HeroMoveMode::Jump, hero, fw::Vec2(0.0f, 1.0f), false, fw::Vec2(0.0f, 300.0f));
    EXPECT_FLOAT_EQ(hero->GetPhysicsVelocity().y, 400.0f) << "the limit never pulls down";

    // In the air: up held through many repeats lifts at most a fifth of the visible size's length.
    hero->ResetControls();
    hero->SetVelocity(fw::Vec2::ZERO);
    // Each repeat pushes k / 10, so the bound of k / 5 is reached after two and the other repeats
    // add nothing; unbounded, thirty would give 3 k.
    for (int i = 0; i < 30; ++i) HeroMoveStep(HeroMoveMode::Jump, hero, fw::Vec2(0.0f, 1.0f), true, NoLimit);
    EXPECT_NEAR(hero->GetPhysicsVelocity().y, k * HeroAirLiftShare, 0.01f);

    // Standing on ground again gives the next stay in the air its lift back.
    contact(0, Down);
    HeroMoveStep(HeroMoveMode::Run, hero, fw::Vec2(0.3f, 0.0f), true, NoLimit);
    // Empties the slots so that the next jump is an air push again. It gives one full k / 10,
    // where a lift already used up would give nothing.
    hero->ResetControls();
    hero->SetVelocity(fw::Vec2::ZERO);
    HeroMoveStep(HeroMoveMode::Jump, hero, fw::Vec2(0.0f, 1.0f), true, NoLimit);
    EXPECT_NEAR(hero->GetPhysicsVelocity().y, k / 10, 0.01f);
}

TEST_F(HeroControlsTest, MoveStepLeavesADisabledHeroAlone)
{
    contact(0, Down);
    hero->SetVelocity(fw::Vec2(3.0f, 4.0f));
    hero->GetPlace()->SetEnabled(false, 0xffffffffu, 0xffffffffu, false);
    ASSERT_FALSE(hero->IsPlaceEnabled());
    HeroMoveStep(HeroMoveMode::Jump, hero, fw::Vec2(0.0f, 1.0f), false, NoLimit);
    // A null hero is accepted and the call simply returns.
    HeroMoveStep(HeroMoveMode::Run, nullptr, fw::Vec2(1.0f, 0.0f), false, NoLimit);
    EXPECT_FLOAT_EQ(hero->GetPhysicsVelocity().y, 4.0f);
    // A jump from ground frees its slot, so a slot still in use shows that the step did not get as
    // far as the take-off.
    EXPECT_NE(hero->Controls().contacts[0].otherPlace, -1);
}

TEST_F(HeroControlsTest, RunningWithLookHeldRollsOnceAndStandsTheHeroUp)
{
    hero->Controls().moveDirection = 1;
    hero->Controls().lookHeld = true;
    // Slot 0 stays free, so the first slot in use is slot 1. Its normal is a wall's, which makes
    // the change to a downward one visible at the end.
    contact(1, fw::Vec2(1.0f, 0.0f));
    HeroMoveStep(HeroMoveMode::Run, hero, fw::Vec2(1.0f, 0.0f), false, NoLimit);
    fw::Action* roll = hero->getActionByTag(HeroRollTag);
    ASSERT_NE(roll, nullptr);
    HeroMoveStep(HeroMoveMode::Run, hero, fw::Vec2(1.0f, 0.0f), true, NoLimit);
    EXPECT_EQ(hero->getActionByTag(HeroRollTag), roll) << "one roll at a time";
    // Read before any frame runs, while the roll has not yet turned the hero, so the difference is
    // the whole turn.
    const float start = hero->getRotation();
    headless->frames(45); // 0.75 s
    EXPECT_EQ(hero->getActionByTag(HeroRollTag), nullptr);
    EXPECT_NEAR(hero->getRotation() - start, 360.0f, 0.01f);
    EXPECT_EQ(hero->Controls().contacts[1].normal, Down) << "the first slot in use points down";
}

// The controls as a player meets them: events through the key sockets and the table the game
// registered when it made its state shell.
constexpr uint32_t KeyD = Keyboard | 127;
constexpr uint32_t StickLeftX = Pad | 1000, ButtonA = Pad | 1004;
constexpr float Tick = 0.1f; // the input layer's socket tick

TEST_F(HeroControlsTest, HeldRunKeyRunsUntilLetGoAndTheBrakeStopsTheHero)
{
    for (uint32_t code : {KeyRight, KeyD}) {
        SCOPED_TRACE(code);
        hero->SetVelocity(fw::Vec2::ZERO);
        ASSERT_TRUE(vykcom_ConkeyInput(KeyboardDevice, code, true, 1.0f));
        const vyk_TVControls& controls = hero->Controls();
        // A lower bound only: with the speed factor 2 a ground push is k / 6 and an air push 0.4
        // k, and both pass, so it does not matter whether the hero touches ground here.
        EXPECT_GT(hero->GetPhysicsVelocity().x, k / 12 - 0.01f) << "a run from the ground pushes a twelfth of k";
        EXPECT_TRUE(controls.rightHeld);
        EXPECT_EQ(controls.moveDirection, 1);
        // Each repeat winds the brake up again, so the run goes on while the key is held.
        for (int i = 0; i < 3; ++i) {
            headless->frames(1);
            // Delivers the repeat of the held key. The timer is read right after it, before
            // another frame can run it down.
            vykcom_ConkeyUpdate(Tick);
            EXPECT_FLOAT_EQ(controls.brakeTimer, vyk_TVControls::RunBrakeSeconds);
        }
        EXPECT_GT(hero->GetPhysicsVelocity().x, 0.0f);
        ASSERT_TRUE(vykcom_ConkeyInput(KeyboardDevice, code, false, 1.0f));
        EXPECT_FALSE(controls.rightHeld);
        EXPECT_EQ(controls.moveDirection, 0);
        headless->frames(2);
        EXPECT_FLOAT_EQ(hero->GetPhysicsVelocity().x, 0.0f) << "letting go stops the run";
    }
    ASSERT_TRUE(vykcom_ConkeyInput(KeyboardDevice, KeyLeft, true, 1.0f));
    EXPECT_LT(hero->GetPhysicsVelocity().x, -k / 12 + 0.01f);
    EXPECT_EQ(hero->Controls().moveDirection, -1);
    EXPECT_TRUE(hero->Controls().leftHeld);
}

TEST_F(HeroControlsTest, StickRunsAtItsTiltBeyondTheDeadZone)
{
    // On ground: the sideways push is k / 12 x the speed factor 2 x (0.3 + 0.7 x tilt).
    struct Case
    {
        float tilt;
        float expectedX;
    };
    // The push starts at 0.3 just beyond the dead zone and grows to 1 at full tilt: 0.5 gives 0.3
    // + 0.7 x 0.5 = 0.65. A tilt of 0.01 is inside the zone and gives nothing, and an infinite one
    // counts as full tilt.
    const Case cases[] = {{0.01f, 0.0f},  {-0.01f, 0.0f}, {1.0f, 1.0f},
                          {-1.0f, -1.0f}, {0.5f, 0.65f},  {-0.5f, -0.65f},
                          {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tilt);
        hero->ResetControls();
        // Without a fresh contact the push would be the larger one of the air, k / 5.
        contact(0, Down);
        hero->SetVelocity(fw::Vec2::ZERO);
        vykcom_ConkeyInput(PadDevice, StickLeftX, false, c.tilt);
        EXPECT_NEAR(hero->GetPhysicsVelocity().x, k / 12 * 2 * c.expectedX, 0.01f);
        vykcom_ConkeyInput(PadDevice, StickLeftX, false, 0.0f);
        headless->frames(1); // a socket let go is not taken again within the same instant
    }
}

TEST_F(HeroControlsTest, UpJumpsOnceFromGroundAndIsIgnoredWhileLookOrDownIsHeld)
{
    // The jump from a single contact, two thirds of k after the vertical factor 0.5.
    const float jump = (k / 3 + k) * 0.5f;
    for (uint32_t code : {KeyUp, ButtonA}) {
        SCOPED_TRACE(code);
        const vyk_DeviceKey device = code == KeyUp ? KeyboardDevice : PadDevice;
        hero->ResetControls();
        contact(0, Down);
        hero->SetVelocity(fw::Vec2::ZERO);
        ASSERT_TRUE(vykcom_ConkeyInput(device, code, true, 1.0f));
        EXPECT_NEAR(hero->GetPhysicsVelocity().y, jump, 0.01f);
        EXPECT_TRUE(hero->Controls().upHeld);
        // Still touching the ground while the key is held: the repeats add nothing.
        contact(0, Down);
        vykcom_ConkeyUpdate(Tick);
        EXPECT_NEAR(hero->GetPhysicsVelocity().y, jump, 0.01f);
        // Let go on ground, press again at once: a second jump, the interval between presses
        // notwithstanding.
        hero->SetVelocity(fw::Vec2::ZERO);
        ASSERT_TRUE(vykcom_ConkeyInput(device, code, false, 1.0f));
        EXPECT_FALSE(hero->Controls().upHeld);
        // The first jump freed the slots, so each new press needs its ground put back first.
        contact(0, Down);
        hero->SetVelocity(fw::Vec2::ZERO);
        ASSERT_TRUE(vykcom_ConkeyInput(device, code, true, 1.0f));
        EXPECT_NEAR(hero->GetPhysicsVelocity().y, jump, 0.01f);
        ASSERT_TRUE(vykcom_ConkeyInput(device, code, false, 1.0f));
    }

    // The ground contact is fresh in both rounds, so the one flag set in each is what keeps the
    // jump of 0.667 k from happening.
    for (bool look : {true, false}) {
        SCOPED_TRACE(look ? "look held" : "down held");
        hero->ResetControls();
        contact(0, Down);
        hero->SetVelocity(fw::Vec2::ZERO);
        hero->Controls().lookHeld = look;
        hero->Controls().downHeld = !look;
        vykcom_ConkeyResetValue(MoveUpAction);
        // The press is still answered with true although the hero does not jump, so that answer
        // does not tell whether the hero moved.
        ASSERT_TRUE(vykcom_ConkeyInput(KeyboardDevice, KeyUp, true, 1.0f));
        EXPECT_FLOAT_EQ(hero->GetPhysicsVelocity().y, 0.0f);
        vykcom_ConkeyInput(KeyboardDevice, KeyUp, false, 1.0f);
    }
}

} // namespace
