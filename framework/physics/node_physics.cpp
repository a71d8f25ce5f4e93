// The physics half of Node: a node carries at most one PhysicsBody, held as its component.
#include "framework/physics/physics_body.h"
#include "framework/scene/node.h"

namespace fw {

void Node::setPhysicsBody(PhysicsBody* body)
{
    if (body == getPhysicsBody()) return;
    if (body) body->retain();
    PhysicsBody* old = getPhysicsBody();
    if (old) _cold->physicsBody = nullptr;
    // The body's own removal hook calls back here; by then it is no longer a component.
    if (old && getComponent(PhysicsBody::COMPONENT_NAME) == old) removeComponent(old);
    if (body) {
        if (Node* previousOwner = body->getOwner()) previousOwner->setPhysicsBody(nullptr);
        if (addComponent(body)) _cold->physicsBody = body;
        body->release();
    }
}

} // namespace fw
