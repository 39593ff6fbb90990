#include "platform/core/Assets.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hh {

namespace {
struct Kind {
    std::string name;
    AssetLoader loader;
};
std::map<std::type_index, Kind>& kinds() {
    static std::map<std::type_index, Kind> k;
    return k;
}
}  // namespace

Assets::Assets(std::filesystem::path root) : root_(std::move(root)) {}

std::filesystem::path defaultAssetsRoot() {
    if (const char* env = std::getenv("HH_ASSETS"); env && *env) return env;
    return std::filesystem::path(HH_SOURCE_DIR) / "assets";
}

namespace {

bool leavesByName(std::string_view relative) {
    if (relative.find('\\') != std::string_view::npos) return true;
    std::filesystem::path rel{std::string(relative)};
    if (rel.is_absolute()) return true;
    for (auto& part : rel)
        if (part == "..") return true;
    return false;
}

bool inside(const std::filesystem::path& base, const std::filesystem::path& full) {
    auto [b, f] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
    return b == base.end();
}

}  // namespace

const std::filesystem::path& Assets::canonicalRoot() const {
    if (canonicalRoot_.empty()) {
        std::error_code ec;
        canonicalRoot_ = std::filesystem::weakly_canonical(root_, ec);
        if (ec || canonicalRoot_.empty()) canonicalRoot_ = root_;
    }
    return canonicalRoot_;
}

std::filesystem::path Assets::resolve(std::string_view relative, std::string& error) const {
    if (relative.empty()) {
        error = "empty asset name";
        return {};
    }
    if (leavesByName(relative)) {
        error = "path leaves assets/: '" + std::string(relative) + "'";
        return {};
    }
    // A symbolic link inside the tree may still point out of it.
    std::error_code ec;
    auto full = std::filesystem::weakly_canonical(root_ / std::filesystem::path(std::string(relative)), ec);
    if (!inside(canonicalRoot(), full)) {
        error = "path leaves assets/: '" + std::string(relative) + "'";
        return {};
    }
    return root_ / std::filesystem::path(std::string(relative));
}

bool Assets::readText(std::string_view relative, std::string& out, std::string& error) const {
    if (relative.empty() || leavesByName(relative)) {
        resolve(relative, error);  // says why
        return false;
    }
    const std::filesystem::path path = root_ / std::filesystem::path(std::string(relative));
    // Opened first, then checked where the open file really is: one look-up instead of
    // one per part of the path, and nothing can change between the check and the read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (!resolve(relative, error).empty()) error = "cannot read '" + std::string(relative) + "'";
        return false;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    char real[4096];
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(self.c_str(), real, sizeof real);
    const bool known = n > 0 && static_cast<size_t>(n) < sizeof real;
    if (known ? !inside(canonicalRoot(), std::filesystem::path(std::string(real, static_cast<size_t>(n))))
              : resolve(relative, error).empty()) {
        error = "path leaves assets/: '" + std::string(relative) + "'";
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "cannot read '" + std::string(relative) + "'";
        return false;
    }
    out.clear();
    out.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = "cannot read '" + std::string(relative) + "'";
            return false;
        }
        if (got == 0) return true;
        out.append(buffer, static_cast<size_t>(got));
    }
}

bool Assets::registerKindRaw(std::type_index type, std::string kindName, AssetLoader loader) {
    kinds()[type] = Kind{std::move(kindName), std::move(loader)};
    return true;
}

std::string Assets::kindName(std::type_index type) {
    auto it = kinds().find(type);
    return it == kinds().end() ? std::string("asset") : it->second.name;
}

std::shared_ptr<const void> Assets::loadRaw(std::type_index type, std::string_view name, std::string& error) {
    auto key = std::make_pair(type, std::string(name));
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    if (auto it = failed_.find(key); it != failed_.end()) {
        error = it->second;
        return nullptr;
    }
    auto k = kinds().find(type);
    if (k == kinds().end()) {
        error = "no loader for this kind of asset";
        return nullptr;
    }
    auto p = k->second.loader(*this, name, error);
    if (p) cache_[key] = p;
    else failed_[key] = error;
    return p;
}

void logAssetError(std::string_view name, const std::string& error) {
    logError("assets", "'{}': {}", name, error);
}

}  // namespace hh
