#pragma once
// One open window on a world: events in, one world step, the scene and the interface
// drawn, the frame shown. The host loop (runDesktop), the desktop tests and the
// benchmarks drive it frame by frame. Only one client is open at a time.

#include "platform/core/Math.h"
#include "platform/desktop/DesktopHost.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace hh {

class World;

// Pixels of a drawn frame, RGBA8, rows from the top.
struct FrameImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    Color pixel(int x, int y) const;  // black outside
    bool writePng(const std::filesystem::path& file, std::string* error = nullptr) const;
};

class DesktopClient {
public:
    // Null with the reason in error when no window can be opened.
    static std::unique_ptr<DesktopClient> open(World& world, const DesktopOptions& options, std::string& error);
    ~DesktopClient();
    DesktopClient(const DesktopClient&) = delete;
    DesktopClient& operator=(const DesktopClient&) = delete;

    // Handles pending window and input events, steps the world by realStep (not while
    // minimised), draws and shows the frame. False once the window was asked to close.
    bool frame(float realStep);
    void draw();                     // draws the world as it stands, without stepping
    FrameImage capture() const;      // the last drawn frame
    void finish();                   // waits until the GPU has drawn everything asked of it
    Vec2 screenSize() const;         // drawable pixels
    void setTouchControls(bool shown);  // on-screen controls (shown by themselves after a first touch)
    // The shading quality and dynamic resolution; setting either keeps it as the player's choice.
    RenderQuality quality() const;
    void setQuality(RenderQuality q);
    bool dynamicResolution() const;
    void setDynamicResolution(bool on);
    float resolutionScale() const;  // of the scene against the window, 1 without dynamic resolution
    // Every object in its plain colour, unlit: the cheapest frame of the scene, for measurements.
    void setConstantColour(bool on);
    // The pointer as the window has it: locked (the mouse looks) or free, and shown.
    bool pointerCaptured() const;
    bool pointerShown() const;

    struct Stats {
        int drawCalls = 0;
        int triangles = 0;
        bool shadows = false;
        int lightsUsed = 0;          // point lights shaded, summed over the draws
        int shadowedDraws = 0;       // draws that sample the sun's shadow map
        int shadowCasters = 0;       // objects drawn into the shadow map this frame
        std::string renderer;        // "GL version on renderer (video driver)"
        int sunHiddenDraws = 0;      // draws wholly in still shadow, shaded without the sun
        int sunAwayDraws = 0;        // draws of faces turned from the sun, shaded without it
        int lampsWalledOff = 0;      // lamps in reach of an object that a wall hides from it
    };
    Stats stats() const;

    struct Impl;

private:
    explicit DesktopClient(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace hh
