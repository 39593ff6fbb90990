#include "app/Commands.h"
#include "app/Replay.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>

#ifdef HH_DESKTOP_MODULE
#include "app/DesktopLoader.h"
#include "platform/desktop/DesktopHost.h"
#endif

namespace hh::app {

namespace {

// A data directory of the replay's own, so that it leaves the player's alone.
std::filesystem::path ownDataDir(std::string& error) {
    std::error_code ec;
    auto base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::random_device rd;  // only names the directory; nothing of the run depends on it
    for (int tries = 0; tries < 16; ++tries) {
        auto dir = base / ("hushhouse-replay-" + std::to_string(rd()));
        if (std::filesystem::create_directory(dir, ec)) return dir;
    }
    error = "cannot make a data directory under " + base.string() + " (" + ec.message() + ")";
    return {};
}

}  // namespace

// Replays a recording and prints the digest it ends in; exit status 0 when every
// frame's digest matches the recording, 1 at a divergence (the frame is named), 2 when
// the recording cannot be read or replayed.
int runReplay(const HostOptions& options, const std::string& file, const ReplayOptions& replayOptions,
              const std::string& screenshot, int frames, bool debugAi) {
    const bool window = replayOptions.window;
    std::string error;
    auto r = Recording::read(file, error);
    if (!r) {
        std::cerr << "hushhouse replay: " << error << "\n";
        return 2;
    }
    HostOptions o = options;
    std::filesystem::path own;
    if (o.dataDir.empty()) {
        own = ownDataDir(error);
        if (own.empty()) {
            std::cerr << "hushhouse replay: " << error << "\n";
            return 2;
        }
        o.dataDir = own;
    }
#ifdef HH_DESKTOP_MODULE
    if (window) {
        std::string why;
        auto module = loadDesktopModule(why);
        if (!module) {
            std::cerr << "hushhouse replay: no desktop host (" << why << ")\n";
            return 2;
        }
        o.desktop = true;
        // Frames played headless before the window opens are not the window's to count.
        const int inWindow = frames - static_cast<int>(std::max<std::int64_t>(replayOptions.windowFrom - 1, 0));
        replayWindow = [module, screenshot, inWindow, debugAi](World& w, const std::function<std::optional<float>()>& next) {
            if (screenshot.empty() && !module->displayAvailable(nullptr)) return false;
            DesktopOptions d;
            d.nextStep = next;
            d.screenshot = screenshot;
            d.frames = inWindow;
            d.debugAi = debugAi;
            return module->runDesktop(w, d) == 0;
        };
    }
#else
    (void)screenshot;
    (void)frames;
    (void)debugAi;
#endif
    auto result = replay(*r, o, error, replayOptions);
    if (!own.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(own, ec);
    }
    if (!result) {
        std::cerr << "hushhouse replay: " << file << ": " << error << "\n";
        return 2;
    }
    std::cout << "digest: " << result->digest << " after " << result->frames << " frames\n";
    if (r->endDigest.empty()) std::cout << "replay: the recording has no end line; compared " << result->frames << " frames\n";
    // A screenshot ends the replay early: only the frames played are compared.
    if (!screenshot.empty() && result->divergedAt > result->frames) result->divergedAt = 0;
    if (result->divergedAt == 0) {
        std::cout << "replay: the same run as recorded\n";
        return 0;
    }
    if (result->divergedAt > result->frames)
        std::cout << "replay: diverged at the end, after frame " << result->frames;
    else
        std::cout << "replay: diverged at frame " << result->divergedAt;
    std::cout << " (recorded " << result->recordedDigest << ", replayed " << result->replayedDigest << ")\n";
    return 1;
}

}  // namespace hh::app
