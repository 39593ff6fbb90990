#include "platform/desktop/SceneRenderer.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/desktop/ParticleDrawer.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"

#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace hh {

namespace {

// Built, like the fragment shader below, with the variant's defines in front. With
// VERTEX_LAMPS the lamps' diffuse light is summed per vertex (on meshes made fine enough
// for it); with VERTEX_SUN the sky and the sun are too, and the fragment only multiplies.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
out vec2 vUv;
#if VERTEX_SUN
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
out vec3 vLight;
#else
uniform mat4 uShadowMatrix;
out vec3 vWorld;
out vec3 vNormal;
#if SHADOW_TAPS > 0
out vec3 vShadow;
#endif
#endif
#if VERTEX_LAMPS && POINTS > 0
uniform vec3 uPointPosition[POINTS];
uniform vec3 uPointColor[POINTS];
uniform float uPointInvRange2[POINTS];
#if !VERTEX_SUN
out vec3 vLamps;
#endif
#endif
void main() {
    vec4 w = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
    vUv = aUv;
#if VERTEX_LAMPS && POINTS > 0
    vec3 lamps = vec3(0.0);
    for (int i = 0; i < POINTS; ++i) {
        vec3 toLight = uPointPosition[i] - w.xyz;
        float d2 = dot(toLight, toLight);
        vec3 l = toLight * inversesqrt(max(d2, 1e-8));
        float k = clamp(1.0 - d2 * uPointInvRange2[i], 0.0, 1.0);
        lamps += uPointColor[i] * (max(dot(n, l), 0.0) * k * k);
    }
#if !VERTEX_SUN
    vLamps = lamps;
#endif
#endif
#if VERTEX_SUN
    vec3 light = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5) + uSunColor * max(dot(n, uSunDirection), 0.0);
#if POINTS > 0
    light += lamps;
#endif
#if GAMMA_SPACE
    // (albedo * light) ^ (1 / 2.2) is albedo ^ (1 / 2.2) * light ^ (1 / 2.2): the light's
    // share of the encoding is made here, and the texels are read still encoded. As in the
    // pixel's encoding, a polynomial in x^(1 / 4) stands for the power, here fitted on [0, 4]
    // (light may be brighter than white): within two thirds of an 8-bit step.
    vec3 q = sqrt(sqrt(clamp(light * 0.25, 0.0, 1.0)));
    light = q * (0.096327 + q * (2.162886 + q * (-0.522088 + q * 0.141230)));
#endif
    vLight = light;
#else
    vWorld = w.xyz;
    vNormal = n;
#if SHADOW_TAPS > 0
    vShadow = (uShadowMatrix * w).xyz;
#endif
#endif
    gl_Position = uViewProjection * w;
}
)";

// Built once per variant with POINTS, SHADOW_TAPS, SPECULAR and TEXTURED defined in
// front. Colours arrive linear: converted once on the CPU, and texels by the driver
// (the scene's textures are sRGB).
const char* kLitFragment = R"(
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform vec4 uColor;
uniform vec3 uEmission;
#if TEXTURED
uniform float uTiling;
uniform sampler2D uTexture;
#endif
#if VERTEX_LAMPS && POINTS > 0 && !VERTEX_SUN
in vec3 vLamps;
#endif
#if VERTEX_SUN
in vec3 vLight;
#else
in vec3 vWorld;
in vec3 vNormal;
uniform float uShininess;
uniform float uSpecularStrength;
uniform vec3 uCameraPosition;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
#if SHADOW_TAPS > 0
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
#endif
#if !VERTEX_LAMPS && POINTS > 0
uniform vec3 uPointPosition[POINTS];
uniform vec3 uPointColor[POINTS];
uniform float uPointInvRange2[POINTS];
#endif

float sunVisibility(float ndl) {
#if SHADOW_TAPS > 0
    // The shadow matrix is orthographic (w is 1) and already maps into the map's [0, 1].
    vec3 p = vShadow.xyz;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = mix(0.004, 0.0008, ndl);
#if SHADOW_TAPS == 1
    return texture(uShadowMap, vec3(p.xy, p.z - bias));
#else
    // Four filtered compares half a texel apart: a soft edge three texels wide.
    float d = uShadowTexel * 0.5;
    float sum = texture(uShadowMap, vec3(p.x - d, p.y - d, p.z - bias)) + texture(uShadowMap, vec3(p.x + d, p.y - d, p.z - bias)) +
                texture(uShadowMap, vec3(p.x - d, p.y + d, p.z - bias)) + texture(uShadowMap, vec3(p.x + d, p.y + d, p.z - bias));
    return sum * 0.25;
#endif
#else
    return 1.0;
#endif
}

#if SPECULAR
// Blinn-Phong's highlight from n.l, n.v and l.v of unit vectors: |l + v|^2 = 2 + 2 l.v, so
// the half vector is never formed.
float highlight(float nl, float lv, float nv) {
    float nh = (nl + nv) * inversesqrt(max(2.0 + 2.0 * lv, 1e-8));
    // nh^s as exp2(s * log2(nh)) with log(nh) by its Pade form 2 (nh - 1) / (nh + 1), which
    // saves a logarithm per lamp: within 1 % down to a tenth of the peak, 5 % at a hundredth.
    nh = max(nh, 0.0);
    return exp2(uShininess * 2.8853901 * (nh - 1.0) / (nh + 1.0));
}
#endif
#endif

void main() {
#if TEXTURED
    vec4 base = texture(uTexture, vUv * uTiling);
    vec3 albedo = uColor.rgb * base.rgb;
    float alpha = uColor.a * base.a;
#else
    vec3 albedo = uColor.rgb;
    float alpha = uColor.a;
#endif
#if VERTEX_SUN
    vec3 diffuse = vLight;
#else
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
#if SPECULAR
    vec3 v = normalize(uCameraPosition - vWorld);
    float nv = dot(n, v);
    vec3 specular = vec3(0.0);
#endif

    vec3 diffuse = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);

#if SUN
    float ndl = dot(n, uSunDirection);
    if (ndl > 0.0) {
        vec3 sun = uSunColor * (ndl * sunVisibility(ndl));
        diffuse += sun;
#if SPECULAR
        specular += sun * highlight(ndl, dot(uSunDirection, v), nv);
#endif
    }
#endif
#if !VERTEX_LAMPS && POINTS > 0
    for (int i = 0; i < POINTS; ++i) {
        vec3 toLight = uPointPosition[i] - vWorld;
        float d2 = dot(toLight, toLight);
        float r = inversesqrt(max(d2, 1e-8));
        float k = max(1.0 - d2 * uPointInvRange2[i], 0.0);  // at most 1, as d2 >= 0
        float nl = dot(n, toLight) * r;
        vec3 c = uPointColor[i] * (max(nl, 0.0) * k * k);
        diffuse += c;
#if SPECULAR
        specular += c * highlight(nl, dot(toLight, v) * r, nv);
#endif
    }
#endif
#endif
#if VERTEX_LAMPS && POINTS > 0 && !VERTEX_SUN
    diffuse += vLamps;
#endif
    vec3 color = albedo * diffuse + uEmission;
#if SPECULAR && !VERTEX_SUN
    color += specular * uSpecularStrength;
#endif
#if GAMMA_SPACE
    fragColor = vec4(min(color, vec3(1.0)), alpha);
#else
    // The encoding x^(1 / 2.2) as a polynomial in x^(1 / 4), fitted on [0, 1]: off by under
    // a third of an 8-bit step, at the cost of two square roots instead of a logarithm and a
    // power per channel.
    vec3 q = sqrt(sqrt(clamp(color, 0.0, 1.0)));
    fragColor = vec4(q * (0.051287 + q * (1.151574 + q * (-0.277975 + q * 0.075195))), alpha);
#endif
}
)";

// The measuring reference: each object in its plain colour.
const char* kFlatFragment = R"(
layout(location = 0) out vec4 fragColor;
uniform vec4 uColor;
void main() { fragColor = uColor; }
)";

const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0); }
)";

const char* kDepthFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// The six planes of a view-projection (normals inward, unnormalised is fine for spheres
// once each is scaled by its own length).
struct Frustum {
    std::array<Vec4, 6> planes;
    explicit Frustum(const Mat4& m) {
        auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
        for (auto& p : planes) p /= glm::length(Vec3(p));
    }
    bool sees(const Vec3& c, float r) const {
        for (auto& p : planes)
            if (glm::dot(Vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

Vec3 linearish(const Color& c, float intensity) {
    // Light colours are written like material colours; the shader works in linear light.
    return Vec3(std::pow(c.r, 2.2f), std::pow(c.g, 2.2f), std::pow(c.b, 2.2f)) * intensity;
}

// Below this many pixels of the screen (a group's area over its squared distance) a group
// of faces gets no run of its own: a draw more costs the driver's main thread more than the
// shading it would spare.
constexpr float kLeastSplitPixels = 20000;

// Lamps lit per vertex need vertices across a floor or a wall, not only at its corners: no
// edge longer than kCell (in the mesh's own units, which the scene's objects mostly keep at
// one to one). Finer cuts show a pool's edge better but cost vertices, which a software
// rasteriser shades and bins on one thread. A pool is as wide as its lamp is far from the
// face, so faces whose lamps all stand at least kBroadFrom off their plane (a floor under a
// ceiling lamp) are cut to kBroadCell: the light between their corners is still nearer the
// true pool than a ceiling's is round a lamp hung just below it, on the fine cut.
constexpr float kCell = 1.5f, kBroadCell = 3.0f, kBroadFrom = 2.0f;

struct PointLight {
    Vec3 position;
    Vec3 color;
    float range;
};

}  // namespace

const char* renderQualityName(RenderQuality q) {
    switch (q) {
        case RenderQuality::Low: return "low";
        case RenderQuality::Medium: return "medium";
        case RenderQuality::High: return "high";
    }
    return "high";
}

std::optional<RenderQuality> parseRenderQuality(std::string_view name) {
    for (auto q : {RenderQuality::Low, RenderQuality::Medium, RenderQuality::High})
        if (name == renderQualityName(q)) return q;
    return std::nullopt;
}

SceneRenderer::SceneRenderer(gl::Dialect dialect) : dialect_(dialect) {
    depth_ = gl::compileProgram(dialect, kDepthVertex, kDepthFragment, "shadow");
    flat_ = gl::compileProgram(dialect, kDepthVertex, kFlatFragment, "flat");
    if (const LitProgram* all = litFor({kMaxPointLights, 4, true, true})) lit_ = all->id;
    particles_ = std::make_unique<ParticleDrawer>(dialect);
    if (!ready()) return;
    du_ = {glGetUniformLocation(depth_, "uModel"), glGetUniformLocation(depth_, "uViewProjection")};
    if (flat_) {
        flatModel_ = glGetUniformLocation(flat_, "uModel");
        flatViewProjection_ = glGetUniformLocation(flat_, "uViewProjection");
        flatColor_ = glGetUniformLocation(flat_, "uColor");
    }
    const unsigned char white[4] = {255, 255, 255, 255};
    whiteTex_ = gl::uploadTexture(1, 1, white, true, false);
    // The scene's textures as stored, without the driver's decoding, for shading in the
    // encoded space; sampled as their own settings are (repeating, mipmapped).
    if (epoxy_has_gl_extension("GL_EXT_texture_sRGB_decode")) {
        glGenSamplers(1, &encodedSampler_);
        glSamplerParameteri(encodedSampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glSamplerParameteri(encodedSampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glSamplerParameteri(encodedSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(encodedSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glSamplerParameteri(encodedSampler_, GL_TEXTURE_SRGB_DECODE_EXT, GL_SKIP_DECODE_EXT);
    }
}

const SceneRenderer::LitProgram* SceneRenderer::litFor(const Variant& v) {
    auto it = variants_.find(v.key());
    if (it != variants_.end()) return it->second.id ? &it->second : nullptr;
    std::string defines = "#define POINTS " + std::to_string(v.points) + "\n#define SHADOW_TAPS " +
                          std::to_string(v.shadowTaps) + "\n#define SPECULAR " + (v.specular ? "1" : "0") +
                          "\n#define TEXTURED " + (v.textured ? "1" : "0") + "\n#define VERTEX_LAMPS " +
                          (v.vertexLamps ? "1" : "0") + "\n#define VERTEX_SUN " + (v.vertexSun ? "1" : "0") +
                          "\n#define GAMMA_SPACE " + (v.gammaSpace ? "1" : "0") + "\n#define SUN " + (v.sun ? "1" : "0") +
                          "\n";
    std::string vertex = defines + kLitVertex, fragment = defines + kLitFragment;
    LitProgram p;
    p.id = gl::compileProgram(dialect_, vertex.c_str(), fragment.c_str(), "lit");
    if (p.id) {
        auto u = [&](const char* n) { return glGetUniformLocation(p.id, n); };
        p.u = {u("uModel"), u("uNormalMatrix"), u("uViewProjection"), u("uShadowMatrix"), u("uColor"), u("uEmission"),
               u("uShininess"), u("uSpecularStrength"), u("uTiling"), u("uTexture"), u("uShadowMap"), u("uShadowTexel"),
               u("uCameraPosition"), u("uSunDirection"), u("uSunColor"), u("uSkyColor"), u("uGroundColor"),
               u("uPointPosition"), u("uPointColor"), u("uPointInvRange2")};
        glUseProgram(p.id);
        glUniform1i(p.u.texture, 0);
        glUniform1i(p.u.shadowMap, 1);
    }
    auto& slot = variants_[v.key()] = p;  // a variant that fails to build is not tried again
    return slot.id ? &slot : nullptr;
}

SceneRenderer::~SceneRenderer() {
    for (auto& [k, m] : meshes_) releaseMesh(m);
    for (auto& [k, t] : textures_) glDeleteTextures(1, &t.id);
    if (whiteTex_) glDeleteTextures(1, &whiteTex_);
    if (encodedSampler_) glDeleteSamplers(1, &encodedSampler_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (staticTex_) glDeleteTextures(1, &staticTex_);
    if (staticFbo_) glDeleteFramebuffers(1, &staticFbo_);
    for (auto& [k, p] : variants_)
        if (p.id) glDeleteProgram(p.id);
    if (flat_) glDeleteProgram(flat_);
    if (depth_) glDeleteProgram(depth_);
}

// The mesh's vertices interleaved as the lit and depth shaders read them, and its
// triangles; indices out of range would read past the buffer, so such triangles are dropped.
void SceneRenderer::uploadVertices(const MeshData& m, std::vector<float>& vertices, std::vector<std::uint32_t>& indices) {
    vertices.reserve(m.vertices.size() * 8);
    bool uvs = m.uvs.size() == m.vertices.size();
    bool normals = m.normals.size() == m.vertices.size();
    for (std::size_t i = 0; i < m.vertices.size(); ++i) {
        const Vec3& p = m.vertices[i];
        Vec3 n = normals ? m.normals[i] : vec::up;
        Vec2 t = uvs ? m.uvs[i] : Vec2(0);
        vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
    }
    indices.reserve(m.indices.size());
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3)
        if (m.indices[t] < m.vertices.size() && m.indices[t + 1] < m.vertices.size() &&
            m.indices[t + 2] < m.vertices.size())
            indices.insert(indices.end(), {m.indices[t], m.indices[t + 1], m.indices[t + 2]});
}

void SceneRenderer::bindVertices(GLuint vao, GLuint vbo, GLuint ibo, const std::vector<float>& vertices,
                                 const std::vector<std::uint32_t>& indices) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    bindTriangles(vao, vbo, ibo, indices);
}

// A vertex array over vertices already in vbo, with these triangles.
void SceneRenderer::bindTriangles(GLuint vao, GLuint vbo, GLuint ibo, const std::vector<std::uint32_t>& indices) {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glBindVertexArray(0);
}

SceneRenderer::GpuMesh* SceneRenderer::meshFor(const std::shared_ptr<const MeshData>& m) {
    if (!m || m->indices.empty()) return nullptr;
    auto it = meshes_.find(m.get());
    if (it != meshes_.end() && it->second.source.lock() == m) return &it->second;
    GpuMesh g;
    if (it != meshes_.end()) {  // same address, new mesh: reuse the buffers
        g = it->second;
        releaseSplits(g);
    }
    g.source = m;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;
    uploadVertices(*m, vertices, indices);
    bindVertices(g.vao, g.vbo, g.ibo, vertices, indices);
    g.count = static_cast<GLsizei>(indices.size());
    g.faces = FaceGroups(vertices, indices);
    g.fineFaces = {};
    g.lo = g.hi = m->vertices.empty() ? Vec3(0) : m->vertices.front();
    for (const Vec3& p : m->vertices) {
        g.lo = glm::min(g.lo, p);
        g.hi = glm::max(g.hi, p);
    }
    g.solidBox = LampWalls::fillsItsBox(m->vertices, m->indices);
    g.fineMade = false;  // cut again from the new mesh when asked for
    g.fineCount = 0;
    meshes_[m.get()] = g;
    return &meshes_[m.get()];
}

namespace {

// Cuts a mesh's triangles in halves across their longest edge until no edge is longer than
// the cell. Corners made on an edge are shared by the triangles that cut the same edge.
struct Cutter {
    std::vector<float>& vertices;  // position, normal, texture coordinates; 8 floats each
    std::vector<std::uint32_t>* indices;  // where the pieces go
    float cell2;
    std::unordered_map<std::uint64_t, std::uint32_t> midpoints{};

    Vec3 position(std::uint32_t i) const { return {vertices[i * 8], vertices[i * 8 + 1], vertices[i * 8 + 2]}; }
    std::uint32_t midpoint(std::uint32_t a, std::uint32_t b) {
        std::uint64_t key = (std::uint64_t{std::min(a, b)} << 32) | std::max(a, b);
        auto [it, fresh] = midpoints.try_emplace(key, 0);
        if (fresh) {
            it->second = static_cast<std::uint32_t>(vertices.size() / 8);
            for (int k = 0; k < 8; ++k)
                vertices.push_back((vertices[std::size_t{a} * 8 + k] + vertices[std::size_t{b} * 8 + k]) * 0.5f);
        }
        return it->second;
    }
    void cut(std::uint32_t a, std::uint32_t b, std::uint32_t c, int depth) {
        Vec3 pa = position(a), pb = position(b), pc = position(c);
        float ab = glm::dot(pb - pa, pb - pa), bc = glm::dot(pc - pb, pc - pb), ca = glm::dot(pa - pc, pa - pc);
        float longest = std::max({ab, bc, ca});
        if (longest <= cell2 || depth == 0) {
            indices->insert(indices->end(), {a, b, c});
        } else if (longest == ab) {
            std::uint32_t m = midpoint(a, b);
            cut(a, m, c, depth - 1);
            cut(m, b, c, depth - 1);
        } else if (longest == bc) {
            std::uint32_t m = midpoint(b, c);
            cut(a, b, m, depth - 1);
            cut(a, m, c, depth - 1);
        } else {
            std::uint32_t m = midpoint(c, a);
            cut(a, b, m, depth - 1);
            cut(m, b, c, depth - 1);
        }
    }
};

}  // namespace

void SceneRenderer::makeFine(GpuMesh& g, const MeshData& m) {
    constexpr int kMaxDepth = 12;
    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;
    uploadVertices(m, vertices, indices);
    const std::size_t coarse = indices.size();
    g.coarseIndices.clear();
    g.fineIndices.clear();
    g.fineStart.clear();
    g.broadIndices.clear();
    g.broadStart.clear();
    // Both cuts halve the same edges in the same order, so the broad one's corners are
    // among the fine one's: they share one set of vertices.
    Cutter cutter{vertices, &g.broadIndices, kBroadCell * kBroadCell};
    auto cutAll = [&](std::vector<std::uint32_t>& out, std::vector<std::uint32_t>& start) {
        out.reserve(coarse);
        start.reserve(coarse / 3 + 1);
        for (std::size_t t = 0; t + 2 < coarse; t += 3) {
            start.push_back(static_cast<std::uint32_t>(out.size()));
            cutter.cut(indices[t], indices[t + 1], indices[t + 2], kMaxDepth);
        }
        start.push_back(static_cast<std::uint32_t>(out.size()));
    };
    cutAll(g.broadIndices, g.broadStart);
    std::vector<std::uint32_t> fine, fineStart;
    cutter.indices = &fine;
    cutter.cell2 = kCell * kCell;
    cutAll(fine, fineStart);
    g.fineMade = true;
    if (fine.size() == coarse) {  // nothing to cut: the mesh as it is serves
        g.broadIndices.clear();
        g.broadStart.clear();
        return;
    }
    g.coarseIndices = indices;
    g.fineIndices = fine;
    g.fineStart = std::move(fineStart);
    if (!g.fineVao) {
        glGenVertexArrays(1, &g.fineVao);
        glGenBuffers(1, &g.fineVbo);
        glGenBuffers(1, &g.fineIbo);
    }
    bindVertices(g.fineVao, g.fineVbo, g.fineIbo, vertices, fine);
    g.fineCount = static_cast<GLsizei>(fine.size());
    g.fineFaces = FaceGroups(vertices, fine);
}

const SceneRenderer::GpuMesh::FaceSplit& SceneRenderer::faceSplit(GpuMesh& g, bool fine, std::uint64_t key,
                                                                  const std::vector<int>& classOf, int curvedClass) {
    auto& splits = fine ? g.fineSplits : g.splits;
    if (auto found = splits.find(key); found != splits.end()) return found->second;
    // A mesh that moves among the lamps keeps meeting new classes of its groups: the
    // orders kept for it are dropped once there are many.
    constexpr std::size_t kMostKept = 32;
    if (splits.size() >= kMostKept) dropSplits(splits);
    auto it = splits.try_emplace(key).first;
    std::vector<std::uint32_t> indices = (fine ? g.fineFaces : g.faces).ordered(classOf, curvedClass, it->second.runs);
    glGenVertexArrays(1, &it->second.vao);
    glGenBuffers(1, &it->second.ibo);
    bindTriangles(it->second.vao, fine ? g.fineVbo : g.vbo, it->second.ibo, indices);
    return it->second;
}

const SceneRenderer::GpuMesh::FaceSplit& SceneRenderer::partlyCut(GpuMesh& g, std::uint32_t lit, std::uint32_t broad) {
    auto& splits = g.fineSplits;
    // Apart from the keys of classes; a group is at most one of broad and uncut.
    const std::uint64_t key = std::uint64_t{1} << 63 | std::uint64_t{broad & lit} << 32 | lit;
    if (auto found = splits.find(key); found != splits.end()) return found->second;
    constexpr std::size_t kMostKept = 32;  // as for the orders of classes
    if (splits.size() >= kMostKept) dropSplits(splits);
    auto it = splits.try_emplace(key).first;
    std::vector<std::uint32_t> indices;
    indices.reserve(g.fineIndices.size());
    auto pieces = [&](const std::vector<std::uint32_t>& cut, const std::vector<std::uint32_t>& start, std::size_t t) {
        indices.insert(indices.end(), cut.begin() + start[t], cut.begin() + start[t + 1]);
    };
    for (std::size_t t = 0; t + 1 < g.fineStart.size(); ++t) {
        const int group = g.faces.groupOf(t);
        if (group < 0)
            pieces(g.fineIndices, g.fineStart, t);
        else if (!(lit >> group & 1u))
            indices.insert(indices.end(), g.coarseIndices.begin() + static_cast<std::ptrdiff_t>(t * 3),
                           g.coarseIndices.begin() + static_cast<std::ptrdiff_t>(t * 3 + 3));
        else if (broad >> group & 1u)
            pieces(g.broadIndices, g.broadStart, t);
        else
            pieces(g.fineIndices, g.fineStart, t);
    }
    it->second.runs = {{0, 0, indices.size()}};
    glGenVertexArrays(1, &it->second.vao);
    glGenBuffers(1, &it->second.ibo);
    bindTriangles(it->second.vao, g.fineVbo, it->second.ibo, indices);
    return it->second;
}

void SceneRenderer::releaseMesh(GpuMesh& g) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
    if (g.fineVao) glDeleteVertexArrays(1, &g.fineVao);
    if (g.fineVbo) glDeleteBuffers(1, &g.fineVbo);
    if (g.fineIbo) glDeleteBuffers(1, &g.fineIbo);
    releaseSplits(g);
}

void SceneRenderer::releaseSplits(GpuMesh& g) {
    dropSplits(g.splits);
    dropSplits(g.fineSplits);
}

void SceneRenderer::dropSplits(std::unordered_map<std::uint64_t, GpuMesh::FaceSplit>& splits) {
    for (auto& [key, s] : splits) {
        glDeleteVertexArrays(1, &s.vao);
        glDeleteBuffers(1, &s.ibo);
    }
    splits.clear();
}

GLuint SceneRenderer::textureFor(const std::shared_ptr<const TextureImage>& t) {
    if (!t || t->width <= 0 || t->height <= 0 ||
        t->rgba.size() < static_cast<std::size_t>(t->width) * static_cast<std::size_t>(t->height) * 4)
        return whiteTex_;
    auto it = textures_.find(t.get());
    if (it != textures_.end() && it->second.source.lock() == t) return it->second.id;
    if (it != textures_.end()) glDeleteTextures(1, &it->second.id);
    GLuint id = gl::uploadTexture(t->width, t->height, t->rgba.data(), true, true, true);
    textures_[t.get()] = {t, id};
    return id;
}

void SceneRenderer::collectGarbage() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            releaseMesh(it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {

// A depth texture to compare against and its framebuffer; false when the driver cannot.
bool makeDepthMap(GLuint& fbo, GLuint& tex, int size) {
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &tex);
    fbo = tex = 0;
    return false;
}

}  // namespace

// Into the shadow map's texture space: x, y and depth from [-1, 1] to [0, 1].
Mat4 SceneRenderer::toShadowMap(const Mat4& shadowMatrix) {
    return glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f)) * shadowMatrix;
}

std::pair<Vec3, Vec3> SceneRenderer::mapBox(const Item& it, const Mat4& toMap) {
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (int k = 0; k < 8; ++k) {
        Vec3 corner = it.boxCentre + it.boxHalf * Vec3(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1);
        Vec3 p(toMap * Vec4(corner, 1));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo, hi};
}

bool SceneRenderer::sunHidden(const Item& it, const Mat4& toMap) {
    if (staticDepth_.empty()) return false;
    // The map's place is part of its version: a kept answer holds while both and the
    // object's box do.
    SunCache& c = sunCache_[it.r];
    c.seenFrame = frame_;
    if (c.version == staticVersion_ && c.boxCentre == it.boxCentre && c.boxHalf == it.boxHalf) return c.hidden;
    c = {staticVersion_, it.boxCentre, it.boxHalf, false, frame_};
    // The shader's bias is at most 0.004: a point that far behind every texel its taps
    // read (two texels round it) gets no sun at all. Moving casters only add shadow.
    constexpr float kMostBias = 0.0041f;
    constexpr int kTapReach = 2;
    auto [lo, hi] = mapBox(it, toMap);
    const int x0 = static_cast<int>(std::floor(lo.x * kShadowSize)) - kTapReach;
    const int x1 = static_cast<int>(std::floor(hi.x * kShadowSize)) + kTapReach;
    const int y0 = static_cast<int>(std::floor(lo.y * kShadowSize)) - kTapReach;
    const int y1 = static_cast<int>(std::floor(hi.y * kShadowSize)) + kTapReach;
    if (x0 < 0 || y0 < 0 || x1 >= kShadowSize || y1 >= kShadowSize || lo.z <= 0 || hi.z >= 1) return false;
    bool behind = true;
    for (int y = y0; y <= y1 && behind; ++y)
        for (int x = x0; x <= x1 && behind; ++x)
            behind = staticDepth_[static_cast<std::size_t>(y) * kShadowSize + static_cast<std::size_t>(x)] < lo.z - kMostBias;
    c.hidden = behind;
    return behind;
}

bool SceneRenderer::ensureShadowMap() {
    if (shadowFbo_) return true;
    if (!makeDepthMap(shadowFbo_, shadowTex_, kShadowSize) || !makeDepthMap(staticFbo_, staticTex_, kShadowSize)) {
        logWarn("render", "no shadow map on this driver; the sun draws without shadows");
        if (shadowFbo_) {
            glDeleteFramebuffers(1, &shadowFbo_);
            glDeleteTextures(1, &shadowTex_);
            shadowFbo_ = shadowTex_ = 0;
        }
        return false;
    }
    staticValid_ = false;
    return true;
}

void SceneRenderer::drawShadowMap(const std::vector<const Item*>& casters, const Mat4& shadowMatrix) {
    // A caster counts as still once its pose has held for a moment, so that a door swinging
    // or a character walking does not redraw the still map at every frame.
    constexpr long kStillFrames = 30;
    std::vector<StaticCaster> still;
    std::vector<const Item*> stillItems, moving;
    still.reserve(casters.size());
    for (const Item* it : casters) {
        auto geo = it->r->geometry();
        auto [track, fresh] = casterTracks_.try_emplace(it->r);
        CasterTrack& t = track->second;
        // Seen for the first time it counts as still: a scene's furniture is in the first
        // still map. Anything that then moves leaves that map until it holds again.
        if (fresh) {
            t.model = it->model;
            t.mesh = geo;
        } else if (t.model != it->model || t.mesh.lock() != geo) {
            t.model = it->model;
            t.mesh = geo;
            t.movedFrame = frame_;
        }
        t.seenFrame = frame_;
        if (frame_ - t.movedFrame >= kStillFrames) {
            still.push_back({it->r, t.movedFrame});
            stillItems.push_back(it);
        } else {
            moving.push_back(it);
        }
    }
    if (frame_ % 120 == 0) {
        std::erase_if(casterTracks_, [&](const auto& kv) { return kv.second.seenFrame != frame_; });
        std::erase_if(sunCache_, [&](const auto& kv) { return kv.second.seenFrame < frame_ - 1; });
    }

    auto drawCasters = [&](auto&& each) {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.0f, 4.0f);
        glUseProgram(depth_);
        glUniformMatrix4fv(du_.viewProjection, 1, GL_FALSE, &shadowMatrix[0][0]);
        each([&](const Item& it) {
            glUniformMatrix4fv(du_.model, 1, GL_FALSE, &it.model[0][0]);
            glBindVertexArray(it.mesh->vao);
            glDrawElements(GL_TRIANGLES, it.mesh->count, GL_UNSIGNED_INT, nullptr);
            ++stats_.shadowCasters;
        });
        glDisable(GL_POLYGON_OFFSET_FILL);
    };

    if (!staticValid_ || still != staticCasters_ || staticMatrix_ != shadowMatrix) {
        glBindFramebuffer(GL_FRAMEBUFFER, staticFbo_);
        glViewport(0, 0, kShadowSize, kShadowSize);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        drawCasters([&](auto&& drawOne) {
            for (const Item* it : stillItems) drawOne(*it);
        });
        staticCasters_ = std::move(still);
        staticMatrix_ = shadowMatrix;
        staticValid_ = true;
        ++staticVersion_;
        if (dialect_ == gl::Dialect::Core33) {
            GLint bound = 0;
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
            staticDepth_.resize(std::size_t{kShadowSize} * kShadowSize);
            glBindTexture(GL_TEXTURE_2D, staticTex_);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, staticDepth_.data());
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
        }
    }

    sampledShadow_ = staticTex_;
    if (moving.empty()) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, staticFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo_);
    glBlitFramebuffer(0, 0, kShadowSize, kShadowSize, 0, 0, kShadowSize, kShadowSize, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, kShadowSize, kShadowSize);
    drawCasters([&](auto&& drawOne) {
        for (const Item* it : moving) drawOne(*it);
    });
    sampledShadow_ = shadowTex_;
}

void SceneRenderer::draw(World& world, int width, int height) {
    stats_ = {};
    if (++frame_ % 120 == 0) collectGarbage();
    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    RenderWorld& rw = RenderWorld::of(world);
    Camera* cam = rw.activeCamera();
    if (!cam || !ready() || width <= 0 || height <= 0) {
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const Mat4 projection = cam->projectionMatrix(aspect);
    const Mat4 viewProjection = projection * cam->viewMatrix();
    const float pixelsPerUnit = 0.5f * static_cast<float>(height) * projection[1][1];  // at unit distance
    const Frustum frustum(viewProjection);
    const Vec3 camPos = cam->transform().position();

    std::vector<Item> items;
    items.reserve(rw.renderers().size());
    for (auto* r : rw.renderers()) {
        if (!cam->draws(r->object().layer())) continue;
        auto geo = r->geometry();
        GpuMesh* gm = meshFor(geo);
        if (!gm || gm->count == 0) continue;
        Vec3 c = r->worldCentre();
        float rad = r->worldRadius();
        Mat4 model = r->transform().localToWorld();
        // The mesh's box in the world: its centre moved, its half size through the absolute
        // rotation and scale.
        Vec3 boxCentre = Vec3(model * Vec4((gm->lo + gm->hi) * 0.5f, 1));
        glm::mat3 linear(model);
        for (int k = 0; k < 3; ++k) linear[k] = glm::abs(linear[k]);
        Vec3 boxHalf = linear * ((gm->hi - gm->lo) * 0.5f);
        items.push_back({r, gm, &r->look(), model, c, rad, boxCentre, boxHalf, frustum.sees(c, rad)});
    }

    // The sun and its shadow map, fitted around the part of the view near the camera.
    Light* sun = rw.sun();
    Vec3 sunDir{0, 1, 0}, sunColor{0, 0, 0};
    Mat4 shadowMatrix(1);
    Frustum lightFrustum(shadowMatrix);
    bool shadowed = false;
    if (sun) {
        Vec3 travel = sun->transform().forward();
        sunDir = -glm::normalize(travel);
        sunColor = linearish(sun->color, sun->intensity);
        if (sun->shadows && settings_.quality != RenderQuality::Low && !settings_.constantColour && ensureShadowMap()) {
            float reach = std::min(cam->farClip, 24.0f);
            Vec3 centre = camPos + cam->transform().forward() * (reach * 0.5f);
            Vec3 up = std::abs(travel.y) > 0.99f ? vec::forward : vec::up;
            Mat4 lightView = glm::lookAtLH(Vec3(0), travel, up);
            Vec3 lc = Vec3(lightView * Vec4(centre, 1));
            // On a coarse grid of whole texels: the shadows do not crawl as the camera moves,
            // and the still casters' map is kept while the camera stays in a cell.
            float cell = reach / 4;
            lc = glm::round(lc / cell) * cell;
            Mat4 proj = glm::orthoLH_NO(lc.x - reach, lc.x + reach, lc.y - reach, lc.y + reach, lc.z - 60, lc.z + 60);
            shadowMatrix = proj * lightView;
            lightFrustum = Frustum(shadowMatrix);

            std::vector<const Item*> casters;
            for (auto& it : items)
                if (it.r->castShadows && !it.material->transparent() && lightFrustum.sees(it.centre, it.radius))
                    casters.push_back(&it);
            drawShadowMap(casters, shadowMatrix);
            shadowed = true;
            stats_.shadows = true;
        }
    }

    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, width, height);
    const Color& cc = cam->clearColor;
    glClearColor(cc.r, cc.g, cc.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    const RenderQuality q = settings_.quality;
    const int maxLights = q == RenderQuality::High ? kMaxPointLights : q == RenderQuality::Medium ? 4 : 2;
    const int shadowTaps = !shadowed ? 0 : q == RenderQuality::High ? 4 : 1;
    const Vec3 sky = linearish(rw.ambient().sky, 1), ground = linearish(rw.ambient().ground, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowed ? sampledShadow_ : shadowTex_);  // the shadow sampler always sees a depth texture when one exists
    glActiveTexture(GL_TEXTURE0);

    std::vector<PointLight> points;
    for (auto* l : rw.lights())
        if (l->kind == LightKind::Point && l->range > 0 && l->intensity > 0)
            points.push_back({l->transform().position(), linearish(l->color, l->intensity), l->range});
    // The opaque solid boxes big enough to hide an object from a lamp.
    if (!points.empty() && !settings_.constantColour) {
        lampWalls_.begin();
        for (const Item& it : items)
            if (it.mesh->solidBox && !it.material->transparent()) lampWalls_.addWall(it.model, it.mesh->lo, it.mesh->hi, it.r);
        std::vector<std::pair<Vec3, float>> reach;
        reach.reserve(points.size());
        for (const PointLight& pl : points) reach.emplace_back(pl.position, pl.range);
        lampWalls_.setLamps(reach);
    }

    const Mat4 shadowTexSpace = toShadowMap(shadowMatrix);
    // The frame's uniforms go to each variant the first time this frame uses it.
    auto use = [&](const LitProgram& p) {
        glUseProgram(p.id);
        if (p.frame == frame_) return;
        p.frame = frame_;
        const LitUniforms& lu = p.u;
        glUniformMatrix4fv(lu.viewProjection, 1, GL_FALSE, &viewProjection[0][0]);
        glUniformMatrix4fv(lu.shadowMatrix, 1, GL_FALSE, &shadowTexSpace[0][0]);
        glUniform1f(lu.shadowTexel, 1.0f / kShadowSize);
        glUniform3fv(lu.cameraPosition, 1, &camPos.x);
        glUniform3fv(lu.sunDirection, 1, &sunDir.x);
        glUniform3fv(lu.sunColor, 1, &sunColor.x);
        glUniform3fv(lu.skyColor, 1, &sky.x);
        glUniform3fv(lu.groundColor, 1, &ground.x);
    };

    auto drawFlat = [&](const Item& it) {
        const Material& m = *it.material;
        glUniformMatrix4fv(flatModel_, 1, GL_FALSE, &it.model[0][0]);
        glUniform4f(flatColor_, m.color.r, m.color.g, m.color.b, m.color.a);
        glFrontFace(glm::determinant(glm::mat3(it.model)) < 0 ? GL_CCW : GL_CW);
        glBindVertexArray(it.mesh->vao);
        glDrawElements(GL_TRIANGLES, it.mesh->count, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        stats_.triangles += it.mesh->count / 3;
    };

    auto drawItem = [&](const Item& it) {
        if (settings_.constantColour) return drawFlat(it);
        const Material& m = *it.material;
        // The nearest lights whose reach touches the object, as many as the quality allows.
        std::array<std::pair<float, int>, kMaxPointLights> chosen{};
        int count = 0;
        for (int i = 0; i < static_cast<int>(points.size()); ++i) {
            const PointLight& pl = points[static_cast<std::size_t>(i)];
            // A lamp lights nothing beyond its range: it must reach the object's box, which
            // for a floor or a wall is much closer to its surface than its bounding sphere.
            Vec3 outside = glm::max(glm::abs(pl.position - it.boxCentre) - it.boxHalf, Vec3(0));
            if (glm::dot(outside, outside) >= pl.range * pl.range) continue;
            // Nor through a wall: lamps cast no shadows, so one behind a wall would light
            // the object as if the wall were not there.
            if (lampWalls_.hides(static_cast<std::size_t>(i), it.boxCentre, it.boxHalf, it.r)) {
                ++stats_.lampsWalledOff;
                continue;
            }
            float d = glm::distance(pl.position, it.centre);
            if (count < maxLights) {
                chosen[static_cast<std::size_t>(count++)] = {d, i};
            } else {
                auto far = std::max_element(chosen.begin(), chosen.begin() + count);
                if (d < far->first) *far = {d, i};
            }
        }
        GLuint texture = textureFor(m.image());
        Variant v;
        v.points = count;
        v.sun = sunColor != Vec3(0);  // no sun, or a dark one: nothing of it to shade
        v.shadowTaps = shadowTaps > 0 && lightFrustum.sees(it.centre, it.radius) ? shadowTaps : 0;
        if (v.shadowTaps && sunHidden(it, shadowTexSpace)) {
            v.shadowTaps = 0;
            v.sun = false;
            ++stats_.sunHiddenDraws;
        }
        v.specular = q != RenderQuality::Low && m.smoothness > 0;
        v.textured = texture != whiteTex_;
        // Below high, the lamps light per vertex (a glossy surface keeps the sun's highlight
        // at medium); at low the sky and the sun do too.
        v.vertexLamps = q != RenderQuality::High;
        v.vertexSun = q == RenderQuality::Low;
        v.gammaSpace = v.vertexSun && (!v.textured || encodedSampler_);
        if (v.vertexSun) v.shadowTaps = 0;
        if (v.vertexLamps && !it.mesh->fineMade)
            if (auto geo = it.r->geometry()) makeFine(*it.mesh, *geo);
        const bool fine = v.vertexLamps && it.mesh->fineCount > 0;
        const Mat4 toObject = glm::affineInverse(it.model);  // a model matrix is affine
        const glm::mat3 normal(glm::transpose(toObject));

        // What each group of flat faces can do without: the sun where the group is turned
        // from it, the lamps behind its plane. Curved faces keep everything.
        const FaceGroups& faces = fine ? it.mesh->fineFaces : it.mesh->faces;
        const std::uint32_t allLamps = (1u << count) - 1;
        struct Need {
            bool sun;
            std::uint32_t lamps;  // bits over the chosen lamps
            bool operator==(const Need&) const = default;
        };
        std::array<Need, FaceGroups::kMostGroups + 1> needs{};
        const std::size_t groups = faces.splits() ? faces.groups() : 0;
        const std::uint32_t away = v.sun && !v.vertexSun && groups ? faces.awayFrom(normal, sunDir) : 0;
        std::array<Vec3, kMaxPointLights> lampHere{};
        for (int k = 0; k < count; ++k)
            lampHere[static_cast<std::size_t>(k)] =
                Vec3(toObject * Vec4(points[static_cast<std::size_t>(chosen[static_cast<std::size_t>(k)].second)].position, 1));
        Need all{false, 0};  // what the mesh as a whole needs
        for (std::size_t g = 0; g < groups; ++g) {
            Need& n = needs[g];
            n.sun = v.sun && !(away >> g & 1u);
            for (int k = 0; k < count; ++k)
                if (!faces.behind(g, lampHere[static_cast<std::size_t>(k)])) n.lamps |= 1u << k;
            all.sun = all.sun || n.sun;
            all.lamps |= n.lamps;
        }
        if (!groups || faces.curved()) all = {v.sun, allLamps};

        // A group gets a run of its own where that pays for the draw it adds: where the
        // camera sees its faces (it is in front of the group's plane), they cover enough of
        // the screen, and they can spare the sun's shadow taps or per-pixel lamps. The
        // other groups go with the curved faces in a run that has what any group needs.
        const Vec3 camHere = Vec3(toObject * Vec4(camPos, 1));
        float areaScale = -1;  // of the mesh's areas into the world's, found when first needed
        std::array<bool, FaceGroups::kMostGroups> own{};
        bool split = false;
        for (std::size_t g = 0; g < groups; ++g) {
            const Need& n = needs[g];
            const bool spares = (v.shadowTaps && n.sun != all.sun) || (!v.vertexLamps && n.lamps != all.lamps);
            if (!spares) continue;
            if (areaScale < 0) areaScale = std::pow(std::abs(glm::determinant(glm::mat3(it.model))), 2.0f / 3.0f);
            const Vec3 middle = Vec3(it.model * Vec4(faces.middle(g), 1));
            const float d2 = std::max(glm::dot(middle - camPos, middle - camPos), 1e-4f);
            const float pixels = faces.area(g) * areaScale * pixelsPerUnit * pixelsPerUnit / d2;
            own[g] = pixels >= kLeastSplitPixels && !faces.behind(g, camHere);
            split = split || own[g];
        }

        // Material colours are written encoded: as they are for shading in that space.
        Vec3 albedo = v.textured ? Vec3(1) : v.gammaSpace ? Vec3(m.color.r, m.color.g, m.color.b) : linearish(m.color, 1);
        Vec3 emission = v.gammaSpace ? Vec3(m.emission.r, m.emission.g, m.emission.b) : linearish(m.emission, 1);
        const float smoothness = clamp01(m.smoothness);
        auto issue = [&](const Need& need, GLuint vao, std::size_t first, std::size_t indices) {
            Variant variant = v;
            variant.sun = need.sun;
            if (!need.sun) variant.shadowTaps = 0;
            std::array<Vec3, kMaxPointLights> pos{}, col{};
            std::array<float, kMaxPointLights> invRange2{};
            variant.points = 0;
            for (int k = 0; k < count; ++k) {
                if (!(need.lamps >> k & 1u)) continue;
                auto& pl = points[static_cast<std::size_t>(chosen[static_cast<std::size_t>(k)].second)];
                const auto slot = static_cast<std::size_t>(variant.points++);
                pos[slot] = pl.position;
                col[slot] = pl.color;
                invRange2[slot] = 1.0f / (pl.range * pl.range);
            }
            const LitProgram* p = litFor(variant);
            if (!p || indices == 0) return;
            use(*p);
            const LitUniforms& lu = p->u;
            if (variant.points) {
                glUniform3fv(lu.pointPosition, variant.points, &pos[0].x);
                glUniform3fv(lu.pointColor, variant.points, &col[0].x);
                glUniform1fv(lu.pointInvRange2, variant.points, invRange2.data());
            }
            stats_.lightsUsed += variant.points;
            if (variant.shadowTaps) ++stats_.shadowedDraws;
            if (v.sun && !need.sun) ++stats_.sunAwayDraws;
            glUniformMatrix4fv(lu.model, 1, GL_FALSE, &it.model[0][0]);
            glUniformMatrix3fv(lu.normalMatrix, 1, GL_FALSE, &normal[0][0]);
            glUniform4f(lu.color, albedo.x, albedo.y, albedo.z, m.color.a);
            glUniform3fv(lu.emission, 1, &emission.x);
            // A variant without a highlight or a texture has no such uniforms to set.
            if (lu.shininess >= 0) glUniform1f(lu.shininess, 8.0f + 88.0f * smoothness);
            if (lu.specularStrength >= 0) glUniform1f(lu.specularStrength, smoothness * 0.6f);
            if (lu.tiling >= 0) glUniform1f(lu.tiling, m.tiling > 0 ? m.tiling : 1);
            glBindVertexArray(vao);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(first * sizeof(std::uint32_t)));
            stats_.triangles += static_cast<int>(indices / 3);  // of the cut mesh, when that is drawn
            ++stats_.drawCalls;
        };
        glBindSampler(0, v.gammaSpace && v.textured ? encodedSampler_ : 0);
        if (v.textured) glBindTexture(GL_TEXTURE_2D, texture);
        // Mirrored objects wind the other way round on screen.
        glFrontFace(glm::determinant(glm::mat3(it.model)) < 0 ? GL_CCW : GL_CW);
        if (!split) {
            // Lamps lit per vertex need the cut only on the faces they light, and only the
            // broad one where every lamp stands well off the faces' plane.
            const FaceGroups& whole = it.mesh->faces;
            if (fine && whole.splits() && !it.mesh->fineStart.empty()) {
                std::uint32_t lit = 0, close = 0;
                for (std::size_t g = 0; g < whole.groups(); ++g)
                    for (int k = 0; k < count; ++k) {
                        const Vec3& lamp = lampHere[static_cast<std::size_t>(k)];
                        if (!(all.lamps >> k & 1u) || whole.behind(g, lamp)) continue;
                        lit |= 1u << g;
                        if (whole.height(g, lamp) < kBroadFrom) close |= 1u << g;
                    }
                if (lit != (1u << whole.groups()) - 1 || close != lit) {
                    const GpuMesh::FaceSplit& part = partlyCut(*it.mesh, lit, lit & ~close);
                    issue(all, part.vao, 0, part.runs.front().count);
                    return;
                }
            }
            issue(all, fine ? it.mesh->fineVao : it.mesh->vao, 0, static_cast<std::size_t>(fine ? it.mesh->fineCount : it.mesh->count));
            return;
        }
        // The groups with the same needs share a class, numbered in the order they first
        // appear after the shared run's (0). The order of triangles for these classes is
        // made once and kept.
        std::array<Need, FaceGroups::kMostGroups + 1> classNeed{};
        int classes = 0;
        auto classFor = [&](const Need& n) {
            for (int c = 0; c < classes; ++c)
                if (classNeed[static_cast<std::size_t>(c)] == n) return c;
            classNeed[static_cast<std::size_t>(classes)] = n;
            return classes++;
        };
        const int shared = classFor(all);
        std::vector<int> classOf(groups);
        std::uint64_t key = 0;
        for (std::size_t g = 0; g < groups; ++g) {
            const Need& n = needs[g];
            classOf[g] = own[g] ? classFor({v.shadowTaps ? n.sun : all.sun, v.vertexLamps ? all.lamps : n.lamps}) : shared;
            key |= static_cast<std::uint64_t>(classOf[g]) << (4 * g);
        }
        const int curvedClass = shared;
        const GpuMesh::FaceSplit& fs = faceSplit(*it.mesh, fine, key, classOf, curvedClass);
        for (const FaceGroups::Run& run : fs.runs) issue(classNeed[static_cast<std::size_t>(run.cls)], fs.vao, run.first, run.count);
    };
    if (settings_.constantColour) {
        glUseProgram(flat_);
        glUniformMatrix4fv(flatViewProjection_, 1, GL_FALSE, &viewProjection[0][0]);
    }

    // Opaque objects near to far, so that the depth test spares the shading of what is
    // hidden behind them; transparent ones afterwards, far to near. Near is measured to the
    // nearest point of the object's box: a floor's or a wall's bounding sphere is so wide
    // that it would come before the furniture standing in front of it. Above low, floors
    // below the eye and ceilings above it come after everything else: seen from the eye's
    // side, a thin level slab hides only what lies beyond its plane, while whatever stands
    // on it (or hangs from it) would otherwise be shaded over it. At low a pixel costs so
    // little that this spares less than the slabs cost at the end, where a software
    // rasteriser shades them only once everything else is binned.
    struct Opaque {
        bool afterAll;
        float nearest2;
        const Item* it;
    };
    std::vector<Opaque> opaque;
    std::vector<const Item*> transparent;
    for (auto& it : items) {
        if (!it.visible) continue;
        if (it.material->transparent()) {
            transparent.push_back(&it);
            continue;
        }
        Vec3 outside = glm::max(glm::abs(camPos - it.boxCentre) - it.boxHalf, Vec3(0));
        const bool slab = it.boxHalf.y * 10 < std::min(it.boxHalf.x, it.boxHalf.z);
        const bool beyondItsPlane = camPos.y >= it.boxCentre.y + it.boxHalf.y || camPos.y <= it.boxCentre.y - it.boxHalf.y;
        opaque.push_back({q != RenderQuality::Low && slab && beyondItsPlane, glm::dot(outside, outside), &it});
    }
    std::sort(opaque.begin(), opaque.end(), [](const Opaque& a, const Opaque& b) {
        return a.afterAll != b.afterAll ? b.afterAll : a.nearest2 < b.nearest2;
    });
    // The draws so far go to the driver every so often: a software rasteriser that bins a
    // whole frame before its threads start shades this part while the rest is still being
    // binned, where it would otherwise leave them idle until the end. A GPU driver merely
    // sends its commands a little earlier. Each hand-over costs the rasteriser a pass over
    // the frame's tiles, hence a few large parts rather than many small ones.
    constexpr int kParts = 6, kLeastPerPart = 16;
    const int perPart = std::max(kLeastPerPart, static_cast<int>(opaque.size()) / kParts);
    int drawn = 0;
    for (const Opaque& o : opaque) {
        drawItem(*o.it);
        if (++drawn % perPart == 0 && drawn < static_cast<int>(opaque.size())) glFlush();
    }
    if (!transparent.empty()) {
        std::sort(transparent.begin(), transparent.end(), [&](const Item* a, const Item* b) {
            return glm::distance(a->centre, camPos) > glm::distance(b->centre, camPos);
        });
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (auto* it : transparent) drawItem(*it);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glBindSampler(0, 0);
    glFrontFace(GL_CW);
    particles_->draw(world, viewProjection, camPos);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace hh
