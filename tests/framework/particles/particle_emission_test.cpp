// Emission and life: live counts after N steps follow the emission rate and the lifespan;
// duration, stop, reset, paused emissions, auto-remove through the scheduler; seeded runs repeat.
#include "framework/scene/scene.h"
#include "particle_fixtures.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using particletest::ParticleTest;

// gravity.plist: 128 particles living exactly 2 s, so 64 are emitted per second. With steps of
// 1/16 s (exact in binary) each step emits 4, and a particle lives for 32 steps.
constexpr float kStep = 1.0f / 16.0f;

TEST_F(ParticleTest, LiveCountFollowsEmissionRateAndLife)
{
    fw::ParticleSystemQuad* system = fw::ParticleSystemQuad::create("particles/gravity.plist");
    ASSERT_NE(system, nullptr);
    for (int step = 1; step <= 31; ++step) {
        system->update(kStep);
        ASSERT_EQ(system->getParticleCount(), 4 * step) << "after step " << step;
    }
    // From the 32nd step on, the oldest cohort dies as a new one is born.
    for (int step = 32; step <= 60; ++step) {
        system->update(kStep);
        ASSERT_EQ(system->getParticleCount(), 124) << "after step " << step;
    }
    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    system->update(kStep);
    EXPECT_EQ(system->getParticleCount(), 120);
    for (int step = 0; step < 30; ++step)
        system->update(kStep);
    EXPECT_EQ(system->getParticleCount(), 0);
}

TEST_F(ParticleTest, EmissionNeverExceedsTotalParticles)
{
    fw::ParticleSystemQuad* system = fw::ParticleSystemQuad::create("particles/gravity.plist");
    ASSERT_NE(system, nullptr);
    system->setTotalParticles(10);
    system->update(1.0f);
    EXPECT_EQ(system->getParticleCount(), 10);
    EXPECT_TRUE(system->isFull());

    // An emission rate too large for a float quotient still only fills the free slots.
    system->setTotalParticles(40);
    system->setEmissionRate(std::numeric_limits<float>::infinity());
    system->update(kStep);
    EXPECT_EQ(system->getParticleCount(), 40);
}

TEST_F(ParticleTest, PauseResetAndDuration)
{
    fw::ParticleSystemQuad* system = fw::ParticleSystemQuad::create("particles/gravity.plist");
    ASSERT_NE(system, nullptr);
    system->update(kStep);
    ASSERT_EQ(system->getParticleCount(), 4);

    // Paused emissions: no new particles, live ones keep ageing.
    system->pauseEmissions();
    for (int step = 0; step < 31; ++step)
        system->update(kStep);
    EXPECT_EQ(system->getParticleCount(), 0);
    system->resumeEmissions();
    system->update(kStep);
    EXPECT_EQ(system->getParticleCount(), 4);

    // Reset: the live particles die at the next step, which also emits afresh.
    system->update(kStep);
    ASSERT_EQ(system->getParticleCount(), 8);
    system->resetSystem();
    system->update(kStep);
    EXPECT_EQ(system->getParticleCount(), 4);

    // A duration of 1 s: emission stops in the step whose elapsed time passes it.
    system->setDuration(1.0f);
    system->resetSystem();
    for (int step = 1; step <= 16; ++step)
        system->update(kStep);
    EXPECT_TRUE(system->isActive());
    system->update(kStep);
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(system->getParticleCount(), 68);
}

TEST_F(ParticleTest, SchedulerStepsSystemAndAutoRemoveDetachesIt)
{
    // embedded_gzip.plist: 10 particles of 1 s, duration 0.5 s.
    fw::ParticleSystemQuad* system = fw::ParticleSystemQuad::create("particles/embedded_gzip.plist");
    ASSERT_NE(system, nullptr);
    system->setAutoRemoveOnFinish(true);
    fw::Scene* scene = fw::Scene::create();
    scene->addChild(system);
    system->retain();
    headless.director()->runWithScene(scene);
    headless.frame(); // the first frame steps by 0

    headless.frames(4, 0.125f);
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->getParticleCount(), 5);
    headless.frame(0.125f);
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(system->getParticleCount(), 6);
    EXPECT_EQ(system->getParent(), scene);

    headless.frames(8, 0.125f);
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_EQ(system->getParent(), nullptr);
    system->release();
}

TEST_F(ParticleTest, SameSeedRepeatsTheRun)
{
    auto run = [](std::uint32_t seed) {
        fw::ParticleSystem::setRandomSeed(seed);
        fw::ParticleSystemQuad* system = fw::ParticleSystemQuad::create("particles/gravity.plist");
        for (int step = 0; step < 10; ++step)
            system->update(kStep);
        std::vector<float> state;
        for (int i = 0; i < system->getParticleCount(); ++i) {
            const fw::Particle& p = system->getParticles()[i];
            state.insert(state.end(), {p.pos.x, p.pos.y, p.size, p.rotation});
        }
        return state;
    };
    const std::vector<float> first = run(7);
    EXPECT_EQ(first.size(), 40u * 4u);
    EXPECT_EQ(run(7), first);
    EXPECT_NE(run(8), first);
}

TEST_F(ParticleTest, ZeroLifeWithVarianceLivesTheClampedSum)
{
    fw::ValueMap dict = stillEmitter(8, 0.0f);
    dict["particleLifespanVariance"] = fw::Value(1.0f);
    fw::ParticleSystemQuad* system = fw::ParticleSystemQuad::create(dict);
    ASSERT_NE(system, nullptr) << "a zero life with a variance is a usable list";
    // Every free slot fills at once; the particles whose life came out at 0 die at their first
    // step, the others within the variance.
    system->update(kStep);
    const int firstCount = system->getParticleCount();
    EXPECT_GT(firstCount, 0);
    EXPECT_LT(firstCount, 8);
    for (int i = 0; i < firstCount; ++i) {
        EXPECT_GT(system->getParticles()[i].timeToLive, 0.0f);
        EXPECT_LE(system->getParticles()[i].timeToLive, 1.0f);
    }
}

TEST_F(ParticleTest, FlippedListsMoveTheirParticlesMirroredInY)
{
    // A particle shot straight up at 100 points per second (gravity mode) or set on a circle of
    // radius 100 at 90 degrees (radius mode), half a second after its birth.
    auto height = [](int flip, int emitterType) {
        fw::ValueMap dict = stillEmitter(2, 1.0f);
        dict["emitterType"] = fw::Value(emitterType);
        dict["angle"] = fw::Value(90.0f);
        dict["speed"] = fw::Value(100.0f);
        dict["maxRadius"] = fw::Value(100.0f);
        dict["minRadius"] = fw::Value(100.0f);
        if (flip != 0) dict["yCoordFlipped"] = fw::Value(flip);
        fw::ParticleSystemQuad* system = fw::ParticleSystemQuad::create(dict);
        EXPECT_NE(system, nullptr);
        if (!system) return 0.0f;
        system->update(0.5f);
        EXPECT_EQ(system->getParticleCount(), 1);
        return system->getParticleCount() == 1 ? system->getParticles()[0].pos.y : 0.0f;
    };
    for (int emitterType : {0, 1}) {
        SCOPED_TRACE(emitterType == 0 ? "gravity" : "radius");
        const float plain = height(0, emitterType);
        EXPECT_GT(std::fabs(plain), 10.0f);
        EXPECT_FLOAT_EQ(height(1, emitterType), plain);
        EXPECT_FLOAT_EQ(height(-1, emitterType), -plain);
    }
}

} // namespace
