// The engine's particle system: follow flags and emitter offset from the particle list,
// following a node's position, rotation and visibility, and placement at a node.
#include "engine/gameplay/effects/vyk_particles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/nodes/vyk_node.h"
#include "engine/core/nodes/vyk_slot.h"
#include "engine/core/scene/content_creation.h"
#include "engine/loaded_scene_fixture.h"
#include "framework/base/log_capture.h"

namespace {

using vyktest::LoadedSceneTest;

constexpr const char* sparks = "particles/sparks.plist"; // no extra keys, gravity (0, -60), angle 90

// Each test starts with a node at (100, 50) inside a slot. The tests call update() on the particle
// systems by hand, so the time that passes is exactly the sum of the steps they give.
class ParticlesTest : public LoadedSceneTest
{
protected:
    void SetUp() override
    {
        LoadedSceneTest::SetUp();
        // The emitter draws its variances at random, so a fixed seed makes the particle counts and
        // places repeat from run to run.
        fw::ParticleSystem::setRandomSeed(7);
        slot = vyk_Slot::create();
        // This retain is paired with the release in TearDown and keeps the slot, and the node as
        // its child, alive for the whole test.
        slot->retain();
        node = vyk_Node::create();
        node->setPosition(fw::Vec2(100, 50));
        slot->addChild(node);
    }
    void TearDown() override
    {
        // The slot goes before the base fixture is torn down, so its children are released while
        // what that fixture set up still exists.
        slot->release();
        LoadedSceneTest::TearDown();
    }

    // Builds a system that follows the fixture's node. The keys are laid over those of the list
    // file, and the offset is added to the list's own emitter offset. A failed creation comes back
    // as null, because dynamic_cast passes null through, so callers assert on the result first.
    vyk_Particles* follow(const char* file, const fw::Vec2& offset = fw::Vec2(),
                          const fw::ValueMap* keys = nullptr)
    {
        vykcom_ParticlePlacing placing;
        placing.offset = offset;
        placing.slotNumber = 3;
        return dynamic_cast<vyk_Particles*>(vykcom_CreateParticles(file, node, placing, keys));
    }

    // Grouped particles hold positions local to their system, so they are converted to world space
    // before places from different moments can be compared. Index i means the same particle in two
    // calls only if none was born or died between them.
    std::vector<fw::Vec2> liveWorldPositions(vyk_Particles* system)
    {
        std::vector<fw::Vec2> out;
        for (int i = 0; i < system->getParticleCount(); ++i)
            out.push_back(system->convertToWorldSpace(system->getParticles()[i].pos));
        return out;
    }

    vyk_Slot* slot = nullptr;
    vyk_Node* node = nullptr;
};

void expectNear(const fw::Vec2& got, const fw::Vec2& want, float tolerance = 1e-3f)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
}

// A flag key set to false takes its bit out of the default 15: "flwvis" takes 1, giving 14, and
// "flwrot" takes 2, giving 13. "flwrot!ang" and "flwrot!grav" take 4 and 8 between them, giving 3.
// The text "0" counts as false, and turning "flwrot" off leaves the angle and gravity bits as they
// are.
TEST_F(ParticlesTest, ExtraKeysSetAndClearFollowFlagsAndTheOffset)
{
    struct Case
    {
        fw::ValueMap keys;
        std::uint32_t flags;
        fw::Vec2 offset;
    };
    const std::vector<Case> cases = {
        {{}, 15, {}},
        {{{"flwvis", fw::Value(false)}}, 14, {}},
        {{{"flwrot", fw::Value(false)}, {"flwrot!ang", fw::Value(true)}}, 13, {}},
        {{{"flwrot!ang", fw::Value("0")}, {"flwrot!grav", fw::Value(false)}}, 3, {}},
        {{{"emitterx", fw::Value(5.5f)}, {"emittery", fw::Value(-3)}}, 15, {5.5f, -3}},
    };
    for (const Case& c : cases) {
        vyk_Particles* system = vyk_Particles::create(sparks, 9, nullptr, &c.keys);
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->GetFollowFlags(), c.flags);
        EXPECT_EQ(system->GetEmitterOffset(), c.offset);
        EXPECT_EQ(system->GetSlotNumber(), 9u);
        EXPECT_EQ(system->getPositionType(), fw::ParticleSystem::PositionType::GROUPED);
    }
    // No extra keys are passed here, so the flags 7 and the offset (24, 0) can come only from the
    // list file itself.
    vyk_Particles* trail = vyk_Particles::create("particles/trail.plist", 0, nullptr);
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->GetFollowFlags(), 7u);
    EXPECT_EQ(trail->GetEmitterOffset(), fw::Vec2(24, 0));
}

// Covers both ways a file can fail: it does not exist, or it exists but is an image and no
// particle list. The creator function used by follow() must hand the null on.
TEST_F(ParticlesTest, MissingOrUnreadableFilesMakeNothing)
{
    fw::LogCapture log;
    EXPECT_EQ(vyk_Particles::create("particles/none.plist", 0, node), nullptr);
    // The count is taken before follow() asks for the same missing file again, so it covers a
    // single attempt.
    EXPECT_EQ(log.count("Particle file particles/none.plist not found"), 1u);
    EXPECT_EQ(vyk_Particles::create("img/sun.png", 0, node), nullptr);
    EXPECT_EQ(follow("particles/none.plist"), nullptr);
}

// The offsets add up to (10, 0) + (20, 0) = (30, 0). A clockwise quarter turn takes (x, y) to (y,
// -x), which gives (0, -30), and the node at (100, 50) then puts the system at (100, 20).
TEST_F(ParticlesTest, RotationTurnsTheOffsetAngleAndGravity)
{
    node->setRotation(90);
    const fw::ValueMap keys{{"emitterx", fw::Value(20)}};
    vyk_Particles* system = follow(sparks, fw::Vec2(10, 0), &keys);
    ASSERT_NE(system, nullptr);
    // A step of zero seconds runs the following code without moving or ageing a particle.
    system->update(0);
    // The creator's offset joins the list's; both turn clockwise with the node.
    expectNear(system->GetEmitterOffset(), fw::Vec2(0, -30));
    expectNear(system->getPosition(), fw::Vec2(100, 20));
    EXPECT_FLOAT_EQ(system->getRotation(), 90);

    // Without rotation following the offset stays as read.
    const fw::ValueMap still{{"flwrot", fw::Value(false)}, {"flwrot!ang", fw::Value(true)}};
    // These keys have no emitter offset, so only the creator's (10, 0) is added to (100, 50). The
    // angle flag does not bring the turning back while "flwrot" is off.
    vyk_Particles* fixed = follow(sparks, fw::Vec2(10, 0), &still);
    ASSERT_NE(fixed, nullptr);
    fixed->update(0);
    expectNear(fixed->getPosition(), fw::Vec2(110, 50));

    // Radius mode has no gravity to turn.
    const fw::ValueMap radius{{"emitterType", fw::Value(1)}, {"maxRadius", fw::Value(40)}};
    vyk_Particles* circling = follow(sparks, fw::Vec2(), &radius);
    ASSERT_NE(circling, nullptr);
    circling->update(0);
    EXPECT_EQ(circling->GetGravity(), fw::Vec2::ZERO);
    // Setting gravity in radius mode must be ignored, so the getter still answers zero.
    circling->SetGravity(fw::Vec2(1, 1));
    EXPECT_EQ(circling->GetGravity(), fw::Vec2::ZERO);
}

TEST_F(ParticlesTest, ParticlesFlyAndFallAsTheFollowFlagsTurnThemWithTheNode)
{
    // One particle at a time, sent straight up at 100 a second and pulled down at 60.
    const fw::ValueMap exact{{"maxParticles", fw::Value(1)},
                             {"particleLifespan", fw::Value(1)},
                             {"particleLifespanVariance", fw::Value(0)},
                             {"angleVariance", fw::Value(0)},
                             {"speed", fw::Value(100)},
                             {"speedVariance", fw::Value(0)},
                             {"sourcePositionVariancex", fw::Value(0)}};
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, bool>> flags;
        fw::Vec2 flight; // direction of the launch in the world
        fw::Vec2 fall;   // acceleration in the world
    };
    // The node turns 90 degrees clockwise: what follows it flies right and falls left.
    const Case cases[] = {
        {"all flags (the default)", {}, fw::Vec2(1, 0), fw::Vec2(-60, 0)},
        {"angle only", {{"flwrot!grav", false}}, fw::Vec2(1, 0), fw::Vec2(0, -60)},
        {"gravity only", {{"flwrot!ang", false}}, fw::Vec2(0, 1), fw::Vec2(-60, 0)},
        {"rotation off", {{"flwrot", false}, {"flwrot!ang", true}}, fw::Vec2(0, 1), fw::Vec2(0, -60)},
    };
    node->setRotation(90);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy, so a flag set by one case does not leak into the
        // next.
        fw::ValueMap keys = exact;
        for (const auto& [key, on] : c.flags)
            keys[key] = fw::Value(on);
        vyk_Particles* system = follow(sparks, fw::Vec2(), &keys);
        ASSERT_NE(system, nullptr);
        // Waits at most 40 steps, or 2 seconds, for the first particle. The bound lets a system
        // that emits nothing fail on the assertion below instead of looping for ever.
        for (int i = 0; i < 40 && system->getParticleCount() == 0; ++i)
            system->update(0.05f);
        ASSERT_EQ(system->getParticleCount(), 1);
        constexpr float dt = 0.05f;
        // Three places taken dt apart give two velocities, and their difference gives the
        // acceleration. The samples span 0.1 s, well inside the particle's life of 1 s.
        fw::Vec2 seen[3];
        for (fw::Vec2& point : seen) {
            // at() throws if the particle has died, where a plain index would read past the end.
            point = liveWorldPositions(system).at(0);
            system->update(dt);
        }
        const fw::Vec2 first = (seen[1] - seen[0]) / dt;
        const fw::Vec2 second = (seen[2] - seen[1]) / dt;
        // The pull changes the velocity by 60 * 0.05 = 3 a second in each step, against a launch
        // speed of 100. The measured direction is therefore slightly bent, which the tolerance of
        // 0.1 allows for.
        expectNear(first.getNormalized(), c.flight, 0.1f);
        // Dividing by dt twice multiplies rounding errors in the positions by 400, hence the wide
        // tolerance.
        expectNear((second - first) / dt, c.fall, 1.0f);
        system->removeFromParent();
    }
}

// Turning a system would swing its grouped particles round with it. The system must take the new
// angle of 35 and yet leave the particles already in flight where they are in the world.
TEST_F(ParticlesTest, LiveParticlesKeepTheirWorldPlacesWhileTheNodeTurns)
{
    vyk_Particles* system = follow(sparks);
    ASSERT_NE(system, nullptr);
    for (int i = 0; i < 10; ++i)
        system->update(0.05f);
    ASSERT_GT(system->getParticleCount(), 5);
    const std::vector<fw::Vec2> before = liveWorldPositions(system);
    node->setRotation(35);
    // Zero seconds again: any change of place can then come only from the turn, and both lists
    // hold the same particles in the same order.
    system->update(0);
    const std::vector<fw::Vec2> after = liveWorldPositions(system);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        expectNear(after[i], before[i], 1e-2f);
    EXPECT_FLOAT_EQ(system->getRotation(), 35);
}

// Hiding happens in two stages: emission pauses at once, but the system stays visible until its
// last particle has died. Showing takes a single update.
TEST_F(ParticlesTest, HiddenNodeStopsEmissionAndShowingItShowsTheSystemAtOnce)
{
    vyk_Particles* system = follow(sparks);
    ASSERT_NE(system, nullptr);
    for (int i = 0; i < 10; ++i)
        system->update(0.05f);
    ASSERT_GT(system->getParticleCount(), 0);

    node->setVisible(false);
    system->update(0.05f);
    EXPECT_TRUE(system->isEmissionsPaused());
    EXPECT_TRUE(system->isVisible()) << "live particles finish first";
    for (int i = 0; i < 40 && system->getParticleCount() > 0; ++i)
        system->update(0.05f);
    ASSERT_EQ(system->getParticleCount(), 0);
    // One more update after the count has reached zero gives the system the chance to see that it
    // is empty and hide.
    system->update(0.05f);
    EXPECT_FALSE(system->isVisible());

    // The system emits again while hidden, so particles live when the node shows.
    for (int i = 0; i < 5; ++i)
        system->update(0.05f);
    node->setVisible(true);
    system->update(0.05f);
    EXPECT_TRUE(system->isVisible());
    EXPECT_FALSE(system->isEmissionsPaused());
}

// Up the target's chain, (5, 5) scaled by 2 plus (10, 20) is (20, 30), and the outer node makes it
// (120, 30). Down into the holder at (50, 50) that is (70, -20), and the emitter offset of 20,
// which the inner scale does not touch, gives (90, -20).
TEST_F(ParticlesTest, PlaceAtNodeGoesThroughBothParentChainsOrTakesASiblingsPlace)
{
    vyk_Node* outer = vyk_Node::create();
    outer->setPosition(fw::Vec2(100, 0));
    vyk_Node* inner = vyk_Node::create();
    inner->setPosition(fw::Vec2(10, 20));
    inner->setScale(2);
    vyk_Node* target = vyk_Node::create();
    target->setPosition(fw::Vec2(5, 5));
    outer->addChild(inner);
    inner->addChild(target);
    slot->addChild(outer);
    fw::Node* holder = fw::Node::create();
    holder->setPosition(fw::Vec2(50, 50));
    slot->addChild(holder);

    const fw::ValueMap keys{{"emitterx", fw::Value(20)}};
    vyk_Particles* system = vyk_Particles::create(sparks, 0, nullptr, &keys);
    ASSERT_NE(system, nullptr);
    // The system needs its parent before PlaceAtNode, since the position is worked out in that
    // parent's space.
    holder->addChild(system);
    system->PlaceAtNode(target);
    expectNear(system->getPosition(), fw::Vec2(90, -20));
    system->update(0.1f); // follows nothing: only the framework's step
    expectNear(system->getPosition(), fw::Vec2(90, -20));

    // Beside the node under a turned, scaled parent: the node's own place, plus the offset.
    system->removeFromParent();
    inner->setRotation(30.0f);
    inner->addChild(system);
    // The two now share a parent, so its turn and scale drop out: (5, 5) + (20, 0) = (25, 5).
    system->PlaceAtNode(target);
    expectNear(system->getPosition(), fw::Vec2(25, 5));
}

} // namespace
