/*
 * Loads assets by name through a loader registered per type, and keeps each result or error under
 * a (type, name) key. A load looks in the cache, then the remembered failures, then the read-ahead
 * results, and only then runs the loader on the calling thread. A deferred load stops at the
 * kind's probe and takes the same path on first use. Reading a file goes through openBelow, which
 * holds names to the root. Read-ahead workers file results in their own kind's entries, and
 * loadRaw copies them to the cache when asked.
 */
#include "platform/core/Assets.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <string>
#include <thread>

#include <fcntl.h>
#if __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#endif
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace hh {

namespace {
struct Kind {
    std::string name;
    AssetLoader loader;
    AssetProbe probe;
};
// Built on the first call, so static registrations in other files can use it whatever order they
// are initialised in.
std::map<std::type_index, Kind>& kinds() {
    static auto& k = *new std::map<std::type_index, Kind>;  // kept to the end, as the registry is
    return k;
}
}  // namespace

namespace {
// The assets of one kind being read ahead: each worker takes the next name, loads it with
// the kind's loader and files the result under the lock.
struct KindAhead {
    struct Entry {
        std::string name;
        // Waiters test this and not value, since a null value is also a finished result: a failed
        // load.
        bool done = false;
        std::shared_ptr<const void> value;
        std::string error;
    };
    std::type_index type = typeid(void);
    AssetLoader loader;
    // Complete before the workers start and not resized afterwards, so names and size are read
    // without the lock.
    std::vector<Entry> entries;
    // Maps a name to its position in entries; the transparent comparison lets a string_view be
    // looked up without building a string.
    std::map<std::string, std::size_t, std::less<>> index;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable settled;
    std::vector<std::thread> workers;

    void work(Assets& assets) {
        // The atomic increment gives each index to one worker. With 3 entries and 2 workers, they
        // take 0 and 1, the first to finish takes 2, and the claims of 3 and 4 end both loops. The
        // stop flag is tested only between assets, so a load under way runs to its end.
        for (std::size_t i; !stop && (i = next++) < entries.size();) {
            std::string error;
            auto value = loader(assets, entries[i].name, error);
            // Taken only after the loader returns, so loads run side by side and the lock covers
            // just the filing.
            std::lock_guard lock(mutex);
            entries[i].value = std::move(value);
            entries[i].error = std::move(error);
            entries[i].done = true;
            // Waiters for different entries share this one condition, so all are woken and each
            // checks its own entry.
            settled.notify_all();
        }
    }
};
}  // namespace

struct Assets::ReadAhead {
    std::vector<std::unique_ptr<KindAhead>> kinds;
    KindAhead* of(std::type_index type) const {
        for (auto& k : kinds)
            if (k->type == type) return k.get();
        return nullptr;
    }
};

Assets::Assets(std::filesystem::path root) : root_(std::move(root)) {}

Assets::~Assets() {
    if (readAhead_) {
        // Every kind is told to stop before the first join, so they wind down together. The joins
        // come before the rest of the teardown because running loaders still use this object and
        // its root descriptor.
        for (auto& k : readAhead_->kinds) k->stop = true;
        for (auto& k : readAhead_->kinds)
            for (auto& t : k->workers) t.join();
    }
    if (rootFd_ >= 0) ::close(rootFd_);
    for (auto& [key, d] : deferred_) {
        // A get() in progress holds this mutex while it loads, so the owner is cleared only after
        // that read is over. References that outlive this object then keep what they read, or give
        // null.
        std::lock_guard lock(d->mutex_);
        d->owner_ = nullptr;
    }
}

std::filesystem::path defaultAssetsRoot() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("HH_ASSETS"); env && *env) return env;
    return std::filesystem::path(HH_SOURCE_DIR) / "assets";
}

namespace {

// Judges the text alone, without the disk. Only a whole ".." part counts, so "a..b" passes, while
// "a/../b" is refused although it would end up inside. A backslash is refused anywhere, as POSIX
// paths do not split on it and "a\..\b" would pass as a single part.
bool leavesByName(std::string_view relative) {
    if (relative.find('\\') != std::string_view::npos) return true;
    std::filesystem::path rel{std::string(relative)};
    if (rel.is_absolute()) return true;
    for (auto& part : rel)
        if (part == "..") return true;
    return false;
}

// Compares whole path parts, not characters: "/data/assets2/x" is not inside "/data/assets",
// though the text begins the same. The base itself counts as inside.
bool inside(const std::filesystem::path& base, const std::filesystem::path& full) {
    auto [b, f] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
    return b == base.end();
}

}  // namespace

// Found once, also when threads reading files ask at the same time.
const std::filesystem::path& Assets::canonicalRoot() const {
    std::call_once(rootFound_, [this] {
        std::error_code ec;
        canonicalRoot_ = std::filesystem::weakly_canonical(root_, ec);
        if (ec || canonicalRoot_.empty()) canonicalRoot_ = root_;
        // O_PATH gives a handle that serves only as a starting point for lookups, not for reading
        // the directory.
        rootFd_ = ::open(canonicalRoot_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (rootFd_ < 0) rootFd_ = -2;
    });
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
    // The file need not exist: a missing tail is kept as written, so this succeeds for names that
    // cannot be opened. On an error full is empty, which lies below no non-empty root, and the
    // name is refused.
    auto full = std::filesystem::weakly_canonical(root_ / std::filesystem::path(std::string(relative)), ec);
    if (!inside(canonicalRoot(), full)) {
        error = "path leaves assets/: '" + std::string(relative) + "'";
        return {};
    }
    return root_ / std::filesystem::path(std::string(relative));
}

namespace {

// Closes the descriptor on every way out of the scope; setting fd to -1 first hands it on to
// someone else.
struct FileCloser {
    int fd;
    ~FileCloser() {
        if (fd >= 0) ::close(fd);
    }
};

// Opens a file below a directory only if its whole resolution stays below it (the
// kernel refuses otherwise); -1 when it cannot, also on kernels without the call.
int openBeneath(int dirFd, std::string_view relative) {
#if defined(SYS_openat2) && defined(RESOLVE_BENEATH)
    open_how how{};
    how.flags = O_RDONLY | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const std::string name(relative);
    return static_cast<int>(::syscall(SYS_openat2, dirFd, name.c_str(), &how, sizeof how));
#else
    (void)dirFd;
    (void)relative;
    return -1;
#endif
}

}  // namespace

int Assets::rootFd() const {
    // Called for its side effect: the descriptor is opened together with finding the root.
    canonicalRoot();
    return rootFd_;
}

// The open regular file's descriptor, or -1 with the error. The kernel's check that the
// file lies below the root is tried first; when it refuses (a link inside the tree that
// names its target by an absolute path, or an older kernel) the file is opened by its
// path and checked where it really is, once open, so nothing can change between the
// check and the read.
int Assets::openBelow(std::string_view relative, std::string& error, long long& size) const {
    if (relative.empty() || leavesByName(relative)) {
        resolve(relative, error);  // says why
        return -1;
    }
    const int root = rootFd();
    int fd = root >= 0 ? openBeneath(root, relative) : -1;
    // A missing file comes this way too, and the plain open below then fails as well.
    if (fd < 0) {
        const std::filesystem::path path = root_ / std::filesystem::path(std::string(relative));
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            // When resolve refuses the name, its own error stands; otherwise the name was fine and
            // the file could not be opened.
            if (!resolve(relative, error).empty()) error = "cannot read '" + std::string(relative) + "'";
            return -1;
        }
        FileCloser closer{fd};
        char real[4096];
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        // readlink adds no terminator and cuts a long path without saying so. A result that fills
        // the buffer therefore counts as unknown, and the name is checked through resolve instead.
        const ssize_t n = ::readlink(self.c_str(), real, sizeof real);
        const bool known = n > 0 && static_cast<size_t>(n) < sizeof real;
        // The link gives the real path with symbolic links resolved, so it must be compared with
        // the canonical root, not root_.
        if (known ? !inside(canonicalRoot(), std::filesystem::path(std::string(real, static_cast<size_t>(n))))
                  : resolve(relative, error).empty()) {
            error = "path leaves assets/: '" + std::string(relative) + "'";
            return -1;
        }
        closer.fd = -1;
    }
    FileCloser closer{fd};
    struct stat st {};
    // Asked of the open descriptor, so it describes the very file that will be read. A directory
    // can be opened read-only and is turned away here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "cannot read '" + std::string(relative) + "'";
        return -1;
    }
    size = static_cast<long long>(st.st_size);
    closer.fd = -1;
    return fd;
}

bool Assets::checkFile(std::string_view relative, std::string& error) const {
    long long size = 0;
    const int fd = openBelow(relative, error, size);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// An empty file gives 0, so only a negative result means failure.
long long Assets::fileSize(std::string_view relative) const {
    std::string error;
    long long size = 0;
    const int fd = openBelow(relative, error, size);
    if (fd < 0) return -1;
    ::close(fd);
    return size;
}

bool Assets::readText(std::string_view relative, std::string& out, std::string& error) const {
    long long size = 0;
    const int fd = openBelow(relative, error, size);
    if (fd < 0) return false;
    FileCloser closer{fd};
    // Straight into the string, one byte more than the file: a read that comes back short
    // once the whole size is in has met the end, so a file is read in one call. A file
    // that grew meanwhile is read on to its new end.
    size_t have = 0;
    out.resize(static_cast<size_t>(size) + 1);
    for (;;) {
        // Say the size was 10 and the file has grown to 30: the first read fills 11 bytes, the
        // buffer doubles to 22 and fills, then doubles to 44, and a read of 8 ends the loop with
        // 30. Had it stayed at 10, the first read would leave one byte free and end it.
        if (have == out.size()) out.resize(out.size() * 2);
        const ssize_t got = ::read(fd, out.data() + have, out.size() - have);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            out.clear();
            error = "cannot read '" + std::string(relative) + "'";
            return false;
        }
        have += static_cast<size_t>(got);
        if (got == 0 || (have < out.size() && have >= static_cast<size_t>(size))) break;
    }
    out.resize(have);
    return true;
}

std::vector<std::string> Assets::namesIn(const std::string& folder, std::string_view suffix) const {
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be opened sets ec and gives no entries, so the result is an empty list,
    // not an exception.
    for (const auto& f : std::filesystem::directory_iterator(root() / folder, ec)) {
        const std::string file = f.path().filename().string();
        // With suffix ".mesh", "rock.mesh" gives "rock"; a file named just ".mesh" is skipped, as
        // its name would be empty. The folder is not part of the names returned.
        if (file.size() > suffix.size() && file.ends_with(suffix) && f.is_regular_file(ec))
            names.push_back(file.substr(0, file.size() - suffix.size()));
    }
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

void Assets::readAheadRaw(std::type_index type, std::vector<std::string> names, int threads) {
    auto k = kinds().find(type);
    // A second call for the same type does nothing, even with other names.
    if ((readAhead_ && readAhead_->of(type)) || k == kinds().end() || names.empty()) return;
    if (!readAhead_) {
        readAhead_ = std::make_unique<ReadAhead>();
        // Loaders may look classes up by name, which merges a class's bases on its first
        // lookup: done for every class here, lookups from the threads only read.
        auto& registry = Registry::global();
        for (const std::string& name : registry.classNames()) registry.find(name);
    }
    // Held by pointer, so the address the workers capture stays good when another kind is
    // appended.
    auto& r = *readAhead_->kinds.emplace_back(std::make_unique<KindAhead>());
    r.type = type;
    r.loader = k->second.loader;
    for (auto& n : names) {
        // Skips duplicates and names already loaded or failed, which loadRaw would answer before
        // looking here.
        if (r.index.count(n) || cache_.count({type, n}) || failed_.count({type, n})) continue;
        r.index.emplace(n, r.entries.size());
        r.entries.emplace_back().name = std::move(n);
    }
    // At least one thread is asked for, and no more than there are entries: 4 threads for 2
    // entries start 2, 0 threads start 1, and no entries start none.
    const auto count = std::min<std::size_t>(static_cast<std::size_t>(std::max(threads, 1)), r.entries.size());
    for (std::size_t i = 0; i < count; ++i) r.workers.emplace_back([this, &r] { r.work(*this); });
}

bool Assets::registerKindRaw(std::type_index type, std::string kindName, AssetLoader loader, AssetProbe probe) {
    // Registering a type again replaces its entry.
    kinds()[type] = Kind{std::move(kindName), std::move(loader), std::move(probe)};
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
    if (KindAhead* ahead = readAhead_ ? readAhead_->of(type) : nullptr) {
        auto& r = *ahead;
        if (auto it = r.index.find(name); it != r.index.end()) {
            auto& e = r.entries[it->second];
            std::unique_lock lock(r.mutex);
            r.settled.wait(lock, [&] { return e.done; });
            // Copied into the caches by the asking thread, so later loads of this name are
            // answered at the top without the lock.
            if (e.value) cache_[key] = e.value;
            else failed_[key] = error = e.error;
            return e.value;
        }
    }
    auto k = kinds().find(type);
    if (k == kinds().end()) {
        // Not remembered as a failure, so the same load can succeed once a loader is registered.
        error = "no loader for this kind of asset";
        return nullptr;
    }
    auto p = k->second.loader(*this, name, error);
    if (p) cache_[key] = p;
    else failed_[key] = error;
    return p;
}

// At most one half of the result is set: first for an asset already read, second for one still to
// be read. Both are null on failure.
std::pair<std::shared_ptr<const void>, std::shared_ptr<DeferredAsset>> Assets::deferRaw(std::type_index type,
                                                                                        std::string_view name,
                                                                                        std::string& error) {
    auto key = std::make_pair(type, std::string(name));
    if (auto it = cache_.find(key); it != cache_.end()) return {it->second, nullptr};
    // Handing out the same object again is what makes all references share one read.
    if (auto it = deferred_.find(key); it != deferred_.end()) return {nullptr, it->second};
    auto k = kinds().find(type);
    // A remembered failure goes through loadRaw too, which returns its stored error without
    // probing again.
    if (k == kinds().end() || !k->second.probe || failed_.count(key) || readEverythingNow_)
        return {loadRaw(type, name, error), nullptr};
    if (!k->second.probe(*this, name, error)) {
        // Stored where loadRaw looks, so a later direct load gives this error without running the
        // loader.
        failed_[key] = error;
        return {};
    }
    auto d = std::make_shared<DeferredAsset>(*this, type, std::string(name));
    deferred_[key] = d;
    return {nullptr, d};
}

// Gives an asset added in code to references handed out earlier. One that has already been read,
// or has failed, keeps its outcome.
void Assets::settleDeferred(const std::pair<std::type_index, std::string>& key, std::shared_ptr<const void> asset) {
    auto it = deferred_.find(key);
    if (it == deferred_.end()) return;
    std::lock_guard lock(it->second->mutex_);
    if (!it->second->done_) {
        it->second->value_ = std::move(asset);
        it->second->done_ = true;
    }
}

const std::shared_ptr<const void>& DeferredAsset::get() {
    // Held through the whole load, so other threads asking meanwhile wait and get the same result.
    std::lock_guard lock(mutex_);
    if (!done_ && owner_) {
        std::string error;
        value_ = owner_->loadRaw(type_, name_, error);
        if (!value_) logAssetError(name_, error);
    }
    // Set after a failure as well, so there is no second try. From here on value_ no longer
    // changes, which keeps the returned reference steady.
    done_ = true;
    return value_;
}

void logAssetError(std::string_view name, const std::string& error) {
    logError("assets", "'{}': {}", name, error);
}

}  // namespace hh
