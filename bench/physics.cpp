// Physics step cost: 1000 dynamic boxes falling onto a static ground with a contact listener
// attached, stepped through PhysicsWorld (node sync, collision callbacks, deferred changes)
// beside a bare cpSpaceStep on an identical Chipmunk space built in the same run.
// Each run builds its scene afresh and times the same 240 steps of 1/60 s, so every figure
// covers the same fall, impact and settling of the pile.
#include "framework/physics/physics_body.h"
#include "framework/physics/physics_contact.h"
#include "framework/physics/physics_world.h"
#include "framework/runtime/director.h"
#include "framework/runtime/event_dispatcher.h"
#include "framework/scene/scene.h"

#include <benchmark/benchmark.h>
#include <chipmunk/chipmunk.h>

#include <vector>

namespace {

// With 40 columns the 1000 boxes form 25 rows. The spacing of 12 leaves a gap of 2 between boxes
// of side 10, so none touch at the start.
constexpr int BOX_COUNT = 1000;
constexpr int COLUMNS = 40;
constexpr float BOX_SIZE = 10.0f;
constexpr float SPACING = 12.0f;
constexpr float STEP = 1.0f / 60.0f;
constexpr int STEPS = 240;
// Both scenes take density, restitution and friction from here, so a change keeps them alike.
const fw::PhysicsMaterial MATERIAL(0.1f, 0.5f, 0.5f);

fw::Vec2 boxPlace(int i)
{
    // Integer division picks the row and the remainder the column. Box 45 is in column 5 of row 1,
    // at x = (5 - 20) * 12 = -180 and y = 20 + 12 = 32. The lowest row's undersides are at 15,
    // above the ground's top at 0.
    return fw::Vec2(static_cast<float>(i % COLUMNS - COLUMNS / 2) * SPACING,
                    20.0f + static_cast<float>(i / COLUMNS) * SPACING);
}

// The framework scene: ground and boxes as nodes with bodies, and a counting listener.
struct WorldScene
{
    fw::Scene* scene = nullptr;
    fw::EventListenerPhysicsContact* listener = nullptr;
    long callbacks = 0;

    // The listener's lambdas hold this object's address and the destructor releases the scene, so
    // a copy would count into the wrong object and release twice.
    WorldScene(const WorldScene&) = delete;
    WorldScene& operator=(const WorldScene&) = delete;
    explicit WorldScene(bool notifyAllContacts)
    {
        scene = fw::Scene::createWithPhysics();
        scene->retain();
        // With automatic stepping off, the world advances by the explicit step calls in worldStep,
        // which fixes the number of steps measured.
        scene->getPhysicsWorld()->setAutoStep(false);
        // The mask is all that differs between the two world figures; the listener is attached in
        // both.
        const uint32_t contactMask = notifyAllContacts ? 0xFFFFFFFFu : 0u;

        fw::PhysicsBody* groundBody = fw::PhysicsBody::createBox(fw::Size(2000.0f, 20.0f), MATERIAL);
        groundBody->setDynamic(false);
        groundBody->setContactTestBitmask(contactMask);
        fw::Node* ground = fw::Node::create();
        ground->setPosition(fw::Vec2(0.0f, -10.0f));
        ground->setPhysicsBody(groundBody);
        scene->addChild(ground);
        for (int i = 0; i < BOX_COUNT; ++i) {
            fw::PhysicsBody* body = fw::PhysicsBody::createBox(fw::Size(BOX_SIZE, BOX_SIZE), MATERIAL);
            body->setContactTestBitmask(contactMask);
            fw::Node* node = fw::Node::create();
            node->setPosition(boxPlace(i));
            node->setPhysicsBody(body);
            scene->addChild(node);
        }

        listener = fw::EventListenerPhysicsContact::create();
        // The count starts at 0 and is raised before the test, so the result is true and the
        // listener counts contacts without rejecting them.
        listener->onContactBegin = [this](fw::PhysicsContact&) { return ++callbacks > 0; };
        listener->onContactPreSolve = [this](fw::PhysicsContact&, fw::PhysicsContactPreSolve&) {
            return ++callbacks > 0;
        };
        listener->onContactPostSolve = [this](fw::PhysicsContact&, const fw::PhysicsContactPostSolve&) {
            ++callbacks;
        };
        listener->onContactSeparate = [this](fw::PhysicsContact&) { ++callbacks; };
        scene->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
        // No director runs this scene, so it is entered by hand here and left by hand in the
        // destructor.
        scene->onEnter();
    }

    ~WorldScene()
    {
        // The listener goes first, so that leaving and cleaning up the scene cannot call lambdas
        // of an object being destroyed. The release at the end matches the retain in the
        // constructor.
        scene->getEventDispatcher()->removeEventListener(listener);
        scene->onExit();
        scene->cleanup();
        scene->release();
    }
};

// The same ground and boxes made directly in a Chipmunk space.
struct BareSpace
{
    cpSpace* space = nullptr;
    // Both lists exist for the teardown, because cpSpaceFree frees neither bodies nor shapes. The
    // ground is the first body.
    std::vector<cpBody*> bodies;
    std::vector<cpShape*> shapes;

    BareSpace(const BareSpace&) = delete;
    BareSpace& operator=(const BareSpace&) = delete;
    BareSpace()
    {
        space = cpSpaceNew();
        // WorldScene sets no gravity, so this value has to equal the framework world's default for
        // the two falls to match.
        cpSpaceSetGravity(space, cpv(0.0, -98.0));
        cpBody* ground = cpBodyNewStatic();
        cpBodySetPosition(ground, cpv(0.0, -10.0));
        cpSpaceAddBody(space, ground);
        bodies.push_back(ground);
        addBox(ground, 2000.0, 20.0);

        const cpFloat half = BOX_SIZE * 0.5;
        const cpVect corners[4] = {cpv(-half, -half), cpv(half, -half), cpv(half, half), cpv(-half, half)};
        // The mass is density times area, with an area of 100, and the moment is that of the same
        // square about its centre.
        const cpFloat mass = MATERIAL.density * BOX_SIZE * BOX_SIZE;
        for (int i = 0; i < BOX_COUNT; ++i) {
            cpBody* body = cpBodyNew(mass, cpMomentForPoly(mass, 4, corners, cpvzero, 0.0));
            const fw::Vec2 place = boxPlace(i);
            cpBodySetPosition(body, cpv(place.x, place.y));
            cpSpaceAddBody(space, body);
            bodies.push_back(body);
            addBox(body, BOX_SIZE, BOX_SIZE);
        }
    }

    void addBox(cpBody* body, cpFloat width, cpFloat height)
    {
        const cpFloat w = width * 0.5, h = height * 0.5;
        const cpVect corners[4] = {cpv(-w, -h), cpv(w, -h), cpv(w, h), cpv(-w, h)};
        // The raw constructor builds no convex hull, so the corners must already be convex and
        // counter-clockwise, as listed. The radius of 0 leaves the corners sharp.
        cpShape* shape = cpPolyShapeNewRaw(body, 4, corners, 0.0);
        cpShapeSetElasticity(shape, MATERIAL.restitution);
        cpShapeSetFriction(shape, MATERIAL.friction);
        cpSpaceAddShape(space, shape);
        shapes.push_back(shape);
    }

    ~BareSpace()
    {
        // Shapes go before the bodies they point to, and the space goes last because the removals
        // still need it.
        for (cpShape* shape : shapes) {
            cpSpaceRemoveShape(space, shape);
            cpShapeFree(shape);
        }
        for (cpBody* body : bodies) {
            cpSpaceRemoveBody(space, body);
            cpBodyFree(body);
        }
        cpSpaceFree(space);
    }
};

void BM_BareSpaceStep(benchmark::State& state)
{
    for (auto _ : state) {
        // Building and freeing the space are paused, so the time covers the 240 steps alone. A
        // fresh space each round repeats the same fall instead of stepping a settled pile.
        state.PauseTiming();
        auto* bare = new BareSpace();
        state.ResumeTiming();
        for (int i = 0; i < STEPS; ++i)
            cpSpaceStep(bare->space, STEP);
        state.PauseTiming();
        delete bare;
        state.ResumeTiming();
    }
    // One item is one step, so the rate reads as steps per second and compares with worldStep.
    state.SetItemsProcessed(state.iterations() * STEPS);
}

void worldStep(benchmark::State& state, bool notifyAllContacts)
{
    // The director is created here, ahead of the first scene and outside the timed loop.
    fw::Director::getInstance();
    long callbacks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* scene = new WorldScene(notifyAllContacts);
        fw::PhysicsWorld* world = scene->scene->getPhysicsWorld();
        state.ResumeTiming();
        for (int i = 0; i < STEPS; ++i)
            world->step(STEP);
        state.PauseTiming();
        // The count is read before the scene is deleted. Each round overwrites it, so the counter
        // reports the last run, not a sum.
        callbacks = scene->callbacks;
        delete scene;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * STEPS);
    state.counters["callbacks_per_run"] = static_cast<double>(callbacks);
}

void BM_WorldStepListenerNotNotified(benchmark::State& state)
{
    // The listener stays attached with a contact mask of 0, so the gap to the all-pairs figure is
    // the cost of notifying.
    worldStep(state, false);
}
void BM_WorldStepListenerNotifiedAllPairs(benchmark::State& state)
{
    worldStep(state, true);
}

} // namespace

// The iteration count is fixed at five because each iteration is already a whole run of 240 steps
// with its own scene to build.
BENCHMARK(BM_BareSpaceStep)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WorldStepListenerNotNotified)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WorldStepListenerNotifiedAllPairs)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
