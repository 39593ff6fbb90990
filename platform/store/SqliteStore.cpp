// Reads and writes of the SQLite store. Opening, checking and recovering the file is in
// SqliteOpen.cpp.

#include "platform/core/Log.h"
#include "platform/store/SqliteStore_local.h"

#include <limits>
#include <type_traits>

namespace hh {

namespace {

// An empty string_view may carry a null pointer, which SQLite would bind as NULL.
void bindText(sqlite3_stmt* s, int index, std::string_view text) {
    sqlite3_bind_text64(s, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string_view columnText(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(s, column))) : std::string_view();
}

StoreValue readValue(sqlite3_stmt* s) {
    const std::string_view kind = columnText(s, 0);
    if (kind == "int") return sqlite3_column_int(s, 1);
    if (kind == "float") {
        // SQLite has no NaN: binding one stores NULL, and only a NaN is written that way.
        if (sqlite3_column_type(s, 1) == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
        return static_cast<float>(sqlite3_column_double(s, 1));
    }
    return std::string(columnText(s, 1));  // the table's CHECK leaves only 'string'
}

template <class T>
T valueOr(std::optional<StoreValue>&& v, T def) {
    if (T* p = v ? std::get_if<T>(&*v) : nullptr) return std::move(*p);
    return def;
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::create(SqliteDb db, std::string& error) {
    std::unique_ptr<SqliteStore> store(new SqliteStore(std::move(db)));
    struct {
        SqliteStatement& statement;
        const char* sql;
    } const statements[] = {
        {store->select_, "SELECT kind, value FROM entries WHERE key = ?1"},
        {store->upsert_, "INSERT OR REPLACE INTO entries(key, kind, value) VALUES (?1, ?2, ?3)"},
        {store->begin_, "BEGIN IMMEDIATE"},
        {store->commit_, "COMMIT"},
        {store->rollback_, "ROLLBACK"},
    };
    for (auto& [statement, sql] : statements) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v3(store->db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(store->db_.get());
            return nullptr;
        }
        statement.reset(raw);
    }
    return store;
}

SqliteStore::SqliteStore(SqliteDb db) : db_(std::move(db)) {}

SqliteStore::~SqliteStore() {
    if (unsaved_.empty() || !upsert_ || saveUnsaved()) return;
    std::string keys;
    for (auto& entry : unsaved_) keys += (keys.empty() ? "'" : ", '") + entry.first + "'";
    logError(kStoreChannel, "closing with values that could not be saved, now lost: {} ({})", keys, error_);
}

int SqliteStore::getInt(std::string_view key, int def) { return valueOr(lookup(key), def); }
float SqliteStore::getFloat(std::string_view key, float def) { return valueOr(lookup(key), def); }
std::string SqliteStore::getString(std::string_view key, std::string_view def) {
    return valueOr(lookup(key), std::string(def));
}

void SqliteStore::setInt(std::string_view key, int v) { write(key, v); }
void SqliteStore::setFloat(std::string_view key, float v) { write(key, v); }
void SqliteStore::setString(std::string_view key, std::string_view v) { write(key, std::string(v)); }

bool SqliteStore::hasKey(std::string_view key) { return lookup(key).has_value(); }

std::optional<StoreValue> SqliteStore::lookup(std::string_view key) {
    if (auto it = unsaved_.find(key); it != unsaved_.end()) return it->second;
    sqlite3_stmt* s = select_.get();
    bindText(s, 1, key);
    std::optional<StoreValue> value;
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW)
        value = readValue(s);
    else if (rc != SQLITE_DONE)
        logError(kStoreChannel, "could not read '{}': {}; answering the default", key, sqlite3_errmsg(db_.get()));
    sqlite3_reset(s);
    return value;
}

// The file is in write-ahead-log mode with synchronous=FULL (set in SqliteOpen.cpp), so a
// single statement outside a transaction is its own transaction: when sqlite3_step
// returns, the commit record has been written to the log and fsync'd. Surviving SIGKILL
// only needs the bytes to be in the kernel before we return; the fsync also covers a
// power cut or OS crash. One append and one fsync per write is also the cheapest durable
// commit SQLite offers (a rollback journal costs several fsyncs).
void SqliteStore::write(std::string_view key, StoreValue value) {
    if (unsaved_.empty()) {
        if (upsert(key, value)) return;
        unsaved_.emplace(std::string(key), std::move(value));
    } else {
        // Earlier refused writes go along with this one, so the file never holds a newer
        // value of one key next to an older value of a key written before it.
        if (auto it = unsaved_.find(key); it != unsaved_.end())
            it->second = std::move(value);
        else
            unsaved_.emplace(std::string(key), std::move(value));
        if (saveUnsaved()) return;
    }
    logError(kStoreChannel, "could not save '{}': {}; keeping it in memory and retrying with the next write", key,
             error_);
}

bool SqliteStore::upsert(std::string_view key, const StoreValue& value) {
    sqlite3_stmt* s = upsert_.get();
    bindText(s, 1, key);
    std::visit(
        [s](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int>) {
                bindText(s, 2, "int");
                sqlite3_bind_int(s, 3, v);
            } else if constexpr (std::is_same_v<T, float>) {
                bindText(s, 2, "float");
                sqlite3_bind_double(s, 3, v);
            } else {
                bindText(s, 2, "string");
                bindText(s, 3, v);
            }
        },
        value);
    return run(s);
}

bool SqliteStore::saveUnsaved() {
    bool ok = run(begin_.get());
    for (auto it = unsaved_.begin(); ok && it != unsaved_.end(); ++it) ok = upsert(it->first, it->second);
    ok = ok && run(commit_.get());
    if (!ok) {
        // Some failures end the transaction themselves; end it if it is still open.
        if (!sqlite3_get_autocommit(db_.get())) {
            sqlite3_step(rollback_.get());
            sqlite3_reset(rollback_.get());
        }
        return false;
    }
    unsaved_.clear();
    return true;
}

bool SqliteStore::run(sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    const bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!ok) error_ = sqlite3_errmsg(db_.get());
    sqlite3_reset(s);
    return ok;
}

}  // namespace hh
