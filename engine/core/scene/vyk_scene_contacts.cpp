// vyk_Scene: the physics contact listener. Contacts between the bodies of active places become
// the places' collision events (begin, repeat, end), one-way platforms refuse contacts from
// the wrong side, and a bullet's contacts go to the bullet.
#include <cmath>
#include <functional>

#include "engine/core/app/application.h"
#include "engine/core/nodes/node_types.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/places/place_handle.h"
#include "framework/base/log.h"
#include "framework/base/ref_ptr.h"
#include "framework/physics/physics_body.h"
#include "framework/physics/physics_contact.h"
#include "framework/physics/physics_shape.h"
#include "framework/runtime/director.h"
#include "framework/runtime/event_dispatcher.h"
#include "framework/runtime/scheduler.h"

namespace {

vykcom_SceneContactServices& contactServices()
{
    static vykcom_SceneContactServices services;
    return services;
}

// Places whose own place or character place a node carries.
constexpr uint32_t PlaceLookupMask = vyk_NodeType::ActivePlace | vyk_NodeType::Character;

// Key of the repeat schedule of a contact with the other place.
std::string repeatKey(int otherId)
{
    return fw::StringUtils::format("contact_%d", otherId);
}

// Key of the schedule that reports a character's contact with the other place while it holds.
std::string holdKey(int otherId)
{
    return fw::StringUtils::format("contact_held_%d", otherId);
}

// Ends both schedules of a place's contacts with the other place.
void unscheduleContactReports(fw::Scheduler* scheduler, vyk_ActivePlace* place, int otherId)
{
    if (scheduler == nullptr || otherId < 0) return;
    scheduler->unschedule(repeatKey(otherId), place);
    scheduler->unschedule(holdKey(otherId), place);
}

// True when the contact normal points against the place's one-way direction on an axis where
// the direction is set: |n + d| differs from |n| + |d| only when n and d have opposite signs.
bool refusedByOneWay(vyk_ActivePlace* place, const fw::Vec2& normal)
{
    const auto& directionOf = contactServices().oneWayDirection;
    if (!directionOf || place->physics.dynamic != 0) return false;
    const fw::Vec2 direction = directionOf(place);
    if (direction.x == 0.0f && direction.y == 0.0f) return false;
    auto opposite = [](float n, float d) {
        return n != 0.0f && d != 0.0f && std::fabs(n + d) != std::fabs(n) + std::fabs(d);
    };
    return opposite(normal.x, direction.x) || opposite(normal.y, direction.y);
}

struct ContactSides
{
    fw::PhysicsBody* bodyA = nullptr;
    fw::PhysicsBody* bodyB = nullptr;
    fw::Node* nodeA = nullptr;
    fw::Node* nodeB = nullptr;
    uint32_t typeA = 0;
    uint32_t typeB = 0;
    vyk_ActivePlace* placeA = nullptr;
    vyk_ActivePlace* placeB = nullptr;
    bool collide = false;
};

// Steps 1 to 2 of both callbacks: both shapes on bodies in a world. False: refuse.
bool readBodies(fw::PhysicsContact& contact, ContactSides& sides)
{
    fw::PhysicsShape* shapeA = contact.getShapeA();
    fw::PhysicsShape* shapeB = contact.getShapeB();
    if (!shapeA || !shapeB) return false;
    sides.bodyA = shapeA->getBody();
    sides.bodyB = shapeB->getBody();
    if (!sides.bodyA || !sides.bodyB || !sides.bodyA->getWorld() || !sides.bodyB->getWorld()) return false;
    if (contact.getContactData() == nullptr) return false;
    sides.collide = (sides.bodyA->getCollisionBitmask() & sides.bodyB->getCollisionBitmask()) != 0;
    return true;
}

// Both bodies and nodes of a contact kept alive while its procs run, and both places named by
// handles, since either place's procs may release either place.
struct SidesHold
{
    explicit SidesHold(const ContactSides& sides)
        : bodyA(sides.bodyA), bodyB(sides.bodyB), nodeA(sides.nodeA), nodeB(sides.nodeB), placeA(sides.placeA),
          placeB(sides.placeB)
    {
    }
    fw::RefPtr<fw::PhysicsBody> bodyA, bodyB;
    fw::RefPtr<fw::Node> nodeA, nodeB;
    vyk_PlaceHandle placeA, placeB;
};

// Binds the other place as the place's target while both are still attached: a released
// record would otherwise hand the binding to the next place its slot serves.
void bindTarget(const vyk_PlaceHandle& self, const vyk_PlaceHandle& other)
{
    if (vyk_ActivePlace* place = self.Get()) place->SetTarget(other.Get());
}

// Steps 3 to 5: the nodes, their types and places.
void readNodes(ContactSides& sides)
{
    sides.nodeA = sides.bodyA->getNode();
    sides.nodeB = sides.bodyB->getNode();
    if (!sides.nodeA || !sides.nodeB) return;
    sides.typeA = vykutils_GetNodeType(sides.nodeA);
    sides.typeB = vykutils_GetNodeType(sides.nodeB);
    sides.placeA = vykcom_GetActivePlace(vykcom_GetActivePlaceIndex(sides.nodeA, PlaceLookupMask));
    sides.placeB = vykcom_GetActivePlace(vykcom_GetActivePlaceIndex(sides.nodeB, PlaceLookupMask));
}

// One side of a contact as a repeat holds it: the body and its node are kept alive, the place
// is named by a handle.
struct ContactSide
{
    fw::RefPtr<fw::PhysicsBody> body;
    fw::RefPtr<fw::Node> node;
    vyk_PlaceHandle place;

    // Whether the side is still as it was: its place attached, and the body on its node in a
    // world. A place's procs may have released the place, removed the body or its node.
    bool Holds() const
    {
        return (place.GetIndex() < 0 || place.Get() != nullptr) && body->getNode() == node.get() &&
               body->getWorld() != nullptr && node->getParent() != nullptr;
    }
};

// Calls report every interval seconds (first after one interval) on the self side's place,
// under key, while both sides hold; a schedule that outlived its contact's bodies or places
// ends itself.
void scheduleWhileHeld(fw::Scheduler* scheduler, const ContactSide& self, const ContactSide& other,
                       float interval, const std::string& key, std::function<void()> report)
{
    scheduler->schedule(
        [self, other, key, report](float) {
            if (!self.Holds() || !other.Holds()) {
                if (fw::Scheduler* owner = fw::Director::getInstance()->getScheduler())
                    owner->unschedule(key, vykcom_GetActivePlaceRecord(self.place.GetIndex()));
                return;
            }
            report();
        },
        self.place.Get(), interval, fw::CC_REPEAT_FOREVER, interval, false, key);
}

} // namespace

bool vykcom_SceneAppRunning()
{
    const auto& state = contactServices().applicationState;
    return (state ? state() : vykcom_AppState) == vykAppState_Running;
}

vykcom_SceneContactServices vykcom_SetSceneContactServices(vykcom_SceneContactServices services)
{
    vykcom_SceneContactServices previous = std::move(contactServices());
    contactServices() = std::move(services);
    return previous;
}

const vykcom_SceneContactServices& vykcom_GetSceneContactServices()
{
    return contactServices();
}

void vyk_Scene::UnscheduleContactRepeats()
{
    fw::Scheduler* scheduler = fw::Director::getInstance()->getScheduler();
    for (const ContactKey& key : _countedContacts)
        unscheduleContactReports(scheduler, key.place, key.otherId);
    _countedContacts.clear();
}

void vyk_Scene::ForgetCountedContact(fw::PhysicsContact& contact)
{
    fw::Scheduler* scheduler = fw::Director::getInstance()->getScheduler();
    for (auto key = _countedContacts.begin(); key != _countedContacts.end();) {
        if (key->shapeA != contact.getShapeA() || key->shapeB != contact.getShapeB()) {
            ++key;
            continue;
        }
        const ContactKey forgotten = *key;
        if (forgotten.place->contactCount > 0) forgotten.place->contactCount -= 1;
        key = _countedContacts.erase(key);
        // Another contact of the same pieces of shape stays counted.
        while (key != _countedContacts.end() && !(forgotten < *key) && !(*key < forgotten))
            ++key;
        if (!StillTouches(forgotten.place, forgotten.otherId))
            unscheduleContactReports(scheduler, forgotten.place, forgotten.otherId);
    }
}

bool vyk_Scene::StillTouches(const vyk_ActivePlace* place, int otherId) const
{
    for (const ContactKey& key : _countedContacts)
        if (key.place == place && key.otherId == otherId) return true;
    return false;
}

void vyk_Scene::RegisterContactListener()
{
    // One listener per scene: it stays registered while the scene is off stage (scene-graph
    // listeners pause with their node) and goes with the scene.
    if (_contactListener || _eventDispatcher == nullptr) return;
    fw::EventListenerPhysicsContact* listener = fw::EventListenerPhysicsContact::create();
    if (listener == nullptr) return;
    listener->onContactBegin = [this](fw::PhysicsContact& contact) { return OnContactBegin(contact); };
    // Outside the running state a contact that began earlier keeps holding, as it was.
    listener->onContactPreSolve = [](fw::PhysicsContact&, fw::PhysicsContactPreSolve& solve) {
        if (vykcom_SceneAppRunning()) solve.setRestitution(0.0f);
        return true;
    };
    listener->onContactPostSolve = [](fw::PhysicsContact&, const fw::PhysicsContactPostSolve&) {};
    listener->onContactSeparate = [this](fw::PhysicsContact& contact) { OnContactSeparate(contact); };
    listener->retain();
    _contactListener = listener;
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
}

bool vyk_Scene::OnContactBegin(fw::PhysicsContact& contact)
{
    if (!vykcom_SceneAppRunning()) return false;
    ContactSides sides;
    if (!readBodies(contact, sides)) return false;
    readNodes(sides);
    if (!sides.nodeA || !sides.nodeB) return true;
    if (sides.typeA == vyk_NodeType::Engine || sides.typeB == vyk_NodeType::Engine) return true;

    // The contact reports its normal from shape A to shape B; each place tests it pointing away
    // from itself, so a one-way place holds its side whichever shape the contact names first.
    const fw::Vec2 normal = contact.getContactData()->normal;
    const SidesHold hold(sides);
    if (sides.placeA) {
        if (refusedByOneWay(sides.placeA, normal)) return false;
        DispatchContact(this, contact, sides.bodyA, sides.bodyB, sides.collide, sides.placeA, sides.placeB,
                        sides.nodeA, sides.nodeB, true);
        bindTarget(hold.placeA, hold.placeB);
    }
    sides.placeA = hold.placeA.Get();
    sides.placeB = hold.placeB.Get();
    if (sides.placeB) {
        if (refusedByOneWay(sides.placeB, -normal)) return false;
        DispatchContact(this, contact, sides.bodyB, sides.bodyA, sides.collide, sides.placeB, sides.placeA,
                        sides.nodeB, sides.nodeA, true);
        bindTarget(hold.placeB, hold.placeA);
    }

    // A bullet that passes by what it touched (its shooter, its own team) must not be stopped by
    // it: without gravity and bounce it would float where it stopped, an obstacle in the air.
    const auto& bulletContact = contactServices().bulletContact;
    bool solved = true;
    if (bulletContact) {
        fw::Node* nodeA = sides.nodeA;
        fw::Node* nodeB = sides.nodeB;
        if (sides.typeA == vyk_NodeType::Bullet && !bulletContact(nodeA, nodeB, sides.collide, 0.0f))
            solved = false;
        if (nodeA && nodeB && sides.typeB == vyk_NodeType::Bullet &&
            !bulletContact(nodeB, nodeA, sides.collide, 0.0f))
            solved = false;
    }
    return solved;
}

void vyk_Scene::OnContactSeparate(fw::PhysicsContact& contact)
{
    if (!vykcom_SceneAppRunning()) {
        // No procs run outside the running state, but a contact that ends then must not stay
        // counted, nor its repeat keep calling with bodies that may be gone.
        ForgetCountedContact(contact);
        return;
    }
    ContactSides sides;
    if (!readBodies(contact, sides)) return;
    readNodes(sides);
    if (!sides.nodeA || !sides.nodeB) return;
    if (sides.typeA == vyk_NodeType::Engine || sides.typeB == vyk_NodeType::Engine) return;
    const SidesHold hold(sides);
    if (sides.placeA) {
        DispatchContact(this, contact, sides.bodyA, sides.bodyB, sides.collide, sides.placeA, sides.placeB,
                        sides.nodeA, sides.nodeB, false);
        sides.placeA->ClearTarget(sides.placeB);
    }
    sides.placeA = hold.placeA.Get();
    sides.placeB = hold.placeB.Get();
    if (sides.placeB) {
        DispatchContact(this, contact, sides.bodyB, sides.bodyA, sides.collide, sides.placeB, sides.placeA,
                        sides.nodeB, sides.nodeA, false);
        sides.placeB->ClearTarget(sides.placeA);
    }
}

void vyk_Scene::DispatchContact(vyk_Scene* scene, fw::PhysicsContact& contact, fw::PhysicsBody* selfBody,
                                fw::PhysicsBody* otherBody, bool, vyk_ActivePlace* selfPlace,
                                vyk_ActivePlace* otherPlace, fw::Node* selfNode, fw::Node* otherNode, bool begin)
{
    fw::Scheduler* scheduler = fw::Director::getInstance()->getScheduler();
    const fw::PhysicsContactData* data = contact.getContactData();
    if (!selfPlace || !selfNode || !scheduler || !data) return;
    const int otherId = otherPlace ? otherPlace->index : -1;

    fw::Vec2 direction;
    // From the centre of the self side's own shape towards the contact points: the self body
    // may be either side of the contact, and its shape may sit off the body's origin.
    fw::PhysicsShape* selfShape = contact.getShapeA() && contact.getShapeA()->getBody() == selfBody
                                      ? contact.getShapeA()
                                      : contact.getShapeB();
    if (selfPlace->character && selfShape) {
        const fw::Vec2 centre = selfBody->getPosition() + selfShape->getCenter();
        for (int i = 0; i < data->count && i < fw::PhysicsContactData::POINT_MAX; ++i)
            direction += data->points[i] - centre;
        direction.normalize();
    }

    const vykcom_SceneContactServices& services = contactServices();
    if (services.collisionFilterAccepts && !services.collisionFilterAccepts(selfPlace, otherNode)) return;

    // Which contacts a place has counted, so that only those are counted off again: the
    // framework reports the end of every contact, also of one whose begin was refused.
    const ContactKey key{contact.getShapeA(), contact.getShapeB(), selfPlace, otherId};

    if (!begin) {
        if (otherPlace) {
            const auto counted = scene->_countedContacts.find(key);
            if (counted != scene->_countedContacts.end()) {
                scene->_countedContacts.erase(counted);
                if (selfPlace->contactCount > 0) selfPlace->contactCount -= 1;
            }
            // The reports go on while another contact with the same place holds.
            if (!scene->StillTouches(selfPlace, otherId))
                unscheduleContactReports(scheduler, selfPlace, otherId);
        }
        if (selfBody->isEnabled()) {
            if (services.onCollision)
                services.onCollision(selfPlace, scene, direction, selfBody, otherBody, selfNode, otherNode, otherId,
                                     false, false);
            if (services.onCollisionOnce)
                services.onCollisionOnce(selfPlace, scene, direction, selfBody, otherBody, selfNode, otherNode,
                                         otherId, false);
        }
        return;
    }

    // The begin procs may release either place or take a body or node away: both sides are
    // held while they run and looked at again before a repeat is scheduled.
    const ContactSide self{selfBody, selfNode, vyk_PlaceHandle(selfPlace)};
    const ContactSide other{otherBody, otherNode, vyk_PlaceHandle(otherPlace)};
    if (selfBody->isEnabled()) {
        if (services.onCollisionOnce)
            services.onCollisionOnce(selfPlace, scene, direction, selfBody, otherBody, selfNode, otherNode, otherId,
                                     true);
        if (services.onCollision && self.Holds())
            services.onCollision(selfPlace, scene, direction, selfBody, otherBody, selfNode, otherNode, otherId,
                                 true, false);
    }
    if (!self.Holds() || !other.Holds() || !selfBody->isDynamic() || otherPlace == nullptr) return;
    scene->_countedContacts.insert(key);
    selfPlace->contactCount += 1;
    if (selfPlace->character) {
        // A character learns that its contact holds, until it ends, at a pace of its own.
        scheduleWhileHeld(scheduler, self, other, vyk_Scene::ContactHoldInterval, holdKey(otherId),
                          [scene, direction, self, other] {
                              const auto& onContactHeld = contactServices().onContactHeld;
                              if (onContactHeld && self.body->isEnabled())
                                  onContactHeld(self.place.Get(), scene, direction, self.body, other.body,
                                                self.node, other.node);
                          });
    }
    const float interval = selfPlace->collisionInterval;
    if (interval < 0.0f) return;
    scheduleWhileHeld(scheduler, self, other, interval, repeatKey(otherId),
                      [scene, direction, self, other, otherId] {
                          const auto& onCollision = contactServices().onCollision;
                          if (onCollision)
                              onCollision(self.place.Get(), scene, direction, self.body, other.body,
                                          self.node, other.node, otherId, true, true);
                      });
}
