#pragma once
// A hidden 1280x720-style window for the benchmarks that draw: no vsync, no sound, high
// quality at full size; a benchmark without a display is skipped with the reason.

#include "platform/core/World.h"
#include "platform/desktop/DesktopClient.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

inline std::unique_ptr<hh::DesktopClient> openWindow(hh::World& world, benchmark::State& state, int width = 1280,
                                                     int height = 720) {
    hh::DesktopOptions o;
    o.width = width;
    o.height = height;
    o.hidden = true;
    o.vsync = false;
    o.sound = false;
    o.quality = hh::RenderQuality::High;
    o.dynamicResolution = false;
    std::string error;
    auto client = hh::DesktopClient::open(world, o, error);
    if (!client) state.SkipWithError(("no window: " + error).c_str());
    return client;
}
