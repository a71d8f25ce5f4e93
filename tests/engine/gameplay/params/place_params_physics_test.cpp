// The physics rows on a loaded scene (tests/fixtures/scenes physics): body shapes and their
// normal form, joints and their holders, the state rows with the one-way shelf, the bit masks
// and the collision repeats, and bad values in every row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/scene/param_tables.h"
#include "engine/loaded_scene_fixture.h"
#include "framework/base/log_capture.h"
#include "framework/physics/physics_body.h"
#include "framework/physics/physics_joint.h"
#include "framework/physics/physics_shape.h"

namespace {

using vyktest::LoadedSceneTest;

constexpr float physicsStep = 1.0f / 64.0f;

class PhysicsRowsTest : public LoadedSceneTest
{
protected:
    void SetUp() override
    {
        LoadedSceneTest::SetUp();
        scene = load("physics");
        ASSERT_NE(scene, nullptr);
    }

    // Sets a row of the named place as a script does and answers the value kept for it.
    std::string set(const char* placeName, const char* row, const std::string& value)
    {
        vyk_ActivePlace* place = placeNamed(placeName);
        EXPECT_NE(place, nullptr) << placeName;
        vykcom_SetActivePlaceParamByName(place->baseNode, row, value.c_str());
        return stored(place, row);
    }

    std::string stored(const vyk_ActivePlace* place, const char* row)
    {
        return scene->GetAdjustMap()[std::to_string(place->nodeTag) + "_" + row].asString();
    }

    static fw::PhysicsBody* bodyOf(const char* placeName)
    {
        return placeNamed(placeName)->GetBodyNode()->getPhysicsBody();
    }

    void runFor(float seconds)
    {
        probeCalls().clear();
        headless->frames(static_cast<int>(std::lround(seconds / physicsStep)), physicsStep);
    }

    vyk_Scene* scene = nullptr;
};

TEST_F(PhysicsRowsTest, BodyRowsBuildTheShapeAndWriteTheNormalForm)
{
    const std::string material = "density=10.00,friction=0.80,restitution=0.50,";
    struct Case
    {
        const char* vertices;
        const char* text;
        std::string kept;
    };
    // The probe's touch area is 100 x 50 at (0, 0) with anchor (0.5, 0.5): its lower-left
    // corner (-50, -25) differs from every offset below, so x and y are always written.
    const Case cases[] = {
        {"", "box", "Box:" + material + "x=0,y=0,"},
        {"", "Circle:w=40,h=20", "Circle:" + material + "w=20,h=20,x=0,y=0,"},
        {"", "ABox:w=30,h=30,x=5,y=-5", "ABox:" + material + "w=30,h=30,x=5,y=-5,"},
        {"0,0;10,0;0,10", "Polygon", "Polygon:" + material + "x=0,y=0,"},
        {"0,0;10,0", "Polygon", ""}, // too few points: the previous body stays
        {"", "Box:bordersize=1", "Box:" + material + "x=0,y=0,"},
        {"", "EdgeBox:bordersize=3", "EdgeBox:" + material + "x=0,y=0,bordersize=3"},
        {"", "Box:density=2,friction=0.1,restitution=0,w",
         "Box:density=2.00,friction=0.10,restitution=0.00,x=0,y=0,"},
        {"", "Wibble:w=3", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (*c.vertices) set("probe", "PhysicsBodyVertexArray", c.vertices);
        EXPECT_EQ(set("probe", "PhysicsBody", c.text), c.kept);
        EXPECT_NE(bodyOf("probe"), nullptr);
    }
    set("probe", "PhysicsBody", "Circle:w=40,h=20");
    auto* circle = dynamic_cast<fw::PhysicsShapeCircle*>(bodyOf("probe")->getFirstShape());
    ASSERT_NE(circle, nullptr);
    EXPECT_FLOAT_EQ(circle->getRadius(), 10.0f);
    EXPECT_EQ(set("probe", "PhysicsBodyVertexArray", "10.4,20.6;5"), "10,21;5,5;");
}

TEST_F(PhysicsRowsTest, ABodyRowReappliesTheBodyRowsEvenAfterAFailureAndEmptyRemovesTheBody)
{
    ASSERT_FALSE(set("probe", "PhysicsBody", "Box").empty());
    ASSERT_TRUE(bodyOf("probe")->isRotationEnabled());
    // Stored without running the row: only the re-application can reach the body.
    scene->GetAdjustMap()["506_PhysicsCanRotation"] = fw::Value(false);
    scene->GetAdjustMap()["506_PhysicsCategoryBitmask"] = fw::Value(6);
    fw::LogCapture log;
    EXPECT_EQ(set("probe", "PhysicsBody", "Nothing"), "");
    EXPECT_EQ(log.count("Error creating physic body:Nothing node: Probe"), 1u);
    ASSERT_NE(bodyOf("probe"), nullptr) << "the body built before stays";
    EXPECT_FALSE(bodyOf("probe")->isRotationEnabled());
    EXPECT_EQ(bodyOf("probe")->getCategoryBitmask(), 6u);

    EXPECT_EQ(set("probe", "PhysicsBody", ""), "");
    EXPECT_EQ(bodyOf("probe"), nullptr);
}

TEST_F(PhysicsRowsTest, JointRowsMakeEachKindAndLeaveAnEmptyValueWithoutAJoint)
{
    vyk_ActivePlace* sign = placeNamed("sign");
    ASSERT_NE(sign->joint, nullptr) << "the scene pins the sign to the post";
    EXPECT_NE(dynamic_cast<fw::PhysicsJointPin*>(sign->joint), nullptr);

    struct Case
    {
        const char* text;
        bool made;
    };
    const Case cases[] = {
        {"Pin;door;0,10", true},
        {"Fixed;door;0,0;5,5", true},
        {"Limit;door;0,0;0,0;10;50", true},
        {"Limit;door;0,0;0,0;0,0;10;50", true},
        {"Spring;door;0,0;0,0;100;2", true},
        {"Groove;door;-10,0;10,0;0,0", true},
        {"Pin;;5", false}, // the root layer has no body
        {"Pin;door", false},
        {"Gear;door;0,0", false},
        {"Pin;door;nan,0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(set("sign", "PhysicsJoint", "Pin;post;0,10"), "Pin;post;0,10");
        EXPECT_EQ(set("sign", "PhysicsJoint", c.text), c.made ? c.text : "");
        EXPECT_EQ(sign->joint != nullptr, c.made);
        // The joint held before was taken away first.
        EXPECT_EQ(bodyOf("sign")->getJoints().size(), c.made ? 1u : 0u);
        if (c.made) {
            EXPECT_EQ(sign->jointDesc.otherNode, placeNamed("door")->baseNode);
        }
    }
    set("sign", "PhysicsJoint", "Pin;post;0,10");
    set("sign", "PhysicsJoint", "Pin;door");
    EXPECT_EQ(sign->jointDesc.otherNode, placeNamed("post")->baseNode)
        << "two fields keep the description of the last joint";

    // The limit keeps the two anchors between 10 and 50 apart: the door pushed away is held
    // at the longest length, pushed back at the shortest. Both forms of the row read alike.
    for (const char* limit : {"Limit;door;0,0;0,0;10;50", "Limit;door;0,0;0,0;0,0;10;50"}) {
        SCOPED_TRACE(limit);
        set("sign", "PhysicsJoint", limit);
        EXPECT_FLOAT_EQ(sign->jointDesc.number1, 10.0f);
        EXPECT_FLOAT_EQ(sign->jointDesc.number2, 50.0f);
        // The shortest and longest distance of the two bodies over a third of a second.
        const auto range = [&] {
            float shortest = 1e9f;
            float longest = 0.0f;
            for (int frame = 0; frame < 20; ++frame) {
                runFor(physicsStep);
                const float apart = bodyOf("door")->getPosition().distance(bodyOf("sign")->getPosition());
                shortest = std::min(shortest, apart);
                longest = std::max(longest, apart);
            }
            return std::make_pair(shortest, longest);
        };
        range();
        bodyOf("door")->setVelocity(fw::Vec2(600, 0));
        const auto [shortest, longest] = range();
        EXPECT_GT(shortest, 9.0f);
        EXPECT_NEAR(longest, 50.0f, 3.0f) << "the limit holds the door at its longest length";
        bodyOf("door")->setVelocity(fw::Vec2(-600, 0));
        EXPECT_GT(range().first, 9.0f) << "and keeps it from coming nearer than the shortest";
    }

    // Rows the joint cannot be read from are logged and make none: a count of fields that is
    // neither form, a limit or spring without its two numbers, a minimum above the maximum.
    const char* const unreadable[] = {"Limit;door;0,0;0,0;10", "Spring;door;0,0;0,0",
                                      "Pin;door;0,0;0,0;0,0;1;2;3", "Limit;door;0,0;0,0;50;10"};
    for (const char* text : unreadable) {
        SCOPED_TRACE(text);
        fw::LogCapture log;
        EXPECT_EQ(set("sign", "PhysicsJoint", text), "");
        EXPECT_EQ(sign->joint, nullptr);
        EXPECT_EQ(log.lines().size(), 1u);
    }

    // A static place gets no joint.
    fw::LogCapture log;
    EXPECT_EQ(set("post", "PhysicsJoint", "Pin;door;0,0"), "");
    EXPECT_EQ(placeNamed("post")->joint, nullptr);
    EXPECT_EQ(log.count("Not created joint - Node Post is not dynamic"), 1u);

    // PhysicsJointRot makes no joint and takes the held one away.
    EXPECT_EQ(set("sign", "PhysicsJointRot", "Gear;door;0;1"), "");
    EXPECT_EQ(sign->joint, nullptr);
    EXPECT_EQ(set("sign", "PhysicsJoint", ""), "");
}

TEST_F(PhysicsRowsTest, RebuildingAJointedBodyOrItsPartnerClearsTheHolder)
{
    vyk_ActivePlace* sign = placeNamed("sign");
    ASSERT_NE(sign->joint, nullptr);
    // A new body of the sign takes the joint with the old body and makes it again.
    set("sign", "PhysicsBody", "Box:w=30");
    ASSERT_NE(sign->joint, nullptr);
    EXPECT_EQ(sign->joint->getBodyA(), bodyOf("sign"));
    // A dynamic switch builds the body again, and the joint with it.
    set("sign", "PhysicsDynamic", "false");
    EXPECT_EQ(sign->joint, nullptr) << "a static body takes no joint";
    set("sign", "PhysicsDynamic", "true");
    ASSERT_NE(sign->joint, nullptr);
    // The partner's new body destroys the joint; the holder hears of it.
    set("post", "PhysicsBody", "Box:w=12");
    EXPECT_EQ(sign->joint, nullptr);
    // Its node going does the same.
    set("sign", "PhysicsJoint", "Pin;door;0,0");
    ASSERT_NE(sign->joint, nullptr);
    vykcom_ReleaseActivePlace(placeNamed("door")->index);
    EXPECT_EQ(sign->joint, nullptr);
    runFor(0.25f);
}

TEST_F(PhysicsRowsTest, CollisionDirectionIsKeptAsAUnitVector)
{
    const std::pair<const char*, const char*> cases[] = {
        {"0,5", "0.00,1.00"}, {"3,4", "0.60,0.80"},   {"0,0", "0.00,0.00"},
        {"2", "0.71,0.71"},   {"inf,1", "0.00,0.00"}, {"nan", "0.00,0.00"},
    };
    for (const auto& [text, kept] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(set("probe", "PhysicsCollisionDir", text), kept);
    }
}

TEST_F(PhysicsRowsTest, ABoxPassesUpThroughTheOneWayShelfAndLandsOnIt)
{
    EXPECT_EQ(placeNamed("shelf")->physics.collisionDir, fw::Vec2(0, 1));
    // The crate starts below the shelf and is thrown up through it.
    fw::Node* crate = placeNamed("crate")->baseNode;
    crate->setPosition(fw::Vec2(900, 250));
    bodyOf("crate")->setVelocity(fw::Vec2(0, 250));
    float highest = crate->getPositionY();
    for (int n = 0; n < 256; ++n) {
        headless->frame(physicsStep);
        highest = std::max(highest, crate->getPositionY());
    }
    EXPECT_GT(highest, 330.0f) << "through the shelf";
    runFor(4.0f);
    // Resting on the shelf's top (300 + 5) with its own half height (10).
    EXPECT_NEAR(crate->getPositionY(), 315.0f, 1.5f);
}

TEST_F(PhysicsRowsTest, StateRowsWithAndWithoutABody)
{
    EXPECT_EQ(set("crate", "PhysicsDamping", "0"), "0.0000000,0.0000000");
    EXPECT_FLOAT_EQ(bodyOf("crate")->getLinearDamping(), 0.0f);
    EXPECT_FLOAT_EQ(bodyOf("crate")->getAngularDamping(), 0.0f);
    EXPECT_EQ(set("crate", "PhysicsDamping", "0.5,0.25"), "0.5000000,0.2500000");
    EXPECT_EQ(set("crate", "PhysicsSpeedLimit", "250"), "250.0000000");
    EXPECT_FLOAT_EQ(bodyOf("crate")->getVelocityLimit(), 250.0f);
    EXPECT_FALSE(bodyOf("crate")->isRotationEnabled()) << "from the adjust file";
    EXPECT_EQ(set("crate", "PhysicsGravityEnabled", "false"), "false");
    EXPECT_FALSE(bodyOf("crate")->isGravityEnabled());

    // Without a body: the contact and collision masks are kept for the next body, the
    // category is not; the dynamic flag builds nothing while there is no shape.
    vyk_ActivePlace* probe = placeNamed("probe");
    ASSERT_EQ(bodyOf("probe"), nullptr);
    set("probe", "PhysicsContactBitmask", "4");
    set("probe", "PhysicsCollisionBitmask", "8");
    set("probe", "PhysicsCategoryBitmask", "16");
    EXPECT_EQ(set("probe", "PhysicsDynamic", "true"), "true") << "kept as given";
    EXPECT_EQ(bodyOf("probe"), nullptr);
    EXPECT_EQ(probe->physics.contactTest, 4u);
    EXPECT_EQ(probe->physics.collision, 8u);
    EXPECT_EQ(probe->physics.category, 1u);
    scene->GetAdjustMap().erase("506_PhysicsCategoryBitmask");
    set("probe", "PhysicsBody", "Box");
    EXPECT_EQ(bodyOf("probe")->getContactTestBitmask(), 4u);
    EXPECT_EQ(bodyOf("probe")->getCollisionBitmask(), 8u);
    EXPECT_EQ(bodyOf("probe")->getCategoryBitmask(), 1u);
    EXPECT_TRUE(bodyOf("probe")->isDynamic()) << "the stored dynamic flag";
}

TEST_F(PhysicsRowsTest, BitmasksDecideWhichPairsCollideAndWhichCallProcs)
{
    struct Case
    {
        const char* name;
        int category, contact, collision;
        bool rests;
        bool calls;
    };
    const Case cases[] = {
        {"defaults", 1, 1, 1, true, true},
        {"no collision bit in common", 1, 1, 2, false, true},
        {"no contact bit", 1, 0, 1, true, false},
        {"another category", 2, 2, 2, false, false},
    };
    fw::Node* crate = placeNamed("crate")->baseNode;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        crate->setPosition(fw::Vec2(400, 200));
        bodyOf("crate")->setVelocity(fw::Vec2());
        set("crate", "PhysicsCategoryBitmask", std::to_string(c.category));
        set("crate", "PhysicsContactBitmask", std::to_string(c.contact));
        set("crate", "PhysicsCollisionBitmask", std::to_string(c.collision));
        runFor(2.0f);
        if (c.rests)
            EXPECT_NEAR(crate->getPositionY(), 120.0f, 1.5f);
        else
            EXPECT_LT(crate->getPositionY(), 90.0f);
        EXPECT_EQ(!callsLabelled("crate-begin").empty(), c.calls);
    }
}

TEST_F(PhysicsRowsTest, ACollisionIntervalRepeatsTheCollisionProcUntilTheContactEnds)
{
    // Falling from 200 onto the ground's top at 110 takes about 1.3 s; then about 2.7 s of rest.
    runFor(4.0f);
    const auto calls = callsLabelled("crate");
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(callsLabelled("crate-begin").size(), 1u);
    for (std::size_t n = 1; n < calls.size(); ++n)
        EXPECT_NEAR(calls[n].time - calls[n - 1].time, 0.5, physicsStep + 1e-6) << n;
    for (const auto& call : calls)
        EXPECT_EQ(call.code, 132u);

    placeNamed("crate")->baseNode->setPosition(fw::Vec2(400, 600));
    runFor(1.5f);
    EXPECT_EQ(callsLabelled("crate").size(), 1u) << "the end, then no more repeats";
    EXPECT_EQ(callsLabelled("crate-end").size(), 1u);
}

TEST_F(PhysicsRowsTest, BadValuesInEveryRowLeaveTheWorldFinite)
{
    const std::pair<const char*, const char*> cases[] = {
        {"PhysicsBody", "Box:w=nan"},
        {"PhysicsBody", "Box:w=inf,h=1e30"},
        {"PhysicsBody", "Circle:w=-5,h=-5"},
        {"PhysicsBody", "Box:density=nan"},
        {"PhysicsBody", ":::"},
        {"PhysicsBodyVertexArray", "nan,1;2,3;4,5"},
        {"PhysicsBodyVertexArray", "1e30,5;;;"},
        {"PhysicsJoint", "Limit;door;0;0;inf;5"},
        {"PhysicsJoint", ";;;;;;;;"},
        {"PhysicsJoint", "Spring;door;1e20,0;0;1e30;1"},
        {"PhysicsJointRot", "Motor;nobody;nan"},
        {"PhysicsDamping", "nan"},
        {"PhysicsDamping", "inf,inf"},
        {"PhysicsSpeedLimit", "nan"},
        {"PhysicsSpeedLimit", "1e39"},
        {"PhysicsCollisionDir", "1e39,1"},
        {"PhysicsCollisionInterval", "inf"},
        {"PhysicsCollisionFilter", "Wibble,Team=&&"},
        {"PhysicsCategoryBitmask", "abc"},
        {"PhysicsRayCastVertexArray", "nan,0;1,1"},
        {"PhysicsRayCastInterval", "nan"},
        {"PhysicsRadarSize", "-5,5"},
        {"PhysicsRadarSize", "inf"},
        {"PhysicsRadarPos", "nan"},
        {"PhysicsRadarInterval", "inf"},
        {"PhysicsRadarFilter", "Wibble"},
        {"PhysicsRadarProc", "noSuchProc:{a=b}"},
    };
    for (const auto& [row, text] : cases) {
        SCOPED_TRACE(std::string(row) + " " + text);
        for (const char* place : {"crate", "sign", "probe", "sentry"})
            set(place, row, text);
        runFor(0.125f);
        for (const char* place : {"crate", "sign", "door", "sentry"}) {
            const fw::Vec2 position = placeNamed(place)->GetBodyNode()->getPosition();
            EXPECT_TRUE(std::isfinite(position.x) && std::isfinite(position.y)) << place;
        }
    }
}

// Settings the physics world cannot take below zero: a negative friction or restitution
// would stop the program on the world's own check, negative damping speeds bodies up and a
// negative speed limit turns them round. Each is held at 0, with a log line.
TEST_F(PhysicsRowsTest, NegativeMaterialDampingAndSpeedLimitAreHeldAtZero)
{
    fw::LogCapture log;
    const std::string kept = set("crate", "PhysicsBody", "Box:friction=-1,restitution=-2,density=-3");
    EXPECT_EQ(kept.rfind("Box:density=0.00,friction=0.00,restitution=0.00,", 0), 0u) << kept;
    const fw::PhysicsShape* shape = bodyOf("crate")->getFirstShape();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->getFriction(), 0.0f);
    EXPECT_EQ(shape->getRestitution(), 0.0f);
    EXPECT_EQ(shape->getDensity(), 0.0f);
    EXPECT_EQ(log.count("held to 0"), 3u);
    EXPECT_TRUE(log.contains("of crate friction held to 0")) << "the line names the place and the key";

    const std::string edge = set("probe", "PhysicsBody", "EdgeBox:bordersize=-4");
    EXPECT_EQ(edge.find("bordersize"), std::string::npos) << edge;
    EXPECT_NE(bodyOf("probe"), nullptr);

    EXPECT_EQ(set("crate", "PhysicsDamping", "-1,-2"), "0.0000000,0.0000000");
    EXPECT_TRUE(log.contains("of crate 501_PhysicsDamping held to 0"));
    EXPECT_EQ(bodyOf("crate")->getLinearDamping(), 0.0f);
    EXPECT_EQ(bodyOf("crate")->getAngularDamping(), 0.0f);
    EXPECT_EQ(set("crate", "PhysicsSpeedLimit", "-5"), "0.0000000");
    EXPECT_EQ(set("crate", "PhysicsSpeedLimit", "1e30"), "1000000.0000000");
    EXPECT_EQ(log.count("held to"), 8u);
    runFor(0.5f);
    const fw::Vec2 position = placeNamed("crate")->GetBodyNode()->getPosition();
    EXPECT_TRUE(std::isfinite(position.x) && std::isfinite(position.y));
}

} // namespace

namespace {

TEST_F(PhysicsRowsTest, TheCollisionFilterChoosesWhichContactsCallTheProcs)
{
    const std::pair<const char*, bool> cases[] = {
        {"Char", false}, {"AP", true}, {"Team=ground&grounds", false}};
    fw::Node* crate = placeNamed("crate")->baseNode;
    for (const auto& [filter, calls] : cases) {
        SCOPED_TRACE(filter);
        set("crate", "PhysicsCollisionFilter", filter);
        crate->setPosition(fw::Vec2(400, 200));
        bodyOf("crate")->setVelocity(fw::Vec2());
        runFor(2.0f);
        EXPECT_NEAR(crate->getPositionY(), 120.0f, 1.5f) << "the contact itself holds";
        EXPECT_EQ(!callsLabelled("crate-begin").empty(), calls);
        crate->setPosition(fw::Vec2(400, 600));
        runFor(0.25f);
    }
}

TEST_F(PhysicsRowsTest, ADirectDynamicSwitchWaitsForALaterVisitOfTheNode)
{
    vyk_ActivePlace* crate = placeNamed("crate");
    ASSERT_TRUE(bodyOf("crate")->isDynamic());
    EXPECT_TRUE(crate->SetPhysicsDynamic(false, 1, true));
    EXPECT_TRUE(bodyOf("crate")->isDynamic()) << "not yet";
    headless->frames(3, physicsStep);
    EXPECT_FALSE(bodyOf("crate")->isDynamic());
    EXPECT_FALSE(crate->physics.dynamic);
    // Not direct: at once.
    EXPECT_TRUE(crate->SetPhysicsDynamic(true, 1, false));
    EXPECT_TRUE(bodyOf("crate")->isDynamic());
}

} // namespace
