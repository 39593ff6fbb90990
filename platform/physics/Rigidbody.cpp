// Rigid bodies: their scene fields and the calls that reach the simulation at once.

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld_local.h"

namespace hh {

Rigidbody::Rigidbody() : impl_(std::make_unique<Impl>()) {}

Rigidbody::~Rigidbody() {
    // impl_->world is null for a body that is in no world, so there is nothing to leave. The
    // removal has to happen here, while impl_ is still alive: members are destroyed only after
    // this block has run.
    if (impl_->world) impl_->world->remove(*this, false);
}

void Rigidbody::onEnable() { PhysicsWorld::of(world()).impl().add(*this); }

void Rigidbody::onDisable() {
    if (impl_->world) impl_->world->remove(*this);
}

void Rigidbody::freezeAll(bool frozen) {
    freezePositionX = freezePositionY = freezePositionZ = frozen;
    freezeRotationX = freezeRotationY = freezeRotationZ = frozen;
}

namespace {
// The Bullet body with the component's current fields applied, or null outside a world.
btRigidBody* live(Rigidbody& rb) {
    auto* ri = rb.impl();
    if (!ri->world || !ri->actor) return nullptr;
    // The settings go in before the body is fetched. Callers read kinematic, mass and the axis
    // factors from Impl right after live(), so they must call it first.
    ri->world->applySettings(rb);
    return ri->actor->rigid();
}
}  // namespace

Vec3 Rigidbody::velocity() const {
    auto* ri = impl_.get();
    // Without an actor the pending value is returned, so a velocity set before the body joins a
    // world reads back as it was set.
    return ri->actor ? toVec(ri->actor->rigid()->getLinearVelocity()) : ri->pendingLinear;
}

Vec3 Rigidbody::angularVelocity() const {
    auto* ri = impl_.get();
    return ri->actor ? toVec(ri->actor->rigid()->getAngularVelocity()) : ri->pendingAngular;
}

void Rigidbody::setVelocity(const Vec3& v) {
    if (btRigidBody* r = live(*this)) {
        if (impl_->kinematic) return;
        // The factor works axis by axis: with (1, 0, 1), a request of (3, 2, 1) becomes (3, 0, 1).
        // Setting a velocity does not wake a sleeping Bullet body, hence the activate() that
        // follows.
        r->setLinearVelocity(toBt(v * impl_->linearFactor));
        r->activate(true);
    } else {
        impl_->pendingLinear = v;
    }
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
    if (btRigidBody* r = live(*this)) {
        if (impl_->kinematic) return;
        r->setAngularVelocity(toBt(w * impl_->angularFactor));
        r->activate(true);
    } else {
        impl_->pendingAngular = w;
    }
}

void Rigidbody::addForce(const Vec3& f, ForceMode mode) {
    btRigidBody* r = live(*this);
    if (!r) {
        // Before the body joins a world only the instant changes can be kept.
        const float m = mass > 0 ? mass : 1e-4f;
        // An impulse of 10 on a mass of 2 adds 5 to the pending velocity. Force and Acceleration
        // leave no trace here, because they need a step's duration to become a velocity.
        if (mode == ForceMode::Impulse) impl_->pendingLinear += f / m;
        if (mode == ForceMode::VelocityChange) impl_->pendingLinear += f;
        return;
    }
    if (impl_->kinematic) return;
    switch (mode) {
        case ForceMode::Force:
            r->applyCentralForce(toBt(f));
            break;
        case ForceMode::Acceleration:
            // Bullet divides a force by the mass, so multiplying first cancels it: 3 on a mass of
            // 2 is applied as 6 and accelerates by 3.
            r->applyCentralForce(toBt(f * impl_->mass));
            break;
        case ForceMode::Impulse:
            r->applyCentralImpulse(toBt(f));
            break;
        case ForceMode::VelocityChange:
            // Bullet applies the linear factor itself to forces and impulses, but not to a
            // velocity that is set, so it is multiplied in here.
            r->setLinearVelocity(r->getLinearVelocity() + toBt(f * impl_->linearFactor));
            break;
    }
    r->activate(true);
}

bool Rigidbody::isSleeping() const {
    auto* ri = impl_.get();
    return ri->actor && !ri->kinematic && !ri->actor->rigid()->isActive();
}

void Rigidbody::wakeUp() {
    if (auto* ri = impl_.get(); ri->actor && !ri->kinematic) ri->actor->rigid()->activate(true);
}

HH_REGISTER_COMPONENT(Rigidbody) {
    c.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("freezePositionX", &Rigidbody::freezePositionX)
        .field("freezePositionY", &Rigidbody::freezePositionY)
        .field("freezePositionZ", &Rigidbody::freezePositionZ)
        .field("freezeRotationX", &Rigidbody::freezeRotationX)
        .field("freezeRotationY", &Rigidbody::freezeRotationY)
        .field("freezeRotationZ", &Rigidbody::freezeRotationZ);
}

}  // namespace hh
