// The store: what both backends promise alike, then what the SQLite file adds (values
// outlive the process, a killed writer loses nothing it returned from, damaged files are
// moved aside, refused writes are kept and retried).

#include "platform/core/Log.h"
#include "platform/store/Store.h"
#include "tests/platform/store/FaultyDisk.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <random>

namespace hh {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Helpers that treat a StoreValue's type as the type to write or read.

void writeValue(Store& store, std::string_view key, const StoreValue& v) {
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // The branch is chosen at compile time, because a setter for one type need not compile
            // with a value of another. Whatever is neither int nor float goes to setString.
            if constexpr (std::is_same_v<T, int>)
                store.setInt(key, x);
            else if constexpr (std::is_same_v<T, float>)
                store.setFloat(key, x);
            else
                store.setString(key, x);
        },
        v);
}

// Reads key as def's type, with def as the default.
StoreValue readLike(Store& store, std::string_view key, const StoreValue& def) {
    // The type held by def picks the getter and its value is the fallback. The lambda names
    // StoreValue as its return type because std::visit needs one common type from all branches.
    return std::visit(
        [&](const auto& d) -> StoreValue {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, int>)
                return store.getInt(key, d);
            else if constexpr (std::is_same_v<T, float>)
                return store.getFloat(key, d);
            else
                return store.getString(key, d);
        },
        def);
}

// Same type and value; floats compare by bits (so -0 differs from 0) and every NaN is alike.
::testing::AssertionResult sameValue(const StoreValue& actual, const StoreValue& expected) {
    // The type is compared first, so int 0 and float 0 are different, and the std::get calls below
    // cannot throw.
    bool same = actual.index() == expected.index();
    if (same && std::holds_alternative<float>(actual)) {
        const float a = std::get<float>(actual), e = std::get<float>(expected);
        // Plain == would get both special cases wrong: -0.0f == 0.0f is true, and a NaN is not
        // equal to itself.
        same = (std::isnan(a) && std::isnan(e)) || std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(e);
    } else if (same) {
        same = actual == expected;
    }
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << ::testing::PrintToString(actual) << ", expected "
                                         << ::testing::PrintToString(expected);
}

// A default of the same type that can never be mistaken for v.
StoreValue otherThan(const StoreValue& v) {
    // Flipping the lowest bit gives another int without overflow: 7 becomes 6, and the maximum
    // becomes one less, where adding 1 would overflow.
    if (auto* i = std::get_if<int>(&v)) return *i ^ 1;
    // NaN differs from any ordinary float under sameValue; for a stored NaN, where all NaNs count
    // as alike, 1.0 is used.
    if (auto* f = std::get_if<float>(&v)) return std::isnan(*f) ? 1.0f : std::numeric_limits<float>::quiet_NaN();
    return std::get<std::string>(v) + "?";
}

struct Entry {
    std::string key;
    StoreValue value;
};

// Values at the edges of each type, and keys SQL or C strings could mangle.
const std::vector<Entry>& sampleEntries() {
    using F = std::numeric_limits<float>;
    // Keys must be distinct, because the tests write the whole list before they read any of it.
    // Strings with an embedded NUL are built with an explicit length: std::string("a\0b", 3) keeps
    // 3 bytes, while without the count it would stop at "a".
    static const std::vector<Entry> entries = {
        {"int.zero", 0},
        {"int.negative", -1},
        {"int.max", std::numeric_limits<int>::max()},
        {"int.min", std::numeric_limits<int>::min()},
        {"float.fraction", 1.1f},
        {"float.negativeZero", -0.0f},
        {"float.smallestDenormal", F::denorm_min()},
        {"float.max", F::max()},
        {"float.infinity", F::infinity()},
        {"float.negativeInfinity", -F::infinity()},
        {"float.nan", F::quiet_NaN()},
        {"string.empty", ""},
        {"string.utf8", "caf\u00e9 \u2615 \u5e8a"},
        {"string.embeddedNul", std::string("a\0b", 3)},
        {"string.quotes", "it's \"quoted\"; DROP TABLE entries; --"},
        {"string.long", std::string(200000, 'x')},
        {"", 7},
        {std::string("key\0nul", 7), 8},
        {"key with spaces / and 'quotes'", 9},
        {std::string(2000, 'k'), 10},
    };
    return entries;
}

// Keeps just the store's own lines at one level, so that messages from other channels do not
// disturb the counts.
std::vector<LogEntry> storeLines(const LogCapture& log, LogLevel level) {
    std::vector<LogEntry> out;
    for (auto& e : log.entries())
        if (e.channel == "store" && e.level == level) out.push_back(e);
    return out;
}

// Both backends must keep the same promises.

struct MemoryBackend {
    static std::unique_ptr<Store> open(const fs::path&) { return std::make_unique<MemoryStore>(); }
};
struct SqliteBackend {
    // The data subdirectory does not exist yet in the new temporary directory, so opening the
    // store has to create it.
    static std::unique_ptr<Store> open(const fs::path& dir) { return openSqliteStore(dir / "data"); }
};

template <class Backend>
class StoreContract : public ::testing::Test {
protected:
    // Declared before store_, whose initializer uses it; members are destroyed in reverse, so the
    // store closes first.
    fs::path dir_ = test::makeTempDir("store-contract");
    std::unique_ptr<Store> store_ = Backend::open(dir_);
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend>;
// Runs each StoreContract test once per backend, so a new backend added to the list has to keep
// the same promises.
TYPED_TEST_SUITE(StoreContract, Backends);

TYPED_TEST(StoreContract, ValuesReadBackExactlyAsWritten) {
    // The base class depends on the type parameter, so its members are found only through this.
    Store& store = *this->store_;
    // Writing everything before reading anything also shows that no key overwrites another, such
    // as the one with an embedded NUL landing on a shorter key.
    for (auto& [key, value] : sampleEntries()) writeValue(store, key, value);
    for (auto& [key, value] : sampleEntries()) {
        SCOPED_TRACE("key " + key.substr(0, 40));
        EXPECT_TRUE(store.hasKey(key));
        // With a default that differs from the value, a read that finds nothing cannot pass by
        // accident.
        EXPECT_TRUE(sameValue(readLike(store, key, otherThan(value)), value));
    }
    // Such a view has a null data pointer, which SQLite would bind as NULL rather than as empty
    // text. The empty key already holds 7 from the samples, so reading 11 shows that both
    // spellings reach one entry.
    store.setInt(std::string_view(), 11);  // a default-constructed view is the empty key
    EXPECT_EQ(store.getInt(""), 11);
}

TYPED_TEST(StoreContract, AbsentKeysAnswerTheirDefault) {
    Store& store = *this->store_;
    store.setInt("present", 1);
    const StoreValue defaults[] = {0, 42, -7, 0.0f, -1.25f, std::string(), std::string("fallback")};
    for (const StoreValue& def : defaults) {
        SCOPED_TRACE(::testing::PrintToString(def));
        EXPECT_TRUE(sameValue(readLike(store, "absent", def), def));
    }
    EXPECT_FALSE(store.hasKey("absent"));
    // A prefix of an existing key must not match.
    EXPECT_FALSE(store.hasKey("presen"));
    // These three calls check the getters' own default arguments.
    EXPECT_EQ(store.getInt("missing"), 0);
    EXPECT_EQ(store.getFloat("missing"), 0.0f);
    EXPECT_EQ(store.getString("missing"), "");
}

// Every stored type read as every type: its own answers the value, the others the
// default, silently.
TYPED_TEST(StoreContract, ReadingAnotherTypeAnswersTheDefaultSilently) {
    Store& store = *this->store_;
    // The two arrays list their types in the same order, so s == d means reading a value as its
    // own type. Of the 9 combinations 3 answer the stored value; the int 5 read as a float answers
    // -9.5, not 5.0.
    const StoreValue stored[] = {5, 2.5f, std::string("text")};
    const StoreValue defaults[] = {-9, -9.5f, std::string("fallback")};
    LogCapture log;
    for (size_t s = 0; s < std::size(stored); ++s) {
        const std::string key = "typed." + std::to_string(s);
        writeValue(store, key, stored[s]);
        for (size_t d = 0; d < std::size(defaults); ++d) {
            SCOPED_TRACE(::testing::PrintToString(stored[s]) + " read as " + ::testing::PrintToString(defaults[d]));
            EXPECT_TRUE(sameValue(readLike(store, key, defaults[d]), s == d ? stored[s] : defaults[d]));
        }
    }
    for (auto& e : log.entries()) EXPECT_NE(e.channel, "store") << e.message;
}

// Writing a key with another type replaces the value and its type.
TYPED_TEST(StoreContract, LatestWriteDecidesTheType) {
    Store& store = *this->store_;
    const StoreValue first[] = {1, 1.5f, std::string("one")};
    const StoreValue second[] = {2, 2.5f, std::string("two")};
    for (size_t a = 0; a < std::size(first); ++a)
        for (size_t b = 0; b < std::size(second); ++b) {
            SCOPED_TRACE(::testing::PrintToString(first[a]) + " then " + ::testing::PrintToString(second[b]));
            // Each pair of types gets a key of its own: replace.0.2 is first the int 1 and then
            // the string "two".
            const std::string key = "replace." + std::to_string(a) + "." + std::to_string(b);
            writeValue(store, key, first[a]);
            writeValue(store, key, second[b]);
            EXPECT_TRUE(sameValue(readLike(store, key, otherThan(second[b])), second[b]));
            // Read as the old type, the key must answer the default. With equal types that read
            // would rightly find the new value, so the check is left out.
            if (a != b) {
                EXPECT_TRUE(sameValue(readLike(store, key, otherThan(first[a])), otherThan(first[a])));
            }
        }
}

// The SQLite file.

TEST(SqliteStorePersistence, ValuesSurviveCloseAndReopen) {
    const fs::path dir = test::makeTempDir("store-reopen");
    {
        auto store = openSqliteStore(dir);
        for (auto& [key, value] : sampleEntries()) writeValue(*store, key, value);
        store->setInt("int.zero", 123);  // the last write of a key is the one kept
    }
    // Capturing starts before the reopening, because a complaint about the file would be logged
    // while it opens.
    LogCapture log;
    auto store = openSqliteStore(dir);
    for (auto& [key, value] : sampleEntries()) {
        SCOPED_TRACE("key " + key.substr(0, 40));
        const StoreValue expected = key == "int.zero" ? StoreValue(123) : value;
        EXPECT_TRUE(sameValue(readLike(*store, key, otherThan(expected)), expected));
    }
    EXPECT_TRUE(storeLines(log, LogLevel::Warn).empty());  // our own file is never taken for a damaged one
    EXPECT_TRUE(storeLines(log, LogLevel::Error).empty());
}

// A child writes key after key (and bumps a counter the way game code does), reporting
// each write that returned through a pipe, and is killed mid-stream.
TEST(SqliteStorePersistence, KilledWriterLosesNoWriteItReturnedFrom) {
    const fs::path dir = test::makeTempDir("store-kill");
    constexpr int kKillAfter = 40;
    constexpr int kMaxWrites = 1000000;  // far more than it can finish before the kill lands
    auto keyOf = [](int i) { return "write." + std::to_string(i); };
    // Depends on i alone, so parent and child work out the same values without passing them along.
    // The types rotate: 3 gives the int 22, 4 gives 4.25f and 5 gives "value 5".
    auto valueOf = [](int i) -> StoreValue {
        switch (i % 3) {
            case 0: return i * 7 + 1;
            case 1: return static_cast<float>(i) + 0.25f;
            default: return "value " + std::to_string(i);
        }
    };

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        ::close(fds[0]);
        // Opened after the fork, since a SQLite connection must not be carried from one process
        // into another.
        auto store = openSqliteStore(dir);
        for (int i = 0; i < kMaxWrites; ++i) {
            writeValue(*store, keyOf(i), valueOf(i));
            // A read followed by a write: after round i has finished the counter is i + 1.
            store->setInt("count", store->getInt("count") + 1);
            // Reported after both writes have returned, so each number the parent reads stands for
            // a finished round. _exit skips the exit handlers and buffered output the child
            // inherited from the test program.
            if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(2);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    int reported = 0, i = 0;
    ssize_t n;
    // The loop goes on after the kill to drain rounds already reported, which count as promised
    // too. It ends when read returns 0, which can happen because the parent has closed its own
    // copy of the write end. A read interrupted by a signal is tried again.
    while ((n = ::read(fds[0], &i, sizeof i)) == sizeof i || (n < 0 && errno == EINTR)) {
        if (n < 0) continue;
        ASSERT_EQ(i, reported);
        // The count passes 40 once, so the signal is sent once.
        if (++reported == kKillAfter) ::kill(child, SIGKILL);
    }
    ::close(fds[0]);
    int status = 0;
    // Waiting until the child is gone makes sure its file locks are released before the store is
    // opened here.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child that finished all its writes or left through _exit would not have tested an
    // interruption.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child was not killed mid-stream";
    ASSERT_GE(reported, kKillAfter);

    LogCapture log;
    auto store = openSqliteStore(dir);
    for (int k = 0; k < reported; ++k) {
        SCOPED_TRACE(keyOf(k));
        EXPECT_TRUE(sameValue(readLike(*store, keyOf(k), otherThan(valueOf(k))), valueOf(k)));
    }
    // The kill may land after the next counter write returned but before it was reported.
    EXPECT_THAT(store->getInt("count", -1), ::testing::AnyOf(reported, reported + 1));
    EXPECT_TRUE(storeLines(log, LogLevel::Warn).empty()) << "an interrupted write left the file looking damaged";
}

// Damaged files.

std::string pseudoRandomBytes(size_t n, unsigned seed) {
    // The sequence of mt19937 is fixed by the standard, so a seed gives the same damage on each
    // run.
    std::mt19937 rng(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(rng() & 0xff);
    return bytes;
}

void writeBytes(const fs::path& file, const std::string& bytes, std::streamoff at = 0) {
    // Opening for both reading and writing keeps the existing content but fails if the file is
    // missing; the second open then creates it. This lets a caller overwrite a range in the middle
    // of a file.
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    if (!out) out.open(file, std::ios::binary | std::ios::out);
    out.seekp(at);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Answers nullopt for a missing path or a directory, so that "no file" and "an empty file" stay
// different in comparisons.
std::optional<std::string> readBytes(const fs::path& file) {
    if (!fs::is_regular_file(file)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Files moved aside, without their -wal / -journal companions.
std::vector<fs::path> asideFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with("store.sqlite3.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-journal"))
            out.push_back(e.path());
    }
    return out;
}

void runSql(const fs::path& file, const char* sql) {
    // A failed ASSERT returns from this helper alone; the calling test goes on.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A way to spoil a data directory. It runs before the store under test is opened and gets both the
// directory and the store file's path.
struct Damage {
    const char* name;
    std::function<void(const fs::path& dataDir, const fs::path& file)> make;
};

// The cases go from bytes that are no database at all to well-formed databases with the wrong
// contents. The header case writes 16 bytes, the 15 visible characters and their closing NUL,
// before the random ones.
const Damage kDamages[] = {
    {"garbage", [](auto&, auto& file) { writeBytes(file, pseudoRandomBytes(3 * 4096, 1)); }},
    {"databaseHeaderThenGarbage",
     [](auto&, auto& file) { writeBytes(file, std::string("SQLite format 3\0", 16) + pseudoRandomBytes(8192, 2)); }},
    {"damagedPages",
     [](auto& dir, auto& file) {
         {
             // The block closes the store first, so that its entries are in the main file before
             // part of it is overwritten. 300 values of 100 bytes make 30000 bytes, more than the
             // 8192 that are damaged.
             auto store = openSqliteStore(dir);
             for (int i = 0; i < 300; ++i) store->setString("entry." + std::to_string(i), std::string(100, 'v'));
         }
         // Bytes 4096 to 12287 are replaced.
         writeBytes(file, pseudoRandomBytes(2 * 4096, 3), 4096);  // pages 2 and 3, header intact
     }},
    {"foreignDatabaseWithLeftoverLog",  // a log left by a killed session moves with its file
     [](auto& dir, auto& file) {
         const fs::path log = file.string() + "-wal", saved = dir / "saved-wal";
         sqlite3* db = nullptr;
         sqlite3_open(file.c_str(), &db);
         sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE scores(points INTEGER); INSERT INTO scores VALUES(7)",
                      nullptr, nullptr, nullptr);
         // Copied while the connection is open, because closing the last connection folds the log
         // into the database and deletes it. Renaming the copy back afterwards leaves what a
         // killed session would.
         fs::copy_file(log, saved);
         sqlite3_close(db);
         fs::rename(saved, log);
     }},
    {"foreignDatabase",
     [](auto&, auto& file) { runSql(file, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1)"); }},
    {"olderSchema",  // carries our file marks, but the table is not ours
     [](auto&, auto& file) {
         // The marks alone must not be enough for the file to be accepted; the table's shape has
         // to be looked at too.
         runSql(file, "PRAGMA application_id=1212707700; PRAGMA user_version=1; CREATE TABLE entries(key TEXT, value)");
     }},
};

TEST(SqliteStoreRecovery, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        const fs::path dir = test::makeTempDir("store-damage");
        const fs::path file = dir / "store.sqlite3";
        damage.make(dir, file);
        // Read before the store opens, since this is the content the moved file is compared with.
        // originalLog is empty unless a log lay beside the database.
        const std::optional<std::string> original = readBytes(file);
        const std::optional<std::string> originalLog = readBytes(file.string() + "-wal");

        LogCapture log;
        auto store = openSqliteStore(dir);
        ASSERT_NE(store, nullptr);
        // A memory store would pass the later reads and writes of this session, so the kind of
        // store is checked directly.
        EXPECT_EQ(dynamic_cast<MemoryStore*>(store.get()), nullptr) << "fell back to memory";
        const auto asides = asideFiles(dir);
        ASSERT_EQ(asides.size(), 1u);
        const auto warnings = storeLines(log, LogLevel::Warn);
        // One warning has to name both the original path and the new one, which is how a player
        // can find the moved file.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_THAT(warnings[0].message, HasSubstr("'" + file.string() + "'"));
        EXPECT_THAT(warnings[0].message, HasSubstr("'" + asides[0].string() + "'"));
        EXPECT_TRUE(storeLines(log, LogLevel::Error).empty());
        if (original) {
            EXPECT_EQ(readBytes(asides[0]), original) << "the damaged file must be kept as it was";
        } else {
            EXPECT_TRUE(fs::is_directory(asides[0]));
        }
        if (originalLog) {
            EXPECT_EQ(readBytes(asides[0].string() + "-wal"), originalLog) << "its log must move with it";
        }

        // entry.0 was in the store of the damagedPages case, so finding it would mean old content
        // came through.
        EXPECT_FALSE(store->hasKey("entry.0"));
        store->setString("after", "recovered");
        // Closed before reopening, so that the value has to come from the file. The second opening
        // must find nothing wrong and move nothing more aside.
        store.reset();
        LogCapture reopenLog;
        store = openSqliteStore(dir);
        EXPECT_EQ(store->getString("after"), "recovered");
        EXPECT_TRUE(storeLines(reopenLog, LogLevel::Warn).empty());
        EXPECT_EQ(asideFiles(dir).size(), 1u);
    }
}

// Damage found twice within a second must not overwrite the first aside file.
TEST(SqliteStoreRecovery, EachDamagedFileKeepsItsOwnAsideFile) {
    const fs::path dir = test::makeTempDir("store-damage-twice");
    const fs::path file = dir / "store.sqlite3";
    const std::string first = pseudoRandomBytes(4096, 10), second = pseudoRandomBytes(4096, 11);
    writeBytes(file, first);
    // Opens and closes at once: the damaged file is moved aside and a new store takes its place.
    openSqliteStore(dir).reset();
    // writeBytes overwrites without shortening, so a longer new store left here would keep its
    // tail and the moved file would not equal second.
    fs::remove(file);
    writeBytes(file, second);
    openSqliteStore(dir).reset();

    std::vector<std::string> kept;
    for (auto& aside : asideFiles(dir)) kept.push_back(readBytes(aside).value_or(""));
    // Directory iteration has no fixed order, so the contents are compared without regard to it.
    EXPECT_THAT(kept, ::testing::UnorderedElementsAre(first, second));
}

TEST(SqliteStoreRecovery, UnusableDataDirectoryFallsBackToMemory) {
    const fs::path dir = test::makeTempDir("store-fallback");
    writeBytes(dir / "plainFile", "x");
    // No directory can be created below a plain file, not even by root, so the failure does not
    // depend on permissions.
    const fs::path dataDir = dir / "plainFile" / "data";

    LogCapture log;
    auto store = openSqliteStore(dataDir);
    ASSERT_NE(store, nullptr);
    EXPECT_NE(dynamic_cast<MemoryStore*>(store.get()), nullptr);
    const auto errors = storeLines(log, LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0].message, HasSubstr(dataDir.string()));
    store->setInt("coins", 3);
    EXPECT_EQ(store->getInt("coins"), 3);
}

// When the machine is at fault (the disk, the directory, a companion file), a good store
// stays where it is, byte for byte, and the game runs from memory; once the fault is
// gone the next start has the player's values again.
TEST(SqliteStoreRecovery, MachineFaultsLeaveTheFileAndRunFromMemory) {
    using Fault = test::FaultyDisk::Fault;
    struct Case {
        const char* name;
        std::optional<Fault> disk;                                      // a fault of the VFS shim
        // Either of these may be null. The shim's cases need no undo, because their fault ends
        // with the FaultyDisk object.
        std::function<void(const fs::path& dir, const fs::path& file)> make, undo;  // a fault on the real file system
        const char* reason;                                             // SQLite's words for it
        // When false, no store is created before the fault and no values are expected after it.
        bool goodStore = true;                                          // false: the store is itself foreign
    };
    const std::string shm = "store.sqlite3-shm";
    std::vector<Case> cases = {
        {"fullDisk", Fault::Full, nullptr, nullptr, "disk I/O error"},
        {"failingReads", Fault::FailingReads, nullptr, nullptr, "disk I/O error"},
        {"readOnlyDirectory", Fault::ReadOnlyDirectory, nullptr, nullptr, "unable to open database file"},
        {"sharedMemoryIndexIsADirectory", std::nullopt,
         [&](auto& dir, auto&) {
             // The directory gets a file inside so that it is not empty and a plain remove cannot
             // clear it out of the way.
             fs::create_directory(dir / shm);
             writeBytes(dir / shm / "inside", "x");
         },
         [&](auto& dir, auto&) { fs::remove_all(dir / shm); }, "readonly database"},
        {"storeIsADirectory", std::nullopt,
         [](auto&, auto& file) {
             fs::create_directories(file);
             writeBytes(file / "inside", "x");
         },
         nullptr, "unable to open database file", false},
    };
    if (::geteuid() != 0)  // permissions do not bind root; the shim's case stands in for it then
        cases.push_back({"readOnlyDirectoryForReal", std::nullopt, [](auto& dir, auto&) { ::chmod(dir.c_str(), 0555); },
                         [](auto& dir, auto&) { ::chmod(dir.c_str(), 0755); }, "unable to open database file"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = test::makeTempDir("store-machine-fault");
        const fs::path file = dir / "store.sqlite3";
        // The temporary store closes at the end of the statement, so the file is complete before
        // the fault begins.
        if (c.goodStore) openSqliteStore(dir)->setInt("coins", 1234);
        if (c.make) c.make(dir, file);
        const std::optional<std::string> original = readBytes(file);
        {
            // Declared before the store, so it is destroyed after it: the connection has to close
            // while the shim still exists.
            std::optional<test::FaultyDisk> disk;
            if (c.disk) disk.emplace(*c.disk);
            LogCapture log;
            auto store = openSqliteStore(dir);
            EXPECT_NE(dynamic_cast<MemoryStore*>(store.get()), nullptr) << "must run from memory";
            const auto errors = storeLines(log, LogLevel::Error);
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_THAT(errors[0].message, HasSubstr("'" + file.string() + "'"));
            EXPECT_THAT(errors[0].message, HasSubstr(c.reason));
            EXPECT_TRUE(storeLines(log, LogLevel::Warn).empty()) << "nothing may be called corrupt";
            // Goes to memory alone. If it reached the file, the last step would read 5 instead of
            // 1234.
            store->setInt("coins", 5);
            EXPECT_EQ(store->getInt("coins"), 5);
        }
        EXPECT_TRUE(asideFiles(dir).empty());
        EXPECT_EQ(readBytes(file), original) << "the file must stay as it was";
        // For a directory readBytes answered nullopt both times, which proves little, so the file
        // inside it is compared as well.
        if (!c.goodStore) {
            EXPECT_EQ(readBytes(file / "inside"), "x");
            continue;
        }
        if (c.undo) c.undo(dir, file);
        LogCapture log;
        EXPECT_EQ(openSqliteStore(dir)->getInt("coins"), 1234);
        EXPECT_TRUE(storeLines(log, LogLevel::Warn).empty());
        EXPECT_TRUE(storeLines(log, LogLevel::Error).empty());
    }
}

// Refused writes: another connection holds the write lock while the store writes.

class WriteLock {
public:
    explicit WriteLock(const fs::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
        // BEGIN IMMEDIATE takes the write lock at once, without having to change anything in the
        // file.
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    }
    ~WriteLock() {
        // May be the second release; ROLLBACK without an open transaction returns an error that is
        // ignored, so that does no harm.
        release();
        sqlite3_close(db_);
    }
    void release() { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }

private:
    sqlite3* db_ = nullptr;
};

TEST(SqliteStoreWriteErrors, RefusedWriteIsLoggedKeptAndSavedLater) {
    struct Case {
        const char* name;
        bool releaseBeforeClose;
        bool writeAgain;  // another key is written after the lock is gone
        // The value found in the file at the end: 2 if the refused write was saved after all, 1 if
        // the earlier value stayed.
        int coinsAfterReopen;
    };
    const Case cases[] = {
        {"savedWithTheNextWrite", true, true, 2},
        {"savedAtClose", true, false, 2},
        {"lostWhenTheLockOutlivesTheStore", false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = test::makeTempDir("store-refused");
        // Opened and given its first value before the lock exists, so that just the second write
        // is refused.
        auto store = openSqliteStore(dir);
        store->setInt("coins", 1);
        {
            WriteLock lock(dir / "store.sqlite3");
            LogCapture log;
            store->setInt("coins", 2);
            const auto errors = storeLines(log, LogLevel::Error);
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_THAT(errors[0].message, HasSubstr("'coins'"));
            EXPECT_THAT(errors[0].message, HasSubstr("database is locked"));
            EXPECT_EQ(store->getInt("coins"), 2) << "this session must still see its own write";
            EXPECT_TRUE(store->hasKey("coins"));

            // The three cases part here. In the first the lock goes and a write of gems follows,
            // in the second the lock goes and closing is the remaining chance to save, and in the
            // third the lock outlasts the store, so coins stays 1 in the file.
            if (c.releaseBeforeClose) lock.release();
            if (c.writeAgain) store->setInt("gems", 5);
            store.reset();
            if (!c.releaseBeforeClose) {
                // The refusal was logged earlier, so the message about the lost key is looked for
                // in the last line.
                EXPECT_THAT(storeLines(log, LogLevel::Error).back().message, HasSubstr("lost: 'coins'"));
            }
        }
        // The lock's connection has closed with the block above, so nothing hinders this opening.
        store = openSqliteStore(dir);
        EXPECT_EQ(store->getInt("coins"), c.coinsAfterReopen);
        if (c.writeAgain) {
            EXPECT_EQ(store->getInt("gems"), 5);
        }
    }
}

// Where the data directory is.

class EnvOverride {
public:
    // Sets or unsets an environment variable for the object's lifetime. A null value unsets it,
    // which is not the same as setting it to the empty string.
    EnvOverride(const char* name, const char* value) : name_(name) {
        // Copied into a string, because setenv may invalidate the pointer that getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // An empty old_ means the variable was not set before, so it is removed again instead of being
    // set to "".
    ~EnvOverride() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    // The pointer is kept, not the text, so the name must outlive the object, as a string literal
    // does.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(StoreDataDir, FollowsTheBaseDirectoryRules) {
    struct Case {
        const char* xdgDataHome;  // null: unset
        const char* home;
        const char* expected;
    };
    // XDG_DATA_HOME counts when it holds an absolute path. Unset, empty and relative values all
    // lead to .local/share below HOME.
    const Case cases[] = {
        {"/data/xdg", "/home/p", "/data/xdg/hushhouse"},
        {nullptr, "/home/p", "/home/p/.local/share/hushhouse"},
        {"", "/home/p", "/home/p/.local/share/hushhouse"},
        {"relative/xdg", "/home/p", "/home/p/.local/share/hushhouse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdgDataHome ? c.xdgDataHome : "(unset)");
        // Both overrides end with each round, so a case does not see the values of the one before.
        EnvOverride xdg("XDG_DATA_HOME", c.xdgDataHome);
        EnvOverride home("HOME", c.home);
        EXPECT_EQ(defaultDataDir(), fs::path(c.expected));
    }
}

}  // namespace
}  // namespace hh
