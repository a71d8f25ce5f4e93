// Cost of a particle system that follows a turning node. 3000 live particles (long-lived, so
// the count stays put) in an engine particle system whose followed node turns a little every
// frame: one update is timed, the follow step (every live particle turned by the node's turn,
// the emitter offset, angle and gravity turned, the emitter moved onto the node) and the
// framework's step. The reference, in the same run, is the framework's plain update of an
// identical system with the same 3000 particles and no node to follow.
#include <benchmark/benchmark.h>

#include "engine/gameplay/effects/vyk_particles.h"
#include "framework/base/value.h"
#include "framework/particles/particle_system_quad.h"
#include "framework/runtime/director.h"
#include "framework/scene/node.h"

namespace {

constexpr int kParticles = 3000;
constexpr float kFrame = 1.0f / 60.0f;

// A gravity-mode list with an emitter offset whose particles outlive any run, emitted at
// once, and every follow flag set.
fw::ValueMap particleList()
{
    fw::ValueMap list;
    list["emitterType"] = 0;
    list["maxParticles"] = kParticles;
    list["duration"] = -1;
    list["particleLifespan"] = 100000.0f;
    list["angle"] = 90.0f;
    list["angleVariance"] = 30.0f;
    list["speed"] = 40.0f;
    list["speedVariance"] = 10.0f;
    list["gravityx"] = 0.0f;
    list["gravityy"] = -20.0f;
    list["radialAcceleration"] = 1.0f;
    list["tangentialAcceleration"] = 1.0f;
    list["sourcePositionVariancex"] = 8.0f;
    list["sourcePositionVariancey"] = 8.0f;
    list["startParticleSize"] = 8.0f;
    list["finishParticleSize"] = 2.0f;
    list["startColorAlpha"] = 1.0f;
    list["emitterx"] = 24.0f;
    list["emittery"] = 6.0f;
    // A white pixel, inline, so the bench reads no file.
    list["textureImageData"] =
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAAC0lEQVR42mP4DwQACfsD/Wj6HMwAAAAASUVORK5CYII=";
    return list;
}

// Updates system until it holds every particle it can.
void fill(fw::ParticleSystem* system)
{
    system->setEmissionRate(static_cast<float>(kParticles) * 100.0f);
    while (system->getParticleCount() < kParticles)
        system->update(kFrame);
}

template <typename System> System* makeSystem(System* system)
{
    fw::ValueMap list = particleList();
    system->initWithDictionary(list, "");
    system->setPositionType(fw::ParticleSystem::PositionType::GROUPED);
    fill(system);
    return system;
}

// Times one update of system a frame, with turn(frame) called before each; reports the live
// count and releases system and world (the tree it hangs in).
template <typename Turn>
void timeUpdates(benchmark::State& state, fw::ParticleSystem* system, fw::Node* world, Turn turn)
{
    int frame = 0;
    for (auto _ : state) {
        turn(++frame);
        system->update(kFrame);
        benchmark::DoNotOptimize(system->getParticles());
    }
    state.counters["live"] = static_cast<double>(system->getParticleCount());
    state.SetItemsProcessed(state.iterations() * kParticles);
    system->release();
    world->release();
    fw::Director::destroyInstance();
}

fw::Node* makeWorld()
{
    fw::Director::getInstance();
    fw::ParticleSystem::setRandomSeed(11);
    fw::Node* world = fw::Node::create();
    world->retain();
    return world;
}

void BM_Particles_FollowTurningNode(benchmark::State& state)
{
    fw::Node* world = makeWorld();
    fw::Node* holder = fw::Node::create();
    holder->setPosition(fw::Vec2(300, 200));
    world->addChild(holder);
    fw::Node* followed = fw::Node::create();
    followed->setPosition(fw::Vec2(40, 10));
    holder->addChild(followed);

    vyk_Particles* system = makeSystem(new vyk_Particles());
    world->addChild(system);
    system->SetFollowedNode(followed);
    timeUpdates(state, system, world,
                [followed](int frame) { followed->setRotation(1.5f * static_cast<float>(frame)); });
}
BENCHMARK(BM_Particles_FollowTurningNode)->Unit(benchmark::kMicrosecond);

// The reference: the framework's own update of an identical system that follows nothing.
void BM_Reference_PlainParticleUpdate(benchmark::State& state)
{
    fw::Node* world = makeWorld();
    fw::ParticleSystemQuad* system = makeSystem(new fw::ParticleSystemQuad());
    world->addChild(system);
    timeUpdates(state, system, world, [](int) {});
}
BENCHMARK(BM_Reference_PlainParticleUpdate)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
