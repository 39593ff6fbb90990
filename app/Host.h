#pragma once
// What every host shares: the options of the command line and the making of a world
// with its store, services and build list.

#include "platform/core/World.h"
#include "platform/store/Store.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace hh::app {

struct HostOptions {
    std::filesystem::path assetsRoot = defaultAssetsRoot();
    std::filesystem::path dataDir;  // empty: the user's data directory
    std::uint64_t seed = 1;
    float dt = 1.0f / 60.0f;        // the headless hosts' fixed real step
    bool offline = false;
    bool fresh = false;             // start from an empty store (only with an explicit data directory)
    std::string trace;              // file for the run's trace, empty for none
    std::string scene;              // the scene to start in; empty: the first of the build list
    bool desktop = false;           // the window host: addresses open in the browser
    // Given the store the host opened, answers the one the world uses (recordings keep
    // it behind a TapeStore, replays put the recorded values in its place).
    std::function<std::unique_ptr<Store>(std::unique_ptr<Store>)> wrapStore;
};

// A world with the store opened in the data directory and the build list loaded.
// Null, with the reason on stderr, when the set-up cannot go on.
std::unique_ptr<World> makeWorld(const HostOptions& options);
// A world that only reads the assets, for checking them: its store in memory, no data
// directory taken (a game may be running on it), its services offline and writing nothing.
std::unique_ptr<World> makeAssetsWorld(const HostOptions& options);

// The first scene of the build list, or empty.
std::string firstScene(World& world);

}  // namespace hh::app
