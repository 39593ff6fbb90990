#pragma once
// The physics world's side, on Bullet: actors (one collision object each), the state
// kept per collider and per body, and the conversions. Only platform/physics/ sources
// include this header.
//
// An actor is what Bullet sees: a static collider, a trigger volume, a character
// capsule (each one collider), or a rigid body (a compound of its colliders). Colliders
// join and leave at once; where each one sits is settled by sync(), which every step,
// query and capsule move runs first.

#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace hh {

inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 toVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat toQuat(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform toBt(const Vec3& p, const Quat& q) { return btTransform(toBt(q), toBt(p)); }

// Broadphase groups decide which actors pair up for contacts: dynamic bodies meet
// everything, nothing else meets each other, trigger volumes meet nothing (their
// overlaps are queried). Casts filter on their own and see every group.
namespace bp {
inline constexpr int Dynamic = btBroadphaseProxy::DefaultFilter;
inline constexpr int Static = btBroadphaseProxy::StaticFilter;
inline constexpr int Kinematic = btBroadphaseProxy::KinematicFilter;
inline constexpr int Character = btBroadphaseProxy::CharacterFilter;
inline constexpr int Trigger = btBroadphaseProxy::SensorTrigger;
}  // namespace bp

// A collider's shape in world space, for the tests Bullet does not answer directly
// (does a cast start inside it).
struct WorldShape {
    enum Kind { None, Box, Sphere, Capsule, Mesh };
    Kind kind = None;
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 halfExtents{0, 0, 0};  // box
    float radius = 0;           // sphere, capsule
    float halfSegment = 0;      // capsule: half the distance between the cap centres, along local Y

    // Distance from p to the surface: positive outside, negative inside (0 for meshes).
    float distance(const Vec3& p) const;
    bool convex() const { return kind == Box || kind == Sphere || kind == Capsule; }
};

// What a collider's Bullet shape was built from; a change rebuilds it.
struct ShapeKey {
    WorldShape::Kind kind = WorldShape::None;
    Vec3 dims{0, 0, 0};  // box size; sphere (radius); capsule (radius, height)
    Vec3 scale{1, 1, 1};
    const MeshData* mesh = nullptr;
    bool hull = false;  // a mesh inside a body is its convex hull
    bool operator==(const ShapeKey& o) const {
        return kind == o.kind && dims == o.dims && scale == o.scale && mesh == o.mesh && hull == o.hull;
    }
};

enum class ActorKind { Static, Trigger, Body, Character };

// What one of Bullet's per-step updates of a body last made from a body at rest: from
// this pose and these velocities (at this step length) it gave `to` and the velocities.
// The same inputs again give the same outputs, so the update is skipped (see Dynamics).
struct RestMemo {
    bool valid = false;
    float step = 0;
    btTransform from = btTransform::getIdentity();
    btTransform to = btTransform::getIdentity();
    btVector3 linear{0, 0, 0}, angular{0, 0, 0};
};

// Bullet's world, whose step leaves out the work it would do again for bodies at rest:
// a kinematic body that has not moved since the last step has the velocities it was
// given then, and a body at rest without speed has the predicted pose it had then.
class Dynamics final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void saveKinematicState(btScalar dt) override;
    void predictUnconstraintMotion(btScalar dt) override;
};

struct Actor {
    std::uint64_t id = 0;
    ActorKind kind = ActorKind::Static;
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody for bodies
    std::vector<Collider*> colliders;           // a body's: the compound's children in order
    Rigidbody* body = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  // the shape of a body without colliders
    bool compoundDirty = true;
    Vec3 linearAtStart{0, 0, 0};  // velocities when the step began, for relative speeds
    Vec3 angularAtStart{0, 0, 0};
    // Fast bodies are swept as a sphere inside them between steps (see sweepFastBodies).
    btVector3 sweepCenter{0, 0, 0};  // in the body's frame
    float sweepRadius = 0;
    Vec3 sweepFrom{0, 0, 0};  // the sphere's centre when the step began
    btTransform stepFrom = btTransform::getIdentity();  // a body's pose when the step began
    // Where the trigger overlap test last saw it (see findContacts): its pose and bounds,
    // and for a trigger volume what it overlapped then.
    bool seen = false;
    btTransform seenPose = btTransform::getIdentity();
    btVector3 seenLo{0, 0, 0}, seenHi{0, 0, 0};
    std::vector<std::pair<Actor*, int>> overlaps;  // the other actor and its collider's index
    btVector3 volumeLo{0, 0, 0}, volumeHi{0, 0, 0};  // a volume's bounds at seenPose, with the shapes as then
    RestMemo kinematicRest;  // a kinematic body's velocities from a pose it kept
    RestMemo predictedRest;  // a dynamic body's predicted pose without speed
    RestMemo startVelocity;  // a kinematic body's velocities at the start of the step, from its two poses

    btRigidBody* rigid() const { return btRigidBody::upcast(object.get()); }
    Collider* colliderAt(int child) const;  // null when out of range
};

// What a character move met, kept so that the same move from the same place gives its
// answer again without the sweeps while nothing it could meet has changed: no actor
// joined, left or changed shape, and nothing that stops a capsule moved inside `lo`..`hi`.
struct MoveMemo {
    bool valid = false;
    std::uint64_t shapes = 0;  // PhysicsWorld::Impl::shapesChanged when it was made
    Vec3 start{0, 0, 0}, pivot{0, 0, 0}, motion{0, 0, 0};
    bool grounded = false;
    float radius = 0, halfSegment = 0, skin = 0, step = 0, walkableY = 0;
    btVector3 lo{0, 0, 0}, hi{0, 0, 0};  // every place its casts and tests reach
    Vec3 moved{0, 0, 0};
    CollisionFlags flags = CollisionFlags::None;

    bool sameMove(const MoveMemo& o) const {
        return valid && shapes == o.shapes && start == o.start && pivot == o.pivot && motion == o.motion &&
               grounded == o.grounded && radius == o.radius && halfSegment == o.halfSegment && skin == o.skin &&
               step == o.step && walkableY == o.walkableY;
    }
};

// A ray cast's answer, kept so that the same cast gives it again without the walk while
// nothing it could meet has changed: no actor joined, left or changed shape, no layer
// changed, and nothing a ray meets moved inside `lo`..`hi`.
struct RayMemo {
    bool valid = false;
    std::uint64_t shapes = 0, layers = 0;
    Vec3 origin{0, 0, 0}, dir{0, 0, 0};
    float maxDistance = 0;
    int layerMask = 0;
    btVector3 lo{0, 0, 0}, hi{0, 0, 0};
    const Collider* collider = nullptr;  // null: it met nothing
    float best = 0;
    Vec3 normal{0, 0, 0};
};

struct Collider::Impl {
    // What every step's walk over all colliders reads comes first, on as few cache lines
    // as it takes.
    Actor* actor = nullptr;               // where it sits; null until placed
    ActorKind kind = ActorKind::Static;   // the kind of that actor
    WorldShape::Kind type = WorldShape::None;  // which collider class, settled when it joins
    bool character = false;
    bool moved = false;       // its transform changed since the last sync: it is in the world's moved list
    std::uint64_t stamp = 0;  // transform stamp of the last sync
    Vec3 placedCenter{0, 0, 0};
    ShapeKey key;
    PhysicsWorld::Impl* world = nullptr;  // set while the collider is in a world
    int child = -1;                       // its index in a body's compound
    std::size_t order = 0;                // join order, for stable query results
    std::size_t slot = 0;                 // its index in the world's `colliders` and `seen`
    std::uint64_t hierarchy = 0;  // Transform::hierarchyStamp() when it was last placed
    bool warned = false;      // bad shape values are logged once
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> triangles;
    WorldShape worldShape;
    btTransform inBody = btTransform::getIdentity();  // pose relative to its body
    // A character's last few moves (a frame often makes the same ones again).
    std::array<MoveMemo, 4> memos;
    std::size_t nextMemo = 0;
};

struct Rigidbody::Impl {
    PhysicsWorld::Impl* world = nullptr;
    Actor* actor = nullptr;
    std::uint64_t stamp = 0;  // transform stamp after the last sync or write-back
    // The settings Bullet currently has, to notice field changes.
    bool applied = false;
    bool kinematic = false;
    float mass = 0;
    bool gravity = true;
    Vec3 linearFactor{1, 1, 1};
    Vec3 angularFactor{1, 1, 1};
    float drag = -1;
    float angularDrag = -1;
    // Velocity set before the body joined a world.
    Vec3 pendingLinear{0, 0, 0};
    Vec3 pendingAngular{0, 0, 0};
    bool warnedMass = false;
};

struct HingeJoint::Impl {
    PhysicsWorld::Impl* world = nullptr;
    bool rested = false;           // the rest frames below are taken
    bool connected = false;        // taken against a connected body (else the world)
    btTransform inBody = btTransform::getIdentity();   // the hinge frame (z along the axis) in the body's frame
    btTransform inOther = btTransform::getIdentity();  // the same frame at rest, in the connected body's frame or the world
    std::unique_ptr<btHingeConstraint> constraint;
    btRigidBody* onA = nullptr;  // what the constraint was built on
    btRigidBody* onB = nullptr;  // null: the world
    bool limited = false;        // limits as Bullet has them
    float low = 0, high = 0;
    bool warned = false;
};

// A pair of sides in contact, as the components of each side will see it.
struct ContactSide {
    Ref<Collider> collider;
    Ref<Object> object;  // the collider's object
    Ref<Object> body;    // the rigid body's object, when there is one
};

struct ContactEvent {
    enum Type { TriggerExit, TriggerEnter, CollisionEnter };
    Type type = CollisionEnter;
    std::pair<std::uint64_t, std::uint64_t> pair{0, 0};
    ContactSide a, b;
    float relativeSpeed = 0;
    Vec3 point{0, 0, 0};
    Vec3 normalOnB{0, 0, 0};  // from b toward a
};

// What a query may hit.
struct QueryFilter {
    int layerMask = kAllLayers;
    const Actor* ignore = nullptr;  // a capsule's own actor
    bool dynamicBodies = true;      // false: dynamic bodies are passed (capsule moves)
    bool triggers = false;
    bool accepts(const Actor& a) const;
    bool accepts(const Collider& c) const;
};

struct SweepHit {
    float fraction = 1;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};  // facing back along the sweep
    Actor* actor = nullptr;
    Collider* collider = nullptr;
};

// Bullet's contact and pair pools, sized for a house rather than its defaults.
btDefaultCollisionConstructionInfo collisionPools();

struct PhysicsWorld::Impl final : TransformFollower {
    explicit Impl(World& w);
    ~Impl();

    World& world;
    btDefaultCollisionConfiguration config{collisionPools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    Dynamics dynamics{&dispatcher, &broadphase, &solver, &config};
    Vec3 gravity{0, -9.81f, 0};

    std::vector<Collider*> colliders;  // in join order
    // The fields of each collider (at the same index) that code writes without notice, as
    // they were when a step last found the collider settled: while they are the same and
    // nothing else about the collider changed, the step's look at it is one compare.
    struct SeenFields {
        Vec3 center{0, 0, 0};
        Vec3 dims{0, 0, 0};
        const MeshData* mesh = nullptr;
        WorldShape::Kind type = WorldShape::None;
        bool character = false;
        bool isTrigger = false;
        bool valid = false;  // cleared by anything that moves, places or rebuilds the collider
        void take(const Collider& c);
        bool same(const Collider& c) const;
    };
    std::vector<SeenFields> seen;
    void forget(const Collider& c) { seen[c.impl()->slot].valid = false; }
    std::vector<Collider*> characters;  // the character capsules among them
    // The colliders on each followed transform, and those whose transforms changed since
    // the last sync: a sync between steps visits only these.
    std::unordered_map<const Transform*, std::vector<Collider*>> followed;
    std::vector<Collider*> moved;
    void transformChanged(Transform& t) override;
    void follow(Collider& c);
    void unfollow(Collider& c);
    std::vector<Rigidbody*> bodies;
    std::vector<HingeJoint*> joints;
    std::vector<std::unique_ptr<Actor>> actors;
    // The actors that move on their own (bodies and capsules) and the trigger volumes, each
    // in the order of `actors`: the step's walks visit only these, not every static one.
    std::vector<Actor*> movers;
    std::vector<Actor*> volumes;
    std::unordered_map<std::uint64_t, Actor*> byId;
    std::uint64_t nextId = 1;
    std::size_t nextOrder = 0;
    bool ownersDirty = false;  // a body joined or left: every collider looks for its body again
    bool unplaced = false;     // a collider joined and waits for its place
    std::uint64_t syncedStamp = 0;

    // Pairs in contact, by the ids of the two actors (trigger first for volumes).
    std::map<std::pair<std::uint64_t, std::uint64_t>, ContactEvent> touching;
    std::map<std::pair<std::uint64_t, std::uint64_t>, ContactEvent> overlapping;
    std::vector<ContactEvent> deferred;  // exits found inside a sync, delivered at the next step
    // Bumped whenever an actor joins or leaves Bullet or a body's shape changes: a trigger
    // volume's last overlaps stay true only while it has not moved, and neither has
    // anything that came near it.
    std::uint64_t shapesChanged = 1;
    std::uint64_t shapesAtOverlaps = 0;
    std::vector<std::pair<btVector3, btVector3>> sweptBounds;  // per step, reused
    std::array<RayMemo, 4> rays;  // the last few ray casts
    std::size_t nextRay = 0;
    // Something a ray meets moved from bounds lo0..hi0 to lo1..hi1: the casts that could
    // have met it there are forgotten.
    void raysChanged(const btVector3& lo0, const btVector3& hi0, const btVector3& lo1, const btVector3& hi1);
    void forgetRays() {
        for (RayMemo& m : rays) m.valid = false;
    }

    // Membership (PhysicsWorld.cpp).
    void add(Collider& c);
    void remove(Collider& c, bool report = true);
    void add(Rigidbody& rb);
    void remove(Rigidbody& rb, bool report = true);
    void add(HingeJoint& j);
    void remove(HingeJoint& j);
    void dropScene(const Scene& s);

    // Hinges (HingeJoint.cpp): each takes hold while its body is dynamic.
    void syncJoints();
    void dropConstraint(HingeJoint& j);
    void dropJointsOn(const btRigidBody* r);

    // Keeping Bullet where the objects are (PhysicsSync.cpp).
    void sync(bool full);
    void syncCollider(Collider& c, bool owners, bool full);
    bool settled(const Collider& c, bool full);
    void place(Collider& c);
    void unplace(Collider& c, std::vector<ContactEvent>* exits);
    bool buildShape(Collider& c, bool inBody);
    void updatePose(Collider& c);
    void rebuildCompound(Actor& a);
    void applySettings(Rigidbody& rb);
    void syncBody(Rigidbody& rb);
    void writeBack();
    Actor& newActor(ActorKind kind);
    void deleteActor(Actor& a, std::vector<ContactEvent>* exits);
    void wakeAround(const btCollisionObject& o);
    // An actor's pose changed from bounds lo0..hi0 to lo1..hi1: the character moves that
    // could have met it there are forgotten.
    void poseChanged(const Actor& a, const btVector3& lo0, const btVector3& hi0, const btVector3& lo1,
                     const btVector3& hi1);
    void addToWorld(Actor& a);
    void removeFromWorld(Actor& a);

    // Contacts (PhysicsContacts.cpp).
    void step(float dt);
    void sweepFastBodies();
    void findContacts(std::vector<ContactEvent>& events);
    bool findOverlaps();  // true when any volume was tested again
    ContactSide sideOf(const Actor& a, Collider* c) const;
    void deliver(const std::vector<ContactEvent>& events);
    bool stillValid(const ContactEvent& e) const;
    Vec3 velocityAt(const Actor& a, const Vec3& point) const;

    // Queries (PhysicsQueries.cpp).
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 dir, float maxDistance, const QueryFilter& f);
    std::optional<SweepHit> sweep(const btConvexShape& shape, const Vec3& from, const Vec3& to, const QueryFilter& f,
                                  float startRadius);
    std::vector<Collider*> overlapSphere(const Vec3& center, float radius, const QueryFilter& f);
    // Every penetration of the object at its current pose: (push out of it, other actor).
    void penetrations(btCollisionObject& o, const QueryFilter& f,
                      const std::function<void(const Vec3& push, const Actor& other)>& each);

    static Actor* actorOf(const btCollisionObject* o) {
        return o ? static_cast<Actor*>(o->getUserPointer()) : nullptr;
    }
};

RaycastHit toHit(const Collider& c, const Vec3& point, const Vec3& normal, float distance);

}  // namespace hh
