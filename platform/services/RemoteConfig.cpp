#include "platform/services/RemoteConfig.h"

#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/Reachability.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace hh {

using nlohmann::json;

namespace {
constexpr const char* kLog = "remoteconfig";

// Any malformed file (bad syntax, a number past double range, bad UTF-8, deep nesting)
// is an error here, never an exception out of the loader.
bool readJsonObject(const std::filesystem::path& file, json& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!parseJsonText(text.str(), out, error)) return false;
    if (!out.is_object()) {
        error = "is not a JSON object";
        return false;
    }
    return true;
}

// Replaces file with bytes so that a crash or a full disk never leaves less than the
// old file: written to "<file>.tmp" with every write, the fsync and the close checked,
// then renamed over file. On failure the old file is untouched, the temporary file is
// removed and error says what failed.
bool replaceFile(const std::filesystem::path& file, std::string_view bytes, std::string& error) {
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    auto fail = [&](const char* what, const std::filesystem::path& path) {
        error = fmt::format("cannot {} '{}': {}", what, path.string(), std::strerror(errno));
        return false;
    };
    // After the temporary file is made, a failure also removes it.
    auto discard = [&](const char* what, int fd) {
        fail(what, tmp);
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    };
    ::unlink(tmp.c_str());  // left by a crash; O_EXCL below refuses anything still there
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return fail("create", tmp);
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return discard("write", fd);
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) return discard("sync", fd);
    if (::close(fd) != 0) return discard("close", -1);
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        fail("rename over", file);
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself is durable once the directory is synced; the copy is whole either way.
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : ".";
    if (const int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); d >= 0) {
        ::fsync(d);
        ::close(d);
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
    if (v->is_number()) {
        // Converting a double beyond float range is undefined, so such a value is refused.
        const double d = v->get<double>();
        if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()) return static_cast<float>(d);
        logWarn(kLog, "'{}' is out of range; using {}", key, def);
        return def;
    }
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
    std::error_code ec;
    if (cacheFile_.empty() || !std::filesystem::exists(cacheFile_, ec)) return false;
    std::string error;
    if (readJsonObject(cacheFile_, out, error)) return true;
    logWarn(kLog, "cached copy {}: {}; ignored", cacheFile_.string(), error);
    return false;
}

// A failed write keeps the previous copy, which is still the last good answer.
void LocalRemoteConfig::writeCache(const json& values) const {
    if (cacheFile_.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(cacheFile_.parent_path(), ec);
    const std::string text = values.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    std::string error;
    if (!replaceFile(cacheFile_, text, error))
        logError(kLog, "cannot update the cached copy {} ({}); keeping the previous one", cacheFile_.string(), error);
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
