/*
 * Turns a world's beams and particles into camera-facing quads on the CPU and draws them all with
 * one call. draw() rebuilds the vertex list from the ParticleWorld service, quad() appends six
 * vertices per effect, and the fragment shader makes the soft shape from the corner coordinates.
 * Afterwards depth writing is switched back on and blending off.
 */
#include "platform/desktop/ParticleDrawer.h"

#include "platform/core/World.h"
#include "platform/particles/LineRenderer.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleWorld.h"

#include <cstddef>

namespace hh {

namespace {

const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aCorner;
uniform mat4 uViewProjection;
out vec4 vColor;
out vec2 vCorner;
void main() {
    vColor = aColor;
    vCorner = aCorner;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// A dot fades out from its centre; a band (v only) fades toward its two edges.
const char* kFragment = R"(
in vec4 vColor;
in vec2 vCorner;
layout(location = 0) out vec4 fragColor;
void main() {
    float d = length(vCorner);
    float glow = clamp(1.0 - d, 0.0, 1.0);
    fragColor = vec4(vColor.rgb * glow * vColor.a, 1.0);
}
)";

}  // namespace

ParticleDrawer::ParticleDrawer(gl::Dialect dialect) {
    program_ = gl::compileProgram(dialect, kVertex, kFragment, "particles");
    if (!program_) return;
    viewProjection_ = glGetUniformLocation(program_, "uViewProjection");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glBindVertexArray(0);
}

ParticleDrawer::~ParticleDrawer() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

// A band has u at 0 throughout, so the shader's distance is just |v|: full glow on the centre
// line, none at the edges. A dot's corner lies at length 1.41, which clamps to no glow and rounds
// off the square.
void ParticleDrawer::quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& color, bool band) {
    // a b / d c, counter-clockwise or not: culling is off for effects.
    const float ua = band ? 0 : -1, ub = band ? 0 : 1;
    const Vertex va{a.x, a.y, a.z, color.r, color.g, color.b, color.a, ua, -1};
    const Vertex vb{b.x, b.y, b.z, color.r, color.g, color.b, color.a, ub, -1};
    const Vertex vc{c.x, c.y, c.z, color.r, color.g, color.b, color.a, ub, 1};
    const Vertex vd{d.x, d.y, d.z, color.r, color.g, color.b, color.a, ua, 1};
    vertices_.insert(vertices_.end(), {va, vb, vc, va, vc, vd});
    ++quads_;
}

void ParticleDrawer::draw(World& world, const Mat4& viewProjection, const Vec3& cameraPosition) {
    // Reset before the early returns, so lastQuads() reports 0 when nothing is drawn.
    quads_ = 0;
    vertices_.clear();
    if (!program_) return;
    const ParticleWorld* pw = world.service<ParticleWorld>();
    if (!pw) return;
    for (const LineRenderer* line : pw->lines()) {
        const Vec3 along = line->end - line->start;
        if (glm::dot(along, along) < 1e-8f) continue;
        Vec3 side = glm::cross(along, cameraPosition - line->start);
        // Seen end-on, the beam and the line of sight are parallel and their cross product nearly
        // vanishes, leaving no usable direction to normalise.
        if (glm::dot(side, side) < 1e-8f) continue;
        // Half the width goes to either side: a width of 0.2 puts the edges 0.1 from the line.
        side = glm::normalize(side) * (line->width * 0.5f);
        quad(line->start - side, line->end - side, line->end + side, line->start + side, line->color, true);
    }
    for (const ParticleSystem* ps : pw->systems())
        for (const Particle& p : ps->particles()) {
            Vec3 toCamera = cameraPosition - p.position;
            if (glm::dot(toCamera, toCamera) < 1e-8f) continue;
            toCamera = glm::normalize(toCamera);
            Vec3 right = glm::cross(vec::up, toCamera);
            // With the camera straight above or below, up and the view direction are parallel, so
            // a fixed axis takes over.
            if (glm::dot(right, right) < 1e-8f) right = {1, 0, 0};
            right = glm::normalize(right) * (ps->size * 0.5f);
            // toCamera and right are perpendicular, so this third axis makes the dot a square of
            // side size.
            const Vec3 up = glm::normalize(glm::cross(toCamera, right)) * (ps->size * 0.5f);
            quad(p.position - right - up, p.position + right - up, p.position + right + up, p.position - right + up,
                 ps->colorOf(p), false);
        }
    if (vertices_.empty()) return;
    glUseProgram(program_);
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, &viewProjection[0][0]);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The shader has already multiplied by alpha, so plain addition is enough, and the effects
    // need no sorting by distance.
    glBlendFunc(GL_ONE, GL_ONE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glDisable(GL_BLEND);
    // glClear respects the depth mask, so a later clear would leave old depth in place if writing
    // stayed off.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

}  // namespace hh
