#include "platform/core/Assets.h"

#include "platform/core/Log.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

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

std::filesystem::path Assets::resolve(std::string_view relative, std::string& error) const {
    std::filesystem::path rel{std::string(relative)};
    if (relative.empty()) {
        error = "empty asset name";
        return {};
    }
    if (rel.is_absolute() || relative.find('\\') != std::string_view::npos) {
        error = "path leaves assets/: '" + std::string(relative) + "'";
        return {};
    }
    for (auto& part : rel)
        if (part == "..") {
            error = "path leaves assets/: '" + std::string(relative) + "'";
            return {};
        }
    // A symbolic link inside the tree may still point out of it.
    std::error_code ec;
    auto base = std::filesystem::weakly_canonical(root_, ec);
    auto full = std::filesystem::weakly_canonical(root_ / rel, ec);
    auto [b, f] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
    if (b != base.end()) {
        error = "path leaves assets/: '" + std::string(relative) + "'";
        return {};
    }
    return root_ / rel;
}

bool Assets::readText(std::string_view relative, std::string& out, std::string& error) const {
    auto path = resolve(relative, error);
    if (path.empty()) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read '" + std::string(relative) + "'";
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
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
