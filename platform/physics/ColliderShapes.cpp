// The shapes of the collider components and their scene registration.

#include "platform/core/Registry.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"

#include <algorithm>

namespace hh {

namespace {
// Appends to out without clearing it, one vertex per index, so shared vertices are repeated. The
// centre is added before the matrix is applied and so turns with the object. For an unrotated,
// unscaled object at (5, 0, 0) with centre (0, 1, 0), vertex (0.5, 0, 0) becomes (5.5, 1, 0).
void appendTransformed(const Collider& c, const MeshData& m, std::vector<Vec3>& out) {
    const Mat4 world = c.transform().localToWorld();
    for (auto i : m.indices) out.push_back(Vec3(world * Vec4(m.vertices[i] + c.center, 1.0f)));
}
}  // namespace

MeshData BoxCollider::localShape() const { return MeshData::box(size); }
MeshData SphereCollider::localShape() const { return MeshData::sphere(radius, 8, 12); }
MeshData CapsuleCollider::localShape() const { return MeshData::capsule(radius, height, 4, 12); }
// Without a mesh the shape has no indices, so appendWorldTriangles() adds nothing.
MeshData MeshCollider::localShape() const { return mesh ? *mesh : MeshData{}; }
MeshData CharacterController::localShape() const {
    // A height below the two caps is raised to fit them: radius 0.5 with height 0.8 gives 1.0, a
    // plain sphere.
    return MeshData::capsule(radius, std::max(height, 2 * radius), 4, 12);
}

void BoxCollider::appendWorldTriangles(std::vector<Vec3>& out) const { appendTransformed(*this, localShape(), out); }
void SphereCollider::appendWorldTriangles(std::vector<Vec3>& out) const { appendTransformed(*this, localShape(), out); }
void CapsuleCollider::appendWorldTriangles(std::vector<Vec3>& out) const { appendTransformed(*this, localShape(), out); }
void MeshCollider::appendWorldTriangles(std::vector<Vec3>& out) const { appendTransformed(*this, localShape(), out); }
void CharacterController::appendWorldTriangles(std::vector<Vec3>& out) const {
    appendTransformed(*this, localShape(), out);
}

HH_REGISTER_ENUM(NavArea, {"None", NavArea::None}, {"Walkable", NavArea::Walkable}, {"Obstacle", NavArea::Obstacle});

// The shapes below take these fields in through base<Collider>(). CharacterController registers
// center by itself instead, without isTrigger or navArea.
HH_REGISTER_COMPONENT(Collider) {
    c.field("isTrigger", &Collider::isTrigger).field("center", &Collider::center).field("navArea", &Collider::navArea);
}
HH_REGISTER_COMPONENT(BoxCollider) { c.base<Collider>().field("size", &BoxCollider::size); }
HH_REGISTER_COMPONENT(SphereCollider) { c.base<Collider>().field("radius", &SphereCollider::radius); }
HH_REGISTER_COMPONENT(CapsuleCollider) {
    c.base<Collider>().field("radius", &CapsuleCollider::radius).field("height", &CapsuleCollider::height);
}
HH_REGISTER_COMPONENT(MeshCollider) { c.base<Collider>().field("mesh", &MeshCollider::mesh); }

}  // namespace hh
