#include "platform/desktop/DesktopHost.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/desktop/DesktopClient.h"
#include "platform/desktop/SdlClipboard.h"
#include "platform/desktop/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace hh {

namespace {

// The display's refresh rate, 60 when it does not say.
int refreshRate() {
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 60;
}

}  // namespace

bool displayAvailable(std::string* reason) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    bool wasUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    std::string error;
    if (!wasUp && !startVideo(error)) {
        if (reason) *reason = error;
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL falls back to drivers that draw nowhere; they count only when asked for by name.
    bool ok = driver && (!headlessVideoDriver(driver) || (asked && std::strcmp(asked, driver) == 0));
    if (!ok && reason)
        *reason = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") ? "the display does not answer"
                                                                          : "no display is set (DISPLAY or WAYLAND_DISPLAY)";
    if (!wasUp) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return ok;
}

int runDesktop(World& world, const DesktopOptions& options) {
    const bool screenshot = !options.screenshot.empty();
    // A screenshot needs no screen: without a display it is drawn offscreen. The game
    // itself is not run where nobody can see it.
    bool offscreen = false;
    std::string why;
    if (!displayAvailable(&why)) {
        if (!screenshot) {
            std::cerr << "hushhouse: no display can be opened (" << why << ")\n";
            return 1;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        offscreen = true;
    }
    std::string error;
    auto client = DesktopClient::open(world, options, error);
    if (offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
    if (!client) {
        std::cerr << "hushhouse: cannot open a window: " << error << "\n";
        return 1;
    }
    logInfo("host", "window {} ({})", options.title, client->stats().renderer);
    world.provide<Clipboard>(std::make_unique<SdlClipboard>());

    if (screenshot && !options.nextStep) {
        // Fixed steps: the same scene and frame count give the same picture.
        const int frames = std::max(options.frames, 1);
        const float step = options.fixedStep > 0 ? options.fixedStep : 1.0f / 60.0f;
        for (int i = 0; i < frames; ++i)
            if (!client->frame(step)) break;
        if (!client->capture().writePng(options.screenshot, &error)) {
            std::cerr << "hushhouse: " << error << "\n";
            return 1;
        }
        logInfo("host", "screenshot {} after {} frames", options.screenshot.string(), frames);
        return 0;
    }

    if (options.nextStep) {
        int frames = 0;
        while (auto step = options.nextStep()) {
            if (!client->frame(*step)) break;
            if (screenshot && ++frames >= options.frames) break;
        }
        if (screenshot && !client->capture().writePng(options.screenshot, &error)) {
            std::cerr << "hushhouse: " << error << "\n";
            return 1;
        }
        return 0;
    }

    // Vsync paces the frames where the driver honours it; the sleep below holds the
    // display's rate where it does not (or where swapping returns at once).
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const double period = 1.0 / refreshRate();
    Uint64 last = SDL_GetPerformanceCounter();
    float step = static_cast<float>(period);
    for (;;) {
        if (!client->frame(step) || Application::of(world).quitRequested()) break;
        Uint64 now = SDL_GetPerformanceCounter();
        double spent = static_cast<double>(now - last) / frequency;
        if (spent < period * 0.95) {
            SDL_Delay(static_cast<Uint32>((period - spent) * 1000.0));
            now = SDL_GetPerformanceCounter();
            spent = static_cast<double>(now - last) / frequency;
        }
        last = now;
        step = std::min(static_cast<float>(spent), options.maxFrameTime > 0 ? options.maxFrameTime : 0.1f);
    }
    return 0;
}

}  // namespace hh
