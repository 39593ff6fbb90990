// Keeping Bullet where the objects are: where each collider sits (alone, in a body's
// compound, as a volume or a capsule), its shape at the object's scale, its pose, and
// the settings and poses of bodies in both directions.

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld_local.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hh {

namespace {

// Carries the state of scene objects into Bullet's collision objects and the poses of moving
// bodies back out. sync drives the inward path: bodies take their settings and poses first, then
// colliders go through syncCollider, which may place them anew, rebuild their shape or just move
// them, and last the compounds left dirty are rebuilt. writeBack is the outward path for active
// dynamic bodies. Both directions share transform change stamps, so a pose written by one is not
// read by the other as a new move. Shapes are cached against a ShapeKey, and remembered rays and
// character moves are dropped when something moves through their bounds.
float maxOf(const Vec3& v) { return std::max(v.x, std::max(v.y, v.z)); }

// Equal within rounding: origins closer than 1e-5 (1e-10 squared) and rotations nearly parallel.
// The dot product is taken absolute because q and -q are the same rotation.
bool sameTransform(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
           std::abs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-7f;
}

// scale: the one already known when the transform has not changed since.
ShapeKey describe(const Collider& c, bool inBody, const Vec3* scale = nullptr) {
    // The key gathers what a shape is built from and nothing about its pose, so comparing two keys
    // tells whether a rebuild is needed. Scale is absolute: mirroring by -1 gives the same key as
    // 1.
    ShapeKey k;
    k.kind = c.impl()->type;
    k.scale = scale ? *scale : glm::abs(c.transform().lossyScale());
    switch (k.kind) {
        case WorldShape::Box:
            k.dims = static_cast<const BoxCollider&>(c).size;
            break;
        case WorldShape::Sphere:
            k.dims = {static_cast<const SphereCollider&>(c).radius, 0, 0};
            break;
        case WorldShape::Capsule:
            // Character controllers and capsule colliders share the Capsule kind, so this flag
            // must pick the cast.
            if (c.impl()->character) {
                auto& cc = static_cast<const CharacterController&>(c);
                k.dims = {cc.radius, cc.height, 0};
            } else {
                auto& cap = static_cast<const CapsuleCollider&>(c);
                k.dims = {cap.radius, cap.height, 0};
            }
            break;
        case WorldShape::Mesh:
            k.mesh = static_cast<const MeshCollider&>(c).mesh.get();
            // The same mesh is a convex hull inside a body and a triangle mesh on its own, so
            // crossing between the two changes the key and forces a rebuild.
            k.hull = inBody;
            break;
        case WorldShape::None:
            break;
    }
    return k;
}

// A positive size, or the smallest one with a log line (once per collider).
float positive(float v, float fallback, Collider& c, const char* what) {
    // The comparison is false for NaN as well as for zero and negatives; infinity needs the second
    // test.
    if (v > 0 && std::isfinite(v)) return v;
    if (!c.impl()->warned)
        logWarn("physics", "{}: {} {} of {} is not positive; using {}", c.object().path(), what, v, c.typeName(),
                fallback);
    // One flag serves every check on this collider, so a box with three bad sides logs once.
    c.impl()->warned = true;
    return fallback;
}


}  // namespace

// Makes the collider's shape match its fields, at once if the key is unchanged. On failure the
// stored shape and key stay as they were. On a rebuild the old shape is destroyed here, so a
// caller whose Bullet object still points at it must hold it elsewhere first.
bool PhysicsWorld::Impl::buildShape(Collider& c, bool inBody) {
    auto& ci = *c.impl();
    const ShapeKey k = describe(c, inBody);
    if (ci.shape && k == ci.key) return true;
    WorldShape ws;
    ws.kind = k.kind;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> triangles;
    switch (k.kind) {
        case WorldShape::Box: {
            // Fields give full edge lengths, Bullet takes halves: size 2 at scale 3 gives a half
            // extent of 3.
            Vec3 half = 0.5f * k.dims * k.scale;
            for (int i = 0; i < 3; ++i) half[i] = positive(half[i], 0.0005f, c, "size");
            auto box = std::make_unique<btBoxShape>(toBt(half));
            // Bullet's default margin of 0.04 would swallow a thin box. With a smallest half
            // extent of 0.05 the margin becomes 0.0125.
            box->setMargin(std::min(0.04f, 0.25f * std::min(half.x, std::min(half.y, half.z))));
            ws.halfExtents = half;
            shape = std::move(box);
            break;
        }
        case WorldShape::Sphere: {
            // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 2, 1)
            // becomes 1.
            ws.radius = positive(k.dims.x * maxOf(k.scale), 0.001f, c, "radius");
            shape = std::make_unique<btSphereShape>(ws.radius);
            break;
        }
        case WorldShape::Capsule: {
            ws.radius = positive(k.dims.x * std::max(k.scale.x, k.scale.z), 0.001f, c, "radius");
            // Height includes both caps and cannot be less than the two radii; a shorter capsule
            // turns into a sphere with a zero segment.
            const float h = std::max(positive(k.dims.y * k.scale.y, 0.002f, c, "height"), 2 * ws.radius);
            // Bullet measures a capsule between its cap centres. Radius 0.5 and height 2 give a
            // half segment of 0.5, so Bullet is passed a height of 1.
            ws.halfSegment = 0.5f * h - ws.radius;
            shape = std::make_unique<btCapsuleShape>(ws.radius, 2 * ws.halfSegment);
            break;
        }
        case WorldShape::Mesh: {
            const MeshData* m = k.mesh;
            const std::size_t n = m ? m->vertices.size() : 0;
            std::vector<Vec3> verts;
            // Scale is baked into the vertices, which is why a change of scale means a new shape.
            for (std::size_t i = 0; i < n; ++i) verts.push_back(m->vertices[i] * k.scale);
            // Bullet's BVH triangle meshes are meant for geometry that does not move, so a mesh
            // inside a body is replaced by its convex hull.
            if (k.hull) {
                // Fewer than four points cannot enclose a volume.
                if (n >= 4) {
                    auto hull = std::make_unique<btConvexHullShape>();
                    // Passing false puts off the bounds until all points are in; recalcLocalAabb
                    // then computes them once.
                    for (auto& v : verts) hull->addPoint(toBt(v), false);
                    hull->recalcLocalAabb();
                    shape = std::move(hull);
                }
            } else if (m) {
                triangles = std::make_unique<btTriangleMesh>();
                bool badIndex = false;
                // Testing i + 2 ignores an incomplete last triple and copes with an empty list:
                // seven indices give triangles at 0 and 3.
                for (std::size_t i = 0; i + 2 < m->indices.size(); i += 3) {
                    auto a = m->indices[i], b = m->indices[i + 1], d = m->indices[i + 2];
                    if (a >= n || b >= n || d >= n) {
                        badIndex = true;
                        continue;
                    }
                    triangles->addTriangle(toBt(verts[a]), toBt(verts[b]), toBt(verts[d]));
                }
                if (badIndex && !ci.warned)
                    logWarn("physics", "{}: mesh '{}' has indices past its vertices; those triangles are skipped",
                            c.object().path(), static_cast<const MeshCollider&>(c).mesh.name());
                // The BVH shape reads its triangles through a plain pointer, so they are stored
                // beside it and must live as long as it does.
                if (triangles->getNumTriangles() > 0)
                    shape = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true);
            }
            // Reached with no mesh, with a hull of fewer than four vertices, and when no triangle
            // had usable indices.
            if (!shape) {
                if (!ci.warned) logWarn("physics", "{}: mesh collider has no triangles; it collides with nothing", c.object().path());
                ci.warned = true;
                return false;
            }
            break;
        }
        case WorldShape::None:
            return false;
    }
    // The shape is replaced before the triangles, so the old shape is gone before the data it
    // points into.
    ci.shape = std::move(shape);
    ci.triangles = std::move(triangles);
    ci.key = k;
    // ws was filled with sizes only. The last pose is carried over because updatePose compares
    // against it to find which rays a move touched.
    ws.position = ci.worldShape.position;
    ws.rotation = ci.worldShape.rotation;
    ci.worldShape = ws;
    return true;
}

// Enters an actor under the group and mask of its kind. Bullet pairs two objects when each one's
// mask accepts the other's group, so a trigger's mask of 0 keeps it out of all pairs, and static
// colliders and characters meet dynamic bodies alone.
void PhysicsWorld::Impl::addToWorld(Actor& a) {
    ++shapesChanged;
    btCollisionObject* o = a.object.get();
    switch (a.kind) {
        case ActorKind::Static:
            dynamics.addCollisionObject(o, bp::Static, bp::Dynamic);
            o->forceActivationState(ISLAND_SLEEPING);
            break;
        case ActorKind::Trigger:
            dynamics.addCollisionObject(o, bp::Trigger, 0);
            o->forceActivationState(ISLAND_SLEEPING);
            break;
        case ActorKind::Character:
            dynamics.addCollisionObject(o, bp::Character, bp::Dynamic);
            o->forceActivationState(DISABLE_DEACTIVATION);
            break;
        case ActorKind::Body: {
            btRigidBody* r = a.rigid();
            // Reads the setting last applied, not the field on the Rigidbody, so applySettings
            // must store it before calling here.
            if (a.body->impl()->kinematic) {
                dynamics.addRigidBody(r, bp::Kinematic, bp::Dynamic);
                r->forceActivationState(DISABLE_DEACTIVATION);
            } else {
                // The filter depends on whether the body has colliders, so it has to be added
                // again when the first joins or the last leaves; rebuildCompound does that.
                if (a.colliders.empty())
                    dynamics.addRigidBody(r, 0, 0);  // falls and flies, touches nothing
                else
                    dynamics.addRigidBody(r, bp::Dynamic, btBroadphaseProxy::AllFilter & ~bp::Trigger);
                r->forceActivationState(ACTIVE_TAG);
                r->activate(true);
            }
            break;
        }
    }
}

void PhysicsWorld::Impl::removeFromWorld(Actor& a) {
    btCollisionObject* o = a.object.get();
    // The broadphase handle is the record of being in the world, which makes a second removal do
    // nothing.
    if (!o || !o->getBroadphaseHandle()) return;
    ++shapesChanged;
    if (auto* r = btRigidBody::upcast(o))
        dynamics.removeRigidBody(r);
    else
        dynamics.removeCollisionObject(o);
}

// Wakes the dynamic bodies whose broadphase boxes reach o's bounds: the ones a test of
// those bounds against the broadphase tree would meet (its leaves' boxes, which are
// padded for moving bodies), found over the few bodies instead of down the tree of
// every collider.
void PhysicsWorld::Impl::wakeAround(const btCollisionObject& o) {
    btVector3 lo, hi;
    // Bounds come from the shape and pose rather than from a proxy, so the object need not be in
    // the world yet.
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    const btDbvtVolume bounds = btDbvtVolume::FromMM(lo, hi);
    for (auto* rb : bodies) {
        Actor* a = rb->impl()->actor;
        btRigidBody* r = a ? a->rigid() : nullptr;
        if (!r || r->isStaticOrKinematicObject()) continue;
        // The cast holds only while the broadphase is Bullet's dbvt one, whose proxies keep the
        // tree leaf with the padded box.
        const auto* proxy = static_cast<const btDbvtProxy*>(r->getBroadphaseHandle());
        if (proxy && proxy->leaf && Intersect(proxy->leaf->volume, bounds)) r->activate(true);
    }
}

// Decides which actor a collider belongs to and moves it there. Character outranks trigger and
// trigger outranks body, so a trigger under a rigid body still gets an object of its own. If the
// shape cannot be built, the collider is left without a new place.
void PhysicsWorld::Impl::place(Collider& c) {
    auto& ci = *c.impl();
    // Also the outcome for a collider whose rigid body is in another world or has no actor here.
    ActorKind kind = ActorKind::Static;
    Rigidbody* owner = nullptr;
    if (ci.character) {
        kind = ActorKind::Character;
    } else if (c.isTrigger) {
        kind = ActorKind::Trigger;
    } else if (Rigidbody* rb = c.attachedRigidbody(); rb && rb->impl()->world == this && rb->impl()->actor) {
        kind = ActorKind::Body;
        owner = rb;
    }
    if (ci.actor && ci.actor->kind == kind && ci.actor->body == owner) return;
    // Must come before buildShape, which may destroy the shape the old actor still points at.
    unplace(c, &deferred);
    if (!buildShape(c, kind == ActorKind::Body)) return;
    ci.stamp = c.transform().changeStamp();
    ci.placedCenter = c.center;
    if (kind == ActorKind::Body) {
        Actor& a = *owner->impl()->actor;
        // Keeps the list in join order whenever a collider arrives: order 3 goes between 2 and 5.
        // The compound's child indices follow this list.
        auto at = std::find_if(a.colliders.begin(), a.colliders.end(),
                               [&](Collider* x) { return x->impl()->order > ci.order; });
        a.colliders.insert(at, &c);
        ci.actor = &a;
        ci.kind = a.kind;
        // Fills in the pose relative to the body, which rebuildCompound reads next.
        updatePose(c);
        rebuildCompound(a);
        return;
    }
    Actor& a = newActor(kind);
    a.colliders = {&c};
    a.object = std::make_unique<btCollisionObject>();
    btCollisionObject* o = a.object.get();
    o->setCollisionShape(ci.shape.get());
    o->setUserPointer(&a);
    o->setFriction(0.6f);
    if (kind == ActorKind::Static) o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    if (kind == ActorKind::Trigger)
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (kind == ActorKind::Character) o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    ci.actor = &a;
    ci.kind = a.kind;
    // The pose is set before the object enters the world, so its first broadphase box is already
    // in the right place.
    updatePose(c);
    addToWorld(a);
    // Sleeping bodies would not notice a collider appearing against them.
    if (kind == ActorKind::Static) wakeAround(*o);
}

void PhysicsWorld::Impl::unplace(Collider& c, std::vector<ContactEvent>* exits) {
    auto& ci = *c.impl();
    Actor* a = ci.actor;
    if (!a) return;
    if (a->kind == ActorKind::Body) {
        std::erase(a->colliders, &c);
        // The shape stays with the collider, so placing it again with an unchanged key needs no
        // rebuild.
        ci.actor = nullptr;
        ci.child = -1;
        rebuildCompound(*a);
        return;
    }
    // Done while the object still has its bounds, so bodies resting on it wake and can fall.
    if (a->kind == ActorKind::Static) wakeAround(*a->object);
    deleteActor(*a, exits);
}

void PhysicsWorld::Impl::updatePose(Collider& c) {
    auto& ci = *c.impl();
    Transform& t = c.transform();
    const bool upright = ci.actor && ci.actor->kind == ActorKind::Character;
    const Vec3 wasAt = ci.worldShape.position;
    const Quat wasTurned = ci.worldShape.rotation;
    ci.worldShape.position = t.transformPoint(c.center);
    // Characters stay upright whatever the rotation of their transform.
    ci.worldShape.rotation = upright ? kIdentity : t.rotation();
    Actor* a = ci.actor;
    if (!a) return;
    const btTransform pose = toBt(ci.worldShape.position, ci.worldShape.rotation);
    if (a->kind == ActorKind::Body) {
        // Rays meet a body's boxes, spheres and capsules where these say (its meshes where
        // the body is), which may move a little while its compound does not.
        if (ci.worldShape.convex() && (std::memcmp(&wasAt, &ci.worldShape.position, sizeof wasAt) != 0 ||
                                       std::memcmp(&wasTurned, &ci.worldShape.rotation, sizeof wasTurned) != 0)) {
            const WorldShape& ws = ci.worldShape;
            // Radius of a sphere around the centre that holds the shape at any rotation: half
            // extents (1, 2, 2) give 3, a capsule of radius 0.5 and half segment 0.5 gives 1.
            const float reach = ws.kind == WorldShape::Box      ? glm::length(ws.halfExtents)
                                : ws.kind == WorldShape::Sphere ? ws.radius
                                                                : ws.radius + ws.halfSegment;
            const btVector3 around(reach + 0.01f, reach + 0.01f, reach + 0.01f);
            raysChanged(toBt(wasAt) - around, toBt(wasAt) + around, toBt(ws.position) - around,
                        toBt(ws.position) + around);
        }
        const Transform& bt = a->body->transform();
        // Both poses come from the scene, not from Bullet, so a collider carried along by its body
        // keeps the same relative pose and stops at the next test. The tolerance there absorbs
        // rounding.
        const btTransform rel = toBt(bt.position(), bt.rotation()).inverse() * pose;
        if (sameTransform(rel, ci.inBody)) return;
        ci.inBody = rel;
        // A child already in a current compound is moved in place. Otherwise the compound is
        // marked and sync rebuilds it once at the end, however many of its colliders changed.
        if (a->compound && !a->compoundDirty && ci.child >= 0 && ci.child < a->compound->getNumChildShapes()) {
            a->compound->updateChildTransform(ci.child, rel, true);
            ++shapesChanged;
            if (a->object->getBroadphaseHandle()) dynamics.updateSingleAabb(a->object.get());
            a->rigid()->activate(true);
        } else {
            a->compoundDirty = true;
        }
        return;
    }
    btCollisionObject* o = a->object.get();
    // Wakes the neighbours of the old place; after the move the same is done at the new one, so
    // bodies that lost support and bodies now touched both react.
    if (a->kind == ActorKind::Static && o->getBroadphaseHandle()) wakeAround(*o);
    const bool same = o->getWorldTransform() == pose;
    o->setWorldTransform(pose);
    o->setInterpolationWorldTransform(pose);
    if (btBroadphaseProxy* p = o->getBroadphaseHandle()) {
        // Copies, because updateSingleAabb overwrites the box in the proxy and poseChanged needs
        // the old one too.
        const btVector3 lo = p->m_aabbMin, hi = p->m_aabbMax;
        dynamics.updateSingleAabb(o);
        if (!same) poseChanged(*a, lo, hi, p->m_aabbMin, p->m_aabbMax);
        if (a->kind == ActorKind::Static) wakeAround(*o);
    }
}

namespace {
// Touching counts as overlap: 0 to 1 meets 1 to 2. For dropping memos, one too many costs only a
// repeated query.
bool overlaps(const btVector3& lo, const btVector3& hi, const btVector3& lo2, const btVector3& hi2) {
    return lo.x() <= hi2.x() && lo2.x() <= hi.x() && lo.y() <= hi2.y() && lo2.y() <= hi.y() && lo.z() <= hi2.z() &&
           lo2.z() <= hi.z();
}
}  // namespace

// Forgets remembered rays that cross the old or the new bounds: a hit may have left the first, and
// something may now block the way in the second.
void PhysicsWorld::Impl::raysChanged(const btVector3& lo0, const btVector3& hi0, const btVector3& lo1,
                                     const btVector3& hi1) {
    for (RayMemo& m : rays)
        if (m.valid && (overlaps(m.lo, m.hi, lo0, hi0) || overlaps(m.lo, m.hi, lo1, hi1))) m.valid = false;
}

void PhysicsWorld::Impl::poseChanged(const Actor& a, const btVector3& lo0, const btVector3& hi0, const btVector3& lo1,
                                     const btVector3& hi1) {
    // Rays pass trigger volumes.
    if (a.kind != ActorKind::Trigger) raysChanged(lo0, hi0, lo1, hi1);
    // Capsule moves pass trigger volumes and dynamic bodies.
    if (a.kind == ActorKind::Trigger || (a.kind == ActorKind::Body && !a.body->impl()->kinematic)) return;
    // What remains here are static colliders, kinematic bodies and other characters, all of which
    // can change the result of a character's remembered move.
    for (Collider* c : characters) {
        auto& ci = *c->impl();
        if (ci.actor == &a) continue;  // its own moves ignore it
        for (MoveMemo& m : ci.memos)
            if (m.valid && (overlaps(m.lo, m.hi, lo0, hi0) || overlaps(m.lo, m.hi, lo1, hi1))) m.valid = false;
    }
}

// Rebuilds a body's compound from its colliders' stored shapes and relative poses, so both must be
// current. The body leaves the world first, since its broadphase box and pairs belong to the old
// shape, and returns through applySettings.
void PhysicsWorld::Impl::rebuildCompound(Actor& a) {
    btRigidBody* r = a.rigid();
    if (!r) return;
    removeFromWorld(a);
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(a.colliders.size()));
    for (std::size_t i = 0; i < a.colliders.size(); ++i) {
        auto& ci = *a.colliders[i]->impl();
        // The child index equals the position in the list, which lets updatePose move a single
        // child later.
        ci.child = static_cast<int>(i);
        compound->addChildShape(ci.inBody, ci.shape.get());
    }
    // A body without colliders still needs some shape to be in the world. The new shape is set
    // before the next line frees the old compound.
    r->setCollisionShape(a.colliders.empty() ? static_cast<btCollisionShape*>(a.placeholder.get()) : compound.get());
    a.compound = std::move(compound);
    a.compoundDirty = false;
    // The sphere a fast body is swept as: inside its bounds, around their centre.
    btVector3 lo, hi;
    r->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 size = hi - lo;
    a.sweepCenter = 0.5f * (lo + hi);
    // 0.4 of the shortest side leaves a gap to the surface: bounds of 1 by 2 by 3 give a radius of
    // 0.4, where 0.5 would touch.
    a.sweepRadius = a.colliders.empty() ? 0 : 0.4f * std::min(size.x(), std::min(size.y(), size.z()));
    a.body->impl()->applied = false;  // mass properties follow the shape
    applySettings(*a.body);
    // applySettings normally has added the body already; the check prevents a second add.
    if (!r->getBroadphaseHandle()) addToWorld(a);
}

// Compares the Rigidbody's fields with the values last applied and passes on the groups that
// differ. Clearing applied forces all of them through, as rebuildCompound does after changing the
// shape.
void PhysicsWorld::Impl::applySettings(Rigidbody& rb) {
    auto& ri = *rb.impl();
    Actor* a = ri.actor;
    if (!a) return;
    float mass = rb.mass;
    // Written as a negation so that NaN also takes the fallback.
    if (!(mass > 0) || !std::isfinite(mass)) {
        if (!ri.warnedMass) logWarn("physics", "{}: rigid body mass {} is not positive; using 0.0001", rb.object().path(), mass);
        ri.warnedMass = true;
        mass = 1e-4f;
    }
    // Frozen axes become factors of 0, free ones 1.
    const Vec3 lf(rb.freezePositionX ? 0 : 1, rb.freezePositionY ? 0 : 1, rb.freezePositionZ ? 0 : 1);
    const Vec3 af(rb.freezeRotationX ? 0 : 1, rb.freezeRotationY ? 0 : 1, rb.freezeRotationZ ? 0 : 1);
    // Every step asks; the answer is mostly "as applied", known without Bullet's body.
    if (ri.applied && rb.isKinematic == ri.kinematic && mass == ri.mass && rb.useGravity == ri.gravity &&
        lf == ri.linearFactor && af == ri.angularFactor && !(rb.drag != ri.drag || rb.angularDrag != ri.angularDrag))
        return;
    btRigidBody* r = a->rigid();
    bool changed = false;
    if (!ri.applied || rb.isKinematic != ri.kinematic || mass != ri.mass) {
        const bool wasIn = r->getBroadphaseHandle() != nullptr;
        // Group and mask are chosen on adding, so a body that turns kinematic or dynamic has to
        // leave and come back.
        removeFromWorld(*a);
        int flags = r->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (rb.isKinematic) {
            r->setMassProps(0, btVector3(0, 0, 0));
            r->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
            r->setLinearVelocity(btVector3(0, 0, 0));
            r->setAngularVelocity(btVector3(0, 0, 0));
            r->setInterpolationWorldTransform(r->getWorldTransform());
        } else {
            btVector3 inertia(0, 0, 0);
            // Inertia is computed from the current shape, so the shape must be set before this
            // runs.
            r->getCollisionShape()->calculateLocalInertia(mass, inertia);
            r->setCollisionFlags(flags);
            r->setMassProps(mass, inertia);
            if (ri.applied && ri.kinematic) {
                // Let go at rest: the speed Bullet derived from code moving the kinematic
                // body (a teleport reads as a huge one) is not the body's own.
                r->setLinearVelocity(btVector3(0, 0, 0));
                r->setAngularVelocity(btVector3(0, 0, 0));
                r->setInterpolationWorldTransform(r->getWorldTransform());
            }
        }
        r->updateInertiaTensor();
        // Stored before addToWorld, which picks the filter and activation state from it.
        ri.kinematic = rb.isKinematic;
        ri.mass = mass;
        if (wasIn || !ri.applied) addToWorld(*a);
        changed = true;
    }
    if (!ri.applied || rb.useGravity != ri.gravity) {
        r->setGravity(rb.useGravity ? toBt(gravity) : btVector3(0, 0, 0));
        ri.gravity = rb.useGravity;
        changed = true;
    }
    if (!ri.applied || lf != ri.linearFactor || af != ri.angularFactor) {
        r->setLinearFactor(toBt(lf));
        r->setAngularFactor(toBt(af));
        // The factor limits later changes, not speed the body already has: (3, 0, 4) with Z newly
        // frozen becomes (3, 0, 0).
        r->setLinearVelocity(r->getLinearVelocity() * toBt(lf));
        r->setAngularVelocity(r->getAngularVelocity() * toBt(af));
        ri.linearFactor = lf;
        ri.angularFactor = af;
        changed = true;
    }
    if (!ri.applied || rb.drag != ri.drag || rb.angularDrag != ri.angularDrag) {
        // Damping per second as Bullet reads it: v × (1 − d)^dt ≈ v × e^(−drag × dt).
        auto damping = [](float d) { return d > 0 && std::isfinite(d) ? 1.0f - std::exp(-d) : 0.0f; };
        r->setDamping(damping(rb.drag), damping(rb.angularDrag));
        ri.drag = rb.drag;
        ri.angularDrag = rb.angularDrag;
        changed = true;
    }
    ri.applied = true;
    // A sleeping body would not act on new gravity, mass or freedom until something else woke it.
    if (changed && !ri.kinematic) r->activate(true);
}

void PhysicsWorld::Impl::syncBody(Rigidbody& rb) {
    auto& ri = *rb.impl();
    Actor* a = ri.actor;
    if (!a) return;
    const std::uint64_t stamp = rb.transform().changeStamp();
    // writeBack stores the stamp of its own writes, so a body moved by the simulation stops here
    // and is not teleported to where it already is.
    if (stamp == ri.stamp) return;
    ri.stamp = stamp;
    btRigidBody* r = a->rigid();
    const btTransform pose = toBt(rb.transform().position(), rb.transform().rotation());
    const btBroadphaseProxy* proxy = r->getBroadphaseHandle();
    const btVector3 lo = proxy ? proxy->m_aabbMin : btVector3(0, 0, 0);
    const btVector3 hi = proxy ? proxy->m_aabbMax : btVector3(0, 0, 0);
    r->setWorldTransform(pose);
    // A kinematic body keeps its pose of the last step as the interpolation start, from
    // which the step derives the velocity it pushes with; a dynamic one is teleported.
    if (!ri.kinematic) {
        r->setInterpolationWorldTransform(pose);
        r->activate(true);
    }
    if (proxy) {
        dynamics.updateSingleAabb(r);
        poseChanged(*a, lo, hi, proxy->m_aabbMin, proxy->m_aabbMax);
    }
}

void PhysicsWorld::Impl::writeBack() {
    for (auto* rb : bodies) {
        auto& ri = *rb->impl();
        // Kinematic bodies are led by their transforms, so nothing is written back to them.
        if (!ri.actor || ri.kinematic) continue;
        btRigidBody* r = ri.actor->rigid();
        // A sleeping body has not moved; skipping it leaves its transform's stamp alone.
        if (!r->isActive()) continue;
        const btTransform& t = r->getWorldTransform();
        rb->transform().setPositionAndRotation(toVec(t.getOrigin()), toQuat(t.getRotation()));
        ri.stamp = rb->transform().changeStamp();
    }
}

// Brings one collider up to date in a fixed order: its place, its shape, then its pose. With full
// the trigger flag and shape fields are compared too; without it the shape is checked only after a
// move.
void PhysicsWorld::Impl::syncCollider(Collider& c, bool owners, bool full) {
    auto& ci = *c.impl();
    forget(c);
    // Only a collider in the moved list can have a new stamp: the others skip the walk up
    // their parents.
    const std::uint64_t stamp = ci.moved || !ci.actor ? c.transform().changeStamp() : ci.stamp;
    const bool moved = stamp != ci.stamp || ci.placedCenter != c.center;
    // Where it sits (alone, in which body) changes only with bodies joining or leaving
    // and with new parents, or with the trigger flag.
    bool replace = !ci.actor || owners || (moved && ci.hierarchy != Transform::hierarchyStamp());
    if (full && ci.actor) {
        const bool volume = ci.kind == ActorKind::Trigger;
        replace = replace || volume != (c.isTrigger && ci.kind != ActorKind::Character);
    }
    if (replace) {
        // place returns early when the actor is already the right one, so a shape change or move
        // is still handled below.
        place(c);
        ci.hierarchy = Transform::hierarchyStamp();
        if (!ci.actor) return;
    }
    if (full || moved) {
        const bool inBody = ci.kind == ActorKind::Body;
        // An unmoved collider reuses the scale in its key, which spares computing it from the
        // transform again.
        if (!(describe(c, inBody, moved ? nullptr : &ci.key.scale) == ci.key)) {
            auto oldShape = std::move(ci.shape);  // Bullet still points at it until repointed
            auto oldTriangles = std::move(ci.triangles);
            if (!buildShape(c, inBody)) {
                // The old shape goes back because the Bullet object points at it until unplace has
                // taken the collider out. It also still matches the key, which a failed build does
                // not touch.
                ci.shape = std::move(oldShape);
                ci.triangles = std::move(oldTriangles);
                unplace(c, &deferred);
                return;
            }
            if (inBody) {
                rebuildCompound(*ci.actor);
            } else {
                Actor& a = *ci.actor;
                // Leaving and re-entering gives the object a broadphase box and pairs made from
                // the new shape.
                removeFromWorld(a);
                a.object->setCollisionShape(ci.shape.get());
                addToWorld(a);
            }
        }
    }
    // Comes after the shape change, so the new bounds are those of the shape now in use.
    if (moved) updatePose(c);
    ci.stamp = stamp;
    ci.placedCenter = c.center;
}

// A collider in place that did not move, whose trigger flag and shape (with full) are as
// placed: what syncCollider would find for it, without owners changing, is nothing to do.
bool PhysicsWorld::Impl::settled(const Collider& c, bool full) {
    // Must stay in step with the conditions in syncCollider: a change tested there but not here
    // would be skipped in the full walk.
    const auto& ci = *c.impl();
    if (!ci.actor || ci.moved || !(ci.placedCenter == c.center)) return false;
    if (!full) return true;
    const bool volume = ci.kind == ActorKind::Trigger;
    if (volume != (c.isTrigger && ci.kind != ActorKind::Character)) return false;
    return describe(c, ci.kind == ActorKind::Body, &ci.key.scale) == ci.key;
}

namespace {
// The unscaled sizes, read as describe reads them. Meshes give zeros here and are told apart by
// their pointer.
Vec3 dimsOf(const Collider& c, WorldShape::Kind type, bool character) {
    switch (type) {
        case WorldShape::Box:
            return static_cast<const BoxCollider&>(c).size;
        case WorldShape::Sphere:
            return {static_cast<const SphereCollider&>(c).radius, 0, 0};
        case WorldShape::Capsule:
            if (character) {
                auto& cc = static_cast<const CharacterController&>(c);
                return {cc.radius, cc.height, 0};
            } else {
                auto& cap = static_cast<const CapsuleCollider&>(c);
                return {cap.radius, cap.height, 0};
            }
        default:
            return {0, 0, 0};
    }
}
}  // namespace

// Snapshot of the fields that decide shape and placement. Scale is not in it, so it holds only
// while the transform has not moved.
void PhysicsWorld::Impl::SeenFields::take(const Collider& c) {
    const auto& ci = *c.impl();
    type = ci.type;
    character = ci.character;
    center = c.center;
    dims = dimsOf(c, type, character);
    mesh = type == WorldShape::Mesh ? static_cast<const MeshCollider&>(c).mesh.get() : nullptr;
    isTrigger = c.isTrigger;
    valid = true;
}

bool PhysicsWorld::Impl::SeenFields::same(const Collider& c) const {
    // valid is tested first because dimsOf casts by the stored type. Using the stored type and
    // character flag also avoids reading the collider's impl.
    return valid && c.isTrigger == isTrigger && c.center == center && dimsOf(c, type, character) == dims &&
           (type != WorldShape::Mesh || static_cast<const MeshCollider&>(c).mesh.get() == mesh);
}

// With full, every body's settings and every collider's fields are compared; otherwise moves are
// found through stamps and the moved list, and the call ends at once if nothing has changed since
// the last one.
void PhysicsWorld::Impl::sync(bool full) {
    if (!full && !ownersDirty && !unplaced && Transform::globalChangeStamp() == syncedStamp) return;
    const bool owners = ownersDirty;
    const bool all = full || owners || unplaced;
    // Cleared before the walk, so a flag raised during it stays set for the next call.
    ownersDirty = unplaced = false;
    // Bodies go first, so Bullet has their new poses when a collider's update recomputes the box
    // of its body.
    for (auto* rb : bodies) {
        if (full) applySettings(*rb);
        syncBody(*rb);
    }
    if (all) {
        // Each collider and its side are far apart in memory and the walk has little to do
        // with either: fetched a few ahead, they are there when it comes to them.
        for (std::size_t i = 0; i < colliders.size(); ++i) {
            if (i + 8 < colliders.size()) {
                const char* c = reinterpret_cast<const char*>(colliders[i + 8]);
                __builtin_prefetch(c);
                __builtin_prefetch(c + 64);
            }
            // seen runs parallel to colliders. A valid entry can be compared without the impl, so
            // only the others fetch it.
            if (i + 4 < colliders.size() && !seen[i + 4].valid) __builtin_prefetch(colliders[i + 4]->impl());
            Collider& c = *colliders[i];
            if (!owners) {
                // Fields as they were when last found settled (and nothing moved, placed or
                // rebuilt it since): settled still.
                if (full && seen[i].same(c)) continue;
                if (settled(c, full)) {
                    // Recorded only with full, since settled does not compare the fields
                    // otherwise.
                    if (full) seen[i].take(c);
                    continue;
                }
            }
            syncCollider(c, owners, full);
        }
    } else {
        // In join order, as the whole walk would meet them.
        std::sort(moved.begin(), moved.end(), [](Collider* a, Collider* b) { return a->impl()->order < b->impl()->order; });
        for (std::size_t i = 0; i < moved.size(); ++i) syncCollider(*moved[i], false, false);
    }
    // Cleared after the walk, because syncCollider and settled read the flag to know whose stamp
    // may be new.
    for (auto* c : moved) c->impl()->moved = false;
    moved.clear();
    // Compounds that updatePose could not adjust in place are rebuilt here, after all their
    // colliders have their final poses.
    for (Actor* a : movers)
        if (a->kind == ActorKind::Body && a->compoundDirty) rebuildCompound(*a);
    syncedStamp = Transform::globalChangeStamp();
}

}  // namespace hh
