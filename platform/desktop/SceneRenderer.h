#pragma once
// Local to the desktop client: draws the scene through its active camera into the
// bound framebuffer. Forward shading: hemisphere ambient, the sun with a shadow map,
// up to kMaxPointLights point lights per object chosen by reach; opaque objects first,
// then transparent ones back to front. GPU copies of meshes and textures are made on
// first use and dropped once their source is gone.

#include "platform/core/MeshData.h"
#include "platform/desktop/Gl.h"
#include "platform/render/Material.h"

#include <memory>
#include <unordered_map>

namespace hh {

class ParticleDrawer;
class World;

class SceneRenderer {
public:
    static constexpr int kMaxPointLights = 8;
    static constexpr int kShadowSize = 1024;

    explicit SceneRenderer(gl::Dialect dialect);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool ready() const { return lit_ != 0 && depth_ != 0; }
    // Draws into the bound framebuffer of this size.
    void draw(World& world, int width, int height);

    struct Stats {
        int drawCalls = 0;
        int triangles = 0;
        bool shadows = false;
    };
    const Stats& stats() const { return stats_; }

private:
    struct GpuMesh {
        std::weak_ptr<const MeshData> source;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
    };
    struct GpuTexture {
        std::weak_ptr<const TextureImage> source;
        GLuint id = 0;
    };
    const GpuMesh* meshFor(const std::shared_ptr<const MeshData>& m);
    GLuint textureFor(const std::shared_ptr<const TextureImage>& t);
    void collectGarbage();
    bool ensureShadowMap();

    struct LitUniforms {
        GLint model, normalMatrix, viewProjection, shadowMatrix, color, emission, smoothness, tiling, texture,
            shadowMap, shadowed, shadowTexel, cameraPosition, sunDirection, sunColor, skyColor, groundColor,
            pointCount, pointPosition, pointColor, pointRange;
    };
    struct DepthUniforms {
        GLint model, viewProjection;
    };

    GLuint lit_ = 0, depth_ = 0;
    LitUniforms lu_{};
    DepthUniforms du_{};
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    GLuint whiteTex_ = 0;
    std::unordered_map<const MeshData*, GpuMesh> meshes_;
    std::unordered_map<const TextureImage*, GpuTexture> textures_;
    long frame_ = 0;
    Stats stats_;
    std::unique_ptr<ParticleDrawer> particles_;  // effects, after the surfaces
};

}  // namespace hh
