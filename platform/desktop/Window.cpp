/*
 * Starts SDL's video and opens a window with a GL context, trying a list of context kinds in
 * order. startVideo has to succeed before open is called. A Window owns both the SDL window and
 * the context, and its other methods pass straight through to SDL with that handle.
 */
#include "platform/desktop/Window.h"

#include "platform/core/Log.h"

#include <cstdlib>
#include <cstring>

namespace hh {

bool headlessVideoDriver(const char* name) {
    return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

// Tries up to five times, 100 ms apart, while a display is set in the environment but SDL ends up
// on a headless driver nobody asked for. After the fifth try the headless driver is accepted and
// the result is still true; only a failing SDL init returns false.
bool startVideo(std::string& error) {
    const char* forced = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    bool displaySet = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    for (int attempt = 0;; ++attempt) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = SDL_GetError();
            return false;
        }
        // A driver named through the hint is a deliberate choice, so a headless one is then taken
        // at once without retrying.
        bool fellBack = headlessVideoDriver(SDL_GetCurrentVideoDriver()) && !(forced && *forced);
        if (!fellBack || !displaySet || attempt == 4) return true;
        // SDL picks its driver during init, so the subsystem must be shut down before another try
        // can find the real display.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        SDL_Delay(100);
    }
}

std::unique_ptr<Window> Window::open(const WindowSettings& s, std::string& error) {
    // The constructor is private, out of reach of make_unique. From here on the unique_ptr cleans
    // up on every return.
    std::unique_ptr<Window> w(new Window());
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    struct Attempt {
        int profile, major, minor;
        gl::Dialect dialect;
        const char* name;
    };
    const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, gl::Dialect::Core33, "GL 3.3 core"},
                                {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, gl::Dialect::Es30, "GLES 3.0"}};
    std::string tried;
    for (const auto& a : attempts) {
        // Attributes apply to windows created after they are set, so they are reset and set anew
        // before each attempt, with nothing left over from the last one.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        w->window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width,
                                      s.height, flags);
        if (!w->window_) {
            // Reasons add up across attempts, separated by "; ", so the final error names each
            // context kind that was refused.
            tried += std::string(tried.empty() ? "" : "; ") + a.name + ": " + SDL_GetError();
            continue;
        }
        w->context_ = SDL_GL_CreateContext(w->window_);
        if (w->context_) {
            w->dialect_ = a.dialect;
            break;
        }
        tried += std::string(tried.empty() ? "" : "; ") + a.name + ": " + SDL_GetError();
        // The window was created for this attempt's attributes, so the next attempt needs a fresh
        // one.
        SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
    }
    if (!w->context_) {
        error = "no GL context: " + tried;
        return nullptr;
    }
    // Adaptive sync first (tears instead of stalling on a late frame), then plain vsync.
    if (s.vsync) w->vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    else SDL_GL_SetSwapInterval(0);
    // glGetString needs a current context; SDL_GL_CreateContext has made the new one current.
    logInfo("render", "{} on {} ({})", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)), SDL_GetCurrentVideoDriver());
    return w;
}

Window::~Window() {
    // The context goes first, while the window it was made for still exists.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
}

void Window::drawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window_, &w, &h); }
void Window::windowSize(int& w, int& h) const { SDL_GetWindowSize(window_, &w, &h); }

// The desktop flag includes the bit of ordinary fullscreen, so this is true for both kinds.
bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void Window::toggleFullscreen() {
    if (SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        logWarn("render", "fullscreen: {}", SDL_GetError());
}

}  // namespace hh
