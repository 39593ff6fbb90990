/*
 * Gives renderers their geometry, bounds and look. Primitives come from primitiveMesh(), which
 * shares equal ones between renderers, while a mesh asset passes through withNormals(). Both end
 * in cache(), which rebuilds when shape, size or mesh pointer changes and feeds geometry(),
 * worldCentre() and worldRadius(). look() is resolved anew on each call, since it may depend on
 * other renderers.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/render/RenderWorld.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

namespace hh {

HH_REGISTER_ENUM(MeshShape, {"Box", MeshShape::Box}, {"Sphere", MeshShape::Sphere}, {"Cylinder", MeshShape::Cylinder},
                 {"Capsule", MeshShape::Capsule}, {"Plane", MeshShape::Plane}, {"Mesh", MeshShape::Mesh});

HH_REGISTER_COMPONENT(MeshRenderer) {
    c.field("shape", &MeshRenderer::shape)
        .field("size", &MeshRenderer::size)
        .deferredAsset("mesh", &MeshRenderer::mesh)
        .field("material", &MeshRenderer::material)
        .field("color", &MeshRenderer::color)
        .field("materialFrom", &MeshRenderer::materialFrom)
        .field("castShadows", &MeshRenderer::castShadows);
}

namespace {

// Stretches a mesh along its axes; normals follow the inverse scale.
void stretch(MeshData& m, const Vec3& s) {
    for (auto& v : m.vertices) v *= s;
    Vec3 inv{s.x != 0 ? 1 / s.x : 0, s.y != 0 ? 1 / s.y : 0, s.z != 0 ? 1 / s.z : 0};
    for (auto& n : m.normals) {
        // Stretching x by 2 turns a normal of (0.707, 0.707, 0) into (0.354, 0.707, 0), about
        // (0.447, 0.894, 0) at unit length. A zero axis gets inverse 0 to avoid dividing by zero.
        Vec3 k = n * inv;
        float len = glm::length(k);
        n = len > 0 ? k / len : n;
    }
}

MeshData buildPrimitive(MeshShape shape, Vec3 s) {
    s = glm::max(s, Vec3(0));
    switch (shape) {
        case MeshShape::Box: return MeshData::box(s);
        case MeshShape::Plane: return MeshData::plane({s.x, s.z});
        case MeshShape::Sphere: {
            // Built with a diameter of 1, so the stretch by s makes s the full extent on each
            // axis.
            MeshData m = MeshData::sphere(0.5f, 14, 20);
            stretch(m, s);
            return m;
        }
        case MeshShape::Cylinder: {
            MeshData m = MeshData::cylinder(0.5f, 1.0f, 20);
            stretch(m, s);
            return m;
        }
        case MeshShape::Capsule: {
            // Round ends keep their shape: the radius comes from x, z only stretches the section.
            float r = s.x * 0.5f;
            MeshData m = MeshData::capsule(r, std::max(s.y, s.x), 6, 20);
            // A size of (0.5, 2, 1) doubles the depth of the section. At zero width there is no
            // ratio to form.
            if (s.x > 0) stretch(m, {1, 1, s.z / s.x});
            return m;
        }
        case MeshShape::Mesh: break;
    }
    return {};
}

}  // namespace

std::shared_ptr<const MeshData> primitiveMesh(MeshShape shape, const Vec3& size) {
    if (shape == MeshShape::Mesh) return nullptr;
    // Sizes are compared to a tenth of a millimetre so that equal parts share one mesh.
    auto q = [](float v) { return static_cast<long>(std::lround(v * 10000.0f)); };
    // 0.1 and 0.10004 both become 1000 and share one mesh, built at the size of whoever asked
    // first.
    auto key = std::make_tuple(static_cast<int>(shape), q(size.x), q(size.y), q(size.z));
    static std::mutex lock;
    // Weak pointers let a mesh go with its last user. The expired entry stays and is overwritten
    // at the next request for its key.
    static std::map<decltype(key), std::weak_ptr<const MeshData>> shared;
    // Held while building too, so two threads asking for the same part cannot both make it.
    std::lock_guard guard(lock);
    if (auto it = shared.find(key); it != shared.end())
        if (auto p = it->second.lock()) return p;
    auto p = std::make_shared<const MeshData>(buildPrimitive(shape, size));
    shared[key] = p;
    return p;
}

MeshData withNormals(const MeshData& m) {
    if (!m.normals.empty() && m.normals.size() == m.vertices.size()) return m;
    // Flat shading: every triangle gets its own three corners.
    MeshData out;
    bool uvs = m.uvs.size() == m.vertices.size();
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        std::uint32_t i[3] = {m.indices[t], m.indices[t + 1], m.indices[t + 2]};
        // A triangle with an index out of range is left out and the rest of the mesh is kept; the
        // loop condition drops an incomplete last triple.
        if (i[0] >= m.vertices.size() || i[1] >= m.vertices.size() || i[2] >= m.vertices.size()) continue;
        Vec3 a = m.vertices[i[0]], b = m.vertices[i[1]], c = m.vertices[i[2]];
        // Front faces wind clockwise seen from outside in our left-handed space, which
        // is where the plain cross product of the edges points.
        Vec3 n = glm::cross(b - a, c - a);
        float len = glm::length(n);
        // A triangle without area has no direction of its own and gets the up vector instead of
        // NaN.
        n = len > 0 ? n / len : vec::up;
        for (auto k : i) {
            out.indices.push_back(static_cast<std::uint32_t>(out.vertices.size()));
            out.vertices.push_back(m.vertices[k]);
            out.normals.push_back(n);
            if (uvs) out.uvs.push_back(m.uvs[k]);
        }
    }
    return out;
}

const MeshRenderer::Cache& MeshRenderer::cache() const {
    // The mesh is compared by address, not by content.
    const MeshData* source = shape == MeshShape::Mesh ? mesh.get() : nullptr;
    if (cache_.data && cache_.shape == shape && cache_.size == size && cache_.source == source) return cache_;
    cache_ = {};
    cache_.shape = shape;
    cache_.size = size;
    cache_.source = source;
    if (shape == MeshShape::Mesh) {
        // With no data stored, the next call misses the cache again, so a mesh assigned later is
        // picked up. Until then geometry() returns null.
        if (!mesh) return cache_;
        cache_.data = std::make_shared<const MeshData>(withNormals(*mesh));
    } else {
        cache_.data = primitiveMesh(shape, size);
    }
    if (!cache_.data->vertices.empty()) {
        Vec3 lo = cache_.data->vertices.front(), hi = lo;
        for (auto& v : cache_.data->vertices) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        cache_.centre = (lo + hi) * 0.5f;
        // Half the diagonal of the bounding box reaches every vertex: a 2 × 2 × 1 box gives 3 / 2
        // = 1.5.
        cache_.radius = glm::length(hi - lo) * 0.5f;
    }
    return cache_;
}

std::shared_ptr<const MeshData> MeshRenderer::geometry() const { return cache().data; }

const Material& MeshRenderer::look() const {
    const MeshRenderer* r = this;
    // A chain of followers ends at the first renderer that follows nobody; a loop is a
    // scene slip, answered with this renderer's own look.
    for (int hops = 0; r->materialFrom && hops < 8; ++hops) r = r->materialFrom.get();
    // Still following someone after eight hops counts as a loop, so a longer honest chain is
    // treated the same way. loopWarned_ limits the log to one line per renderer.
    if (r->materialFrom) {
        if (!loopWarned_) logWarn("render", "{}: materialFrom goes round in a loop", object().path());
        loopWarned_ = true;
        r = this;
    }
    if (r->material) return *r->material;
    // The colour is copied into this renderer's own inline_, so the returned reference changes
    // with the next call that comes here.
    inline_.color = r->color;
    return inline_;
}

Vec3 MeshRenderer::worldCentre() const { return transform().transformPoint(cache().centre); }

float MeshRenderer::worldRadius() const {
    Vec3 s = glm::abs(transform().lossyScale());
    // The largest scale is used so that the sphere still encloses the mesh: (1, -3, 2) triples the
    // radius.
    return cache().radius * std::max({s.x, s.y, s.z});
}

void MeshRenderer::onEnable() { RenderWorld::of(world()).add(this); }
void MeshRenderer::onDisable() { RenderWorld::of(world()).remove(this); }

}  // namespace hh
