#include "app/Host.h"

#include "platform/core/Log.h"
#include "platform/services/Services.h"
#include "platform/store/Store.h"
#include "platform/ui/ToastLine.h"

#include <iostream>

namespace hh::app {

std::unique_ptr<World> makeWorld(const HostOptions& options) {
    std::filesystem::path dataDir = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
    if (options.fresh) {
        if (options.dataDir.empty()) {
            std::cerr << "hushhouse: --fresh needs an explicit --data-dir\n";
            return nullptr;
        }
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    auto world = std::make_unique<World>(WorldConfig{options.assetsRoot, options.seed, 1.0f / 60.0f});
    world->provide<Store>(openSqliteStore(dataDir));
    std::string error;
    ServicesConfig services;
    services.dataDir = dataDir;
    services.offline = options.offline;
    services.desktop = options.desktop;
    World* w = world.get();
    services.toastSink = [w](const std::string& text) { ToastLine::of(*w).show(text); };
    if (!provideServices(*world, services, error)) {
        std::cerr << "hushhouse: " << error << "\n";
        return nullptr;
    }
    if (!world->scenes().loadBuildList(&error)) {
        std::cerr << "hushhouse: " << error << "\n";
        return nullptr;
    }
    logInfo("host", "assets {}, data {}", options.assetsRoot.string(), dataDir.string());
    return world;
}

std::string firstScene(World& world) {
    auto& list = world.scenes().buildList();
    return list.empty() ? std::string() : list.front();
}

}  // namespace hh::app
