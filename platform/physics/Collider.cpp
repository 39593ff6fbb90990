// Placeholder until the physics world lands: colliders join no world yet.
#include "platform/physics/Collider.h"

namespace hh {

struct Collider::Impl {};

Collider::Collider() = default;
Collider::~Collider() = default;
Rigidbody* Collider::attachedRigidbody() const { return nullptr; }
void Collider::onEnable() {}
void Collider::onDisable() {}

}  // namespace hh
