// Cost of the store on the game thread: one committed write, one read.

#include "platform/store/Store.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

// A store in a fresh directory, removed afterwards.
struct BenchStore {
    explicit BenchStore(const char* label)
        : dir(std::filesystem::temp_directory_path() /
              ("hh-bench-" + std::string(label) + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir);
        store = hh::openSqliteStore(dir);
    }
    ~BenchStore() {
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
    std::unique_ptr<hh::Store> store;
};

// Includes the fsync that makes the write durable; the disk under the temporary
// directory decides most of it.
void BM_StoreSetInt(benchmark::State& state) {
    BenchStore b("store-set");
    int coins = 0;
    for (auto _ : state) b.store->setInt("coins", ++coins);
}
BENCHMARK(BM_StoreSetInt);

void BM_StoreGetInt(benchmark::State& state) {
    BenchStore b("store-get");
    b.store->setInt("coins", 42);
    for (auto _ : state) benchmark::DoNotOptimize(b.store->getInt("coins"));
}
BENCHMARK(BM_StoreGetInt);

}  // namespace
