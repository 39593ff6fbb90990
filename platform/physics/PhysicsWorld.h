#pragma once
// The physics service: one simulation per World, made on first use. It steps at the
// fixed step of scaled time (so it stands still at time scale 0), keeps every enabled
// collider, rigid body and character capsule where its object stands, writes the poses
// of moving bodies back to their objects, and reports contacts.
//
// Each fixed step: shapes follow objects moved by code, clips or agents → the step →
// moving bodies write their poses back → contacts are delivered to the enabled, active
// components of both sides' objects (a collider's object, and its body's object when
// that differs): trigger exits, trigger enters, then collision enters, each once per
// pair and entry. Trigger volumes report character capsules and rigid bodies (not
// static colliders, not other volumes). When either side of an overlapping pair is
// disabled, deactivated or destroyed, the exit is delivered at once, inside that call;
// a scene unload drops its pairs without exits.

#include "platform/core/Service.h"
#include "platform/physics/Physics.h"

#include <memory>

namespace hh {

class World;

class PhysicsWorld : public Service {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld& of(World& w);  // the world's physics, made on first use

    Vec3 gravity() const;
    void setGravity(const Vec3& g);

    // The queries of Physics.h, on this world.
    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                      int layerMask = kDefaultRaycastLayers);
    std::optional<RaycastHit> sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                                         int layerMask = kDefaultRaycastLayers);
    std::vector<Collider*> overlapSphere(const Vec3& center, float radius, int layerMask = kDefaultRaycastLayers);

    // Brings every shape to where its object stands now (queries and steps do it themselves).
    void syncTransforms();

    void fixedStep(World&, float dt) override;
    void sceneUnloading(World&, Scene& scene) override;

    struct Impl;  // the Bullet side, local to platform/physics/
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace hh
