// PhysicsBody: a rigid body on a Chipmunk body, attached to a node as a component (named
// "PhysicsBody"). While its node runs in a scene with a physics world the body is in that
// world: before each step the body takes the node's place, rotation and scale (through the
// parents' transforms), after each step a dynamic body hands its place and rotation back.
// Rotation: the node's clockwise degrees are the body's counter-clockwise radians, plus the
// rotation offset.
#pragma once

#include "framework/base/geometry.h"
#include "framework/base/vector.h"
#include "framework/physics/physics_shape.h"
#include "framework/scene/component.h"

#include <cstdint>
#include <vector>

struct cpBody;

namespace fw {

namespace physics_detail {
struct Affine;
}

class Node;
class PhysicsWorld;
class PhysicsJoint;

class PhysicsBody : public Component
{
public:
    static const char* const COMPONENT_NAME;

    static PhysicsBody* create();
    static PhysicsBody* createCircle(float radius,
                                     const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                     const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createBox(const Size& size,
                                  const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                  const Vec2& offset = Vec2::ZERO);
    // Null when the points do not make a polygon (fewer than 3 distinct points).
    static PhysicsBody* createPolygon(const Vec2* points, int count,
                                      const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                      const Vec2& offset = Vec2::ZERO);
    // The edge creators make static bodies.
    static PhysicsBody* createEdgeSegment(const Vec2& a, const Vec2& b,
                                          const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                          float border = 1.0f);
    static PhysicsBody* createEdgeBox(const Size& size,
                                      const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                      float border = 1.0f, const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createEdgeChain(const Vec2* points, int count,
                                        const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                        float border = 1.0f);

    ~PhysicsBody() override;

    // Shapes. addMassAndMoment adds the shape's mass and moment to the body's.
    PhysicsShape* addShape(PhysicsShape* shape, bool addMassAndMoment = true);
    void removeShape(PhysicsShape* shape, bool reduceMassAndMoment = true);
    void removeAllShapes(bool reduceMassAndMoment = true);
    const Vector<PhysicsShape*>& getShapes() const { return _shapes; }
    PhysicsShape* getFirstShape() const { return _shapes.empty() ? nullptr : _shapes.front(); }

    // Owner and world.
    Node* getNode() const { return _node; }
    PhysicsWorld* getWorld() const { return _world; }
    const std::vector<PhysicsJoint*>& getJoints() const { return _joints; }
    // Takes the body out of its world (deferred while the world is stepping); it stays on its node.
    void removeFromWorld();

    // Motion.
    void setDynamic(bool dynamic);
    bool isDynamic() const { return _dynamic; }
    // A disabled body is out of the space (deferred while the world is stepping).
    void setEnabled(bool enabled) override;
    void setRotationEnable(bool enable);
    bool isRotationEnabled() const { return _rotationEnabled; }
    void setGravityEnable(bool enable);
    bool isGravityEnabled() const { return _gravityEnabled; }

    void setVelocity(const Vec2& velocity);
    Vec2 getVelocity() const;
    // Radians per second, counter-clockwise.
    void setAngularVelocity(float velocity);
    float getAngularVelocity() const;
    void setVelocityLimit(float limit);
    float getVelocityLimit() const { return _velocityLimit; }
    void setAngularVelocityLimit(float limit);
    float getAngularVelocityLimit() const { return _angularVelocityLimit; }
    // Damping works while either value is not 0: each step divides the speed by 1 + dt * damping.
    void setLinearDamping(float damping);
    float getLinearDamping() const { return _linearDamping; }
    void setAngularDamping(float damping);
    float getAngularDamping() const { return _angularDamping; }

    // Mass and moment: the sums over the shapes added with their mass; a body without any
    // keeps mass 1 and moment 200. Infinite moment while rotation is off.
    void setMass(float mass);
    float getMass() const { return _mass; }
    void addMass(float mass);
    void setMoment(float moment);
    float getMoment() const { return _moment; }
    void addMoment(float moment);

    // Place in world (scene) coordinates and rotation in clockwise degrees.
    Vec2 getPosition() const;
    void setPosition(const Vec2& position);
    float getRotation() const;
    void setRotation(float degrees);
    void setRotationOffset(float degrees) { _rotationOffset = degrees; }
    float getRotationOffset() const { return _rotationOffset; }

    // Bitmasks are written to every shape and read from the first one.
    void setCategoryBitmask(uint32_t bitmask);
    uint32_t getCategoryBitmask() const;
    void setContactTestBitmask(uint32_t bitmask);
    uint32_t getContactTestBitmask() const;
    void setCollisionBitmask(uint32_t bitmask);
    uint32_t getCollisionBitmask() const;
    void setGroup(int group);
    int getGroup() const;

    cpBody* getChipmunkBody() const { return _cpBody; }

    // Component hooks: the body follows its node in and out of the scene's world.
    void onEnter() override;
    void onExit() override;
    void onAdd() override;
    void onRemove() override;

private:
    friend class PhysicsWorld;
    friend class PhysicsJoint;
    friend class PhysicsShape;
    friend struct PhysicsBodyCallbacks;

    PhysicsBody();
    bool initBody();

    // Node <-> body transfer; world coordinates are those of the node's scene.
    // Before a step the body takes the node's transform when it changed since the last transfer.
    void syncFromNode();
    // The same, with the transform of the node's parent into the scene already known.
    void syncFromNode(const physics_detail::Affine& parentToRoot);
    // After a step the node takes a dynamic body's place and rotation, the transform of the
    // node's parent into the scene already known.
    void syncToNode(const physics_detail::Affine& parentToRoot);
    // Puts the node where the body is (used after setPosition / setRotation on the body).
    void moveNodeToBody();
    void moveNodeToBody(const physics_detail::Affine& parentToRoot);
    void takeNodeSnapshot(const float parent[6]);
    bool nodeMatchesSnapshot(const float parent[6]) const;

    void applyType();
    void updateMass();
    void updateMoment();
    void updateVelocityFunction();
    // Before a step: a dynamic body's velocity, as setters left it, is held to its limits.
    // Chipmunk moves bodies by their velocities before it runs their velocity functions, so
    // without this a velocity set above the limit would carry the body that fast for a step.
    void holdVelocityToLimits();
    void shapeMassChanged();
    void applyScale(float scaleX, float scaleY);

    void addJointRecord(PhysicsJoint* joint);
    void removeJointRecord(PhysicsJoint* joint);
    // Joins the world of the scene its node runs in, if there is one.
    void joinSceneWorld();

    cpBody* _cpBody = nullptr;
    Node* _node = nullptr;
    PhysicsWorld* _world = nullptr;
    Vector<PhysicsShape*> _shapes;
    std::vector<PhysicsJoint*> _joints;

    bool _dynamic = true;
    bool _rotationEnabled = true;
    bool _gravityEnabled = true;
    bool _massDefault = true;
    bool _momentDefault = true;
    float _mass = 1.0f;
    float _moment = 200.0f;
    float _linearDamping = 0.0f;
    float _angularDamping = 0.0f;
    float _velocityLimit = PHYSICS_INFINITY;
    float _angularVelocityLimit = PHYSICS_INFINITY;
    float _rotationOffset = 0.0f;

    // State kept by the world: whether the Chipmunk body and shapes are in its space, whether
    // the body leaves the world at the next unlock, and whether its node was taken away while
    // it was still in a locked space.
    bool _inSpace = false;
    bool _leavingWorld = false;
    bool _nodeLeaving = false;
    bool _needsReindex = false;
    bool _queued = false;

    // What the node looked like at the last transfer: its own transform values and its
    // parent's transform to the scene (a, b, c, d, tx, ty). A difference means it was moved.
    struct NodeSnapshot
    {
        Vec2 position;
        Vec2 anchorInPoints;
        float rotation = 0.0f;
        float scaleX = 1.0f;
        float scaleY = 1.0f;
        float skewX = 0.0f;
        float skewY = 0.0f;
        float parent[6] = {1, 0, 0, 1, 0, 0};
        bool ignoreAnchor = false;
        bool valid = false;
    };
    NodeSnapshot _nodeSnapshot;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
};

} // namespace fw
