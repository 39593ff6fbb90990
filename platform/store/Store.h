#pragma once
// The persistent key/value store: integers, floats and texts by key. Game code reads and
// writes it directly (a counter is read, changed and written back at once); nothing is
// cached above it. Used from the game thread only.
//
// A key holds one value of one type; writing it with another type replaces both. Reading
// an absent key, or a key as a type it does not hold, answers the default (this is
// normal and logs nothing). There is no deletion.
//
// The SQLite backend commits every write before the call returns. When SQLite refuses a
// write (disk full, file locked by another process) the error is logged with the key and
// the value is kept in memory: this session reads it back, and it is saved together with
// the next write that succeeds, or at close. If it still cannot be saved at close, the
// lost keys are logged.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace hh {

class World;

using StoreValue = std::variant<int, float, std::string>;  // one stored value and its type

class Store {
public:
    virtual ~Store();

    virtual int getInt(std::string_view key, int def = 0) = 0;                            // the int under key, else def
    virtual float getFloat(std::string_view key, float def = 0) = 0;                      // the float under key, else def
    virtual std::string getString(std::string_view key, std::string_view def = {}) = 0;  // the text under key, else def
    virtual void setInt(std::string_view key, int v) = 0;                                 // stores v as an int under key
    virtual void setFloat(std::string_view key, float v) = 0;                             // stores v as a float under key
    virtual void setString(std::string_view key, std::string_view v) = 0;                 // stores v as a text under key
    virtual bool hasKey(std::string_view key) = 0;                                        // key holds a value of any type

    // The world's store as the host set it up; a world without one gets a MemoryStore
    // (logged once), so game code never finds it missing.
    static Store& of(World& w);
};

// Keeps values for the life of the object only: tests, and the fallback when no file can be used.
class MemoryStore final : public Store {
public:
    int getInt(std::string_view key, int def = 0) override;
    float getFloat(std::string_view key, float def = 0) override;
    std::string getString(std::string_view key, std::string_view def = {}) override;
    void setInt(std::string_view key, int v) override;
    void setFloat(std::string_view key, float v) override;
    void setString(std::string_view key, std::string_view v) override;
    bool hasKey(std::string_view key) override;

private:
    void set(std::string_view key, StoreValue v);

    std::map<std::string, StoreValue, std::less<>> values_;
};

// Opens or creates dataDir/"store.sqlite3", creating dataDir. Never null. A file that
// SQLite reports as not a database or corrupt, that fails its integrity check or has
// another schema is moved to "store.sqlite3.corrupt-<UTC time>" (one warning names both
// paths) and a fresh store starts. When the file cannot be opened, read or written (a
// full disk, a read-only directory, an unopenable -shm), it is left where it is and an
// error is logged with a MemoryStore returned, as when no file can be used at all.
// Hold the data directory's lock (DataDir.h) first.
std::unique_ptr<Store> openSqliteStore(const std::filesystem::path& dataDir);

// $XDG_DATA_HOME/hushhouse, else $HOME/.local/share/hushhouse.
std::filesystem::path defaultDataDir();

}  // namespace hh
