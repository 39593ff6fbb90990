#pragma once
// Collider components. A collider belongs to the physics world while it is enabled and
// its object is active; it sits on its object's layer and follows its object wherever
// code, a clip or an agent moves it. A collider without a rigid body on its object or
// a parent is static; static colliders marked for navigation are the geometry the
// navigation mesh is baked from.

#include "platform/core/Component.h"
#include "platform/core/MeshData.h"

#include <memory>
#include <vector>

namespace hh {

class Rigidbody;

// What a static collider means to the navigation bake.
enum class NavArea {
    None,      // ignored by the bake
    Walkable,  // its top faces are walkable ground
    Obstacle,  // blocks the navigation mesh (walls, furniture)
};

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;     // reports enter and exit, stops nothing, ignored by casts
    Vec3 center{0, 0, 0};       // local offset of the shape
    NavArea navArea = NavArea::None;

    Rigidbody* attachedRigidbody() const;  // on this object or a parent; null when static
    bool isStatic() const { return attachedRigidbody() == nullptr; }

    // The shape in world space as triangles (three vertices each), for the navigation
    // bake and debug drawing.
    virtual void appendWorldTriangles(std::vector<Vec3>& out) const = 0;

    void onEnable() override;
    void onDisable() override;

    struct Impl;                            // the physics world's side (local to physics/)
    Impl* impl() const { return impl_.get(); }

protected:
    virtual MeshData localShape() const = 0;  // the shape around the collider's own origin, before `center`

private:
    std::unique_ptr<Impl> impl_;
    friend class PhysicsWorld;
};

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};
    void appendWorldTriangles(std::vector<Vec3>& out) const override;

protected:
    MeshData localShape() const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    void appendWorldTriangles(std::vector<Vec3>& out) const override;

protected:
    MeshData localShape() const override;
};

// Along the object's Y axis; height is the total height, caps included.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    void appendWorldTriangles(std::vector<Vec3>& out) const override;

protected:
    MeshData localShape() const override;
};

// A static triangle mesh from meshes/<name>.json.
class MeshCollider : public Collider {
public:
    AssetRef<MeshData> mesh;
    void appendWorldTriangles(std::vector<Vec3>& out) const override;

protected:
    MeshData localShape() const override;
};

}  // namespace hh
