// PhysicsShape and its kinds (circle, box, polygon, edge segment, edge box, edge chain):
// the collision geometry of a PhysicsBody, built on Chipmunk shapes. A shape keeps its
// geometry in body coordinates at scale 1 and rebuilds its Chipmunk shapes when the owning
// node's scale changes. Bitmasks and the group decide which shapes collide and which
// contacts reach the contact listeners (see PhysicsWorld).
#pragma once

#include "framework/base/geometry.h"
#include "framework/base/ref.h"

#include <cfloat>
#include <cstdint>
#include <vector>

struct cpShape;
struct cpBody;

namespace fw {

class PhysicsBody;

// A value standing for "no limit" (velocity limits, infinite mass or moment).
constexpr float PHYSICS_INFINITY = FLT_MAX;

struct PhysicsMaterial
{
    float density = 0.0f;
    float restitution = 0.0f;
    float friction = 0.0f;

    constexpr PhysicsMaterial() = default;
    constexpr PhysicsMaterial(float aDensity, float aRestitution, float aFriction)
        : density(aDensity), restitution(aRestitution), friction(aFriction)
    {
    }
};

// Material used when a shape is created on its own.
constexpr PhysicsMaterial PHYSICSSHAPE_MATERIAL_DEFAULT(0.0f, 0.5f, 0.5f);
// Material used by the PhysicsBody::create* helpers.
constexpr PhysicsMaterial PHYSICSBODY_MATERIAL_DEFAULT(0.1f, 0.5f, 0.5f);

class PhysicsShape : public Ref
{
public:
    enum class Type { UNKNOWN, CIRCLE, BOX, POLYGON, EDGESEGMENT, EDGEBOX, EDGECHAIN };

    ~PhysicsShape() override;

    Type getType() const { return _type; }
    // The body this shape belongs to, or null before it is added to one.
    PhysicsBody* getBody() const { return _body; }

    // Centre of the shape in body coordinates (scale 1).
    virtual Vec2 getCenter() const { return getOffset(); }
    // Offset the shape was created with, in body coordinates.
    virtual Vec2 getOffset() const { return _offset; }
    // Area at scale 1; edge shapes count their border thickness.
    float getArea() const { return _area; }
    // density * area.
    float getMass() const { return _material.density * _area; }
    // Moment of inertia of the shape's mass about the body's origin.
    float getMoment() const;

    const PhysicsMaterial& getMaterial() const { return _material; }
    void setMaterial(const PhysicsMaterial& material);
    float getDensity() const { return _material.density; }
    void setDensity(float density);
    float getRestitution() const { return _material.restitution; }
    void setRestitution(float restitution);
    float getFriction() const { return _material.friction; }
    void setFriction(float friction);

    // Default category 0xFFFFFFFF, contact test 0, collision 0xFFFFFFFF, group 0.
    void setCategoryBitmask(uint32_t bitmask);
    uint32_t getCategoryBitmask() const { return _categoryBitmask; }
    void setContactTestBitmask(uint32_t bitmask);
    uint32_t getContactTestBitmask() const { return _contactTestBitmask; }
    void setCollisionBitmask(uint32_t bitmask);
    uint32_t getCollisionBitmask() const { return _collisionBitmask; }
    // Two shapes of one non-zero group always collide when it is positive and never when negative.
    void setGroup(int group);
    int getGroup() const { return _group; }

    // Chipmunk shapes making up this shape (one, or several for edge boxes and chains).
    const std::vector<cpShape*>& getChipmunkShapes() const { return _cpShapes; }

    // Rules deciding a pair of shapes; shared by the world's filter and the tests of it.
    static bool shouldCollide(const PhysicsShape& a, const PhysicsShape& b);
    static bool shouldNotify(const PhysicsShape& a, const PhysicsShape& b);

protected:
    struct Circle
    {
        Vec2 center;
        float radius;
    };
    struct Segment
    {
        Vec2 a;
        Vec2 b;
    };

    PhysicsShape(Type type, const PhysicsMaterial& material, const Vec2& offset);

    // Geometry setters used by the kinds' create functions (body coordinates, scale 1).
    void setCircleGeometry(const Vec2& center, float radius);
    void setPolygonGeometry(std::vector<Vec2> points, float radius);
    void setSegmentsGeometry(std::vector<Segment> segments, float radius);

    std::vector<Vec2> _points;      // polygon corners, counter-clockwise
    std::vector<Segment> _segments; // edges
    Circle _circle{};
    float _radius = 0.0f; // rounding radius (edge border) of polygons and edges

private:
    friend class PhysicsBody;
    friend class PhysicsWorld;

    // Creates the Chipmunk shapes on body; called when the shape joins a body.
    void attachTo(PhysicsBody* body, cpBody* cpBodyHandle);
    // Removes the Chipmunk shapes; called when the shape leaves its body.
    void detach();
    // Rebuilds the geometry for the owning node's scale (negative scale mirrors).
    void applyScale(float scaleX, float scaleY);
    void updateMaterial();
    void computeArea();

    Type _type;
    PhysicsBody* _body = nullptr;
    PhysicsMaterial _material;
    Vec2 _offset;
    float _area = 0.0f;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    bool _inSpace = false;
    uint32_t _categoryBitmask = 0xFFFFFFFFu;
    uint32_t _contactTestBitmask = 0u;
    uint32_t _collisionBitmask = 0xFFFFFFFFu;
    int _group = 0;
    std::vector<cpShape*> _cpShapes;
};

class PhysicsShapeCircle : public PhysicsShape
{
public:
    static PhysicsShapeCircle* create(float radius,
                                      const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                      const Vec2& offset = Vec2::ZERO);
    float getRadius() const { return _circle.radius; }

private:
    PhysicsShapeCircle(const PhysicsMaterial& material, const Vec2& offset)
        : PhysicsShape(Type::CIRCLE, material, offset)
    {
    }
};

class PhysicsShapePolygon : public PhysicsShape
{
public:
    // The points become their convex hull; fewer than 3 distinct points give null.
    static PhysicsShapePolygon* create(const Vec2* points, int count,
                                       const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                       const Vec2& offset = Vec2::ZERO, float radius = 0.0f);
    int getPointsCount() const { return static_cast<int>(_points.size()); }
    Vec2 getPoint(int i) const { return _points.at(static_cast<std::size_t>(i)); }
    Vec2 getCenter() const override;

protected:
    PhysicsShapePolygon(Type type, const PhysicsMaterial& material, const Vec2& offset)
        : PhysicsShape(type, material, offset)
    {
    }
    bool initPolygon(const Vec2* points, int count, const Vec2& offset, float radius);
};

class PhysicsShapeBox : public PhysicsShapePolygon
{
public:
    static PhysicsShapeBox* create(const Size& size,
                                   const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                   const Vec2& offset = Vec2::ZERO, float radius = 0.0f);
    Size getSize() const { return _size; }

private:
    PhysicsShapeBox(const PhysicsMaterial& material, const Vec2& offset)
        : PhysicsShapePolygon(Type::BOX, material, offset)
    {
    }
    Size _size;
};

class PhysicsShapeEdgeSegment : public PhysicsShape
{
public:
    static PhysicsShapeEdgeSegment* create(const Vec2& a, const Vec2& b,
                                           const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                           float border = 1.0f);
    Vec2 getPointA() const { return _segments.front().a; }
    Vec2 getPointB() const { return _segments.front().b; }
    Vec2 getCenter() const override;

private:
    explicit PhysicsShapeEdgeSegment(const PhysicsMaterial& material)
        : PhysicsShape(Type::EDGESEGMENT, material, Vec2::ZERO)
    {
    }
};

class PhysicsShapeEdgeBox : public PhysicsShape
{
public:
    static PhysicsShapeEdgeBox* create(const Size& size,
                                       const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                       float border = 1.0f, const Vec2& offset = Vec2::ZERO);

private:
    PhysicsShapeEdgeBox(const PhysicsMaterial& material, const Vec2& offset)
        : PhysicsShape(Type::EDGEBOX, material, offset)
    {
    }
};

class PhysicsShapeEdgeChain : public PhysicsShape
{
public:
    // An open chain through the points; fewer than 2 points give null.
    static PhysicsShapeEdgeChain* create(const Vec2* points, int count,
                                         const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                         float border = 1.0f);
    Vec2 getCenter() const override;

private:
    explicit PhysicsShapeEdgeChain(const PhysicsMaterial& material)
        : PhysicsShape(Type::EDGECHAIN, material, Vec2::ZERO)
    {
    }
};

} // namespace fw
