#include "platform/services/RemoteConfig.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/Reachability.h"

#include <fstream>
#include <sstream>

namespace hh {

using nlohmann::json;

namespace {
constexpr const char* kLog = "remoteconfig";

bool readJsonObject(const std::filesystem::path& file, json& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        out = json::parse(text.str());
    } catch (const json::parse_error& e) {
        error = e.what();
        return false;
    }
    if (!out.is_object()) {
        error = "is not a JSON object";
        return false;
    }
    return true;
}
}  // namespace

const char* configOriginName(ConfigOrigin o) {
    switch (o) {
        case ConfigOrigin::Default: return "default";
        case ConfigOrigin::Cached: return "cached";
        case ConfigOrigin::Remote: return "remote";
    }
    return "default";
}

RuntimeConfig::RuntimeConfig(json values) : values_(values.is_object() ? std::move(values) : json::object()) {}

const json* RuntimeConfig::find(std::string_view key) const {
    auto it = values_.find(std::string(key));
    return it == values_.end() ? nullptr : &*it;
}

bool RuntimeConfig::hasKey(std::string_view key) const { return find(key) != nullptr; }

bool RuntimeConfig::getBool(std::string_view key, bool def) const {
    const json* v = find(key);
    if (!v) return def;
    if (v->is_boolean()) return v->get<bool>();
    logWarn(kLog, "'{}' is not a bool; using {}", key, def);
    return def;
}

float RuntimeConfig::getFloat(std::string_view key, float def) const {
    const json* v = find(key);
    if (!v) return def;
    if (v->is_number()) return v->get<float>();
    logWarn(kLog, "'{}' is not a number; using {}", key, def);
    return def;
}

std::string RuntimeConfig::getString(std::string_view key, std::string_view def) const {
    const json* v = find(key);
    if (!v) return std::string(def);
    if (v->is_string()) return v->get<std::string>();
    logWarn(kLog, "'{}' is not a text; using the default", key);
    return std::string(def);
}

RemoteConfig& RemoteConfig::of(World& w) {
    if (auto* r = w.service<RemoteConfig>()) return *r;
    return w.provide<RemoteConfig>(
        std::make_unique<LocalRemoteConfig>(w, ServiceSettings::of(w).sandbox.remoteConfig, std::filesystem::path()));
}

LocalRemoteConfig::LocalRemoteConfig(World& world, SandboxRemoteConfig settings, std::filesystem::path cacheFile)
    : world_(world), settings_(std::move(settings)), cacheFile_(std::move(cacheFile)) {}

void LocalRemoteConfig::beginFrame(World& w) {
    now_ += w.time().unscaledDeltaTime();
    // Answers queued by the handlers of these answers wait for the next frame.
    auto due = std::move(pending_);
    pending_.clear();
    for (auto& p : due) {
        if (p.due <= now_ + 1e-9) p.fire();
        else pending_.push_back(std::move(p));
    }
}

void LocalRemoteConfig::initializeServices(InitDone done) {
    pending_.push_back({now_ + settings_.initDelay, [this, done = std::move(done)] {
                            if (done) done(settings_.initError);
                        }});
}

void LocalRemoteConfig::fetchConfigs(const ConfigAttributes& user, const ConfigAttributes& app) {
    ++fetches_;
    logDebug(kLog, "fetch with {} user and {} app attributes", user.size(), app.size());
    pending_.push_back({now_ + settings_.fetchDelay, [this] { answerFetch(); }});
}

void LocalRemoteConfig::setRemoteValues(json values) {
    settings_.file.clear();
    settings_.values = values.is_object() ? std::move(values) : json::object();
}

bool LocalRemoteConfig::readRemote(json& out) const {
    if (settings_.file.empty()) {
        out = settings_.values;
        return true;
    }
    std::string error;
    if (readJsonObject(settings_.file, out, error)) return true;
    logWarn(kLog, "remote values {}: {}", settings_.file.string(), error);
    return false;
}

bool LocalRemoteConfig::readCache(json& out) const {
    if (cacheFile_.empty() || !std::filesystem::exists(cacheFile_)) return false;
    std::string error;
    if (readJsonObject(cacheFile_, out, error)) return true;
    logWarn(kLog, "cached copy {}: {}; ignored", cacheFile_.string(), error);
    return false;
}

// Written beside and renamed over, so a crash never leaves half a copy.
void LocalRemoteConfig::writeCache(const json& values) const {
    if (cacheFile_.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(cacheFile_.parent_path(), ec);
    auto tmp = cacheFile_;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << values.dump(2) << '\n';
        if (!out) {
            logError(kLog, "cannot write the cached copy {}", tmp.string());
            return;
        }
    }
    std::filesystem::rename(tmp, cacheFile_, ec);
    if (ec) logError(kLog, "cannot write the cached copy {}: {}", cacheFile_.string(), ec.message());
}

void LocalRemoteConfig::answerFetch() {
    json values;
    ConfigOrigin origin = ConfigOrigin::Default;
    if (Network::of(world_).internetReachable() && settings_.available && readRemote(values)) {
        origin = ConfigOrigin::Remote;
        writeCache(values);
    } else if (readCache(values)) {
        origin = ConfigOrigin::Cached;
    } else {
        values = json::object();
    }
    config_ = RuntimeConfig(std::move(values));
    fetchCompleted.emit(ConfigResponse{origin});
}

}  // namespace hh
