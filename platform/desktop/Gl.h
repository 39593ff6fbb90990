#pragma once
// Local to the desktop client: the GL entry points (through epoxy) and small helpers.
// Shaders are written once in the subset that GLSL 3.30 core and GLSL ES 3.00 share;
// compileProgram puts the dialect's first lines in front.

#include <epoxy/gl.h>

#include <string>

namespace hh::gl {

enum class Dialect { Core33, Es30 };

// A linked program, or 0 with the compiler's log in the engine log.
GLuint compileProgram(Dialect d, const char* vertexBody, const char* fragmentBody, const char* label);

// An RGBA8 texture with mipmaps, repeating (tiling materials) or clamped (interface).
// srgb: the sampler returns linear colours (the scene's textures), decoded by the driver.
GLuint uploadTexture(int width, int height, const unsigned char* rgba, bool repeat, bool mipmaps, bool srgb = false);

// Colour and depth render target for a frame, resized on demand.
class Target {
public:
    Target() = default;
    ~Target();
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;
    bool ensure(int width, int height);  // false when the framebuffer cannot be made
    void bind() const;
    GLuint framebuffer() const { return fbo_; }
    int width() const { return width_; }
    int height() const { return height_; }
    void release();  // frees the framebuffer (while its context is current)

private:
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace hh::gl
