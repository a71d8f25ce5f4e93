// Collisions, rays and the radar of places on the physics fixture scene: collision calls for a
// scene that is not current, contact damage by team, a character's contact heard while it holds
// (resting on damaging ground, moving on along a chain), the sentry's rays (pairs of points, the
// nearer of two places, its own nodes, a moved, turned and scaled parent, the one-off cast) and
// its radar (its own tree, the filter, the nodes found, a negative interval).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/nodes/scene_coordinates.h"
#include "engine/core/nodes/vyk_node.h"
#include "engine/core/scene/param_tables.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/places/place_ray_cast.h"
#include "engine/loaded_scene_fixture.h"
#include "framework/base/log_capture.h"
#include "framework/physics/physics_body.h"
#include "framework/runtime/director.h"
#include "framework/runtime/scheduler.h"

namespace {

using vyktest::LoadedSceneTest;

constexpr float rayStep = 1.0f / 64.0f;

// The nodes handed to the last radar call.
std::vector<fw::Node*>& radarNodes()
{
    static std::vector<fw::Node*> nodes;
    return nodes;
}

int32_t radarSpy(uint32_t, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t, intptr_t found, intptr_t,
                 intptr_t)
{
    radarNodes() = *reinterpret_cast<const std::vector<fw::Node*>*>(found);
    return vykProcResult_True;
}

class PlaceCollisionsRaysTest : public LoadedSceneTest
{
protected:
    void SetUp() override
    {
        LoadedSceneTest::SetUp();
        spy = std::make_unique<vyktest::ProcHook>("radarspy", radarSpy);
        scene = load("physics");
        ASSERT_NE(scene, nullptr);
        sentry = placeNamed("sentry");
        ASSERT_NE(sentry, nullptr);
        ASSERT_NE(sentry->character, nullptr);
    }

    void TearDown() override
    {
        LoadedSceneTest::TearDown();
        spy.reset();
    }

    void set(vyk_ActivePlace* place, const char* row, const char* value)
    {
        vykcom_SetActivePlaceParamByName(place->baseNode, row, value);
    }

    void runFor(float seconds)
    {
        probeCalls().clear();
        radarNodes().clear();
        headless->frames(static_cast<int>(std::lround(seconds / rayStep)), rayStep);
    }

    std::unique_ptr<vyktest::ProcHook> spy;
    vyk_Scene* scene = nullptr;
    vyk_ActivePlace* sentry = nullptr;
};

TEST_F(PlaceCollisionsRaysTest, ACollisionForASceneThatIsNotCurrentOnlyLogs)
{
    vyk_ActivePlace* crate = placeNamed("crate");
    fw::LogCapture log;
    crate->OnCollision(nullptr, 1, fw::Vec2(), vyk_PlaceContact(), sentry->index, sentry->baseNode, true,
                       true);
    vyk_Scene* other = vyk_Scene::create("other", nullptr);
    other->SetSceneName("other");
    crate->OnCollision(other, 1, fw::Vec2(), vyk_PlaceContact(), sentry->index, sentry->baseNode, true, true);
    EXPECT_EQ(log.count("Calliser called for not curent scene (scene == 0)!"), 1u);
    EXPECT_EQ(log.count("Calliser called for not curent scene other"), 1u);
    EXPECT_TRUE(callsLabelled("crate").empty());

    crate->OnCollision(scene, 1, fw::Vec2(), vyk_PlaceContact(), -1, nullptr, true, true);
    EXPECT_EQ(log.count("Colliser of crate error - SubActivePlace and SubNode = 0"), 1u);
    crate->OnCollision(scene, 1, fw::Vec2(), vyk_PlaceContact(), sentry->index, sentry->baseNode, true, true);
    ASSERT_EQ(callsLabelled("crate").size(), 1u);
    EXPECT_EQ(callsLabelled("crate")[0].code, 132u);
}

TEST_F(PlaceCollisionsRaysTest, ContactDamageTakesTheOtherPlacesLifeDamageUnlessTheTeamsAgree)
{
    vyk_ActivePlace* crate = placeNamed("crate");
    struct Case
    {
        const char* name;
        const char* selfTeam;
        const char* otherTeam;
        float lifeDamage;
        bool damageFlag;
        bool otherDisabled;
        float lost;
    };
    const Case cases[] = {
        {"other team", "guards", "boxes", 10, true, false, 10},
        {"same team, any case", "guards", "GUARDS", 10, true, false, 0},
        {"both empty", "", "", 10, true, false, 0},
        {"no life damage", "guards", "boxes", 0, true, false, 0},
        {"an end of contact", "guards", "boxes", 10, false, false, 0},
        {"a disabled damaging place", "guards", "boxes", 10, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sentry->team = c.selfTeam;
        crate->team = c.otherTeam;
        crate->lifeDamage = c.lifeDamage;
        crate->flags = c.otherDisabled ? vyk_ActivePlace::FlagDisabled : 0;
        const float before = sentry->character->GetLife();
        sentry->DamageByContact(crate, crate->baseNode, c.damageFlag);
        EXPECT_FLOAT_EQ(before - sentry->character->GetLife(), c.lost);
    }

    // Through the scene: the crate falls on the sentry, whose life drops once.
    sentry->team = "guards";
    crate->team = "boxes";
    crate->flags = 0;
    crate->lifeDamage = 7;
    const float before = sentry->character->GetLife();
    crate->baseNode->setPosition(sentry->GetBodyNode()->getPosition() + fw::Vec2(0, 40));
    runFor(2.0f);
    EXPECT_FLOAT_EQ(before - sentry->character->GetLife(), 7.0f);
}

TEST_F(PlaceCollisionsRaysTest, TheCharactersContactCallbackHearsBeginRepeatsAndEnd)
{
    vyk_ActivePlace* crate = placeNamed("crate");
    crate->team = "boxes";
    crate->lifeDamage = 2;
    std::vector<std::pair<int, fw::Node*>> events;
    sentry->character->SetContactCallback([&events](const fw::Vec2&, vyk_Character*, fw::Node* other,
                                                    const vyk_PlaceContact* contact, int event, bool) {
        ASSERT_NE(contact, nullptr);
        events.emplace_back(event, other);
    });
    crate->baseNode->setPosition(sentry->GetBodyNode()->getPosition() + fw::Vec2(0, 40));
    runFor(2.0f);
    crate->baseNode->setPosition(fw::Vec2(400, 600));
    runFor(0.25f);
    const std::vector<std::pair<int, fw::Node*>> expected = {{1, crate->baseNode}, {-1, crate->baseNode}};
    EXPECT_EQ(events, expected);

    // A repeat, as the contact dispatch schedules it for a dynamic body: a contact that goes on,
    // which hurts again.
    events.clear();
    const float before = sentry->character->GetLife();
    vykcom_GetSceneContactServices().onCollision(sentry, scene, fw::Vec2(), nullptr, nullptr,
                                                 sentry->GetBodyNode(), crate->baseNode, crate->index, true,
                                                 true);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, 0);
    EXPECT_FLOAT_EQ(before - sentry->character->GetLife(), 2.0f);
    sentry->character->SetContactCallback(nullptr);
}

TEST_F(PlaceCollisionsRaysTest, ACharacterRestingOnDamagingGroundHearsItHoldUntilItEndsAndIsHurtOnce)
{
    // The sentry falls onto the ground, which hurts, and rests there; its collision interval is
    // the default -1, so the ground's damage and the collision proc come at the beginning only.
    vyk_ActivePlace* ground = placeNamed("ground");
    ground->team = "rocks";
    ground->lifeDamage = 5;
    set(sentry, "PhysicsDynamic", "1");
    sentry->GetBodyNode()->setPosition(fw::Vec2(100, 140));
    ASSERT_LT(sentry->collisionInterval, 0.0f);
    struct Report
    {
        int event;
        int frame;
        fw::Vec2 direction;
    };
    std::vector<Report> reports;
    int frame = 0;
    sentry->character->SetContactCallback([&](const fw::Vec2& direction, vyk_Character*, fw::Node* other,
                                              const vyk_PlaceContact* contact, int event, bool collide) {
        ASSERT_NE(contact, nullptr);
        EXPECT_TRUE(collide);
        if (other == ground->baseNode) reports.push_back({event, frame, direction});
    });
    const float before = sentry->character->GetLife();
    const int framesPerSecond = static_cast<int>(std::lround(1.0f / rayStep));
    for (; frame < 4 * framesPerSecond; ++frame)
        headless->frame(rayStep);

    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front().event, 1);
    const int landed = reports.front().frame;
    ASSERT_LT(landed, 2 * framesPerSecond) << "the sentry rests at least two seconds";
    EXPECT_LT(reports.front().direction.y, -0.5f) << "the ground lies below";
    int last = landed;
    for (std::size_t i = 1; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].event, 0) << "a contact that goes on, never an end";
        EXPECT_LE(reports[i].frame - last, framesPerSecond / 8) << "no gap near the half second";
        EXPECT_LT(reports[i].direction.y, -0.5f);
        last = reports[i].frame;
    }
    EXPECT_GE(last, frame - framesPerSecond / 8) << "still heard at the end";
    EXPECT_FLOAT_EQ(before - sentry->character->GetLife(), 5.0f) << "hurt once, at the landing";

    // Lifted off, the contact ends and is heard no more.
    reports.clear();
    sentry->GetBodyNode()->setPosition(fw::Vec2(100, 700));
    for (int end = frame + framesPerSecond / 2; frame < end; ++frame)
        headless->frame(rayStep);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].event, -1);
    sentry->character->SetContactCallback(nullptr);
}

TEST_F(PlaceCollisionsRaysTest, ACharacterMovingOnToTheNextPieceOfAChainGroundStillHearsItHold)
{
    // The ground becomes a line of two pieces meeting at x = 200; the sentry lands on the joint,
    // touching both pieces, and slides right until it has left the first one.
    vyk_ActivePlace* ground = placeNamed("ground");
    set(ground, "PhysicsBodyVertexArray", "-400,10;-200,10;400,10");
    set(ground, "PhysicsBody", "Chain");
    set(sentry, "PhysicsDynamic", "1");
    sentry->GetBodyNode()->setPosition(fw::Vec2(200, 140));
    std::vector<std::pair<int, int>> reports; // event, frame
    int frame = 0;
    sentry->character->SetContactCallback(
        [&](const fw::Vec2&, vyk_Character*, fw::Node* other, const vyk_PlaceContact*, int event, bool) {
            if (other == ground->baseNode) reports.emplace_back(event, frame);
        });
    const int framesPerSecond = static_cast<int>(std::lround(1.0f / rayStep));
    fw::PhysicsBody* body = sentry->GetBodyNode()->getPhysicsBody();
    ASSERT_NE(body, nullptr);
    for (; frame < 4 * framesPerSecond; ++frame) {
        if (frame >= 2 * framesPerSecond && frame < 3 * framesPerSecond)
            body->setVelocity(fw::Vec2(60.0f, body->getVelocity().y));
        else if (frame == 3 * framesPerSecond)
            body->setVelocity(fw::Vec2::ZERO);
        headless->frame(rayStep);
    }
    EXPECT_GT(sentry->GetBodyNode()->getPosition().x, 230.0f) << "off the first piece";
    const auto firstEnd =
        std::find_if(reports.begin(), reports.end(), [](const auto& r) { return r.first == -1; });
    ASSERT_NE(firstEnd, reports.end()) << "the first piece was left";
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().first, 0);
    EXPECT_GE(reports.back().second, frame - framesPerSecond / 8) << "the second piece is still heard";
    sentry->character->SetContactCallback(nullptr);
}

TEST_F(PlaceCollisionsRaysTest, RaysHitTheNearerPlaceListEveryHitAndPassOverTheirOwnNodes)
{
    // "0,0;300,0;0,0;0,-300;7": two rays, the lone last point left out.
    ASSERT_EQ(sentry->rayCasts.size(), 2u);
    vyk_activeplace_RayCast copy;
    EXPECT_TRUE(sentry->GetRayCast(&copy, 1));
    EXPECT_EQ(copy.second, fw::Vec2(0, -300));
    EXPECT_FALSE(sentry->GetRayCast(&copy, 2));
    EXPECT_TRUE(sentry->GetRayCast(nullptr, 0));

    // The door waits behind the target on the first ray.
    vyk_ActivePlace* door = placeNamed("door");
    door->baseNode->setPosition(fw::Vec2(350, 700));
    headless->frame(rayStep);
    sentry->UpdateRayCasts();
    const vyk_activeplace_RayCast& right = sentry->rayCasts[0];
    EXPECT_EQ(right.hitIndex, placeNamed("target")->index);
    std::vector<int> listed;
    for (const auto& hit : right.hits)
        listed.push_back(hit.index);
    std::sort(listed.begin(), listed.end());
    std::vector<int> expected = {placeNamed("target")->index, door->index};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    // The downward ray starts inside the sentry's own body and meets nothing else.
    EXPECT_EQ(sentry->rayCasts[1].hitIndex, -1);
    EXPECT_TRUE(sentry->rayCasts[1].hits.empty());

    // The one-off cast: the nearest place, or the next one when the filter refuses it.
    const fw::Vec2 from = right.firstWorld;
    const fw::Vec2 to = right.secondWorld;
    EXPECT_EQ(vykcom_RayCastFirstActivePlace(sentry, from, to, nullptr, nullptr), placeNamed("target"));
    std::vector<vyk_activeplace_RayCast::Hit> hits;
    const vyk_ActivePlace* target = placeNamed("target");
    EXPECT_EQ(vykcom_RayCastFirstActivePlace(
                  sentry, from, to,
                  [target](vyk_ActivePlace* place, fw::PhysicsBody*) { return place != target; }, &hits),
              door);
    EXPECT_EQ(hits.size(), 1u);

    // The timer calls the ray proc every 0.25 s with event 141.
    runFor(1.0f);
    const auto calls = callsLabelled("rays");
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].code, 141u);

    // With its ray-cast switch off the timer runs but calls nothing.
    sentry->rayCastsEnabled = 0;
    runFor(1.0f);
    EXPECT_TRUE(callsLabelled("rays").empty());
}

TEST_F(PlaceCollisionsRaysTest, RaysFollowTheRealTransformOfTheirNodeAsTheRadarDoes)
{
    // The probe stands at (100, 0) in a holder at (600, 600), turned by 60 degrees and scaled
    // by 2; the probe itself is turned by 30 more.
    vyk_ActivePlace* probe = placeNamed("probe");
    vyk_Node* holder = vyk_Node::create();
    holder->setPosition(fw::Vec2(600, 600));
    holder->setRotation(60.0f);
    holder->setScale(2.0f);
    scene->GetRootLayer()->addChild(holder);
    probe->baseNode->retain();
    probe->baseNode->removeFromParent();
    holder->addChild(probe->baseNode);
    probe->baseNode->release();
    probe->baseNode->setPosition(fw::Vec2(100, 0));
    probe->baseNode->setRotation(30.0f);

    ASSERT_EQ(probe->AddRayCast(0, 0, 100, 0), 1);
    const vyk_activeplace_RayCast& ray = probe->rayCasts[0];
    // It starts where the radar centres, 200 along the holder's turned axis.
    const fw::Vec2 start = vykcom_NodeToScenePositionAR(probe->baseNode, false, fw::Vec2());
    EXPECT_NEAR(ray.firstWorld.x, start.x, 1e-2);
    EXPECT_NEAR(ray.firstWorld.y, start.y, 1e-2);
    EXPECT_NEAR(start.x - vykcom_NodeToScenePositionAR(holder, false, fw::Vec2()).x, 100.0f, 1e-2);
    // 90 degrees clockwise and twice as long: the ray points down by 200.
    const fw::Vec2 along = ray.secondWorld - ray.firstWorld;
    EXPECT_NEAR(along.x, 0.0f, 1e-2);
    EXPECT_NEAR(along.y, -200.0f, 1e-2);

    // Cast through the world, it meets the door 150 below its start.
    vyk_ActivePlace* door = placeNamed("door");
    door->baseNode->setPosition(start + fw::Vec2(0, -150));
    headless->frame(rayStep);
    probe->UpdateRayCasts();
    EXPECT_EQ(probe->rayCasts[0].hitIndex, door->index);

    // A place without character gets no ray timer.
    set(probe, "PhysicsRayCastProc", "paramprobe:{label=probe-rays}");
    EXPECT_FALSE(fw::Director::getInstance()->getScheduler()->isScheduled("rc", probe));
    EXPECT_TRUE(fw::Director::getInstance()->getScheduler()->isScheduled("rc", sentry));
}

TEST_F(PlaceCollisionsRaysTest, RadarReportsTheNodesItFindsOutsideItsOwnTree)
{
    set(sentry, "PhysicsRadarProc", "radarspy:{}");
    runFor(0.5f);
    ASSERT_EQ(radarNodes().size(), 1u);
    EXPECT_EQ(radarNodes()[0], placeNamed("target")->baseNode);

    // A filter that the target does not pass leaves the sentry's own tree only.
    set(sentry, "PhysicsRadarFilter", "Char");
    runFor(0.75f);
    EXPECT_TRUE(radarNodes().empty());
    EXPECT_GE(callsLabelled("radar-nothing").size(), 2u);
    set(sentry, "PhysicsRadarFilter", "AP");
    runFor(0.75f);
    EXPECT_EQ(radarNodes().size(), 1u);

    // The target gone far away: the nothing proc.
    placeNamed("target")->baseNode->setPosition(fw::Vec2(1200, 100));
    headless->frame(rayStep);
    runFor(0.75f);
    EXPECT_TRUE(radarNodes().empty());
    EXPECT_GE(callsLabelled("radar-nothing").size(), 2u);
    for (const auto& call : callsLabelled("radar-nothing"))
        EXPECT_EQ(call.code, 146u);

    // A negative interval keeps the radar off whatever proc is set; the nothing proc stays.
    set(sentry, "PhysicsRadarInterval", "-1");
    EXPECT_FALSE(fw::Director::getInstance()->getScheduler()->isScheduled("ra", sentry));
    runFor(0.5f);
    EXPECT_TRUE(callsLabelled("radar-nothing").empty());
    EXPECT_NE(sentry->radar.nothingProc.handler, nullptr);
    set(sentry, "PhysicsRadarInterval", "0.25");
    EXPECT_TRUE(fw::Director::getInstance()->getScheduler()->isScheduled("ra", sentry));
}

} // namespace
