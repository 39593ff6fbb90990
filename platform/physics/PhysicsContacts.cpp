// The fixed step and its contacts: which pairs started touching (collisions, with the
// relative speed the two sides met at) and which pairs entered or left a trigger volume.

#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld_local.h"

#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <bit>
#include <cstdint>

namespace hh {

namespace {

// A pair counts as a new collision once its closest points are this near; it stays in
// contact for as long as Bullet keeps contact points for it, so resting bodies that
// jitter do not report again.
constexpr float kTouch = 0.01f;

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    explicit OverlapCallback(const btCollisionObject* s) : self(s) {}
    const btCollisionObject* self;
    std::vector<std::pair<Actor*, int>> found;  // the other actor and its collider's index

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Actor* a = PhysicsWorld::Impl::actorOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return a && ((a->kind == ActorKind::Body && !a->colliders.empty()) || a->kind == ActorKind::Character);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        if (cp.getDistance() >= 0) return 0;
        const bool selfFirst = w0->getCollisionObject() == self;
        Actor* other = PhysicsWorld::Impl::actorOf(selfFirst ? w1->getCollisionObject() : w0->getCollisionObject());
        if (!other) return 0;
        for (auto& f : found)
            if (f.first == other) return 0;
        const int index = other->kind == ActorKind::Body ? std::max(selfFirst ? i1 : i0, 0) : 0;
        found.emplace_back(other, index);
        return 0;
    }
};

bool sameBits(const btVector3& a, const btVector3& b) {
    return std::bit_cast<std::uint32_t>(a.x()) == std::bit_cast<std::uint32_t>(b.x()) &&
           std::bit_cast<std::uint32_t>(a.y()) == std::bit_cast<std::uint32_t>(b.y()) &&
           std::bit_cast<std::uint32_t>(a.z()) == std::bit_cast<std::uint32_t>(b.z());
}

bool sameBits(const btTransform& a, const btTransform& b) {
    return sameBits(a.getOrigin(), b.getOrigin()) && sameBits(a.getBasis()[0], b.getBasis()[0]) &&
           sameBits(a.getBasis()[1], b.getBasis()[1]) && sameBits(a.getBasis()[2], b.getBasis()[2]);
}

bool zero(const btVector3& v) { return v.x() == 0 && v.y() == 0 && v.z() == 0; }

// True when the body's pose `from`, its current pose `to` and velocities are what the
// memo's update started from and gave.
bool again(const RestMemo& m, const btRigidBody& r, float dt, const btTransform& from, const btTransform& to) {
    return m.valid && m.step == dt && sameBits(from, m.from) && sameBits(to, m.to) &&
           sameBits(r.getLinearVelocity(), m.linear) && sameBits(r.getAngularVelocity(), m.angular);
}

}  // namespace

// As Bullet's: each awake kinematic body's velocities from its pose of the last step to
// its pose now. A body whose both poses are the one it had at the last step's update,
// with the velocities that update gave, would get them again.
void Dynamics::saveKinematicState(btScalar dt) {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btRigidBody* r = btRigidBody::upcast(m_collisionObjects[i]);
        if (!r || r->getActivationState() == ISLAND_SLEEPING || !r->isKinematicObject()) continue;
        Actor* a = PhysicsWorld::Impl::actorOf(r);
        if (a && again(a->kinematicRest, *r, dt, r->getInterpolationWorldTransform(), r->getWorldTransform())) continue;
        const btTransform from = r->getInterpolationWorldTransform();
        r->saveKinematicState(dt);
        if (!a) continue;
        RestMemo& m = a->kinematicRest;
        m.valid = dt != 0 && sameBits(from, r->getWorldTransform());
        m.step = dt;
        m.from = m.to = r->getWorldTransform();
        m.linear = r->getLinearVelocity();
        m.angular = r->getAngularVelocity();
    }
}

// As Bullet's: each dynamic body's velocities damped and the pose they would carry it
// to. Without speed, damping changes nothing and the prediction depends on the pose
// alone: the same pose as at the last step's prediction, with that prediction still in
// place, would give it again.
void Dynamics::predictUnconstraintMotion(btScalar dt) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* r = m_nonStaticRigidBodies[i];
        if (r->isStaticOrKinematicObject()) continue;
        Actor* a = PhysicsWorld::Impl::actorOf(r);
        if (a && again(a->predictedRest, *r, dt, r->getWorldTransform(), r->getInterpolationWorldTransform())) continue;
        r->applyDamping(dt);
        r->predictIntegratedTransform(dt, r->getInterpolationWorldTransform());
        if (!a) continue;
        RestMemo& m = a->predictedRest;
        m.valid = zero(r->getLinearVelocity()) && zero(r->getAngularVelocity());
        m.step = dt;
        m.from = r->getWorldTransform();
        m.to = r->getInterpolationWorldTransform();
        m.linear = r->getLinearVelocity();
        m.angular = r->getAngularVelocity();
    }
}

Vec3 PhysicsWorld::Impl::velocityAt(const Actor& a, const Vec3& point) const {
    if (a.kind != ActorKind::Body) return a.linearAtStart;
    const Vec3 com = toVec(a.object->getWorldTransform().getOrigin());
    return a.linearAtStart + glm::cross(a.angularAtStart, point - com);
}

ContactSide PhysicsWorld::Impl::sideOf(const Actor& a, Collider* c) const {
    ContactSide s;
    s.collider = c;
    Rigidbody* rb = a.kind == ActorKind::Body ? a.body : (c ? c->attachedRigidbody() : nullptr);
    s.object = c ? &c->object() : (rb ? &rb->object() : nullptr);
    s.body = rb ? &rb->object() : nullptr;
    return s;
}

void PhysicsWorld::Impl::step(float dt) {
    sync(true);
    syncJoints();
    if (!deferred.empty()) deliver(std::exchange(deferred, {}));
    for (Actor* a : movers) {  // the others' velocities stay zero
        a->linearAtStart = a->angularAtStart = vec::zero;
        if (a->kind == ActorKind::Character) {
            a->linearAtStart = static_cast<CharacterController*>(a->colliders.front())->velocity();
        } else if (a->kind == ActorKind::Body) {
            btRigidBody* r = a->rigid();
            btVector3 lin = r->getLinearVelocity(), ang = r->getAngularVelocity();
            if (a->body->impl()->kinematic && dt > 0) {
                // The same two poses as the last step's give the same velocities.
                RestMemo& m = a->startVelocity;
                const btTransform& from = r->getInterpolationWorldTransform();
                const btTransform& to = r->getWorldTransform();
                if (!(m.valid && m.step == dt && sameBits(from, m.from) && sameBits(to, m.to))) {
                    btTransformUtil::calculateVelocity(from, to, dt, m.linear, m.angular);
                    m.valid = true;
                    m.step = dt;
                    m.from = from;
                    m.to = to;
                }
                lin = m.linear;
                ang = m.angular;
            }
            a->linearAtStart = toVec(lin);
            a->angularAtStart = toVec(ang);
            a->sweepFrom = toVec(r->getWorldTransform() * a->sweepCenter);
            a->stepFrom = r->getWorldTransform();
        }
    }
    dynamics.stepSimulation(dt, 0);
    sweepFastBodies();
    // A dynamic body that moved may be where a ray meets it now, or no longer.
    for (Actor* a : movers)
        if (a->kind == ActorKind::Body && !a->body->impl()->kinematic && !sameBits(a->object->getWorldTransform(), a->stepFrom)) {
            forgetRays();
            break;
        }
    writeBack();
    sync(false);
    std::vector<ContactEvent> events;
    findContacts(events);
    deliver(events);
}

// Bullet sweeps only single convex shapes, and bodies here are compounds: a body that
// moved further in the step than half its sphere is swept from where it was, and put
// back where the sphere first met something it was not already touching. The next
// step then meets that contact at the body's full speed.
void PhysicsWorld::Impl::sweepFastBodies() {
    for (Actor* a : movers) {
        if (a->kind != ActorKind::Body || a->sweepRadius <= 0 || a->body->impl()->kinematic) continue;
        btRigidBody* r = a->rigid();
        if (!r->isActive()) continue;
        btTransform t = r->getWorldTransform();
        const Vec3 to = toVec(t * a->sweepCenter);
        const Vec3 motion = to - a->sweepFrom;
        if (glm::length(motion) < 0.5f * a->sweepRadius) continue;
        QueryFilter f;
        f.ignore = a;
        btSphereShape sphere(a->sweepRadius);
        auto hit = sweep(sphere, a->sweepFrom, to, f, -1);
        if (!hit) continue;
        const auto key = a->id < hit->actor->id ? std::pair{a->id, hit->actor->id} : std::pair{hit->actor->id, a->id};
        if (touching.count(key)) continue;
        t.setOrigin(t.getOrigin() + toBt(a->sweepFrom + motion * hit->fraction - to));
        r->setWorldTransform(t);
        r->setInterpolationWorldTransform(t);
        dynamics.updateSingleAabb(r);
    }
}

namespace {

bool overlap(const btVector3& lo, const btVector3& hi, const std::pair<btVector3, btVector3>& box) {
    return lo.x() <= box.second.x() && box.first.x() <= hi.x() && lo.y() <= box.second.y() &&
           box.first.y() <= hi.y() && lo.z() <= box.second.z() && box.first.z() <= hi.z();
}

}  // namespace

// Trigger volumes meet bodies and capsules. A volume's overlaps change only when it or
// something near it moves, or when actors join, leave or change shape: each step the
// bodies and capsules that moved leave the bounds they swept, and only volumes that
// moved or touch such bounds are tested again.
bool PhysicsWorld::Impl::findOverlaps() {
    const bool everything = shapesChanged != shapesAtOverlaps;
    shapesAtOverlaps = shapesChanged;
    sweptBounds.clear();
    for (Actor* a : movers) {
        const btCollisionObject& o = *a->object;
        if (a->seen && o.getWorldTransform() == a->seenPose) continue;
        btVector3 lo, hi;
        if (const btBroadphaseProxy* p = o.getBroadphaseHandle()) {
            lo = p->m_aabbMin;
            hi = p->m_aabbMax;
        } else {
            o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
        }
        if (a->seen) sweptBounds.emplace_back(a->seenLo, a->seenHi);
        sweptBounds.emplace_back(lo, hi);
        a->seen = true;
        a->seenPose = o.getWorldTransform();
        a->seenLo = lo;
        a->seenHi = hi;
    }
    bool tested = false;
    for (Actor* t : volumes) {
        btCollisionObject* o = t->object.get();
        bool test = everything || !t->seen || o->getWorldTransform() != t->seenPose;
        if (!test) {
            // Same pose and shapes as when last tested: the same bounds.
            for (const auto& box : sweptBounds)
                if (overlap(t->volumeLo, t->volumeHi, box)) {
                    test = true;
                    break;
                }
        }
        if (!test) continue;
        tested = true;
        t->seen = true;
        t->seenPose = o->getWorldTransform();
        o->getCollisionShape()->getAabb(t->seenPose, t->volumeLo, t->volumeHi);
        OverlapCallback cb(o);
        dynamics.contactTest(o, cb);
        std::sort(cb.found.begin(), cb.found.end(), [](auto& x, auto& y) { return x.first->id < y.first->id; });
        t->overlaps = std::move(cb.found);
    }
    return tested;
}

void PhysicsWorld::Impl::findContacts(std::vector<ContactEvent>& events) {
    using Key = std::pair<std::uint64_t, std::uint64_t>;
    std::vector<ContactEvent> enters, collisions;

    if (findOverlaps()) {
        std::map<Key, ContactEvent> nowOverlapping;
        for (Actor* t : volumes) {
            for (auto& [other, index] : t->overlaps) {
                const Key key{t->id, other->id};
                auto was = overlapping.find(key);
                if (was != overlapping.end()) {
                    nowOverlapping.emplace(key, was->second);
                    continue;
                }
                ContactEvent e;
                e.type = ContactEvent::TriggerEnter;
                e.pair = key;
                e.a = sideOf(*t, t->colliders.front());
                e.b = sideOf(*other, other->colliderAt(index));
                e.point = toVec(other->object->getWorldTransform().getOrigin());
                nowOverlapping.emplace(key, e);
                enters.push_back(e);
            }
        }
        for (auto& [key, e] : overlapping)
            if (!nowOverlapping.count(key)) {
                ContactEvent exit = e;
                exit.type = ContactEvent::TriggerExit;
                events.push_back(std::move(exit));
            }
        overlapping = std::move(nowOverlapping);
    }

    std::map<Key, ContactEvent> nowTouching;
    for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        Actor* a0 = actorOf(m->getBody0());
        Actor* a1 = actorOf(m->getBody1());
        if (!a0 || !a1 || a0->kind == ActorKind::Trigger || a1->kind == ActorKind::Trigger) continue;
        int best = 0;
        for (int j = 1; j < m->getNumContacts(); ++j)
            if (m->getContactPoint(j).getDistance() < m->getContactPoint(best).getDistance()) best = j;
        const btManifoldPoint& p = m->getContactPoint(best);
        const bool ordered = a0->id < a1->id;
        const Key key = ordered ? Key{a0->id, a1->id} : Key{a1->id, a0->id};
        if (nowTouching.count(key)) continue;
        auto was = touching.find(key);
        if (was != touching.end()) {
            nowTouching.emplace(key, was->second);
            continue;
        }
        if (p.getDistance() > kTouch) continue;
        Actor& first = ordered ? *a0 : *a1;
        Actor& second = ordered ? *a1 : *a0;
        auto colliderOf = [](Actor& a, int index) { return a.colliderAt(a.kind == ActorKind::Body ? std::max(index, 0) : 0); };
        ContactEvent e;
        e.type = ContactEvent::CollisionEnter;
        e.pair = key;
        e.a = sideOf(first, colliderOf(first, ordered ? p.m_index0 : p.m_index1));
        e.b = sideOf(second, colliderOf(second, ordered ? p.m_index1 : p.m_index0));
        e.point = 0.5f * (toVec(p.getPositionWorldOnA()) + toVec(p.getPositionWorldOnB()));
        // Bullet's normal points from body1 toward body0; ours from b toward a.
        e.normalOnB = ordered ? toVec(p.m_normalWorldOnB) : -toVec(p.m_normalWorldOnB);
        e.relativeSpeed = glm::length(velocityAt(first, e.point) - velocityAt(second, e.point));
        nowTouching.emplace(key, e);
        collisions.push_back(e);
    }
    touching = std::move(nowTouching);

    for (auto& e : enters) events.push_back(std::move(e));
    for (auto& e : collisions) events.push_back(std::move(e));
}

bool PhysicsWorld::Impl::stillValid(const ContactEvent& e) const {
    switch (e.type) {
        case ContactEvent::TriggerEnter:
            return overlapping.count(e.pair) > 0;
        case ContactEvent::CollisionEnter:
            return byId.count(e.pair.first) > 0 && byId.count(e.pair.second) > 0;
        case ContactEvent::TriggerExit:
            return true;
    }
    return false;
}

void PhysicsWorld::Impl::deliver(const std::vector<ContactEvent>& events) {
    for (const auto& e : events) {
        // An earlier callback may have disabled a side or ended the overlap.
        if (!stillValid(e)) continue;
        Object* ao = e.a.object.get();
        Object* bo = e.b.object.get();
        if (!ao || !bo) continue;
        const Contact forA{bo, e.b.collider.get(), e.b.body.get(), e.relativeSpeed, e.point, e.normalOnB};
        const Contact forB{ao, e.a.collider.get(), e.a.body.get(), e.relativeSpeed, e.point, -e.normalOnB};
        auto send = [&](const ContactSide& side, const Contact& c) {
            Object* first = side.object.get();
            Object* body = side.body.get();
            for (Object* target : {first, body == first ? nullptr : body}) {
                if (!target) continue;
                target->forEachActiveComponent([&](Component& k) {
                    if (e.type == ContactEvent::TriggerEnter) k.onTriggerEnter(c);
                    else if (e.type == ContactEvent::TriggerExit) k.onTriggerExit(c);
                    else k.onCollisionEnter(c);
                });
            }
        };
        send(e.a, forA);
        send(e.b, forB);
    }
}

}  // namespace hh
