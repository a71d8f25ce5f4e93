// Geometry helpers: compass directions, angles and rotations, integer powers, clamping and
// colour bytes, physics-body velocities and path joining.
#include "engine/core/data/geometry_utils.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/physics/physics_body.h"
#include "framework/scene/node.h"
#include "tests/support/headless_director.h"

namespace {

// These tests feed tables of inputs to the geometry helpers and compare each result with the
// expected value in the same row, within a tolerance where rounding matters. Most of the helpers
// are plain functions, so the rows need no setup and do not depend on their order. The velocity
// test at the end is different: it works through one node and one body step by step, and each
// check relies on the limit, velocity and enabled state left by the steps before it.
constexpr float kPi = 3.14159265358979f;

// The rows fix the result codes: 0 left, 1 right, 2 up, 3 down and -1 for unclear. Model 0 knows
// two directions, model 1 four. An unclear result after a previous -1 turns into 1, except under
// model -1, which gives -1 even then.
TEST(GeometryUtilsTest, CompassDirections)
{
    struct Case
    {
        const char* what;
        fw::Vec2 d;
        int model;
        int previous;
        int expected;
    };
    // The row {3, 20} shows why length must not matter: normalised, its x is about 0.15 and too
    // small to count as right, while the raw 3 would pass. {0.5, 0.9} normalises to an x of about
    // 0.49 and does count.
    const Case cases[] = {
        {"four: right", {1, 0}, 1, 0, 1},
        {"four: up", {0, 1}, 1, 0, 2},
        {"four: left", {-1, 0}, 1, 0, 0},
        {"four: down (3 pi / 2)", {0, -1}, 1, 0, 3},
        {"four: just below right is unclear", {1, -0.1f}, 1, 0, -1},
        {"four: unclear gives 1 after -1", {1, -0.1f}, 1, -1, 1},
        {"four: up-left edge (angle 2.1)", {std::cos(2.09f), std::sin(2.09f)}, 1, 0, 2},
        {"four: past it", {std::cos(2.11f), std::sin(2.11f)}, 1, 0, 0},
        {"four: no movement reads as right", {0, 0}, 1, 0, 1},
        {"four: no movement after -1", {0, 0}, 1, -1, 1},
        {"two: no movement is unclear", {0, 0}, 0, 0, -1},
        {"two: right", {0.5f, 0.9f}, 0, 0, 1},
        {"two: left", {-0.31f, 0}, 0, 0, 0},
        {"two: mostly vertical", {0.2f, 0.9f}, 0, 0, -1},
        {"two: normalised before the test", {3, 20}, 0, 0, -1},
        {"two: unclear after -1", {0, 1}, 0, -1, 1},
        {"none", {1, 0}, -1, -1, -1},
        {"eight: not decided", {1, 0}, 2, 5, -1},
        {"eight: unclear after -1", {1, 0}, 2, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting away from the origin makes the helper subtract the two points; from (0, 0),
        // reading the target itself as the direction would pass unnoticed.
        const fw::Vec2 from(10, 10);
        EXPECT_EQ(vykcom_DirectionTo(from, from + c.d, c.model, c.previous), c.expected);
    }
}

// Angles run counter-clockwise from the positive x axis and lie in [0, 2 pi), so a vector just
// below the axis gets a value near 2 pi, not a small negative one.
TEST(GeometryUtilsTest, AnglesAndRotations)
{
    struct AngleCase
    {
        fw::Vec2 v;
        float angle;
    };
    const AngleCase angles[] = {
        {{1, 0}, 0.0f}, {{0, 1}, kPi / 2}, {{-1, 0}, kPi}, {{0, -1}, 3 * kPi / 2}, {{1, -0.1f}, 6.18352f},
    };
    for (const AngleCase& c : angles) {
        const float angle = vykcom_AngleOf(c.v);
        EXPECT_NEAR(angle, c.angle, 1e-4f) << c.v.x << "," << c.v.y;
        EXPECT_GE(angle, 0.0f);
        EXPECT_LT(angle, 2 * kPi);
    }
    // The raw angle here is about -1e-9, and adding 2 pi to it in float rounds to 2 pi itself,
    // which is outside the half-open range.
    EXPECT_LT(vykcom_AngleOf(fw::Vec2(1, -1e-9f)), 2 * kPi) << "stays below 2 pi";

    struct CosSinCase
    {
        const char* what;
        fw::Vec2 a, b;
        float cos, sin;
    };
    // The sine carries the turn's sign: positive from a to b counter-clockwise, negative
    // clockwise. A zero vector gives cosine 1 and sine 0, which rotates nothing.
    const CosSinCase cosSins[] = {
        {"quarter turn left", {2, 0}, {0, 5}, 0, 1},
        {"quarter turn right", {1, 0}, {0, -1}, 0, -1},
        {"same direction", {3, 3}, {1, 1}, 1, 0},
        {"opposite", {1, 0}, {-4, 0}, -1, 0},
        {"eighth turn right", {0, 1}, {1, 1}, 0.70711f, -0.70711f},
        {"zero vector has no angle", {0, 0}, {1, 0}, 1, 0},
    };
    for (const CosSinCase& c : cosSins) {
        SCOPED_TRACE(c.what);
        const vykutils_CosSin r = vykutils_AngleCosSin(c.a, c.b);
        EXPECT_NEAR(r.cos, c.cos, 1e-5f);
        EXPECT_NEAR(r.sin, c.sin, 1e-5f);
        // Rotating a's direction by the angle gives b's direction.
        if (c.a != fw::Vec2() && c.b != fw::Vec2()) {
            // Both sides are normalised because the angle says nothing about length: (2, 0)
            // becomes (1, 0), turns to (0, 1) and matches (0, 5) scaled to length 1.
            const fw::Vec2 turned = vykutils_RotateByCosSin(c.a.getNormalized(), r.cos, r.sin);
            EXPECT_NEAR(turned.x, c.b.getNormalized().x, 1e-5f);
            EXPECT_NEAR(turned.y, c.b.getNormalized().y, 1e-5f);
        }
    }

    // Rotation keeps the length, so (2, 0) turned by 90 degrees is (0, 2), not a unit vector.
    const fw::Vec2 up = vykutils_RotateByDegrees(fw::Vec2(2, 0), 90);
    EXPECT_NEAR(up.x, 0, 1e-5f);
    EXPECT_NEAR(up.y, 2, 1e-5f);
    const fw::Vec2 back = vykutils_RotateByDegrees(fw::Vec2(1, 1), -180);
    EXPECT_NEAR(back.x, -1, 1e-5f);
    EXPECT_NEAR(back.y, -1, 1e-5f);
}

TEST(GeometryUtilsTest, Numbers)
{
    struct PowCase
    {
        float x;
        int n;
        float expected;
    };
    // Zero to the power 0 counts as 1, odd powers keep a negative sign, and 2^31 shows that the
    // result is not limited to the int range.
    const PowCase powers[] = {
        {2, 10, 1024},
        {0, 0, 1},
        {0, 3, 0},
        {1, 1000, 1},
        {3, 1, 3},
        {-2, 3, -8},
        {0.6f, 2, 0.36f},
        {1.2f, 5, 2.48832f},
        {2, 0, 1},
        {-1, 7, -1},
        {1.5f, 6, 11.390625f},
        {2, 31, 2147483648.0f},
    };
    for (const PowCase& c : powers)
        EXPECT_FLOAT_EQ(vykutils_PowInt(c.x, c.n), c.expected) << c.x << "^" << c.n;

    struct ByteCase
    {
        float percent;
        int byte;
    };
    // The rows fit a scale of 256, cut to a whole number and then limited to 0..255: 10 gives 25.6
    // and so 25, 50 gives 128, and 100 gives 256, limited to 255. A scale of 255 would turn 99.7
    // into 254.
    const ByteCase bytes[] = {{100, 255}, {99.7f, 255}, {50, 128}, {0, 0}, {10, 25}, {-10, 0}, {400, 255}};
    for (const ByteCase& c : bytes)
        EXPECT_EQ(vykcom_ColorComponentToByte(c.percent), c.byte) << c.percent;

    for (uint32_t n : {1u, 2u, 64u, 1024u, 0x80000000u})
        EXPECT_TRUE(vykcom_IsPowerOfTwo(n)) << n;
    // Zero needs its own refusal, since the common test n & (n - 1) gives 0 for it as well.
    for (uint32_t n : {0u, 3u, 6u, 1023u, 0xFFFFFFFFu})
        EXPECT_FALSE(vykcom_IsPowerOfTwo(n)) << n;
}

TEST(GeometryUtilsTest, DistancesAndClamping)
{
    EXPECT_FLOAT_EQ(vykcom_Distance(fw::Vec2(1, 1), fw::Vec2(4, 5)), 5.0f);
    // The limit is inclusive on each axis: an offset of exactly 2 passes and 2.01 does not.
    EXPECT_TRUE(vykcom_IsWithinDistance(fw::Vec2(0, 0), fw::Vec2(2, -2), 2));
    EXPECT_FALSE(vykcom_IsWithinDistance(fw::Vec2(0, 0), fw::Vec2(2, -2.01f), 2));
    EXPECT_TRUE(vykcom_IsWithinDistance(fw::Vec2(0, 0), fw::Vec2(1.9f, 1.9f), 2))
        << "per axis, not by length";

    // Each component is limited on its own, so the direction may change: (500, -20) becomes (100,
    // -20) and is not scaled down as a whole.
    EXPECT_EQ(vykcom_ClampVec2(fw::Vec2(500, -20), 100), fw::Vec2(100, -20));
    EXPECT_EQ(vykcom_ClampVec2(fw::Vec2(-500, 300), 100), fw::Vec2(-100, 100));
    EXPECT_EQ(vykcom_ClampVec2(fw::Vec2(100, -100), 100), fw::Vec2(100, -100));
}

TEST(GeometryUtilsTest, PathJoining)
{
    struct Case
    {
        const char* base;
        const char* prefix;
        const char* suffix;
        const char* path;
    };
    // The prefix comes first in the result although it is the second argument. Parts are joined by
    // exactly one slash, whether or not they already end in one, and a null or empty part adds no
    // slash.
    const Case cases[] = {
        {"scenes", "res", "start.rlub", "res/scenes/start.rlub"},
        {"scenes/", "res/", "start.rlub", "res/scenes/start.rlub"},
        {"scenes", nullptr, "start.rlub", "scenes/start.rlub"},
        {"scenes", "res", nullptr, "res/scenes"},
        {"scenes", nullptr, nullptr, "scenes"},
        {"", "res", "a.png", "res/a.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vykcom_MakePath(c.base, c.prefix, c.suffix), c.path) << c.path;
}

class BodyVelocityTest : public fwtest::HeadlessDirectorTest
{
};

TEST_F(BodyVelocityTest, VelocitiesOfEnabledBodiesClampedToTheirLimit)
{
    fw::Node* node = fw::Node::create();
    EXPECT_EQ(vykcom_GetBodyVelocity(node), fw::Vec2());
    EXPECT_EQ(vykcom_GetBodyVelocity(nullptr), fw::Vec2());
    vykcom_SetPlaceVelocity(node, fw::Vec2(1, 1)); // no body: nothing happens
    vykcom_SetPlaceVelocity(nullptr, fw::Vec2(1, 1));

    fw::PhysicsBody* body = fw::PhysicsBody::createBox(fw::Size(10, 10));
    node->setPhysicsBody(body);
    body->setVelocityLimit(100);
    vykcom_SetPlaceVelocity(node, fw::Vec2(500, -20));
    EXPECT_EQ(vykcom_GetBodyVelocity(node), fw::Vec2(100, -20));
    EXPECT_EQ(vykcom_GetEnabledBodyVelocity(body), fw::Vec2(100, -20));

    // Disabling hides the velocity from the enabled-body reader, which now gives zero, but the
    // body itself still holds (100, -20), as the check after the refused write shows.
    body->setEnabled(false);
    EXPECT_EQ(vykcom_GetEnabledBodyVelocity(body), fw::Vec2());
    vykcom_SetBodyVelocityClamped(body, fw::Vec2(-7, 7));
    EXPECT_EQ(body->getVelocity(), fw::Vec2(100, -20)) << "a disabled body is left alone";
    EXPECT_EQ(vykcom_GetEnabledBodyVelocity(nullptr), fw::Vec2());
}

} // namespace
