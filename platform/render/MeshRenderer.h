#pragma once
// Draws its object as a primitive (box, sphere, cylinder, capsule, plane) or a static
// mesh asset, in a material or an inline colour. Sizes are in the object's local space:
// a box's extents; the diameter (x, z) and height (y) of a sphere, cylinder or capsule;
// a plane's width (x) and depth (z). A body part made of several primitives (two shoes)
// lets the others follow one renderer's material (materialFrom), so a skin swaps one
// material per part.

#include "platform/core/Component.h"
#include "platform/core/MeshData.h"
#include "platform/render/Material.h"

#include <memory>

namespace hh {

enum class MeshShape { Box, Sphere, Cylinder, Capsule, Plane, Mesh };

class MeshRenderer : public Component {
public:
    MeshShape shape = MeshShape::Box;
    Vec3 size{1, 1, 1};
    AssetRef<MeshData> mesh;          // the geometry when shape is Mesh; read when first drawn
    AssetRef<Material> material;      // null: drawn in color
    Color color = colors::white;
    Ref<MeshRenderer> materialFrom;   // draws with that renderer's look instead of its own
    bool castShadows = true;

    // Local-space triangles with normals (primitives are shared between renderers of
    // the same shape and size); null when shape is Mesh and no mesh is set.
    std::shared_ptr<const MeshData> geometry() const;
    // The material it draws with, after following materialFrom.
    const Material& look() const;
    // Centre and radius of a sphere around the geometry, in world space.
    Vec3 worldCentre() const;
    float worldRadius() const;

    void onEnable() override;
    void onDisable() override;

private:
    struct Cache {
        MeshShape shape = MeshShape::Box;
        Vec3 size{0, 0, 0};
        const MeshData* source = nullptr;
        std::shared_ptr<const MeshData> data;
        Vec3 centre{0, 0, 0};
        float radius = 0;
    };
    const Cache& cache() const;
    mutable Cache cache_;
    mutable Material inline_;
    mutable bool loopWarned_ = false;
};

// The shared triangles of a primitive fitted to a size (see MeshRenderer); Mesh gives null.
std::shared_ptr<const MeshData> primitiveMesh(MeshShape shape, const Vec3& size);
// The same triangles with a normal per vertex: flat normals when the mesh has none.
MeshData withNormals(const MeshData& m);

}  // namespace hh
