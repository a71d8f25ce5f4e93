// PhysicsShape kinds: geometry at scale 1, the Chipmunk shapes made from it, materials,
// bitmasks and the pair rules.
#include "framework/physics/physics_shape.h"

#include "framework/base/log.h"
#include "framework/physics/chipmunk_convert.h"
#include "framework/physics/physics_body.h"
#include "framework/physics/physics_world.h"

#include <chipmunk/chipmunk.h>
#include <chipmunk/chipmunk_unsafe.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace fw {

using physics_detail::toCp;
using physics_detail::toVec2;

namespace {

// Scales a point for the node's scale; a mirror keeps the same point set.
Vec2 scaled(const Vec2& p, float sx, float sy)
{
    // A negative factor mirrors the point, which also flips the winding of a polygon when just one
    // axis is negative; callers must reverse the corners then.
    return Vec2(p.x * sx, p.y * sy);
}

float averageScale(float sx, float sy)
{
    // A Chipmunk circle cannot become an ellipse, so uneven scales are averaged. Absolute values
    // keep the radius positive under a mirror: scales 2 and -4 give 3.
    return (std::fabs(sx) + std::fabs(sy)) * 0.5f;
}

} // namespace

PhysicsShape::PhysicsShape(Type type, const PhysicsMaterial& material, const Vec2& offset)
    : _type(type), _material(material), _offset(offset)
{
}

PhysicsShape::~PhysicsShape()
{
    // Frees the Chipmunk shapes along with this object.
    detach();
}

void PhysicsShape::setCircleGeometry(const Vec2& center, float radius)
{
    // Like the other two geometry setters, this stores the unscaled form and refreshes the area,
    // but does not touch Chipmunk shapes already made.
    _circle = Circle{center, radius};
    computeArea();
}

void PhysicsShape::setPolygonGeometry(std::vector<Vec2> points, float radius)
{
    _points = std::move(points);
    _radius = radius;
    computeArea();
}

void PhysicsShape::setSegmentsGeometry(std::vector<Segment> segments, float radius)
{
    _segments = std::move(segments);
    _radius = radius;
    computeArea();
}

// Works on the geometry at scale 1, so the node's scale does not enter the area.
void PhysicsShape::computeArea()
{
    switch (_type) {
    case Type::CIRCLE:
        _area = static_cast<float>(cpAreaForCircle(0.0, _circle.radius));
        break;
    case Type::BOX:
    case Type::POLYGON: {
        std::vector<cpVect> verts;
        for (const Vec2& p : _points)
            verts.push_back(toCp(p));
        // The result is signed by winding and needs counter-clockwise corners to be positive. The
        // radius adds a rim: a 10 by 20 box has area 200, and with radius 1 about 263.1.
        _area = static_cast<float>(cpAreaForPoly(static_cast<int>(verts.size()), verts.data(), _radius));
        break;
    }
    default: {
        // Segments count as capsules and are summed: length 10 with radius 1 gives about 23.1.
        // With radius 0 the area is 0.
        double area = 0.0;
        for (const Segment& s : _segments)
            area += cpAreaForSegment(toCp(s.a), toCp(s.b), _radius);
        _area = static_cast<float>(area);
        break;
    }
    }
}

float PhysicsShape::getMoment() const
{
    const float mass = getMass();
    // Without mass there is nothing to turn, and the formulas below are skipped.
    if (mass <= 0.0f) return 0.0f;
    switch (_type) {
    case Type::CIRCLE:
        // Taken about the body's origin, so distance from it counts: mass 2, radius 3 and center
        // (4, 0) give 2 * (4.5 + 16) = 41.
        return static_cast<float>(cpMomentForCircle(mass, 0.0, _circle.radius, toCp(_circle.center)));
    case Type::BOX:
    case Type::POLYGON: {
        std::vector<cpVect> verts;
        for (const Vec2& p : _points)
            verts.push_back(toCp(p));
        return static_cast<float>(
            cpMomentForPoly(mass, static_cast<int>(verts.size()), verts.data(), cpvzero, _radius));
    }
    default: {
        double moment = 0.0;
        for (const Segment& s : _segments) {
            // Shares the mass by area: segments of area 30 and 10 with mass 8 get 6 and 2. The
            // guard avoids dividing by zero when the segments have no thickness.
            const double part = _area > 0.0f ? cpAreaForSegment(toCp(s.a), toCp(s.b), _radius) / _area : 0.0;
            moment += cpMomentForSegment(mass * part, toCp(s.a), toCp(s.b), _radius);
        }
        return static_cast<float>(moment);
    }
    }
}

void PhysicsShape::setMaterial(const PhysicsMaterial& material)
{
    // Compared before the old material is overwritten; the body is told afterwards, so it finds
    // the new density in place.
    const bool massChanged = material.density != _material.density;
    _material = material;
    updateMaterial();
    if (massChanged && _body) _body->shapeMassChanged();
}

void PhysicsShape::setDensity(float density)
{
    PhysicsMaterial m = _material;
    m.density = density;
    // Goes through setMaterial so that the body hears of the mass change; restitution and friction
    // do not affect mass and skip that.
    setMaterial(m);
}

void PhysicsShape::setRestitution(float restitution)
{
    _material.restitution = restitution;
    updateMaterial();
}

void PhysicsShape::setFriction(float friction)
{
    _material.friction = friction;
    updateMaterial();
}

void PhysicsShape::updateMaterial()
{
    // On a detached shape the list is empty and only _material keeps the values; attachTo applies
    // them later.
    for (cpShape* shape : _cpShapes) {
        cpShapeSetElasticity(shape, _material.restitution);
        cpShapeSetFriction(shape, _material.friction);
    }
}

void PhysicsShape::setCategoryBitmask(uint32_t bitmask)
{
    // The masks and the group are only stored here, not passed to Chipmunk, and are read when the
    // pair rules below are asked.
    _categoryBitmask = bitmask;
}
void PhysicsShape::setContactTestBitmask(uint32_t bitmask)
{
    _contactTestBitmask = bitmask;
}
void PhysicsShape::setCollisionBitmask(uint32_t bitmask)
{
    _collisionBitmask = bitmask;
}
void PhysicsShape::setGroup(int group)
{
    _group = group;
}

bool PhysicsShape::shouldCollide(const PhysicsShape& a, const PhysicsShape& b)
{
    // A shared nonzero group decides alone: positive collides, negative does not, whatever the
    // masks say. Group 0 means no group.
    if (a._group != 0 && a._group == b._group) return a._group > 0;
    // Both sides must agree: category 1 with collision mask 2 against category 2 with mask 1
    // collides, but changing the second mask to 4 stops it.
    return (a._categoryBitmask & b._collisionBitmask) != 0 && (b._categoryBitmask & a._collisionBitmask) != 0;
}

bool PhysicsShape::shouldNotify(const PhysicsShape& a, const PhysicsShape& b)
{
    // Needs agreement from both sides as well, but ignores groups and collision masks, so a pair
    // can qualify for notices without colliding.
    return (a._categoryBitmask & b._contactTestBitmask) != 0 &&
           (b._categoryBitmask & a._contactTestBitmask) != 0;
}

void PhysicsShape::attachTo(PhysicsBody* body, cpBody* cpBodyHandle)
{
    // Must come before _body is set, since detach clears it; it also frees shapes made for an
    // earlier body.
    detach();
    _body = body;
    _scaleX = body->_scaleX;
    _scaleY = body->_scaleY;
    const float sx = _scaleX, sy = _scaleY;
    switch (_type) {
    case Type::CIRCLE:
        // The center follows each axis, while the radius uses the average scale.
        _cpShapes.push_back(cpCircleShapeNew(cpBodyHandle, _circle.radius * averageScale(sx, sy),
                                             toCp(scaled(_circle.center, sx, sy))));
        break;
    case Type::BOX:
    case Type::POLYGON: {
        std::vector<cpVect> verts;
        for (const Vec2& p : _points)
            verts.push_back(toCp(scaled(p, sx, sy)));
        // The raw constructor takes the corners as they are and needs them counter-clockwise.
        // Scale (-1, 1) flips the winding and is undone here; (-1, -1) is a half turn and keeps
        // it.
        if (sx * sy < 0.0f) std::reverse(verts.begin(), verts.end());
        _cpShapes.push_back(
            cpPolyShapeNewRaw(cpBodyHandle, static_cast<int>(verts.size()), verts.data(), _radius));
        break;
    }
    default:
        for (const Segment& s : _segments) {
            // One Chipmunk shape per segment, in the same order; applyScale relies on the matching
            // indexes.
            _cpShapes.push_back(cpSegmentShapeNew(cpBodyHandle, toCp(scaled(s.a, sx, sy)),
                                                  toCp(scaled(s.b, sx, sy)), _radius));
        }
        break;
    }
    for (cpShape* shape : _cpShapes)
        cpShapeSetUserData(shape, this);
    // New Chipmunk shapes start with zero elasticity and friction, so the stored material must be
    // applied again.
    updateMaterial();
}

void PhysicsShape::detach()
{
    // Freeing does not take a shape out of a space, so the shapes must have been removed from it
    // before this runs.
    for (cpShape* shape : _cpShapes)
        cpShapeFree(shape);
    _cpShapes.clear();
    _body = nullptr;
}

// Edits the existing Chipmunk shapes in place instead of making new ones, so pointers to them stay
// good. Sizes are worked out from the scale 1 geometry, so scaling to 2 and then 3 gives three
// times the original, not six.
void PhysicsShape::applyScale(float scaleX, float scaleY)
{
    if (scaleX == _scaleX && scaleY == _scaleY) return;
    _scaleX = scaleX;
    _scaleY = scaleY;
    switch (_type) {
    case Type::CIRCLE:
        if (!_cpShapes.empty()) {
            cpCircleShapeSetRadius(_cpShapes[0], _circle.radius * averageScale(scaleX, scaleY));
            cpCircleShapeSetOffset(_cpShapes[0], toCp(scaled(_circle.center, scaleX, scaleY)));
        }
        break;
    case Type::BOX:
    case Type::POLYGON:
        if (!_cpShapes.empty()) {
            std::vector<cpVect> verts;
            for (const Vec2& p : _points)
                verts.push_back(toCp(scaled(p, scaleX, scaleY)));
            // Same winding repair as in attachTo, because the raw setter does not rebuild the hull
            // either.
            if (scaleX * scaleY < 0.0f) std::reverse(verts.begin(), verts.end());
            cpPolyShapeSetVertsRaw(_cpShapes[0], static_cast<int>(verts.size()), verts.data());
        }
        break;
    default:
        for (std::size_t i = 0; i < _cpShapes.size() && i < _segments.size(); ++i) {
            cpSegmentShapeSetEndpoints(_cpShapes[i], toCp(scaled(_segments[i].a, scaleX, scaleY)),
                                       toCp(scaled(_segments[i].b, scaleX, scaleY)));
        }
        break;
    }
}

// ---- Kinds ------------------------------------------------------------------------------------

PhysicsShapeCircle* PhysicsShapeCircle::create(float radius, const PhysicsMaterial& material,
                                               const Vec2& offset)
{
    // Written as a negated comparison so that NaN is refused along with zero and negatives.
    if (!(radius > 0.0f)) {
        log("PhysicsShapeCircle: radius %f is not positive", static_cast<double>(radius));
        return nullptr;
    }
    auto* shape = new (std::nothrow) PhysicsShapeCircle(material, offset);
    if (!shape) return nullptr;
    // The offset becomes the circle's center in the body's coordinates.
    shape->setCircleGeometry(offset, radius);
    shape->autorelease();
    return shape;
}

bool PhysicsShapePolygon::initPolygon(const Vec2* points, int count, const Vec2& offset, float radius)
{
    if (!points || count < 3) return false;
    std::vector<cpVect> input;
    input.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        input.push_back(toCp(points[i] + offset));
    std::vector<cpVect> hull(input.size());
    // The hull comes back counter-clockwise whatever the input order, and drops inner points: a
    // square's corners plus its middle give 4.
    const int hullCount = cpConvexHull(count, input.data(), hull.data(), nullptr, 0.0);
    // Points on one line leave fewer than three corners, which encloses nothing.
    if (hullCount < 3) return false;
    std::vector<Vec2> corners;
    for (int i = 0; i < hullCount; ++i)
        corners.push_back(toVec2(hull[static_cast<std::size_t>(i)]));
    setPolygonGeometry(std::move(corners), radius);
    return getArea() > 0.0f;
}

PhysicsShapePolygon* PhysicsShapePolygon::create(const Vec2* points, int count,
                                                 const PhysicsMaterial& material, const Vec2& offset,
                                                 float radius)
{
    auto* shape = new (std::nothrow) PhysicsShapePolygon(Type::POLYGON, material, offset);
    if (!shape) return nullptr;
    if (!shape->initPolygon(points, count, offset, radius)) {
        log("PhysicsShapePolygon: the %d points do not make a polygon", count);
        // Deleted directly because the shape has not been given to autorelease yet.
        delete shape;
        return nullptr;
    }
    shape->autorelease();
    return shape;
}

Vec2 PhysicsShapePolygon::getCenter() const
{
    std::vector<cpVect> verts;
    for (const Vec2& p : _points)
        verts.push_back(toCp(p));
    // The area centroid at scale 1, not the mean of the corners, so extra corners along one side
    // do not pull it over.
    return toVec2(cpCentroidForPoly(static_cast<int>(verts.size()), verts.data()));
}

PhysicsShapeBox* PhysicsShapeBox::create(const Size& size, const PhysicsMaterial& material,
                                         const Vec2& offset, float radius)
{
    if (!(size.width > 0.0f) || !(size.height > 0.0f)) {
        log("PhysicsShapeBox: size %fx%f is not positive", static_cast<double>(size.width),
            static_cast<double>(size.height));
        return nullptr;
    }
    auto* shape = new (std::nothrow) PhysicsShapeBox(material, offset);
    if (!shape) return nullptr;
    const float w = size.width * 0.5f, h = size.height * 0.5f;
    // Centered on the origin, since initPolygon adds the offset; a 10 by 20 box runs from (-5,
    // -10) to (5, 10).
    const Vec2 corners[4] = {Vec2(-w, -h), Vec2(w, -h), Vec2(w, h), Vec2(-w, h)};
    shape->initPolygon(corners, 4, offset, radius);
    shape->_size = size;
    shape->autorelease();
    return shape;
}

PhysicsShapeEdgeSegment* PhysicsShapeEdgeSegment::create(const Vec2& a, const Vec2& b,
                                                         const PhysicsMaterial& material, float border)
{
    auto* shape = new (std::nothrow) PhysicsShapeEdgeSegment(material);
    if (!shape) return nullptr;
    shape->setSegmentsGeometry({Segment{a, b}}, border);
    shape->autorelease();
    return shape;
}

Vec2 PhysicsShapeEdgeSegment::getCenter() const
{
    // Relies on create having stored exactly one segment.
    return _segments.front().a.getMidpoint(_segments.front().b);
}

PhysicsShapeEdgeBox* PhysicsShapeEdgeBox::create(const Size& size, const PhysicsMaterial& material,
                                                 float border, const Vec2& offset)
{
    if (!(size.width > 0.0f) || !(size.height > 0.0f)) {
        log("PhysicsShapeEdgeBox: size %fx%f is not positive", static_cast<double>(size.width),
            static_cast<double>(size.height));
        return nullptr;
    }
    auto* shape = new (std::nothrow) PhysicsShapeEdgeBox(material, offset);
    if (!shape) return nullptr;
    const float w = size.width * 0.5f, h = size.height * 0.5f;
    // The offset is added here because setSegmentsGeometry takes its points as given.
    const Vec2 c[4] = {offset + Vec2(-w, -h), offset + Vec2(w, -h), offset + Vec2(w, h),
                       offset + Vec2(-w, h)};
    // Each side starts where the last one ended and the fourth returns to the first corner, giving
    // a closed outline with a hollow inside.
    shape->setSegmentsGeometry(
        {Segment{c[0], c[1]}, Segment{c[1], c[2]}, Segment{c[2], c[3]}, Segment{c[3], c[0]}}, border);
    shape->autorelease();
    return shape;
}

PhysicsShapeEdgeChain* PhysicsShapeEdgeChain::create(const Vec2* points, int count,
                                                     const PhysicsMaterial& material, float border)
{
    if (!points || count < 2) {
        log("PhysicsShapeEdgeChain: %d points are too few for a chain", count);
        return nullptr;
    }
    auto* shape = new (std::nothrow) PhysicsShapeEdgeChain(material);
    if (!shape) return nullptr;
    std::vector<Segment> segments;
    // Joins neighbours only, so 4 points give 3 segments and the chain stays open.
    for (int i = 0; i + 1 < count; ++i)
        segments.push_back(Segment{points[i], points[i + 1]});
    shape->setSegmentsGeometry(std::move(segments), border);
    shape->autorelease();
    return shape;
}

Vec2 PhysicsShapeEdgeChain::getCenter() const
{
    Vec2 sum;
    for (const Segment& s : _segments)
        sum += s.a;
    // The loop adds the start of each segment, so the final end point is still missing. Points (0,
    // 0), (6, 0) and (6, 6) sum to (12, 6), and dividing by 2 segments + 1 gives (4, 2).
    sum += _segments.back().b;
    return sum / static_cast<float>(_segments.size() + 1);
}

} // namespace fw
