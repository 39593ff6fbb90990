/*
 * Builds the worlds that the commands run in. makeWorld locks the data directory, opens the store
 * there and then sets up the services; if the lock fails for a reason other than the directory
 * being in use, it goes on with a store in memory. makeAssetsWorld skips the directory altogether.
 * Both end in finishWorld, whose failure discards the world.
 */
#include "app/Host.h"

#include "platform/core/Log.h"
#include "platform/nav/Navigation.h"
#include "platform/services/Services.h"
#include "platform/store/DataDir.h"
#include "platform/store/Store.h"
#include "platform/ui/ToastLine.h"

#include <iostream>

namespace hh::app {

namespace {

// The services and the build list, which every world needs.
bool finishWorld(World& world, ServicesConfig& services) {
    std::string error;
    World* w = &world;
    // The sink keeps a plain pointer to the world, so it must not be called once the world is
    // gone.
    services.toastSink = [w](const std::string& text) { ToastLine::of(*w).show(text); };
    if (!provideServices(world, services, error) || !world.scenes().loadBuildList(&error)) {
        std::cerr << "hushhouse: " << error << "\n";
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<World> makeWorld(const HostOptions& options) {
    std::filesystem::path dataDir = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
    // Tests the option and not the resolved path, so the default directory is never emptied.
    if (options.fresh && options.dataDir.empty()) {
        std::cerr << "hushhouse: --fresh needs an explicit --data-dir\n";
        return nullptr;
    }
    std::string error;
    bool inUse = false;
    auto lock = DataDirLock::acquire(dataDir, error, &inUse);
    if (inUse) {
        std::cerr << "hushhouse: " << error << "\n";
        return nullptr;
    }
    // Removal waits for the lock and comes before openSqliteStore, which then starts on the
    // emptied directory. Without the lock nothing is removed.
    if (lock && options.fresh && !removeGameFiles(dataDir, error)) {
        std::cerr << "hushhouse: --fresh: " << error << "\n";
        return nullptr;
    }
    auto world = std::make_unique<World>(WorldConfig{options.assetsRoot, options.seed, 1.0f / 60.0f});
    if (lock) {
        world->provide<DataDirLock>(std::move(lock));  // first provided, so released after the store closes
        auto store = openSqliteStore(dataDir);
        world->provide<Store>(options.wrapStore ? options.wrapStore(std::move(store)) : std::move(store));
        NavMeshWorld::of(*world).setCacheDir(dataDir);  // only while this process holds the directory
    } else {
        // error still holds the reason from acquire, because removeGameFiles runs only with the
        // lock held.
        logError("store", "{}; keeping progress in memory only, it will not be saved", error);
        std::unique_ptr<Store> store = std::make_unique<MemoryStore>();
        // The memory store is wrapped too, so a recording is taped with either store.
        world->provide<Store>(options.wrapStore ? options.wrapStore(std::move(store)) : std::move(store));
    }
    ServicesConfig services;
    services.dataDir = dataDir;
    services.offline = options.offline;
    services.desktop = options.desktop;
    if (!finishWorld(*world, services)) return nullptr;
    logInfo("host", "assets {}, data {}", options.assetsRoot.string(), dataDir.string());
    return world;
}

std::unique_ptr<World> makeAssetsWorld(const HostOptions& options) {
    auto world = std::make_unique<World>(WorldConfig{options.assetsRoot, options.seed, 1.0f / 60.0f});
    world->provide<Store>(std::make_unique<MemoryStore>());
    ServicesConfig services;
    services.offline = true;
    if (!finishWorld(*world, services)) return nullptr;
    logInfo("host", "assets {}", options.assetsRoot.string());
    return world;
}

std::string firstScene(World& world) {
    auto& list = world.scenes().buildList();
    return list.empty() ? std::string() : list.front();
}

}  // namespace hh::app
