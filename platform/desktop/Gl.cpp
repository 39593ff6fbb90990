/*
 * Wraps the GL calls that build shader programs, upload textures and keep an offscreen
 * framebuffer. compileProgram passes both stages through compile and links them, with 0 standing
 * for failure at each step and the driver's log going to the engine log. Target makes its
 * framebuffer lazily: ensure builds or rebuilds it for a size, and bind then makes it current with
 * a matching viewport. All of it needs a current GL context.
 */
#include "platform/desktop/Gl.h"

#include "platform/core/Log.h"

#include <vector>

namespace hh::gl {

namespace {

GLuint compile(GLenum kind, const std::string& source, const char* label) {
    GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // Drivers may report a length of 0 when there is no log, so the buffer holds at least one
        // character.
        std::string log(static_cast<std::size_t>(len > 1 ? len : 1), '\0');
        glGetShaderInfoLog(s, len, nullptr, log.data());
        logError("render", "{} {} shader: {}", label, kind == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GLuint compileProgram(Dialect d, const char* vertexBody, const char* fragmentBody, const char* label) {
    // The version directive has to come first in a shader, so the bodies must not carry their own.
    // ES gives fragment shaders no default precision for floats or shadow samplers, hence the
    // extra lines.
    std::string head = d == Dialect::Es30 ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                            "precision highp sampler2DShadow;\n"
                                          : "#version 330 core\n";
    GLuint vs = compile(GL_VERTEX_SHADER, head + vertexBody, label);
    GLuint fs = compile(GL_FRAGMENT_SHADER, head + fragmentBody, label);
    if (!vs || !fs) {
        // One stage may have compiled although the other failed, and it would leak if it were not
        // deleted.
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; GL frees it once the program lets go of it.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::string log(static_cast<std::size_t>(len > 1 ? len : 1), '\0');
        glGetProgramInfoLog(p, len, nullptr, log.data());
        logError("render", "{} program: {}", label, log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

GLuint uploadTexture(int width, int height, const unsigned char* rgba, bool repeat, bool mipmaps, bool srgb) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        // GL's default minifying filter expects mipmaps, and without them the texture would be
        // incomplete and not sample properly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return t;
}

Target::~Target() { release(); }

void Target::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    // Zeroed names make a second release harmless and force the next ensure to build anew.
    fbo_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

bool Target::ensure(int width, int height) {
    // This path leaves the framebuffer binding alone, whereas a rebuild leaves the new one bound,
    // so call bind before drawing.
    if (fbo_ && width == width_ && height == height_) return true;
    release();
    if (width <= 0 || height <= 0) return false;
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        logError("render", "the frame target of {}x{} cannot be made", width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        release();
        return false;
    }
    // The size is recorded only once the framebuffer is complete, so a failed attempt is tried
    // again on the next call.
    width_ = width;
    height_ = height;
    return true;
}

void Target::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
}

}  // namespace hh::gl
