// Emission and life: live counts after N steps follow the emission rate and the lifespan;
// duration, stop, reset, paused emissions, auto-remove through the scheduler; seeded runs repeat.
#include "framework/scene/scene.h"
#include "particle_fixtures.h"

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

} // namespace
