// Opening the SQLite store: checking the file, moving a damaged one aside, and the
// in-memory fallback. A file is only moved when SQLite finds the file itself at fault
// (not a database, corrupt, failing its checks). A full disk, a failing read, a
// read-only directory, a companion file that cannot be opened or a lock held elsewhere
// leave it where it is, since it may hold good progress: the game then runs from memory.

#include "platform/core/Log.h"
#include "platform/store/DataDir.h"
#include "platform/store/SqliteStore_local.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <optional>

namespace hh {

namespace fs = std::filesystem;

namespace {

constexpr int kApplicationId = 0x48487374;  // "HHst" in the file header marks our store
constexpr int kSchemaVersion = 1;
// A frame stalls at most this long when another process (a second instance of the game)
// holds the write lock; its own writes take a few milliseconds.
constexpr int kBusyTimeoutMs = 250;
constexpr const char* kCreateTable =
    "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, "
    "kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')), value) WITHOUT ROWID";

struct OpenResult {
    std::unique_ptr<SqliteStore> store;  // set on success
    bool damaged = false;                // the file itself is at fault and may be moved aside
    std::string reason;
};

// Result codes that blame the file's content. Every other failure (SQLITE_IOERR for a
// full disk or a failing read, SQLITE_CANTOPEN for a file or its -shm that cannot be
// opened, SQLITE_READONLY, SQLITE_BUSY) is the machine's, and the file is kept.
bool blamesFile(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT: return true;
        default: return false;
    }
}

// First column of the first row of sql; a missing row leaves text and number as they were.
int queryOne(sqlite3* db, const char* sql, std::string* text, sqlite3_int64* number) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    if (rc != SQLITE_OK) return rc;
    SqliteStatement s(raw);
    rc = sqlite3_step(raw);
    if (rc == SQLITE_ROW) {
        if (text) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
            *text = t ? t : "";
        }
        if (number) *number = sqlite3_column_int64(raw, 0);
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        }
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

OpenResult openFile(const fs::path& file) {
    std::error_code ec;
    const bool existed = fs::exists(fs::symlink_status(file, ec));
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    SqliteDb db(raw);
    auto failed = [&](int code) {
        return OpenResult{nullptr, existed && blamesFile(code), db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(code)};
    };
    if (rc != SQLITE_OK) return failed(rc);
    // SQLite quietly opens a file it may not write read-only; every write would then fail.
    if (sqlite3_db_readonly(db.get(), "main") == 1) return {nullptr, false, "the file cannot be written"};
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    // Until the file passes its checks, closing must not fold its log into it: a file
    // that is moved aside keeps its log beside it, untouched.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Reading the whole file first also replays a write-ahead log left by a killed process.
    std::string check;
    if ((rc = queryOne(db.get(), "PRAGMA integrity_check(1)", &check, nullptr)) != SQLITE_OK) return failed(rc);
    if (check != "ok") {
        std::replace(check.begin(), check.end(), '\n', ' ');  // keep the warning on one line
        return {nullptr, true, "integrity check failed: " + check};
    }

    sqlite3_int64 applicationId = 0, version = 0, objects = 0;
    std::string table;
    if ((rc = queryOne(db.get(), "PRAGMA application_id", nullptr, &applicationId)) != SQLITE_OK ||
        (rc = queryOne(db.get(), "PRAGMA user_version", nullptr, &version)) != SQLITE_OK ||
        (rc = queryOne(db.get(), "SELECT count(*) FROM sqlite_schema", nullptr, &objects)) != SQLITE_OK ||
        (rc = queryOne(db.get(), "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'entries'", &table,
                       nullptr)) != SQLITE_OK)
        return failed(rc);
    const bool fresh = objects == 0 && applicationId == 0 && version == 0;
    if (!fresh && (applicationId != kApplicationId || version != kSchemaVersion || table != kCreateTable))
        return {nullptr, true,
                fmt::format("unexpected schema (application id {:#x}, version {})", applicationId, version)};

    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    // Durability: see SqliteStore::write. WAL needs shared memory, which a few network
    // file systems lack; the rollback journal with synchronous=FULL is durable too.
    std::string mode;
    if ((rc = queryOne(db.get(), "PRAGMA journal_mode=WAL", &mode, nullptr)) != SQLITE_OK) return failed(rc);
    if (mode != "wal")
        logInfo(kStoreChannel, "'{}' cannot use a write-ahead log; using journal mode '{}'", file.string(), mode);
    if ((rc = sqlite3_exec(db.get(), "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return failed(rc);

    // A -shm index SQLite can only open read-only (or a read-only directory) lets every
    // read pass and refuses every write; taking the write lock finds that out now. A lock
    // held elsewhere is no reason to give the file up: those writes are retried later.
    rc = sqlite3_exec(db.get(), "BEGIN IMMEDIATE; COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) return {nullptr, false, sqlite3_errmsg(db.get())};

    if (fresh) {
        const std::string create = fmt::format("BEGIN IMMEDIATE; {}; PRAGMA application_id={}; PRAGMA user_version={}; COMMIT",
                                               kCreateTable, kApplicationId, kSchemaVersion);
        if ((rc = sqlite3_exec(db.get(), create.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK)
            return {nullptr, false, sqlite3_errmsg(db.get())};  // could not write: not the file's fault
    }

    OpenResult result;
    result.store = SqliteStore::create(std::move(db), result.reason);
    return result;
}

std::string utcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Renames file to "<file>.corrupt-<UTC time>" (never over an earlier one) and returns
// the new path, or nothing with error set.
std::optional<fs::path> moveAside(const fs::path& file, std::string& error) {
    const std::string base = file.string() + ".corrupt-" + utcStamp();
    std::error_code ec;
    fs::path aside = base;
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = base + "-" + std::to_string(n);
    fs::rename(file, aside, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    // A write-ahead log or rollback journal belongs to the moved file (a fresh file would
    // replay it), so it moves along under the matching name and the pair still opens
    // together. The shared-memory index is rebuilt from the log, so it is just removed.
    for (const char* suffix : {"-wal", "-journal"}) {
        const fs::path from = file.string() + suffix;
        if (!fs::exists(fs::symlink_status(from, ec))) continue;
        fs::rename(from, aside.string() + suffix, ec);
        if (ec && !fs::remove(from, ec)) {
            error = fmt::format("'{}' was moved to '{}' but '{}' could not be: {}", file.string(), aside.string(),
                                from.string(), ec.message());
            return std::nullopt;
        }
    }
    fs::remove(file.string() + "-shm", ec);
    return aside;
}

std::unique_ptr<Store> memoryFallback(const std::string& why) {
    logError(kStoreChannel, "{}; keeping progress in memory only, it will not be saved", why);
    return std::make_unique<MemoryStore>();
}

std::unique_ptr<Store> openOrRecover(const fs::path& dataDir) {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) return memoryFallback(fmt::format("could not create data directory '{}': {}", dataDir.string(), ec.message()));

    const fs::path file = dataDir / kStoreFile;
    OpenResult first = openFile(file);
    if (first.store) return std::move(first.store);
    if (!first.damaged)
        return memoryFallback(fmt::format("could not open '{}' ({}); left it untouched", file.string(), first.reason));

    std::string moveError;
    const std::optional<fs::path> aside = moveAside(file, moveError);
    if (!aside)
        return memoryFallback(fmt::format("'{}' is unreadable or corrupt ({}) and could not be moved aside: {}",
                                          file.string(), first.reason, moveError));
    logWarn(kStoreChannel, "'{}' is unreadable or corrupt ({}); moved it to '{}' and starting on an empty store",
            file.string(), first.reason, aside->string());

    OpenResult second = openFile(file);
    if (second.store) return std::move(second.store);
    return memoryFallback(fmt::format("could not start a fresh store at '{}' ({})", file.string(), second.reason));
}

}  // namespace

std::unique_ptr<Store> openSqliteStore(const fs::path& dataDir) {
    try {
        return openOrRecover(dataDir);
    } catch (const std::exception& e) {  // allocation or path conversion; never let it end the game
        return memoryFallback(fmt::format("could not open the store in '{}': {}", dataDir.string(), e.what()));
    }
}

}  // namespace hh
