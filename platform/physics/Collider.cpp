// Colliders join the world's physics when they become enabled and active and leave at
// once when they stop being so.

#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld_local.h"

namespace hh {

Collider::Collider() : impl_(std::make_unique<Impl>()) {}

Collider::~Collider() {
    if (impl_->world) impl_->world->remove(*this, false);
}

Rigidbody* Collider::attachedRigidbody() const {
    for (const Object* o = &object(); o; o = o->parent())
        if (auto* rb = o->getComponent<Rigidbody>(); rb && rb->enabled()) return rb;
    return nullptr;
}

void Collider::onEnable() { PhysicsWorld::of(world()).impl().add(*this); }

void Collider::onDisable() {
    if (impl_->world) impl_->world->remove(*this);
}

}  // namespace hh
