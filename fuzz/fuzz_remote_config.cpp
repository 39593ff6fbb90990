// The remote configuration's cached copy, read on an offline start.
#include "fuzz/FuzzMain.h"
#include "platform/core/World.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hh::fuzz::quiet();
    static hh::World world{hh::WorldConfig{HH_FUZZ_DATA}};
    auto cache = hh::fuzz::writeScratch("remote_config.json", data, size);
    hh::SandboxRemoteConfig settings;
    settings.available = false;  // offline: the answer comes from the cached copy
    settings.initDelay = 0;
    settings.fetchDelay = 0;
    hh::LocalRemoteConfig config(world, settings, cache);
    config.initializeServices({});
    config.fetchConfigs({}, {});
    config.beginFrame(world);
    const hh::RuntimeConfig& values = config.appConfig();
    (void)values.getBool("InGameAd", false);
    (void)values.getFloat("InterstitialDelay", 0);
    (void)values.getString("Version", "");
    return 0;
}
