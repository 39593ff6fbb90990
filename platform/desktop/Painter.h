#pragma once
// Local to the desktop client: flat 2D drawing in screen pixels (origin top left, y
// down) for the interface, the touch controls and the test advertisements. Triangles
// are batched per texture; colours are straight alpha.

#include "platform/core/Math.h"
#include "platform/desktop/Gl.h"

#include <vector>

namespace hh {

class Painter {
public:
    explicit Painter(gl::Dialect dialect);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    bool ready() const { return program_ != 0; }

    void begin(int width, int height);  // into the bound framebuffer
    void end();                         // draws what is left

    struct Vertex {
        Vec2 position;
        Vec2 uv;
        Color color;
    };
    // A quad with corners in order top-left, top-right, bottom-right, bottom-left.
    void quad(const Vec2 corners[4], const Vec2 uvs[4], const Color& c, GLuint texture = 0);
    // An axis-aligned rectangle, optionally turned by angle degrees (counter-clockwise
    // on screen) about pivot.
    void rect(float x, float y, float w, float h, const Color& c, GLuint texture = 0, Vec2 uv0 = {0, 0},
              Vec2 uv1 = {1, 1}, float angle = 0, Vec2 pivot = {0, 0});
    // A convex fan around its first vertex.
    void fan(const std::vector<Vertex>& points, GLuint texture = 0);
    void disc(const Vec2& centre, float radius, const Color& c, int segments = 32);
    void ring(const Vec2& centre, float radius, float thickness, const Color& c, int segments = 32);

    int width() const { return width_; }
    int height() const { return height_; }

private:
    void use(GLuint texture);
    void flush();

    GLuint program_ = 0, vao_ = 0, vbo_ = 0, white_ = 0;
    GLint screenLoc_ = -1, textureLoc_ = -1;
    GLuint current_ = 0;
    int width_ = 0, height_ = 0;
    std::vector<float> data_;
};

// Turns a point about a pivot by degrees, counter-clockwise on screen (y down).
Vec2 turnOnScreen(const Vec2& p, const Vec2& pivot, float degrees);

}  // namespace hh
