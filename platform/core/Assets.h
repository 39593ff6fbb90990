#pragma once
// Assets: data files under the assets root (animators, sounds, prefabs, meshes ...),
// loaded by name and kept for the life of the world. Each asset kind registers a
// loader once; names are paths relative to the root and may not leave it. A load that
// failed is remembered with its error too: asking again (a step sound looked up at
// every footstep) gives the same error without going back to the disk.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace hh {

class Assets;

// A reference to a loaded asset, with the name it was loaded by.
template <class T>
class AssetRef {
public:
    AssetRef() = default;
    AssetRef(std::shared_ptr<const T> p, std::string name) : ptr_(std::move(p)), name_(std::move(name)) {}
    const T* get() const { return ptr_.get(); }
    const T* operator->() const { return ptr_.get(); }
    const T& operator*() const { return *ptr_; }
    explicit operator bool() const { return static_cast<bool>(ptr_); }
    const std::string& name() const { return name_; }
    const std::shared_ptr<const T>& shared() const { return ptr_; }

private:
    std::shared_ptr<const T> ptr_;
    std::string name_;
};

// Loads one asset of a kind by name; on failure returns null and sets error.
using AssetLoader = std::function<std::shared_ptr<const void>(Assets&, std::string_view name, std::string& error)>;

class Assets {
public:
    explicit Assets(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }

    // The file for a name relative to the root; empty with an error when the name is
    // absolute, contains "..", or otherwise leaves the root.
    std::filesystem::path resolve(std::string_view relative, std::string& error) const;
    // Reads a whole file below the root (checked where it really is, once open).
    bool readText(std::string_view relative, std::string& out, std::string& error) const;

    template <class T>
    AssetRef<T> load(std::string_view name, std::string& error) {
        auto p = loadRaw(typeid(T), name, error);
        return p ? AssetRef<T>(std::static_pointer_cast<const T>(p), std::string(name)) : AssetRef<T>();
    }
    template <class T>
    AssetRef<T> load(std::string_view name);  // logs the error
    // Registers an asset made in code (tests, generated content) under a name.
    template <class T>
    void add(std::string name, std::shared_ptr<const T> asset) {
        std::pair<std::type_index, std::string> key{std::type_index(typeid(T)), std::move(name)};
        failed_.erase(key);
        cache_[std::move(key)] = std::move(asset);
    }

    // Registers the loader of an asset kind, once per type (static registration).
    template <class T>
    static bool registerKind(std::string kindName, AssetLoader loader) {
        return registerKindRaw(typeid(T), std::move(kindName), std::move(loader));
    }
    static std::string kindName(std::type_index type);

private:
    std::shared_ptr<const void> loadRaw(std::type_index type, std::string_view name, std::string& error);
    static bool registerKindRaw(std::type_index type, std::string kindName, AssetLoader loader);

    const std::filesystem::path& canonicalRoot() const;

    std::filesystem::path root_;
    mutable std::filesystem::path canonicalRoot_;  // found on first use
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> cache_;
    std::map<std::pair<std::type_index, std::string>, std::string> failed_;  // the error of each failed load
};

void logAssetError(std::string_view name, const std::string& error);

template <class T>
AssetRef<T> Assets::load(std::string_view name) {
    std::string error;
    auto a = load<T>(name, error);
    if (!a) logAssetError(name, error);
    return a;
}

// The directory of the project's own assets (the source tree's assets/ by default,
// or $HH_ASSETS when set).
std::filesystem::path defaultAssetsRoot();

}  // namespace hh
