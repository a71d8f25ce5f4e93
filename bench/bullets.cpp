// 500 bullets of a weapon fly in a closed arena of four wall places. A full frame of the
// running scene (flight actions, the bullets' update timers, the physics step with the
// bullets' contact handling, the draw with every bullet's view check) is measured beside bare
// physics steps of the same world in the same run: Chipmunk spaces of their own that hold a
// copy of every body and shape of the scene's world, without the engine.
//
// The world does not stand still: the scene takes every contact's bounce away and lets the
// bullets of one owner pass through each other, so the bullets slide along the walls into the
// corners, where hundreds of them overlap and Chipmunk tracks every overlapping pair. A frame
// late in that play costs many times one early in it. So every measured run starts from the
// same fresh volley and lasts the same number of frames, and each reference is copied from the
// world as that volley starts and stepped for as many frames.
//
// The references: Chipmunk's own contact rules (bullets bounce off each other and the walls);
// the scene's no-bounce rule alone (bullets that meet stay in touch); and the scene's two
// contact rules together, no bounce and bullets of one owner passing through each other, which
// the scene frame follows: the part of Chipmunk's time that comes from the rules, not from the
// engine.
#include <benchmark/benchmark.h>
#include <chipmunk/chipmunk.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "engine/core/app/application.h"
#include "engine/core/app/application_state.h"
#include "engine/core/app/resources.h"
#include "engine/core/input/input_layer.h"
#include "engine/core/scene/content_creation.h"
#include "engine/core/scene/scene_loading.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/weapons/vyk_bullet.h"
#include "engine/gameplay/weapons/vyk_weapon.h"
#include "framework/base/log.h"
#include "framework/physics/physics_body.h"
#include "framework/physics/physics_shape.h"
#include "framework/physics/physics_world.h"
#include "framework/runtime/director.h"
#include "framework/window/glview_headless.h"

namespace {

constexpr int kBullets = 500;
constexpr int kColumns = 25;
// Frames of one measured run: five seconds of the world, from the volley into the corners.
constexpr int kFrames = 300;
constexpr float kStep = 1.0f / 60.0f;
const char* const kFolder = "/tmp/vyk_bench_bullets";

// A bouncing bullet: a circle of 10 without gravity, damping or friction, that reacts to
// nothing and flies without a time limit.
const char* const kWeaponFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
  <key>name</key><string>bouncer</string>
  <key>basemul</key><real>1</real>
  <key>bulletname_0</key><string>ball</string>
  <key>bulletphysbodytype_0</key><string>circle</string>
  <key>bulletphysbodywidth_0</key><real>10</real>
  <key>bulletphysbodyrestitution_0</key><real>1</real>
  <key>bulletphysbodyfriction_0</key><real>0</real>
  <key>bulletphysbodygravityenabled_0</key><false/>
  <key>bulletphysbodylineardamping_0</key><real>0</real>
  <key>bulletphysbodyangulardamping_0</key><real>0</real>
  <key>bulletphyscategorybitmask_0</key><integer>1</integer>
  <key>bulletphyscontactbitmask_0</key><integer>1</integer>
  <key>bulletphyscollisionbitmask_0</key><integer>1</integer>
  <key>movingmaxtime_0</key><real>-1</real>
</dict>
</plist>
)";

struct Arena
{
    vyk_Scene* scene = nullptr;
    vyk_Weapon* weapon = nullptr;
};

// The director's frame clock, advanced by one step per measured frame.
double frameClock = 0.0;

void addWall(fw::ValueMap& adjust, std::string& nodes, int i, float x, float y, float w, float h)
{
    const std::string tag = std::to_string(2000 + i);
    nodes += "W" + std::to_string(i) + ":" + std::to_string(i) + "," + tag + ",0,-1,,0;";
    adjust[tag + "_Name"] = fw::Value("wall" + std::to_string(i));
    adjust[tag + "_NodePlace_X"] = fw::Value(x);
    adjust[tag + "_NodePlace_Y"] = fw::Value(y);
    adjust[tag + "_Touch_W"] = fw::Value(w);
    adjust[tag + "_Touch_H"] = fw::Value(h);
    adjust[tag + "_PhysicsBody"] = fw::Value("Box");
}

Arena& arena()
{
    static Arena made = [] {
        Arena result;
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        fw::setLogSink([](const std::string&) {});
        mkdir(kFolder, 0755);
        std::ofstream(std::string(kFolder) + "/bouncer.wpn") << kWeaponFile;

        fw::GLViewHeadless* view =
            fw::GLViewHeadless::createWithRect("bench", fw::Rect(0.0f, 0.0f, 960.0f, 640.0f));
        fw::Director* director = fw::Director::getInstance();
        director->setOpenGLView(view);
        director->setFrameClock([] { return frameClock; });
        static std::unique_ptr<vyk_Application> application =
            std::make_unique<vyk_Application>("bench", nullptr);
        vykcom_SetAppState(vykAppState_Running);
        vykcom_AddSearchPath(kFolder);

        vyk_MLayer* layer = nullptr;
        vykcom_CreateSceneAndLayer(&layer, &result.scene, "bench", fw::ValueMap());
        result.scene->SetWorldLayer(layer);
        vykcom_CreateSceneRoot(result.scene, "/bench/scenes", "bench");
        fw::ValueMap& adjust = result.scene->GetAdjustMap();
        std::string nodes;
        addWall(adjust, nodes, 0, 450.0f, -10.0f, 940.0f, 20.0f);
        addWall(adjust, nodes, 1, 450.0f, 710.0f, 940.0f, 20.0f);
        addWall(adjust, nodes, 2, -10.0f, 350.0f, 20.0f, 740.0f);
        addWall(adjust, nodes, 3, 910.0f, 350.0f, 20.0f, 740.0f);
        nodes += "Gunner:4,2004,1,-1,,0";
        adjust["2004_Name"] = fw::Value("gunner");
        adjust["2004_Character"] = fw::Value(true);
        adjust["2004_NodePlace_X"] = fw::Value(450);
        adjust["2004_NodePlace_Y"] = fw::Value(350);
        adjust["2004_Weapons"] = fw::Value("bouncer");
        adjust["2004_ActiveWeapons"] = fw::Value("bouncer,0");
        result.scene->InitNodesList(nodes);
        result.scene->HandleNodeList();
        result.scene->FreeNodesList();
        vykcom_PrepareScene(result.scene, layer, "");
        vykcom_RunScene(result.scene);
        director->mainLoop();

        vyk_ActivePlace* gunner = vykcom_GetActivePlace(vykcom_FindActivePlaceByName("gunner"));
        if (gunner == nullptr || gunner->character == nullptr) std::abort();
        auto* weapon = dynamic_cast<vyk_Weapon*>(gunner->character->GetWeapons().at("bouncer").weapon);
        if (weapon == nullptr) std::abort();
        result.weapon = weapon;
        return result;
    }();
    return made;
}

// Takes the bullets still in the arena away and launches a fresh volley: kBullets bullets on a
// grid, each flying off at its own angle. The frame run here lets their bodies take their
// nodes' places: until then every bullet's body stands at the muzzle.
void launchVolley()
{
    Arena& made = arena();
    const std::vector<vyk_Bullet*> flying = made.weapon->GetBullets();
    for (vyk_Bullet* bullet : flying) {
        fw::Node* slot = bullet;
        vyk_Bullet::RemoveBullet(slot);
    }
    for (int i = 0; i < kBullets; ++i) {
        vyk_Bullet* bullet = vyk_Weapon::CreateBullet(made.weapon, 0);
        if (bullet == nullptr || !made.scene->AddNodeToLayer(bullet, made.scene->GetRootLayer(), 0))
            std::abort();
        bullet->Start(0.0f);
        bullet->setPosition(fw::Vec2(60.0f + static_cast<float>(i % kColumns) * 32.0f,
                                     60.0f + static_cast<float>(i / kColumns) * 30.0f));
        const float angle = static_cast<float>(i) * 2.39996f;
        bullet->SetVelocity(fw::Vec2(std::cos(angle), std::sin(angle)) * 150.0f);
    }
    frameClock += kStep;
    fw::Director::getInstance()->mainLoop();
}

void BM_BulletsFullFrame(benchmark::State& state)
{
    launchVolley();
    fw::Director* director = fw::Director::getInstance();
    for (auto _ : state) {
        frameClock += kStep;
        director->mainLoop();
    }
    state.SetItemsProcessed(state.iterations() * kBullets);
    // Every bullet still flies: none left the arena or ended.
    state.counters["bullets"] = static_cast<double>(arena().weapon->GetBullets().size());
}
BENCHMARK(BM_BulletsFullFrame)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);

// How the bare copy treats its contacts: as Chipmunk does by itself; with the scene's rule of
// no bounce (restitution 0 before each contact is solved); or with that rule and the scene's
// passing of the bullets of one owner through each other.
enum class ContactRule { Chipmunk, NoBounce, SceneRules };

// A Chipmunk space of its own with a copy of every body of a world as it stands (mass, place,
// motion, gravity switch) and of its shapes (material and filter), without any collision
// callback but the no-bounce rule when asked; it frees what it made.
class BareSpace
{
public:
    BareSpace(const fw::PhysicsWorld& world, ContactRule rule)
        : _space(cpSpaceNew()), _speed(world.getSpeed()), _substeps(world.getSubsteps())
    {
        const fw::Vec2 gravity = world.getGravity();
        cpSpaceSetGravity(_space, cpv(gravity.x, gravity.y));
        if (rule != ContactRule::Chipmunk)
            cpSpaceAddDefaultCollisionHandler(_space)->preSolveFunc = &noBounce;
        if (rule == ContactRule::SceneRules)
            cpSpaceAddDefaultCollisionHandler(_space)->beginFunc = &bulletsOfOneOwnerPass;
        for (const fw::PhysicsBody* body : world.getAllBodies())
            copyBody(*body);
    }
    ~BareSpace()
    {
        cpSpaceFree(_space);
        for (cpShape* shape : _shapes)
            cpShapeFree(shape);
        for (cpBody* body : _bodies)
            cpBodyFree(body);
    }
    BareSpace(const BareSpace&) = delete;
    BareSpace& operator=(const BareSpace&) = delete;

    // One step of delta as the world makes it: times its speed, cut into its sub-steps.
    void step(float delta)
    {
        const float dt = delta * _speed / static_cast<float>(_substeps);
        for (int i = 0; i < _substeps; ++i)
            cpSpaceStep(_space, dt);
    }

private:
    static cpBool noBounce(cpArbiter* arbiter, cpSpace*, cpDataPointer)
    {
        cpArbiterSetRestitution(arbiter, 0.0);
        return cpTrue;
    }

    // The shooter of a bullet's shape (its user data), null for any other shape.
    static cpBool bulletsOfOneOwnerPass(cpArbiter* arbiter, cpSpace*, cpDataPointer)
    {
        cpShape* a = nullptr;
        cpShape* b = nullptr;
        cpArbiterGetShapes(arbiter, &a, &b);
        const cpDataPointer shooter = cpShapeGetUserData(a);
        return shooter == nullptr || shooter != cpShapeGetUserData(b);
    }

    static void withoutGravity(cpBody* body, cpVect, cpFloat damping, cpFloat dt)
    {
        cpBodyUpdateVelocity(body, cpvzero, damping, dt);
    }

    void copyBody(const fw::PhysicsBody& body)
    {
        cpBody* source = body.getChipmunkBody();
        cpBody* copy = nullptr;
        switch (cpBodyGetType(source)) {
        case CP_BODY_TYPE_DYNAMIC:
            copy = cpBodyNew(cpBodyGetMass(source), cpBodyGetMoment(source));
            break;
        case CP_BODY_TYPE_KINEMATIC:
            copy = cpBodyNewKinematic();
            break;
        case CP_BODY_TYPE_STATIC:
            copy = cpBodyNewStatic();
            break;
        }
        _bodies.push_back(copy);
        cpBodySetPosition(copy, cpBodyGetPosition(source));
        cpBodySetAngle(copy, cpBodyGetAngle(source));
        cpSpaceAddBody(_space, copy);
        if (cpBodyGetType(copy) != CP_BODY_TYPE_STATIC) {
            cpBodySetVelocity(copy, cpBodyGetVelocity(source));
            cpBodySetAngularVelocity(copy, cpBodyGetAngularVelocity(source));
            if (!body.isGravityEnabled()) cpBodySetVelocityUpdateFunc(copy, &withoutGravity);
        }
        const auto* bullet = dynamic_cast<const vyk_Bullet*>(body.getNode());
        const vyk_Character* shooter = bullet && bullet->GetWeapon() ? bullet->GetWeapon()->GetOwner() : nullptr;
        for (const fw::PhysicsShape* shape : body.getShapes())
            copyShapes(copy, *shape, shooter);
    }

    void copyShapes(cpBody* body, const fw::PhysicsShape& shape, const vyk_Character* shooter)
    {
        for (cpShape* source : shape.getChipmunkShapes()) {
            cpShape* copy = nullptr;
            switch (shape.getType()) {
            case fw::PhysicsShape::Type::CIRCLE:
                copy = cpCircleShapeNew(body, cpCircleShapeGetRadius(source), cpCircleShapeGetOffset(source));
                break;
            case fw::PhysicsShape::Type::BOX:
            case fw::PhysicsShape::Type::POLYGON: {
                std::vector<cpVect> corners(static_cast<std::size_t>(cpPolyShapeGetCount(source)));
                for (std::size_t i = 0; i < corners.size(); ++i)
                    corners[i] = cpPolyShapeGetVert(source, static_cast<int>(i));
                copy = cpPolyShapeNewRaw(body, static_cast<int>(corners.size()), corners.data(),
                                         cpPolyShapeGetRadius(source));
                break;
            }
            default:
                copy = cpSegmentShapeNew(body, cpSegmentShapeGetA(source), cpSegmentShapeGetB(source),
                                         cpSegmentShapeGetRadius(source));
                break;
            }
            _shapes.push_back(copy);
            cpShapeSetElasticity(copy, cpShapeGetElasticity(source));
            cpShapeSetFriction(copy, cpShapeGetFriction(source));
            cpShapeSetFilter(copy, cpShapeGetFilter(source));
            cpShapeSetUserData(copy, const_cast<vyk_Character*>(shooter));
            cpSpaceAddShape(_space, copy);
        }
    }

    cpSpace* _space;
    float _speed;
    int _substeps;
    std::vector<cpBody*> _bodies;
    std::vector<cpShape*> _shapes;
};

void bareSteps(benchmark::State& state, ContactRule rule)
{
    launchVolley();
    BareSpace bare(*arena().scene->getPhysicsWorld(), rule);
    for (auto _ : state)
        bare.step(kStep);
    state.SetItemsProcessed(state.iterations() * kBullets);
}

void BM_Reference_BarePhysicsStep(benchmark::State& state)
{
    bareSteps(state, ContactRule::Chipmunk);
}
BENCHMARK(BM_Reference_BarePhysicsStep)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);

void BM_Reference_BarePhysicsStepNoBounce(benchmark::State& state)
{
    bareSteps(state, ContactRule::NoBounce);
}
BENCHMARK(BM_Reference_BarePhysicsStepNoBounce)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);

void BM_Reference_BarePhysicsStepSceneRules(benchmark::State& state)
{
    bareSteps(state, ContactRule::SceneRules);
}
BENCHMARK(BM_Reference_BarePhysicsStepSceneRules)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);

} // namespace

BENCHMARK_MAIN();
