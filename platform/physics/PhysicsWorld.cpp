// The physics service: the Bullet world, membership of colliders and bodies, and the
// public entry points.

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld_local.h"

#include <algorithm>

namespace hh {

// Registers colliders and rigid bodies with the physics world, manages the actors that stand for
// them in Bullet, and checks ray, sphere and overlap queries before they run. A joining collider
// is only listed and its transform followed; a later sync gives it a place, while a rigid body
// gets its actor at once. Both paths share the lists, slots, ids and flags in Impl, so leaving
// takes them apart in a fixed order and delivers trigger exits last. The static Physics calls find
// the current world and forward to its service.
btDefaultCollisionConstructionInfo collisionPools() {
    // Bullet writes into every element of these pools when the world is made (4096 each
    // by default, some 4 MB); beyond a pool it takes contacts and pairs from the heap, so
    // the size changes only how much memory a start touches.
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

PhysicsWorld::Impl::Impl(World& w) : world(w) {
    dynamics.setGravity(toBt(gravity));
    // Static shapes only move when their objects do; sync() updates their bounds then.
    dynamics.setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
    // Components normally leave before the world goes; cut the links of any that did not.
    for (auto* j : std::vector<HingeJoint*>(joints)) {
        dropConstraint(*j);
        j->impl()->world = nullptr;
    }
    // Transforms can outlive this world, so each stops following before the world that its change
    // callback would reach is gone.
    for (auto& [t, cs] : followed) const_cast<Transform*>(t)->setFollower(nullptr);
    for (auto* c : colliders) {
        c->impl()->world = nullptr;
        c->impl()->actor = nullptr;
    }
    for (auto* rb : bodies) {
        rb->impl()->world = nullptr;
        rb->impl()->actor = nullptr;
    }
    // Members are destroyed in reverse order, so the actors go before `dynamics`; taking them out
    // here keeps Bullet from holding freed objects.
    for (auto& a : actors) removeFromWorld(*a);
}

Collider* Actor::colliderAt(int child) const {
    if (child < 0 || child >= static_cast<int>(colliders.size())) return nullptr;
    return colliders[static_cast<std::size_t>(child)];
}

Actor& PhysicsWorld::Impl::newActor(ActorKind kind) {
    auto a = std::make_unique<Actor>();
    // Ids start at 1 and are not reused, so a pair keyed by a deleted actor's id cannot match a
    // later actor at the same address.
    a->id = nextId++;
    a->kind = kind;
    Actor& ref = *a;
    byId[ref.id] = &ref;
    actors.push_back(std::move(a));
    if (kind == ActorKind::Body || kind == ActorKind::Character) movers.push_back(&ref);
    if (kind == ActorKind::Trigger) volumes.push_back(&ref);
    return ref;
}

// Takes an actor out of every list that names it, then destroys it. With null `exits` its trigger
// pairs vanish silently; otherwise each becomes an exit for the caller to deliver.
void PhysicsWorld::Impl::deleteActor(Actor& a, std::vector<ContactEvent>* exits) {
    for (auto it = overlapping.begin(); it != overlapping.end();) {
        if (it->first.first == a.id || it->first.second == a.id) {
            if (exits) {
                // The event stored for the pair already holds both sides, so the exit is a copy
                // with only its type changed.
                ContactEvent e = it->second;
                e.type = ContactEvent::TriggerExit;
                exits->push_back(std::move(e));
            }
            it = overlapping.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(touching, [&](const auto& p) { return p.first.first == a.id || p.first.second == a.id; });
    // Constraints point at the btRigidBody, so they must go before it does.
    if (a.kind == ActorKind::Body) dropJointsOn(a.rigid());
    removeFromWorld(a);
    for (auto* c : a.colliders) {
        c->impl()->actor = nullptr;
        c->impl()->child = -1;
        // forget() indexes `seen` by slot, which holds only while the collider is listed in this
        // world.
        if (c->impl()->world == this) forget(*c);
    }
    if (a.body) a.body->impl()->actor = nullptr;
    byId.erase(a.id);
    std::erase(movers, &a);
    std::erase(volumes, &a);
    // This frees the actor, so `a` must not be used afterwards.
    std::erase_if(actors, [&](const auto& p) { return p.get() == &a; });
}

void PhysicsWorld::Impl::add(Collider& c) {
    auto& ci = *c.impl();
    if (ci.world == this) return;
    ci.world = this;
    ci.actor = nullptr;
    // Unlike `slot`, this number does not shift when earlier colliders leave.
    ci.order = nextOrder++;
    ci.character = dynamic_cast<CharacterController*>(&c) != nullptr;
    if (ci.character || dynamic_cast<CapsuleCollider*>(&c)) ci.type = WorldShape::Capsule;
    else if (dynamic_cast<BoxCollider*>(&c)) ci.type = WorldShape::Box;
    else if (dynamic_cast<SphereCollider*>(&c)) ci.type = WorldShape::Sphere;
    else if (dynamic_cast<MeshCollider*>(&c)) ci.type = WorldShape::Mesh;
    ci.slot = colliders.size();
    colliders.push_back(&c);  // placed by the next sync, which every query runs first
    // `seen` runs parallel to `colliders`; the new entry starts invalid, so it cannot pass for
    // settled.
    seen.emplace_back();
    if (ci.character) characters.push_back(&c);
    unplaced = true;
    follow(c);
}

void PhysicsWorld::Impl::follow(Collider& c) {
    auto& list = followed[&c.transform()];
    // One transform may carry several colliders, so the follower is set with the first and cleared
    // when the last leaves.
    if (list.empty()) c.transform().setFollower(this);
    list.push_back(&c);
}

void PhysicsWorld::Impl::unfollow(Collider& c) {
    if (c.impl()->moved) {
        std::erase(moved, &c);
        c.impl()->moved = false;
    }
    auto it = followed.find(&c.transform());
    if (it == followed.end()) return;
    std::erase(it->second, &c);
    if (it->second.empty()) {
        c.transform().setFollower(nullptr);
        followed.erase(it);
    }
}

// Only queues the colliders; the next sync reads the pose. The `moved` flag keeps each listed
// once, so three changes before a sync still leave one entry.
void PhysicsWorld::Impl::transformChanged(Transform& t) {
    auto it = followed.find(&t);
    if (it == followed.end()) return;
    for (auto* c : it->second)
        if (!c->impl()->moved) {
            forget(*c);
            c->impl()->moved = true;
            moved.push_back(c);
        }
}

void PhysicsWorld::Impl::remove(Collider& c, bool report) {
    auto& ci = *c.impl();
    if (ci.world != this) return;
    std::vector<ContactEvent> exits;
    // Must come before the erasures below, while the collider's slot still points at its own
    // entries.
    unplace(c, report ? &exits : nullptr);
    const std::size_t slot = ci.slot;
    colliders.erase(colliders.begin() + static_cast<std::ptrdiff_t>(slot));
    seen.erase(seen.begin() + static_cast<std::ptrdiff_t>(slot));
    // Erasing keeps join order but shifts the tail: with slot 2 of 5 removed, the colliders at 3
    // and 4 become 2 and 3.
    for (std::size_t i = slot; i < colliders.size(); ++i) colliders[i]->impl()->slot = i;
    if (ci.character) std::erase(characters, &c);
    unfollow(c);
    ci.world = nullptr;
    // Delivery runs component code, so it waits until the lists and the collider's own state are
    // consistent.
    deliver(exits);
}

void PhysicsWorld::Impl::add(Rigidbody& rb) {
    auto& ri = *rb.impl();
    if (ri.world == this) return;
    ri.world = this;
    bodies.push_back(&rb);
    Actor& a = newActor(ActorKind::Body);
    a.body = &rb;
    // A Bullet body needs a shape, and no colliders have been gathered for this one yet.
    a.placeholder = std::make_unique<btSphereShape>(0.05f);
    const btTransform pose = toBt(rb.transform().position(), rb.transform().rotation());
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, a.placeholder.get());
    info.m_startWorldTransform = pose;
    info.m_friction = 0.6f;
    // Bodies fall asleep about where their kinetic energy per mass drops under 0.005.
    info.m_linearSleepingThreshold = 0.1f;
    info.m_angularSleepingThreshold = 0.1f;
    auto body = std::make_unique<btRigidBody>(info);
    body->setUserPointer(&a);
    // Without this flag Bullet would write the world's gravity into the body, overriding its own
    // gravity setting.
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    a.object = std::move(body);
    ri.actor = &a;
    ri.applied = false;
    ri.stamp = rb.transform().changeStamp();
    applySettings(rb);
    if (!ri.kinematic) {
        // Factors drop velocity on locked axes: a pending (3, 2, 0) with factor (1, 0, 1) starts
        // as (3, 0, 0).
        a.rigid()->setLinearVelocity(toBt(ri.pendingLinear * ri.linearFactor));
        a.rigid()->setAngularVelocity(toBt(ri.pendingAngular * ri.angularFactor));
    }
    ri.pendingLinear = ri.pendingAngular = vec::zero;
    ownersDirty = true;
}

void PhysicsWorld::Impl::remove(Rigidbody& rb, bool report) {
    auto& ri = *rb.impl();
    if (ri.world != this) return;
    std::vector<ContactEvent> exits;
    if (ri.actor) deleteActor(*ri.actor, report ? &exits : nullptr);
    std::erase(bodies, &rb);
    ri.world = nullptr;
    ri.actor = nullptr;
    ownersDirty = true;
    deliver(exits);
}

// Walks copies because each remove() edits the list being visited. Passing false drops the pairs
// without exits.
void PhysicsWorld::Impl::dropScene(const Scene& s) {
    auto inScene = [&](const Component& c) { return c.object().scene() == &s; };
    for (auto* j : std::vector<HingeJoint*>(joints))
        if (inScene(*j)) remove(*j);
    for (auto* c : std::vector<Collider*>(colliders))
        if (inScene(*c)) remove(*c, false);
    for (auto* rb : std::vector<Rigidbody*>(bodies))
        if (inScene(*rb)) remove(*rb, false);
}

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::of(World& w) {
    if (auto* p = w.service<PhysicsWorld>()) return *p;
    return w.provide(std::make_unique<PhysicsWorld>(w));
}

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::setGravity(const Vec3& g) {
    impl_->gravity = g;
    // Bodies opt out of world gravity, so this alone does not change their pull; the loops below
    // mark their settings stale and apply them again.
    impl_->dynamics.setGravity(toBt(g));
    for (auto* rb : impl_->bodies) rb->impl()->applied = false;  // gravity is per body
    for (auto* rb : impl_->bodies) impl_->applySettings(*rb);
}

void PhysicsWorld::syncTransforms() { impl_->sync(false); }

void PhysicsWorld::fixedStep(World&, float dt) { impl_->step(dt); }

void PhysicsWorld::sceneUnloading(World&, Scene& scene) { impl_->dropScene(scene); }

namespace {
// Bad vectors and a NaN distance are logged, while a zero or negative distance just fails quietly.
// Infinity passes, since callers clamp it to kMaxCastDistance.
bool validCast(const Vec3& origin, const Vec3& direction, float distance) {
    auto finite = [](const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    // Comes before the length test because a NaN length compares false there and would slip
    // through.
    if (!finite(origin) || !finite(direction) || std::isnan(distance)) {
        logWarn("physics", "cast with a non-finite origin, direction or distance ignored");
        return false;
    }
    if (glm::length(direction) < 1e-6f) {
        logWarn("physics", "cast with a zero direction ignored");
        return false;
    }
    return distance > 0;
}
}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                int layerMask) {
    if (!validCast(origin, direction, maxDistance)) return std::nullopt;
    QueryFilter f;
    f.layerMask = layerMask;
    // Normalizing makes the distance independent of the direction's length: (0, 0, 2) with
    // maxDistance 5 reaches 5 units, not 10.
    return impl_->raycast(origin, glm::normalize(direction), std::min(maxDistance, kMaxCastDistance), f);
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                                   float maxDistance, int layerMask) {
    if (!validCast(origin, direction, maxDistance)) return std::nullopt;
    // Written as a negation so that NaN takes this branch along with zero and negative radii.
    if (!(radius > 0)) {
        logWarn("physics", "sphere cast with radius {} cast as a ray", radius);
        return raycast(origin, direction, maxDistance, layerMask);
    }
    impl_->sync(false);
    QueryFilter f;
    f.layerMask = layerMask;
    const Vec3 dir = glm::normalize(direction);
    const float length = std::min(maxDistance, kMaxCastDistance);
    btSphereShape sphere(radius);
    auto hit = impl_->sweep(sphere, origin, origin + dir * length, f, radius);
    if (!hit) return std::nullopt;
    // The distance is how far the sphere's centre travelled, not how far the hit point lies from
    // the origin: fraction 0.25 of a length of 40 gives 10.
    return toHit(*hit->collider, hit->point, hit->normal, hit->fraction * length);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3& center, float radius, int layerMask) {
    QueryFilter f;
    f.layerMask = layerMask;
    // One sum checks all three coordinates, since a NaN or infinity in any of them leaves it
    // non-finite.
    if (!(radius >= 0) || !std::isfinite(center.x + center.y + center.z)) {
        logWarn("physics", "overlap sphere with radius {} ignored", radius);
        return {};
    }
    // A zero radius is allowed and becomes a tiny sphere, in effect a point test.
    return impl_->overlapSphere(center, std::max(radius, 1e-4f), f);
}

RaycastHit toHit(const Collider& c, const Vec3& point, const Vec3& normal, float distance) {
    RaycastHit h;
    h.collider = const_cast<Collider*>(&c);
    h.object = &c.object();
    h.rigidbody = c.attachedRigidbody();
    // Falls back to the collider's own object, so callers can use bodyObject whether or not there
    // is a body.
    h.bodyObject = h.rigidbody ? &h.rigidbody->object() : h.object;
    h.point = point;
    h.normal = normal;
    h.distance = distance;
    return h;
}

namespace {
// Finds the current world's physics, making the service on first use. Without a world it logs an
// error and returns null, which the callers below turn into an empty result.
PhysicsWorld* currentPhysics(const char* what) {
    World* w = World::currentOrNull();
    if (!w) {
        logError("physics", "{} without a world", what);
        return nullptr;
    }
    return &PhysicsWorld::of(*w);
}
}  // namespace

std::optional<RaycastHit> Physics::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                           int layerMask) {
    auto* p = currentPhysics("raycast");
    return p ? p->raycast(origin, direction, maxDistance, layerMask) : std::nullopt;
}

std::optional<RaycastHit> Physics::sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                              float maxDistance, int layerMask) {
    auto* p = currentPhysics("sphere cast");
    return p ? p->sphereCast(origin, radius, direction, maxDistance, layerMask) : std::nullopt;
}

std::vector<Collider*> Physics::overlapSphere(const Vec3& center, float radius, int layerMask) {
    auto* p = currentPhysics("overlap sphere");
    return p ? p->overlapSphere(center, radius, layerMask) : std::vector<Collider*>{};
}

Vec3 Physics::gravity() {
    auto* p = currentPhysics("gravity");
    // Without a world this gives the same value a new physics world starts with.
    return p ? p->gravity() : Vec3(0, -9.81f, 0);
}

}  // namespace hh
