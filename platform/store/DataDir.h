#pragma once
// The data directory: the names of every file the game writes there, the lock that
// gives the directory to one running game at a time, and the fresh start that removes
// the game's own files and nothing else.

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace hh {

inline constexpr std::string_view kStoreFile = "store.sqlite3";
inline constexpr std::string_view kAnalyticsFile = "analytics.jsonl";
inline constexpr std::string_view kAttributionFile = "attribution.jsonl";
inline constexpr std::string_view kRemoteConfigCacheFile = "remote_config.cache.json";
inline constexpr std::string_view kLockFile = "hushhouse.lock";

// Every file the game writes in the data directory apart from the lock and the
// damaged stores it moved aside ("store.sqlite3.corrupt-<time>", the player's to keep).
inline constexpr std::array<std::string_view, 10> kGameFiles = {
    kStoreFile,
    "store.sqlite3-wal",
    "store.sqlite3-shm",
    "store.sqlite3-journal",
    kAnalyticsFile,
    kAttributionFile,
    kRemoteConfigCacheFile,
    "remote_config.cache.json.tmp",
    "navmesh.cache",  // the last few baked navigation meshes (platform/nav)
    "navmesh.cache.tmp",
};

// An exclusive lock (flock) on hushhouse.lock in the data directory, held until the
// object is destroyed. The file holds the holder's process id, for the message of the
// next one refused.
class DataDirLock {
public:
    // Creates dir when missing and takes the lock without waiting. Null with error set
    // when it cannot; *inUse tells whether another process holds it.
    static std::unique_ptr<DataDirLock> acquire(const std::filesystem::path& dir, std::string& error,
                                                bool* inUse = nullptr);
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    const std::filesystem::path& dir() const { return dir_; }

private:
    DataDirLock(std::filesystem::path dir, int fd) : dir_(std::move(dir)), fd_(fd) {}
    std::filesystem::path dir_;
    int fd_;
};

// Removes the files of kGameFiles from dir: only those names, and never a directory
// (what holds such a name is not ours). Hold the lock first. False with error naming
// the first file that could not be removed; a missing file is not an error.
bool removeGameFiles(const std::filesystem::path& dir, std::string& error);

}  // namespace hh
