/*
 * Reads the service settings, then hands the world one implementation of each service, built from
 * them and from the host's options. The settings come first: when they do not load, the function
 * answers false before anything is provided. The settings object then lives in the world, and the
 * later services are built from that stored one.
 */
#include "platform/services/Services.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/AndroidBridge.h"
#include "platform/services/Analytics.h"
#include "platform/services/Attribution.h"
#include "platform/services/Reachability.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/SandboxAdNetwork.h"
#include "platform/services/Settings.h"
#include "platform/services/UtcClock.h"
#include "platform/store/DataDir.h"

namespace hh {

bool provideServices(World& world, const ServicesConfig& config, std::string& error) {
    const auto path = config.settingsPath.empty() ? world.assets().root() / "settings.json" : config.settingsPath;
    auto settings = loadServiceSettings(path, error);
    if (!settings) return false;

    // Without a data directory the path stays empty; joining would give a bare file name, relative
    // to the working directory.
    auto inData = [&](std::string_view name) {
        return config.dataDir.empty() ? std::filesystem::path() : config.dataDir / name;
    };
    // The local settings are moved from here, so the code below reads s.
    const auto& s = world.provide(std::make_unique<ServiceSettings>(std::move(*settings)));
    const auto reach = config.offline ? NetworkReachability::NotReachable : s.sandbox.reachability;
    world.provide<Network>(std::make_unique<NetworkSwitch>(reach));
    if (config.desktop) world.provide<UtcClock>(std::make_unique<SystemUtcClock>());
    else world.provide<UtcClock>(std::make_unique<WorldUtcClock>(world));
    world.provide<AdSdk>(std::make_unique<SandboxAdNetwork>(world, s.sandbox));
    world.provide<Analytics>(std::make_unique<JsonLinesAnalytics>(inData(kAnalyticsFile)));
    world.provide<Attribution>(std::make_unique<JsonLinesAttribution>(inData(kAttributionFile)));
    world.provide<RemoteConfig>(
        std::make_unique<LocalRemoteConfig>(world, s.sandbox.remoteConfig, inData(kRemoteConfigCacheFile)));
    LocalAndroidBridge::Options bridge;
    // Empty addresses have already been dropped by allowedAddresses.
    bridge.allowedAddresses = s.allowedAddresses();
    bridge.launch = config.desktop;
    bridge.toastSink = config.toastSink;
    world.provide<AndroidBridge>(std::make_unique<LocalAndroidBridge>(std::move(bridge)));
    logInfo("services", "settings {}; network {}", path.string(), reachabilityName(reach));
    return true;
}

}  // namespace hh
