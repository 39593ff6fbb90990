/*
 * Collects coloured, textured triangles in screen pixels and sends them to GL in batches. begin()
 * sets the blend state and empties the queue, the shape calls append vertices, and end() draws the
 * rest. Shapes pass through use(), which draws the queue when the texture changes, so they appear
 * in call order. A texture of 0 stands for a one-pixel white one, which lets plain shapes share
 * the textured shader.
 */
#include "platform/desktop/Painter.h"

#include <cmath>

namespace hh {

namespace {

// Maps pixels to clip space and flips y: on an 800 by 600 screen, (0, 0) becomes (-1, 1) and (800,
// 600) becomes (1, -1).
const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uTexture;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

// Two for position, two for texture coordinates and four for colour; the attribute offsets in the
// constructor and the order in quad() and fan() must agree with this.
constexpr int kFloatsPerVertex = 8;

}  // namespace

// A point at (1, 0) turned 90 degrees about (0, 0) lands at (0, -1), which is up on screen.
Vec2 turnOnScreen(const Vec2& p, const Vec2& pivot, float degrees) {
    if (degrees == 0) return p;
    float a = glm::radians(degrees), c = std::cos(a), s = std::sin(a);
    Vec2 d = p - pivot;
    // y points down on screen, so counter-clockwise is a negative turn in these numbers.
    return pivot + Vec2(d.x * c + d.y * s, -d.x * s + d.y * c);
}

Painter::Painter(gl::Dialect dialect) {
    program_ = gl::compileProgram(dialect, kVertex, kFragment, "interface");
    // Without a program the other GL names stay 0, so flush() draws nothing and the destructor has
    // nothing to delete.
    if (!program_) return;
    screenLoc_ = glGetUniformLocation(program_, "uScreen");
    textureLoc_ = glGetUniformLocation(program_, "uTexture");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);
    const unsigned char white[4] = {255, 255, 255, 255};
    white_ = gl::uploadTexture(1, 1, white, false, false);
}

Painter::~Painter() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (white_) glDeleteTextures(1, &white_);
    if (program_) glDeleteProgram(program_);
}

void Painter::begin(int width, int height) {
    width_ = width;
    height_ = height;
    data_.clear();
    current_ = white_;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha is accumulated as coverage: half-opaque paint over an alpha of 0.5 gives 0.5 + 0.5 *
    // 0.5 = 0.75, where the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(screenLoc_, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(textureLoc_, 0);
    glActiveTexture(GL_TEXTURE0);
}

void Painter::end() {
    flush();
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void Painter::use(GLuint texture) {
    if (texture == 0) texture = white_;
    if (texture != current_) {
        // The queued vertices belong to the old texture and must be drawn before it is replaced.
        flush();
        current_ = texture;
    }
}

void Painter::flush() {
    if (data_.empty() || !program_) return;
    glBindTexture(GL_TEXTURE_2D, current_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data_.size() * sizeof(float)), data_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(data_.size() / kFloatsPerVertex));
    data_.clear();
}

void Painter::quad(const Vec2 corners[4], const Vec2 uvs[4], const Color& c, GLuint texture) {
    use(texture);
    static const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order)
        data_.insert(data_.end(), {corners[i].x, corners[i].y, uvs[i].x, uvs[i].y, c.r, c.g, c.b, c.a});
}

void Painter::rect(float x, float y, float w, float h, const Color& c, GLuint texture, Vec2 uv0, Vec2 uv1, float angle,
                   Vec2 pivot) {
    // Returning before use() means that an invisible rectangle does not break the batch either.
    if (w <= 0 || h <= 0 || c.a <= 0) return;
    Vec2 corners[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    for (auto& p : corners) p = turnOnScreen(p, pivot, angle);
    Vec2 uvs[4] = {{uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}, {uv0.x, uv1.y}};
    quad(corners, uvs, c, texture);
}

void Painter::fan(const std::vector<Vertex>& points, GLuint texture) {
    if (points.size() < 3) return;
    use(texture);
    auto put = [&](const Vertex& v) {
        data_.insert(data_.end(), {v.position.x, v.position.y, v.uv.x, v.uv.y, v.color.r, v.color.g, v.color.b, v.color.a});
    };
    // n points give n - 2 triangles, so five points make three.
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        put(points[0]);
        put(points[i]);
        put(points[i + 1]);
    }
}

void Painter::disc(const Vec2& centre, float radius, const Color& c, int segments) {
    std::vector<Vertex> pts{{centre, {0.5f, 0.5f}, c}};
    // The last step repeats the first rim point to close the circle: 32 segments give 34 points
    // and 32 triangles.
    for (int i = 0; i <= segments; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
        pts.push_back({centre + Vec2(std::cos(a), std::sin(a)) * radius, {0.5f, 0.5f}, c});
    }
    fan(pts);
}

void Painter::ring(const Vec2& centre, float radius, float thickness, const Color& c, int segments) {
    for (int i = 0; i < segments; ++i) {
        float a0 = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
        float a1 = 6.2831853f * static_cast<float>(i + 1) / static_cast<float>(segments);
        Vec2 d0(std::cos(a0), std::sin(a0)), d1(std::cos(a1), std::sin(a1));
        // radius is the outer edge and the thickness goes inward: 20 with 3 covers 17 to 20.
        Vec2 corners[4] = {centre + d0 * radius, centre + d1 * radius, centre + d1 * (radius - thickness),
                           centre + d0 * (radius - thickness)};
        Vec2 uvs[4] = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
        quad(corners, uvs, c);
    }
}

}  // namespace hh
