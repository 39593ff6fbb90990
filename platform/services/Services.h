#pragma once
// Sets up every service of this folder for a world: the settings (read and validated),
// network reachability, the sandbox ad network, analytics and attribution in the data
// directory, remote configuration with its cached copy there, the Android bridge and
// the UTC clock. A host calls provideServices once after making the world and stops
// the start when it answers false.
//
// Files in the data directory: analytics.jsonl, attribution.jsonl,
// remote_config.cache.json (their names are in platform/store/DataDir.h).

#include <filesystem>
#include <functional>
#include <string>

namespace hh {

class World;

struct ServicesConfig {
    std::filesystem::path dataDir;       // where the JSON lines and the cached configuration go
    std::filesystem::path settingsPath;  // empty: settings.json in the world's assets root
    bool offline = false;                // --offline: the network starts not reachable, whatever the settings say
    bool desktop = false;                // open addresses with xdg-open; the system clock instead of the world's
    std::function<void(const std::string&)> toastSink;  // the interface's toast line
};

// False with the reason (every bad setting, one per line) when the settings do not
// read; nothing is provided then.
bool provideServices(World& world, const ServicesConfig& config, std::string& error);

}  // namespace hh
