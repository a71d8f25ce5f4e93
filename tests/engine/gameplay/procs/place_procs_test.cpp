// "goto", "setpos", "retposition", "selfdelete" and "footfall" (which foot plays which name)
// through proc-call texts on the procs fixture scene.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/procs/place_procs.h"
#include "engine/gameplay/procs/procs_scene_support.h"
#include "framework/audio/audio_engine.h"
#include "framework/base/log_capture.h"
#include "framework/physics/physics_body.h"

namespace {

using vyktest::ProcsSceneTest;

using PlaceProcsTest = ProcsSceneTest;

// Steering is read from the body's velocity after a frame. The call answers 1 whether it steered
// or not, so the result alone shows nothing.
TEST_F(PlaceProcsTest, GotoSteersTheCharacterOnlyBeyondTheDistance)
{
    vyk_Character* hero = placeNamed("hero")->character;
    ASSERT_NE(hero, nullptr);
    fw::PhysicsBody* body = hero->getPhysicsBody();
    ASSERT_NE(body, nullptr);
    // Measured from the hero to the mark before anything moves. Its length sets the two ifdistance
    // values, and its slope is the direction expected later.
    const fw::Vec2 toMark = placeNamed("mark")->baseNode->getPosition() - hero->getPosition();
    const float distance = std::sqrt(toMark.x * toMark.x + toMark.y * toMark.y);

    // The threshold lies 10 beyond the real distance, so the hero counts as near enough. This case
    // has to come first, because the zero velocity check needs a body that no earlier call has set
    // moving.
    EXPECT_EQ(run("goto:{target=mark}{speed=50}{ifdistance=" + std::to_string(distance + 10) + "}", "hero"),
              1);
    headless->frame();
    EXPECT_EQ(body->getVelocity(), fw::Vec2()) << "nearer than ifdistance: nothing set";

    // With the threshold 10 short of the distance, the same call now sets a velocity.
    EXPECT_EQ(run("goto:{target=mark}{speed=50}{ifdistance=" + std::to_string(distance - 10) + "}", "hero"),
              1);
    headless->frame();
    const fw::Vec2 velocity = body->getVelocity();
    EXPECT_GT(velocity.x, 0.0f);
    EXPECT_GT(velocity.y, 0.0f);
    // Comparing the slopes checks the direction without fixing the speed. The two checks above
    // rule out the opposite direction, which has the same slope, and a division by zero.
    EXPECT_NEAR(velocity.y / velocity.x, toMark.y / toMark.x, 1e-2) << "toward the target";

    // A target that names no place still answers 1.
    EXPECT_EQ(run("goto:{target=nowhere}", "hero"), 1);
    EXPECT_EQ(run("goto:{target=mark}", "door"), 1) << "no character: nothing to steer";
}

// The result tells whether a place was moved: 1 when it was, 0 when the body is static or the
// target or destination can't be resolved.
TEST_F(PlaceProcsTest, SetPosMovesOnlyADynamicPlace)
{
    fw::Node* ball = placeNamed("ball")->baseNode;
    fw::Node* crate = placeNamed("crate")->baseNode;
    const fw::Vec2 crateAt = crate->getPosition();
    EXPECT_EQ(run("setpos:{as=mark}", "crate"), 0) << "a static body stays";
    // The crate is the caller, but target hands the move to the ball. The crate's position is
    // checked again below to show that the caller itself stays put.
    EXPECT_EQ(run("setpos:{target=ball}{as=mark}", "crate"), 1);
    headless->frames(3);
    EXPECT_EQ(ball->getPosition(), placeNamed("mark")->baseNode->getPosition());
    EXPECT_EQ(crate->getPosition(), crateAt);

    fw::LogCapture log;
    EXPECT_EQ(run("setpos:{as=nowhere}", "ball"), 0);
    EXPECT_EQ(log.count("Set pos. ball can't find destanation (as) nowhere"), 1u);
    EXPECT_EQ(run("setpos:{target=ball}", "ball"), 0) << "no destination key";
    // A contact partner given in a word that holds no place moves nothing.
    std::vector<fw::Node*> notAPlace;
    // The second extra word carries the address of an empty node vector, so there is a readable
    // object behind it but no place to be found.
    EXPECT_EQ(vykcom_CallProcByText(132, "setpos:{targetcollisionsubject}{as=mark}", scene,
                                    placeNamed("door"), 0, reinterpret_cast<intptr_t>(&notAPlace), 0, 0, 0,
                                    0),
              0);
}

TEST_F(PlaceProcsTest, ProcsReadTheirExtraWordsOnlyUnderTheirOwnEvents)
{
    // Called by name from scene data, the character factory writes through no word.
    vyk_Character* slot = nullptr;
    // The first extra word holds the address of slot. Under code 99 the handler must leave it
    // alone, so the call answers 0 and slot stays null.
    EXPECT_EQ(vykcom_CallProcByText(99, "createchar:{a=1}", scene, placeNamed("door"),
                                    reinterpret_cast<intptr_t>(&slot), 0, 0, 0, 0, 0),
              0);
    EXPECT_EQ(slot, nullptr);
    // Outside a collision the words hold no contact partner.
    fw::Vec2 point(1, 2);
    // The words hold valid pointers to a scene and a point, neither of which is a node. Taking one
    // of them for the contact partner would read the wrong type.
    EXPECT_EQ(vykcom_CallProcByText(99, "setpos:{targetcollisionsubject}{as=mark}", scene, placeNamed("door"),
                                    reinterpret_cast<intptr_t>(scene), reinterpret_cast<intptr_t>(&point),
                                    reinterpret_cast<intptr_t>(&point), 0, 0, 0),
              0);
    // The follow operator reads its two points only under the follow code.
    EXPECT_EQ(
        vykcom_CallProcByText(21, "operatorcamerafollow:{a=1}", scene, placeNamed("door"), 0, 4, 8, 0, 0, 0),
        1);
    // The words 4 and 8 passed above are not addresses of points, so reading through them would be
    // invalid. The call still answers 1, and no follow action appears.
    EXPECT_EQ(scene->GetFollowAction(), nullptr);
}

// Whole turns are dropped at once and the remainder is then turned back over time. A start of 370
// becomes 10 and ends at 0, 720 becomes 0, and -30 keeps its sign instead of becoming 330.
TEST_F(PlaceProcsTest, RetPositionTurnsBackTheShortRemainder)
{
    vyk_Character* hero = placeNamed("hero")->character;
    struct Case
    {
        float start;
        float set;
        float after;
    };
    for (const Case& c : {Case{370.0f, 10.0f, 0.0f}, Case{-30.0f, -30.0f, 0.0f}, Case{720.0f, 0.0f, 0.0f}}) {
        // Ends any turn left from the case before, which would otherwise go on changing the
        // rotation set here.
        hero->stopAllActions();
        hero->setRotation(c.start);
        EXPECT_EQ(run("retposition:{rot=0}", "hero"), 1);
        // Read before a frame runs, so this is the value the call itself set and not a step of the
        // turn.
        EXPECT_FLOAT_EQ(hero->getRotation(), c.set) << c.start;
        // No time is given in the call, so the default turn has to finish within these 70 frames.
        headless->frames(70);
        EXPECT_NEAR(hero->getRotation(), c.after, 1e-3) << c.start;
    }
    hero->setRotation(45.0f);
    EXPECT_EQ(run("retposition:{time=2}", "hero"), 1);
    EXPECT_FLOAT_EQ(hero->getRotation(), 45.0f) << "without rot nothing turns";
}

// A name that can't be played leaves soundId invalid. Pairing one playable name with a missing one
// therefore shows which foot was chosen: with the click on the right, a plain call picks the
// missing left name and plays nothing.
TEST_F(PlaceProcsTest, FootfallPlaysTheLeftFootUnlessTheRightIsAskedFor)
{
    vyk_ActivePlace* hero = placeNamed("hero");
    hero->SetNodeSoundMode(0); // heard wherever it is
    struct Case
    {
        const char* names; // right foot first, then left
        const char* call;
        bool played;
    };
    const Case cases[] = {
        {"click.mp3;missing.wav", "footfall:{}", false},
        {"click.mp3;missing.wav", "footfall:{right}", true},
        {"missing.wav;click.mp3", "footfall:{}", true},
        {"missing.wav;click.mp3", "footfall:{right}", false},
    };
    for (const Case& c : cases) {
        // Stores the pair of names on the hero through the common parameters, before the footfall
        // call reads them.
        run(std::string(":{##footfallsound=") + c.names + "}", "hero");
        fw::experimental::AudioEngine::stopAll();
        // The id is cleared by hand so that one left from the case before can't pass for a new
        // sound.
        hero->soundId = fw::experimental::AudioEngine::INVALID_AUDIO_ID;
        // The answer is 1 even when the chosen name can't be played.
        EXPECT_EQ(run(c.call, "hero"), 1);
        EXPECT_EQ(hero->soundId != fw::experimental::AudioEngine::INVALID_AUDIO_ID, c.played)
            << c.names << " " << c.call;
    }
    fw::experimental::AudioEngine::stopAll();
}

// The place is disabled and its node hidden, but the object still exists after the call, so door
// can be read here.
TEST_F(PlaceProcsTest, SelfDeleteDisablesAndHidesThePlace)
{
    vyk_ActivePlace* door = placeNamed("door");
    EXPECT_EQ(run("selfdelete:{}", "door"), 0);
    EXPECT_TRUE(door->IsDisabled());
    EXPECT_FALSE(door->baseNode->isVisible());
    EXPECT_EQ(run("footfall:{}", "door"), 1) << "no character";
}

} // namespace
