#pragma once
// Triangle meshes shared by the renderer and the physics world: static meshes are
// assets in meshes/<name>.json ({"vertices": [[x,y,z], ...], "indices": [0,1,2, ...],
// optional "normals" and "uvs"}); primitives are made in code.

#include "platform/core/Assets.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <vector>

namespace hh {

struct MeshData {
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;  // per vertex; empty: computed flat by users that need them
    std::vector<Vec2> uvs;      // per vertex, may be empty
    std::vector<std::uint32_t> indices;  // three per triangle

    static MeshData box(const Vec3& size);  // centred on the origin, normals and uvs per face
    static MeshData plane(const Vec2& size);  // in XZ, facing +Y
    static MeshData sphere(float radius, int rings = 12, int segments = 16);
    static MeshData cylinder(float radius, float height, int segments = 16);  // along Y
    static MeshData capsule(float radius, float height, int rings = 6, int segments = 16);  // along Y, total height
};

// Starts reading every mesh file of the assets (meshes/*.json) on a few threads: a check
// that reads every mesh takes each as it comes to it (Assets::readAhead).
void readAheadMeshes(Assets& assets, int threads);

}  // namespace hh
