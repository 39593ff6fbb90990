/*
 * Keeps typed values in a map in memory, chooses the directory for saved data, and finds the store
 * a world uses. Reads share one typed lookup that gives null for an absent key or another type,
 * and the getter then answers the caller's default. Writes meet in one function that replaces
 * value and type together. A world without a store gets the map-backed one registered, so later
 * callers share its values.
 */
#include "platform/store/Store.h"

#include "platform/core/World.h"

#include "platform/core/Log.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace hh {

Store::~Store() = default;

namespace {

template <class T>
const T* findAs(const std::map<std::string, StoreValue, std::less<>>& values, std::string_view key) {
    // Nothing is converted: after setFloat(k, 1), getInt(k, 7) answers 7. The result points into
    // the map, so callers copy it before any further write.
    auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

// An unset or empty variable reads as absent.
const char* env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

}  // namespace

int MemoryStore::getInt(std::string_view key, int def) {
    const int* v = findAs<int>(values_, key);
    return v ? *v : def;
}

float MemoryStore::getFloat(std::string_view key, float def) {
    const float* v = findAs<float>(values_, key);
    return v ? *v : def;
}

std::string MemoryStore::getString(std::string_view key, std::string_view def) {
    const std::string* v = findAs<std::string>(values_, key);
    return v ? *v : std::string(def);
}

void MemoryStore::setInt(std::string_view key, int v) { set(key, v); }
void MemoryStore::setFloat(std::string_view key, float v) { set(key, v); }
void MemoryStore::setString(std::string_view key, std::string_view v) { set(key, std::string(v)); }

bool MemoryStore::hasKey(std::string_view key) { return values_.find(key) != values_.end(); }

void MemoryStore::set(std::string_view key, StoreValue v) {
    if (auto it = values_.find(key); it != values_.end())
        it->second = std::move(v);
    else
        values_.emplace(std::string(key), std::move(v));
}

std::filesystem::path defaultDataDir() {
    // The base directory rules only accept an absolute $XDG_DATA_HOME.
    if (const char* xdg = env("XDG_DATA_HOME"); xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "hushhouse";
    // Also reached when $XDG_DATA_HOME is set but relative.
    if (const char* home = env("HOME")) return std::filesystem::path(home) / ".local/share/hushhouse";
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir)
        return std::filesystem::path(pw->pw_dir) / ".local/share/hushhouse";
    logWarn("store", "neither $XDG_DATA_HOME nor $HOME is set; keeping data in ./hushhouse");
    return "hushhouse";
}

Store& Store::of(World& w) {
    if (auto* s = w.service<Store>()) return *s;
    logWarn("store", "no store was set up for this world; progress is kept in memory only");
    // Registered under the interface type, which is the one the lookup above asks for.
    return w.provide<Store>(std::make_unique<MemoryStore>());
}

}  // namespace hh
