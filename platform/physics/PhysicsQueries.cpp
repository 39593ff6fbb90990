// Casts, sweeps and overlap queries on the Bullet world, with the rules of Physics.h:
// layer masks per collider, trigger volumes skipped, and colliders a cast starts
// inside passed through.

#include "platform/physics/PhysicsWorld_local.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hh {

namespace {

// For a body, the index in the shape info picks the collider among its colliders. Without info,
// and for other kinds of actor, collider 0 is meant.
const Collider* colliderOfHit(const Actor& a, const btCollisionWorld::LocalShapeInfo* info) {
    const int child = a.kind == ActorKind::Body && info ? info->m_triangleIndex : 0;
    return a.colliderAt(child);
}

// True when a cast of this radius from `origin` along `dir` starts inside the shape (it
// is passed through), or starts on its surface and leaves it.
bool startsInside(const WorldShape& s, const Vec3& origin, const Vec3& dir, float radius, float hitDistance) {
    // Only boxes, spheres and capsules have a measured inside, so other shapes are never passed
    // through on this ground.
    if (!s.convex()) return false;
    const float d0 = s.distance(origin) - radius;
    if (d0 < -1e-4f) return true;
    // Tells leaving from arriving when the cast starts in contact, by probing 0.01 along the cast.
    // A sphere of radius 0.5 with its centre 0.5 above a floor has d0 = 0: moving up the probe
    // gives 0.01, so the floor is ignored; moving down it gives -0.01, so the hit counts. Sliding
    // level gives 0 and is ignored too.
    return hitDistance < 1e-3f && d0 < 1e-3f && s.distance(origin + dir * 1e-2f) - radius >= d0;
}

// Bullet reports some sweep normals in the object's own space; those are turned by its rotation
// alone, since a direction has no position. A degenerate normal comes back as zero instead of
// being divided by its tiny length.
Vec3 worldNormal(const btCollisionObject* o, const btVector3& n, bool inWorld) {
    const Vec3 w = toVec(inWorld ? n : o->getWorldTransform().getBasis() * n);
    const float len = glm::length(w);
    return len > 1e-6f ? w / len : Vec3(0, 0, 0);
}

}  // namespace

float WorldShape::distance(const Vec3& p) const {
    // The conjugate undoes the rotation only while the quaternion has unit length.
    const Vec3 l = glm::conjugate(rotation) * (p - position);
    switch (kind) {
        case Box: {
            // Signed distance to a box: the first term measures outside, the second is negative
            // inside. With half extents of 1, the point (3, 0, 0) gives q = (2, -1, -1) and
            // distance 2, while (0.5, 0, 0) gives q.x = -0.5 and distance -0.5.
            const Vec3 q = glm::abs(l) - halfExtents;
            return glm::length(glm::max(q, Vec3(0))) + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f);
        }
        case Sphere:
            return glm::length(l) - radius;
        case Capsule: {
            // The nearest point of the segment along local y; the capsule is everything within
            // radius of it.
            const float y = std::clamp(l.y, -halfSegment, halfSegment);
            return glm::length(l - Vec3(0, y, 0)) - radius;
        }
        default:
            return 0;
    }
}

bool QueryFilter::accepts(const Actor& a) const {
    if (&a == ignore || a.colliders.empty()) return false;
    if (a.kind == ActorKind::Trigger && !triggers) return false;
    // No layer test here, because the colliders of one body may lie on different layers. Callers
    // must also ask accepts() for the single collider.
    if (a.kind == ActorKind::Body) return dynamicBodies || a.body->impl()->kinematic;
    return accepts(*a.colliders.front());
}

bool QueryFilter::accepts(const Collider& c) const {
    const int layer = c.object().layer();
    // Shifted as unsigned so that a mask such as ~0 brings in no sign bits. The layer must be from
    // 0 to 31 for the shift to be defined. Mask 5, for example, accepts layers 0 and 2.
    return ((static_cast<unsigned>(layerMask) >> layer) & 1u) != 0;
}

namespace {

// Where a ray (unit direction) first enters a convex shape within maxT, and the outward
// normal there. A ray that starts inside does not enter it.
bool rayShape(const WorldShape& s, const Vec3& origin, const Vec3& dir, float maxT, float& t, Vec3& normal) {
    // The ray is moved into the shape's space. Rotation and translation keep lengths, so t is the
    // same distance there as in the world and only the normal has to be turned back.
    const Quat inv = glm::conjugate(s.rotation);
    const Vec3 o = inv * (origin - s.position);
    const Vec3 d = inv * dir;
    auto sphere = [&](const Vec3& c, float r, float& ts, Vec3& n) {
        const Vec3 oc = o - c;
        // Solves the quadratic for a unit direction, whose leading factor is 1. From (0, 0, -3)
        // along +z at a unit sphere around the origin, b = -3 and disc = 1, so the ray enters at 2
        // and leaves at 4.
        const float b = glm::dot(oc, d);
        const float disc = b * b - (glm::dot(oc, oc) - r * r);
        if (disc < 0) return false;
        // A start on the surface can put the near root slightly below zero, hence the clamp. A
        // start well inside would also give 0 here, which is why RayWalk::test drops those before
        // calling rayShape.
        ts = std::max(-b - std::sqrt(disc), 0.0f);
        if (-b + std::sqrt(disc) <= 1e-6f) return false;  // behind the origin, or leaving it there
        n = (o + d * ts - c) / r;
        return true;
    };
    Vec3 n{0, 0, 0};
    switch (s.kind) {
        case WorldShape::Box: {
            // The ray is cut by the three pairs of faces in turn; [near, far] is the stretch still
            // inside all the pairs so far, and the box is missed once it is empty.
            float near = 0, far = maxT;
            for (int i = 0; i < 3; ++i) {
                const float h = s.halfExtents[i];
                // Parallel to this pair of faces: dividing would blow up, and the ray either stays
                // between them or never gets there.
                if (std::abs(d[i]) < 1e-9f) {
                    if (std::abs(o[i]) >= h - 1e-6f) return false;  // outside, or grazing a face
                    continue;
                }
                float t1 = (-h - o[i]) / d[i], t2 = (h - o[i]) / d[i];
                // Sign of the face entered: the low one for a ray going up the axis, the high one
                // after the swap. With h = 1, o = -3 and d = 1, t1 = 2, t2 = 4 and the normal is
                // -1 on this axis.
                float side = -1;
                if (t1 > t2) {
                    std::swap(t1, t2);
                    side = 1;
                }
                // Only the last pair of faces to be entered sets the normal. If none is entered
                // after the origin, n stays zero and is replaced below.
                if (t1 > near) {
                    near = t1;
                    n = Vec3(0);
                    n[i] = side;
                }
                far = std::min(far, t2);
                if (near > far) return false;
            }
            if (far <= 1e-6f) return false;  // leaves it at the origin
            if (n == Vec3(0)) n = -d;        // touching at the origin
            t = near;
            break;
        }
        case WorldShape::Sphere:
            if (!sphere(Vec3(0), s.radius, t, n)) return false;
            break;
        case WorldShape::Capsule: {
            bool found = false;
            // Starting from maxT lets the side and both end spheres compete for the nearest entry.
            t = maxT;
            const float a = d.x * d.x + d.z * d.z;
            // A ray along the capsule's axis cannot enter through the side, and a would be a zero
            // divisor; the end spheres decide alone.
            if (a > 1e-12f) {
                const float b = o.x * d.x + o.z * d.z;
                const float disc = b * b - a * (o.x * o.x + o.z * o.z - s.radius * s.radius);
                if (disc >= 0) {
                    const float tc = std::max((-b - std::sqrt(disc)) / a, 0.0f);
                    const Vec3 p = o + d * tc;
                    // The side is an endless cylinder to the formula, so an entry beyond the
                    // segment is refused and left to the end spheres.
                    if (std::abs(p.y) <= s.halfSegment && (-b + std::sqrt(disc)) / a > 1e-6f) {
                        t = tc;
                        // The tiny offset keeps normalize from dividing by zero when the point
                        // lies on the axis.
                        n = glm::normalize(Vec3(p.x, 0, p.z) + Vec3(1e-12f, 0, 0));
                        found = true;
                    }
                }
            }
            for (float cy : {-s.halfSegment, s.halfSegment}) {
                float tc;
                Vec3 nc;
                if (sphere({0, cy, 0}, s.radius, tc, nc) && tc < t) {
                    t = tc;
                    n = nc;
                    found = true;
                }
            }
            if (!found) return false;
            break;
        }
        default:
            return false;
    }
    // The sphere formula and the cylinder side know nothing of maxT, so their entries are cut
    // here.
    if (t > maxT) return false;
    normal = s.rotation * n;
    return true;
}

// Walks the broadphase along a ray and keeps the nearest entry into a collider the
// filter accepts. Boxes, spheres and capsules are met exactly; meshes and hulls are
// left to Bullet.
struct RayWalk : btBroadphaseRayCallback {
    RayWalk(const QueryFilter& f, const Vec3& o, const Vec3& d, float maxDistance)
        : filter(f), origin(o), dir(d), best(maxDistance) {
        // Bullet's box test during the walk reads these inverses and signs; a zero component gets
        // a huge value in place of a division by zero.
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = d[i] == 0 ? BT_LARGE_FLOAT : 1 / d[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = maxDistance;
    }
    const QueryFilter& filter;
    Vec3 origin, dir;
    // Distance of the nearest hit so far, or the full cast length while collider is null.
    // Distances rest on dir having unit length.
    float best;
    const Collider* collider = nullptr;
    Vec3 normal{0, 0, 0};

    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const Actor* a = PhysicsWorld::Impl::actorOf(o);
        if (!a || !filter.accepts(*a)) return true;
        // Each collider is tested by itself, so a body can be hit through one collider while
        // another is masked out.
        for (const Collider* c : a->colliders)
            if (filter.accepts(*c)) test(*a, *c);
        return true;
    }
    void test(const Actor& a, const Collider& c) {
        const auto& ci = *c.impl();
        const WorldShape& s = ci.worldShape;
        float t;
        Vec3 n;
        if (s.convex()) {
            // The current best is passed as the limit, so a shape farther than the hit already
            // held is refused early.
            if (s.distance(origin) < -1e-4f || !rayShape(s, origin, dir, best, t, n)) return;
        } else {
            // A body's collider has its own place within the body; for other actors the object's
            // transform is already the shape's.
            const btTransform xf =
                a.kind == ActorKind::Body ? a.object->getWorldTransform() * ci.inBody : a.object->getWorldTransform();
            // The segment ends at best, so Bullet's fraction counts from there: with best = 8, a
            // fraction of 0.25 means t = 2.
            const btVector3 from = toBt(origin), to = toBt(origin + dir * best);
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                            btTransform(btQuaternion::getIdentity(), to), a.object.get(), ci.shape.get(),
                                            xf, cb);
            if (!cb.hasHit() || cb.m_closestHitFraction * best < 1e-4f) return;
            t = cb.m_closestHitFraction * best;
            n = toVec(cb.m_hitNormalWorld);
        }
        // On a tie the first collider found stays. While there is none, a hit at exactly the full
        // length is still taken.
        if (t >= best && collider) return;
        best = t;
        collider = &c;
        normal = n;
    }
};

}  // namespace

// Expects a unit direction and a finite distance, as the result's point and distance are computed
// from both.
std::optional<RaycastHit> PhysicsWorld::Impl::raycast(Vec3 origin, Vec3 dir, float maxDistance, const QueryFilter& f) {
    // Done before looking at the memos, so they are compared with the stamps as they stand after
    // the shapes are brought up to date.
    sync(false);
    // Only casts that see what every cast sees (no actor left out, no volumes) are kept.
    const bool plain = !f.ignore && f.dynamicBodies && !f.triggers;
    auto same = [&](const RayMemo& m) {
        // A kept answer holds only while the shapes, the layers and the mask are unchanged. The
        // ray is compared bit by bit, so 0 and -0 count as different, which merely costs a new
        // cast.
        return m.valid && m.shapes == shapesChanged && m.layers == Object::layerStamp() && m.layerMask == f.layerMask &&
               std::memcmp(&m.origin, &origin, sizeof origin) == 0 && std::memcmp(&m.dir, &dir, sizeof dir) == 0 &&
               std::memcmp(&m.maxDistance, &maxDistance, sizeof maxDistance) == 0;
    };
    const RayMemo* found = nullptr;
    if (plain)
        for (const RayMemo& m : rays)
            if (same(m)) {
                found = &m;
                break;
            }
    const Collider* collider = nullptr;
    float best = 0;
    Vec3 normal{0, 0, 0};
    if (found) {
        collider = found->collider;
        best = found->best;
        normal = found->normal;
    } else {
        const Vec3 end = origin + dir * maxDistance;
        RayWalk walk(f, origin, dir, maxDistance);
        broadphase.rayTest(toBt(origin), toBt(end), walk);
        collider = walk.collider;
        best = walk.best;
        normal = walk.normal;
        if (plain) {
            // The slots are reused in a ring, the next one being overwritten whatever it holds.
            RayMemo& m = rays[nextRay];
            nextRay = (nextRay + 1) % rays.size();
            m.valid = true;
            m.shapes = shapesChanged;
            m.layers = Object::layerStamp();
            m.layerMask = f.layerMask;
            m.origin = origin;
            m.dir = dir;
            m.maxDistance = maxDistance;
            // With room for rounding in the bounds it is compared with.
            m.lo = toBt(glm::min(origin, end) - Vec3(0.01f));
            m.hi = toBt(glm::max(origin, end) + Vec3(0.01f));
            // Misses are kept as well, with a null collider, so a repeated ray into empty space is
            // answered without a walk.
            m.collider = collider;
            m.best = best;
            m.normal = normal;
        }
    }
    if (!collider) return std::nullopt;
    // The normal handed out always has a length and never points along the cast: a missing one
    // becomes the reverse of the direction, one facing away is flipped.
    Vec3 n = glm::length(normal) > 1e-6f ? glm::normalize(normal) : -dir;
    if (glm::dot(n, dir) > 0) n = -n;
    return toHit(*collider, origin + dir * best, n, best);
}

std::optional<SweepHit> PhysicsWorld::Impl::sweep(const btConvexShape& shape, const Vec3& from, const Vec3& to,
                                                  const QueryFilter& f, float startRadius) {
    // Unlike raycast, a sweep does not sync; it meets the shapes where the world has them, so the
    // caller must have brought them up to date.
    const Vec3 delta = to - from;
    const float length = glm::length(delta);
    // Too short to have a direction, and dividing by the length below would be meaningless.
    if (length < 1e-7f) return std::nullopt;
    struct Callback : btCollisionWorld::ConvexResultCallback {
        const QueryFilter* filter = nullptr;
        Vec3 from{0}, dir{0};
        float length = 0;
        float startRadius = 0;
        SweepHit hit;
        bool found = false;

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const Actor* a = actorOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
            return a && filter->accepts(*a);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool inWorld) override {
            Actor* a = actorOf(r.m_hitCollisionObject);
            const Collider* c = a ? colliderOfHit(*a, r.m_localShapeInfo) : nullptr;
            // needsCollision has checked only the actor, so the collider's layer is checked here.
            // Returning the old fraction leaves the search as if this hit had not come.
            if (!c || !filter->accepts(*c) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
            Vec3 n = worldNormal(r.m_hitCollisionObject, r.m_hitNormalLocal, inWorld);
            // startRadius chooses the rule for contacts at the start: zero or more is the swept
            // sphere's radius for startsInside, a negative value judges by the normal alone. A
            // zero normal gives a dot product of 0 and is ignored under that second rule.
            if (startRadius >= 0) {
                if (startsInside(c->impl()->worldShape, from, dir, startRadius, r.m_hitFraction * length))
                    return m_closestHitFraction;
            } else if (glm::dot(n, dir) > -1e-3f) {
                return m_closestHitFraction;  // a capsule sliding along or leaving a surface is not stopped by it
            }
            if (glm::dot(n, dir) > 0) n = -n;
            // Lowering the fraction makes Bullet discard later hits that are farther away.
            m_closestHitFraction = r.m_hitFraction;
            hit.fraction = r.m_hitFraction;
            hit.point = toVec(r.m_hitPointLocal);
            hit.normal = n;
            hit.actor = a;
            hit.collider = const_cast<Collider*>(c);
            found = true;
            return m_closestHitFraction;
        }
    } cb;
    cb.filter = &f;
    cb.from = from;
    cb.dir = delta / length;
    cb.length = length;
    cb.startRadius = startRadius;
    // The shape keeps this orientation from start to end, so a capsule is swept upright.
    const btQuaternion upright = btQuaternion::getIdentity();
    dynamics.convexSweepTest(&shape, btTransform(upright, toBt(from)), btTransform(upright, toBt(to)), cb);
    if (!cb.found) return std::nullopt;
    return cb.hit;
}

std::vector<Collider*> PhysicsWorld::Impl::overlapSphere(const Vec3& center, float radius, const QueryFilter& f) {
    sync(false);
    btSphereShape sphere(radius);
    // The probe is never added to the world; it only lends its shape and pose to the contact test.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    struct Callback : btCollisionWorld::ContactResultCallback {
        const QueryFilter* filter = nullptr;
        const btCollisionObject* self = nullptr;
        std::vector<Collider*> found;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const Actor* a = actorOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
            return a && filter->accepts(*a);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                                 const btCollisionObjectWrapper* w1, int, int i1) override {
            // Bullet also reports points of shapes that are merely near, with a distance of zero
            // or more; only real overlap is wanted.
            if (cp.getDistance() >= 0) return 0;
            const bool selfFirst = w0->getCollisionObject() == self;
            const Actor* a = actorOf(selfFirst ? w1->getCollisionObject() : w0->getCollisionObject());
            if (!a) return 0;
            // Bullet gives -1 when there is no child index, which the max turns into collider 0.
            Collider* c = a->colliderAt(a->kind == ActorKind::Body ? std::max(selfFirst ? i1 : i0, 0) : 0);
            if (c && filter->accepts(*c) && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
            return 0;
        }
    } cb;
    cb.filter = &f;
    cb.self = &probe;
    dynamics.contactTest(&probe, cb);
    // Bullet reports contacts in no order worth relying on, so sorting by the colliders' own order
    // makes the result repeatable.
    std::sort(cb.found.begin(), cb.found.end(),
              [](const Collider* x, const Collider* y) { return x->impl()->order < y->impl()->order; });
    return cb.found;
}

void PhysicsWorld::Impl::penetrations(btCollisionObject& o, const QueryFilter& f,
                                      const std::function<void(const Vec3&, const Actor&)>& each) {
    struct Callback : btCollisionWorld::ContactResultCallback {
        const QueryFilter* filter = nullptr;
        const btCollisionObject* self = nullptr;
        const std::function<void(const Vec3&, const Actor&)>* each = nullptr;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const Actor* a = actorOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
            return a && filter->accepts(*a);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                                 const btCollisionObjectWrapper* w1, int, int i1) override {
            // Negative when the two overlap, and its size is the depth. At -0.2 with a normal of
            // (0, 1, 0) and o as the first object, the callback gets (0, 0.2, 0), the push that
            // takes o out.
            const float d = cp.getDistance();
            if (d >= 0) return 0;
            const bool selfFirst = w0->getCollisionObject() == self;
            const Actor* a = actorOf(selfFirst ? w1->getCollisionObject() : w0->getCollisionObject());
            if (!a) return 0;
            const Collider* c = a->colliderAt(a->kind == ActorKind::Body ? std::max(selfFirst ? i1 : i0, 0) : 0);
            if (!c || !filter->accepts(*c)) return 0;
            // The normal points from the second object toward the first.
            const Vec3 n = toVec(cp.m_normalWorldOnB);
            (*each)((selfFirst ? n : -n) * -d, *a);
            return 0;
        }
    } cb;
    cb.filter = &f;
    cb.self = &o;
    cb.each = &each;
    // The callback runs once for each overlapping point, so one actor may come up several times.
    // It is called in the middle of Bullet's walk, so it must not add or remove objects.
    dynamics.contactTest(&o, cb);
}

}  // namespace hh
