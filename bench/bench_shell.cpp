// Cold start of the app headless, as the host makes it (services from the settings, the
// SQLite store in a data directory, the build list): to the first frame of the splash,
// and on through the consent step and the menu to the first playable frame of
// "DemonRealm". The splash's 5 s, the consent step's 4 s and the menu's 6 s loading
// panel are the game's own waits and are skipped: each scene moves on at its first
// frame. What is left is loading, creation, start and one frame of each scene. The
// process's own start (loading the executable, the class registry) is not in here:
// time `hushhouse check` for that.

#include "game/ads/Ads_Manager.h"
#include "platform/core/World.h"
#include "platform/services/Services.h"
#include "platform/store/Store.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

constexpr float kStep = 1.0f / 60.0f;

// One data directory for the whole run, removed when the benchmarks end.
struct DataDir {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("hh_bench_shell_" + std::to_string(::getpid()));
    DataDir() { std::filesystem::create_directories(path); }
    ~DataDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

const std::filesystem::path& dataDir() {
    static const DataDir dir;
    return dir.path;
}

std::unique_ptr<hh::World> makeWorld() {
    hh::game::Ads_Manager::resetProcessState();
    auto world = std::make_unique<hh::World>(hh::WorldConfig{hh::defaultAssetsRoot(), 1, kStep});
    world->provide<hh::Store>(hh::openSqliteStore(dataDir()));
    hh::ServicesConfig services;
    services.dataDir = dataDir();
    std::string error;
    if (!hh::provideServices(*world, services, error) || !world->scenes().loadBuildList(&error)) return nullptr;
    return world;
}

// Loads the scene and runs its first frame; false when it did not load.
bool enter(hh::World& world, const char* scene) {
    if (!world.scenes().loadNow(scene)) return false;
    world.step(kStep);
    return true;
}

void BM_ColdStartToSplashFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto world = makeWorld();
        if (!world || !enter(*world, "Splash")) return state.SkipWithError("the splash did not load");
        benchmark::DoNotOptimize(world->time().frameCount());
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ColdStartToSplashFrame)->Unit(benchmark::kMillisecond);

void BM_ColdStartToHouseFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto world = makeWorld();
        if (!world) return state.SkipWithError("no world");
        for (const char* scene : {"Splash", "Consent", "Mode_Selection", "DemonRealm"})
            if (!enter(*world, scene)) return state.SkipWithError(scene);
        benchmark::DoNotOptimize(world->find("Player"));
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ColdStartToHouseFrame)->Unit(benchmark::kMillisecond);

}  // namespace
