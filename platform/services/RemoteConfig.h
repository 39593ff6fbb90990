#pragma once
// The game-services platform and its remote configuration service: an asynchronous
// initialisation, a fetch with user and app attribute records, a fetch-completed event
// that says where the values came from, and typed reads with defaults from the fetched
// application configuration.
//
// The local backend answers from a local JSON file (or the values in settings) as if
// it were the remote side, keeps a copy of every remote answer in the data directory,
// and answers from that copy (cached) when the remote side cannot be reached, or with
// no values at all (default) when there is no copy either. Its delays are unscaled
// (real) seconds and its answers are delivered in the frame's first hook.

#include "platform/core/Service.h"
#include "platform/services/Settings.h"
#include "platform/services/Signal.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace hh {

class World;

enum class ConfigOrigin { Default = 0, Cached = 1, Remote = 2 };
const char* configOriginName(ConfigOrigin o);  // "default", "cached", "remote"

struct ConfigResponse {
    ConfigOrigin requestOrigin = ConfigOrigin::Default;
};

// An attribute record sent with a fetch (the game sends both empty).
using ConfigAttributes = std::map<std::string, std::string>;

// Typed reads of one fetched configuration; a key that is absent or holds another type
// answers the default.
class RuntimeConfig {
public:
    RuntimeConfig() = default;
    explicit RuntimeConfig(nlohmann::json values);
    bool getBool(std::string_view key, bool def) const;
    float getFloat(std::string_view key, float def) const;
    std::string getString(std::string_view key, std::string_view def) const;
    bool hasKey(std::string_view key) const;

private:
    const nlohmann::json* find(std::string_view key) const;
    nlohmann::json values_ = nlohmann::json::object();
};

class RemoteConfig : public Service {
public:
    // Completion of the platform's initialisation: empty on success, else the error's message.
    using InitDone = std::function<void(const std::string& error)>;

    Signal<const ConfigResponse&> fetchCompleted;

    virtual void initializeServices(InitDone done) = 0;
    virtual void fetchConfigs(const ConfigAttributes& user, const ConfigAttributes& app) = 0;
    virtual const RuntimeConfig& appConfig() const = 0;  // the last fetched configuration

    // The world's service; a local one with the world's settings and no data
    // directory when none was set up.
    static RemoteConfig& of(World& w);
};

class LocalRemoteConfig final : public RemoteConfig {
public:
    // cacheFile may be empty: no copy is kept.
    LocalRemoteConfig(World& world, SandboxRemoteConfig settings, std::filesystem::path cacheFile);

    void initializeServices(InitDone done) override;
    void fetchConfigs(const ConfigAttributes& user, const ConfigAttributes& app) override;
    const RuntimeConfig& appConfig() const override { return config_; }
    void beginFrame(World&) override;

    // Control side, for scenarios and tests.
    void setRemoteValues(nlohmann::json values);  // replaces the remote side's file or values
    void setRemoteAvailable(bool available) { settings_.available = available; }
    void failInitialization(std::string message) { settings_.initError = std::move(message); }
    int fetchCount() const { return fetches_; }
    const std::filesystem::path& cacheFile() const { return cacheFile_; }

private:
    struct Pending {
        double due;
        std::function<void()> fire;
    };
    void answerFetch();
    bool readRemote(nlohmann::json& out) const;
    bool readCache(nlohmann::json& out) const;
    void writeCache(const nlohmann::json& values) const;

    World& world_;
    SandboxRemoteConfig settings_;
    std::filesystem::path cacheFile_;
    RuntimeConfig config_;
    std::vector<Pending> pending_;
    double now_ = 0;
    int fetches_ = 0;
};

}  // namespace hh
