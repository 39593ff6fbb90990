// The writer and the checker of the store's crash trials (crash_trials.py).
//
//   crash_writer write DIR FIRST   writes entries FIRST, FIRST+1, ... until killed and
//                                  prints each index on stdout once its writes returned
//   crash_writer check DIR COUNT   exits 0 when the file passes SQLite's integrity check
//                                  and entries 0 .. COUNT-1 all read back; else says why
//
// Entry i is "entry.<i>" (an int, a float or a text of a size that varies, so that pages
// split and the log grows past a checkpoint) followed by "count" = i + 1, the way game
// code bumps a counter.

#include "platform/core/Log.h"
#include "platform/store/Store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

using hh::StoreValue;

std::string keyOf(long i) { return "entry." + std::to_string(i); }

StoreValue valueOf(long i) {
    switch (i % 3) {
        case 0: return static_cast<int>(i * 7 + 1);
        case 1: return static_cast<float>(i) + 0.25f;
        default: return std::to_string(i) + std::string(static_cast<size_t>(i * 37 % 3000), 'v');
    }
}

void write(hh::Store& store, long i) {
    const std::string key = keyOf(i);
    const StoreValue v = valueOf(i);
    if (auto* n = std::get_if<int>(&v)) store.setInt(key, *n);
    else if (auto* f = std::get_if<float>(&v)) store.setFloat(key, *f);
    else store.setString(key, std::get<std::string>(v));
    store.setInt("count", static_cast<int>(i + 1));
}

bool readsBack(hh::Store& store, long i) {
    const std::string key = keyOf(i);
    const StoreValue v = valueOf(i);
    if (auto* n = std::get_if<int>(&v)) return store.getInt(key, *n + 1) == *n;
    if (auto* f = std::get_if<float>(&v)) return store.getFloat(key, *f + 1) == *f;
    return store.getString(key) == std::get<std::string>(v);
}

int writeUntilKilled(const std::filesystem::path& dir, long first) {
    auto store = hh::openSqliteStore(dir);
    if (dynamic_cast<hh::MemoryStore*>(store.get())) return 3;
    for (long i = first;; ++i) {
        write(*store, i);
        const std::string line = std::to_string(i) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 2;
    }
}

int check(const std::filesystem::path& dir, long count) {
    const std::filesystem::path file = dir / "store.sqlite3";
    if (count == 0 && !std::filesystem::exists(file)) return 0;  // killed before the store was made
    // Checked on a connection of its own before the store opens it (which would move a
    // damaged file aside).
    sqlite3* db = nullptr;
    std::string integrity = "(no answer)";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            integrity = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    if (integrity != "ok") {
        std::cout << file.string() << ": integrity check: " << integrity << "\n";
        return 1;
    }
    auto store = hh::openSqliteStore(dir);
    int lost = 0;
    for (long i = 0; i < count; ++i)
        if (!readsBack(*store, i) && ++lost <= 5) std::cout << "acknowledged " << keyOf(i) << " was lost\n";
    const int stored = store->getInt("count", 0);  // absent: killed before the first write
    if (stored != count && stored != count + 1) {  // the kill may land between the write and its report
        std::cout << "count is " << stored << ", expected " << count << " or " << count + 1 << "\n";
        return 1;
    }
    return lost == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: crash_writer write DIR FIRST | check DIR COUNT\n";
        return 2;
    }
    const std::string mode = argv[1];
    const long n = std::strtol(argv[3], nullptr, 10);
    hh::setConsoleLogLevel(hh::LogLevel::Error);
    if (mode == "write") return writeUntilKilled(argv[2], n);
    if (mode == "check") return check(argv[2], n);
    std::cerr << "crash_writer: unknown mode '" << mode << "'\n";
    return 2;
}
