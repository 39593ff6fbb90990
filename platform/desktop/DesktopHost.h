#pragma once
// The desktop host: the game in an SDL window with the GL renderer, the interface
// drawn over it, keyboard, mouse, gamepad and touch input, SDL_mixer sound and the
// sandbox advertisements' test screens. The caller makes the world and loads its first
// scene; runDesktop runs frames until the window is closed.
//
//   std::string why;
//   if (!hh::displayAvailable(&why)) { print "no display: " + why; run the demo }
//   else return hh::runDesktop(world, options);

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace hh {

class World;

// How much the scene's shading costs per pixel. High: up to eight lamps per object and
// soft sun shadows; medium: four lamps and plain shadows; low: two lamps, no sun shadows
// and no highlights, for weak devices. The player's choice is kept in the store (F10
// cycles it).
enum class RenderQuality { Low, Medium, High };
const char* renderQualityName(RenderQuality q);  // "low", "medium", "high"
std::optional<RenderQuality> parseRenderQuality(std::string_view name);

struct DesktopOptions {
    std::string title = "Hush House";
    int width = 1280;   // window size at start (window coordinates)
    int height = 720;
    bool fullscreen = false;     // F11 toggles it at any time
    bool vsync = true;
    bool hidden = false;         // no visible window (tests, benchmarks)
    bool sound = true;           // false: the silent audio backend
    bool debugAi = false;        // the AI overlay from the start (F3 toggles it)
    float maxFrameTime = 0.1f;   // a longer frame (a stall, a breakpoint) advances only this much
    // For this run only; unset: the player's stored choice (high, without dynamic resolution, at first).
    std::optional<RenderQuality> quality;
    // The scene drawn at a lower resolution while frames take longer than a 60 Hz display allows.
    std::optional<bool> dynamicResolution;
    // With a screenshot: run exactly `frames` frames of fixedStep each, write the last
    // one as a PNG and return. Without a display, the offscreen video driver is used.
    std::filesystem::path screenshot;
    int frames = 60;
    float fixedStep = 1.0f / 60.0f;
    // When set, it gives each frame's step (a replay), and the run ends when it gives none
    // (with a screenshot: or after `frames` frames, when the picture is taken).
    std::function<std::optional<float>()> nextStep;
};

// True when a window can be opened on a real display (X11, Wayland ...). When false,
// reason says why in a few words.
bool displayAvailable(std::string* reason = nullptr);

// Runs the world in a window. 0 when the window was closed or the screenshot was
// written; 1, with one line on stderr, when there is no display (and no screenshot
// was asked for), no window could be opened or the screenshot could not be written.
int runDesktop(World& world, const DesktopOptions& options);

}  // namespace hh
