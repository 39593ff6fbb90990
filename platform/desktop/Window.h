#pragma once
// Local to the desktop client: the SDL window with its GL context. Asks for GL 3.3
// core first and falls back to GLES 3.0 (phones, some drivers); the renderer's shaders
// work on both.

#include "platform/desktop/Gl.h"

#include <SDL2/SDL.h>

#include <memory>
#include <string>

namespace hh {

// Starts SDL's video (and events). A display that is set but does not answer yet (an X
// server that is resetting after its last client left) is given a few tries. False
// with SDL's reason otherwise.
bool startVideo(std::string& error);
// The video driver draws nowhere (SDL's fallbacks when no display answers).
bool headlessVideoDriver(const char* name);

struct WindowSettings {
    std::string title;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool hidden = false;
    bool vsync = true;
};

class Window {
public:
    // Null with the reason in error when no window or context can be made. SDL's video
    // must be initialised.
    static std::unique_ptr<Window> open(const WindowSettings& s, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl() const { return window_; }
    Uint32 id() const { return SDL_GetWindowID(window_); }
    gl::Dialect dialect() const { return dialect_; }
    bool vsync() const { return vsync_; }      // the driver accepted a swap interval
    void drawableSize(int& w, int& h) const;   // pixels of the framebuffer
    void windowSize(int& w, int& h) const;     // window coordinates (events use them)
    void toggleFullscreen();
    bool fullscreen() const;
    void swap() { SDL_GL_SwapWindow(window_); }

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    gl::Dialect dialect_ = gl::Dialect::Core33;
    bool vsync_ = false;
};

}  // namespace hh
