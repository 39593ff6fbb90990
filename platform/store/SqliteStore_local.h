#pragma once
// The SQLite backend of the store. Only platform/store/*.cpp include this; SQLite types
// stay out of Store.h.
//
// One table, entries(key, kind, value): kind is 'int', 'float' or 'string' and value has
// no declared type, so SQLite keeps each value's storage class as written.

#include "platform/store/Store.h"

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>

namespace hh {

struct SqliteClose {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct SqliteFinalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using SqliteDb = std::unique_ptr<sqlite3, SqliteClose>;
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteFinalize>;

inline constexpr std::string_view kStoreChannel = "store";

class SqliteStore final : public Store {
public:
    // Takes a database whose schema is already checked; null (with error set) if the
    // statements cannot be prepared.
    static std::unique_ptr<SqliteStore> create(SqliteDb db, std::string& error);
    ~SqliteStore() override;  // saves values whose writes failed, or logs them as lost

    int getInt(std::string_view key, int def = 0) override;
    float getFloat(std::string_view key, float def = 0) override;
    std::string getString(std::string_view key, std::string_view def = {}) override;
    void setInt(std::string_view key, int v) override;
    void setFloat(std::string_view key, float v) override;
    void setString(std::string_view key, std::string_view v) override;
    bool hasKey(std::string_view key) override;

private:
    explicit SqliteStore(SqliteDb db);

    std::optional<StoreValue> lookup(std::string_view key);  // unsaved values first, then the file
    void write(std::string_view key, StoreValue value);
    bool upsert(std::string_view key, const StoreValue& value);  // false with error_ set
    bool saveUnsaved();                                          // all of unsaved_ in one transaction
    bool run(sqlite3_stmt* s);                                   // steps to the end and resets

    // Declared first so that it is closed after the statements are finalized.
    SqliteDb db_;
    SqliteStatement select_, upsert_, begin_, commit_, rollback_;
    std::map<std::string, StoreValue, std::less<>> unsaved_;  // writes SQLite refused, newest value per key
    std::string error_;                                       // message of the last failed statement
};

}  // namespace hh
