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
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace hh {

class Assets;

// An asset found but not yet read, shared by every reference to it: read once, on the
// first ask (also when several threads ask at once). A read that fails is logged once
// and gives null from then on. Once its Assets is gone it reads nothing more.
class DeferredAsset {
public:
    DeferredAsset(Assets& owner, std::type_index type, std::string name)
        : owner_(&owner), type_(type), name_(std::move(name)) {}
    const std::shared_ptr<const void>& get();

private:
    friend class Assets;
    std::mutex mutex_;
    Assets* owner_;
    std::type_index type_;
    std::string name_;
    bool done_ = false;
    std::shared_ptr<const void> value_;
};

// A reference to a loaded asset, with the name it was loaded by. A reference to an
// asset taken on first use reads it when first dereferenced or tested (copies share
// the read; one reference is not for two threads to use first at once).
template <class T>
class AssetRef {
public:
    AssetRef() = default;
    AssetRef(std::shared_ptr<const T> p, std::string name) : ptr_(std::move(p)), name_(std::move(name)) {}
    AssetRef(std::shared_ptr<DeferredAsset> d, std::string name) : deferred_(std::move(d)), name_(std::move(name)) {}
    const T* get() const { return shared().get(); }
    const T* operator->() const { return get(); }
    const T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    const std::string& name() const { return name_; }
    const std::shared_ptr<const T>& shared() const {
        if (deferred_) {
            ptr_ = std::static_pointer_cast<const T>(deferred_->get());
            deferred_.reset();
        }
        return ptr_;
    }
    // True when it refers to an asset, read or still to be read; never reads.
    bool named() const { return ptr_ || deferred_; }

private:
    mutable std::shared_ptr<const T> ptr_;
    mutable std::shared_ptr<DeferredAsset> deferred_;
    std::string name_;
};

// Loads one asset of a kind by name; on failure returns null and sets error.
using AssetLoader = std::function<std::shared_ptr<const void>(Assets&, std::string_view name, std::string& error)>;
// Checks cheaply that an asset can be loaded later; false with the error when not.
using AssetProbe = std::function<bool(const Assets&, std::string_view name, std::string& error)>;

class Assets {
public:
    explicit Assets(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }

    // The file for a name relative to the root; empty with an error when the name is
    // absolute, contains "..", or otherwise leaves the root.
    std::filesystem::path resolve(std::string_view relative, std::string& error) const;
    // Reads a whole file below the root (checked where it really is, once open).
    bool readText(std::string_view relative, std::string& out, std::string& error) const;
    // The size of a file readText would read, found as it finds it; -1 when it would fail.
    long long fileSize(std::string_view relative) const;

    template <class T>
    AssetRef<T> load(std::string_view name, std::string& error) {
        auto p = loadRaw(typeid(T), name, error);
        return p ? AssetRef<T>(std::static_pointer_cast<const T>(p), std::string(name)) : AssetRef<T>();
    }
    template <class T>
    AssetRef<T> load(std::string_view name);  // logs the error
    // The asset taken on first use: now only the kind's check that its file is there
    // (the whole load for kinds without one, or once it is loaded already, or when every
    // asset is to be read at once).
    template <class T>
    AssetRef<T> loadDeferred(std::string_view name, std::string& error) {
        auto p = deferRaw(typeid(T), name, error);
        if (!p.first && !p.second) return AssetRef<T>();
        if (p.first) return AssetRef<T>(std::static_pointer_cast<const T>(p.first), std::string(name));
        return AssetRef<T>(std::move(p.second), std::string(name));
    }
    // Reads assets taken on first use at once instead: a check of the scenes reports
    // what is wrong inside their files, not only that the files are there.
    void setReadEverythingNow(bool now) { readEverythingNow_ = now; }

    // Starts reading these assets of a kind on a few threads of their own; a load of one
    // of them then takes that result (waiting for it when it is not in yet), with the same
    // error when it failed. Only for kinds whose loader reads its own file and loads no
    // other asset (meshes). Once per Assets; the threads end with it.
    template <class T>
    void readAhead(std::vector<std::string> names, int threads) {
        readAheadRaw(typeid(T), std::move(names), threads);
    }
    // The names of the regular files in a folder below the root whose names end in
    // suffix, without it, sorted: a whole kind for readAhead.
    std::vector<std::string> namesIn(const std::string& folder, std::string_view suffix) const;
    // Registers an asset made in code (tests, generated content) under a name.
    template <class T>
    void add(std::string name, std::shared_ptr<const T> asset) {
        std::pair<std::type_index, std::string> key{std::type_index(typeid(T)), std::move(name)};
        failed_.erase(key);
        settleDeferred(key, asset);
        cache_[std::move(key)] = std::move(asset);
    }

    // Opens a file below the root as readText does and checks that it is a regular
    // file, without reading it.
    bool checkFile(std::string_view relative, std::string& error) const;

    ~Assets();
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;

    // Registers the loader of an asset kind, once per type (static registration), and
    // optionally the cheap check a load on first use makes in its place.
    template <class T>
    static bool registerKind(std::string kindName, AssetLoader loader, AssetProbe probe = nullptr) {
        return registerKindRaw(typeid(T), std::move(kindName), std::move(loader), std::move(probe));
    }
    static std::string kindName(std::type_index type);

private:
    friend class DeferredAsset;
    std::shared_ptr<const void> loadRaw(std::type_index type, std::string_view name, std::string& error);
    std::pair<std::shared_ptr<const void>, std::shared_ptr<DeferredAsset>> deferRaw(std::type_index type,
                                                                                    std::string_view name,
                                                                                    std::string& error);
    static bool registerKindRaw(std::type_index type, std::string kindName, AssetLoader loader, AssetProbe probe);
    void settleDeferred(const std::pair<std::type_index, std::string>& key, std::shared_ptr<const void> asset);
    void readAheadRaw(std::type_index type, std::vector<std::string> names, int threads);
    int rootFd() const;

    const std::filesystem::path& canonicalRoot() const;
    int openBelow(std::string_view relative, std::string& error, long long& size) const;

    std::filesystem::path root_;
    mutable std::once_flag rootFound_;
    mutable std::filesystem::path canonicalRoot_;  // found on first use
    bool readEverythingNow_ = false;
    mutable int rootFd_ = -1;                      // the root opened on first use; -2: it cannot be
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> cache_;
    std::map<std::pair<std::type_index, std::string>, std::string> failed_;  // the error of each failed load
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<DeferredAsset>> deferred_;
    struct ReadAhead;
    std::unique_ptr<ReadAhead> readAhead_;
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
