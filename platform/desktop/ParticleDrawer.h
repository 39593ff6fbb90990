#pragma once
// Local to the desktop client: draws the particle service's effects (ParticleWorld.h)
// after the scene's surfaces: each particle a soft round dot facing the camera, each
// beam line a glowing band turned toward the camera. Both blend additively and test
// depth without writing it, so walls hide them and they never hide each other.

#include "platform/core/Math.h"
#include "platform/desktop/Gl.h"

#include <vector>

namespace hh {

class World;

class ParticleDrawer {
public:
    explicit ParticleDrawer(gl::Dialect dialect);
    ~ParticleDrawer();
    ParticleDrawer(const ParticleDrawer&) = delete;
    ParticleDrawer& operator=(const ParticleDrawer&) = delete;

    // Into the bound framebuffer, whose depth holds the scene just drawn.
    void draw(World& world, const Mat4& viewProjection, const Vec3& cameraPosition);
    int lastQuads() const { return quads_; }  // particles and beams of the last draw

private:
    struct Vertex {
        float x, y, z;
        float r, g, b, a;
        float u, v;  // -1..1 across the quad
    };
    void quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& color, bool band);

    GLuint program_ = 0, vao_ = 0, vbo_ = 0;
    GLint viewProjection_ = -1;
    std::vector<Vertex> vertices_;
    int quads_ = 0;
};

}  // namespace hh
