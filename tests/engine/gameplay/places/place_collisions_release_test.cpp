// Collision procs that take away what their contact names, on the physics fixture scene: the
// crate repeats its collision proc every 0.25 s while it rests on the ground, and a proc of
// the contact removes the crate's body or the ground's body; the sentry's takes its character
// away. The repeats
// must stop without touching what was removed (under the sanitizers, a pointer kept past its
// release shows as a read of freed memory), and the scene goes on running.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/scene/param_tables.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/loaded_scene_fixture.h"
#include "framework/physics/physics_body.h"

namespace {

using vyktest::LoadedSceneTest;

constexpr float releaseStep = 1.0f / 64.0f;

class CollisionReleaseTest : public LoadedSceneTest
{
protected:
    void SetUp() override
    {
        LoadedSceneTest::SetUp();
        scene = load("physics");
        ASSERT_NE(scene, nullptr);
    }

    void set(const char* placeName, const char* row, const char* value)
    {
        vyk_ActivePlace* place = placeNamed(placeName);
        ASSERT_NE(place, nullptr) << placeName;
        vykcom_SetActivePlaceParamByName(place->baseNode, row, value);
    }

    void runFor(float seconds) { headless->frames(static_cast<int>(std::lround(seconds / releaseStep)), releaseStep); }

    vyk_Scene* scene = nullptr;
};

TEST_F(CollisionReleaseTest, RepeatsSurviveTheRemovalOfWhatTheirContactNames)
{
    struct Case
    {
        const char* what;
        const char* row;
        const char* proc;
    };
    const Case cases[] = {
        {"the begin proc removes the crate's body", "PhysicsCollisionBegProc",
         "paramprobe:{label=crate-begin}{##PhysicsBody=}"},
        {"the collision proc removes the crate's body", "PhysicsCollisionProc",
         "paramprobe:{label=crate}{##PhysicsBody=}"},
        {"the collision proc removes the ground's body", "PhysicsCollisionProc",
         "paramprobe:{label=crate}{#place=ground}{##PhysicsBody=}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the scene as loaded.
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        set("crate", "PhysicsCollisionInterval", "0.25");
        set("crate", c.row, c.proc);
        runFor(3.0f);
        EXPECT_EQ(callsLabelled("crate-begin").size(), 1u);
        EXPECT_LE(callsLabelled("crate").size(), 2u) << "the repeats ended with what they named";
    }
}

TEST_F(CollisionReleaseTest, ACharacterThatItsCollisionProcRemovesRepeatsNoMore)
{
    // The sentry, a character with a box body, falls onto the ground; its collision proc takes
    // its character away.
    set("sentry", "PhysicsDynamic", "1");
    set("sentry", "PhysicsCollisionInterval", "0.25");
    set("sentry", "PhysicsCollisionProc", "paramprobe:{label=sentry}{##Character=false}");
    placeNamed("sentry")->GetBodyNode()->setPosition(fw::Vec2(700, 200));
    runFor(3.0f);
    EXPECT_EQ(placeNamed("sentry")->character, nullptr);
    EXPECT_GE(callsLabelled("sentry").size(), 1u);
    EXPECT_LE(callsLabelled("sentry").size(), 2u);
}

} // namespace
