// One headless frame of the first house, with Mother patrolling and the player hidden
// in the wardrobe (so that play goes on), and the load of the house itself (scene
// file, navigation bake, start of play).

#include "platform/core/World.h"
#include "platform/store/Store.h"

#include <benchmark/benchmark.h>

namespace {

std::unique_ptr<hh::World> house() {
    auto world = std::make_unique<hh::World>();
    world->provide<hh::Store>(std::make_unique<hh::MemoryStore>());
    world->scenes().loadBuildList();
    world->scenes().loadNow("DemonRealm");
    return world;
}

void BM_DemonRealmFrameHeadless(benchmark::State& state) {
    auto world = house();
    world->runFor(1.0f, 1.0f / 60.0f);  // past the start of play
    if (auto* player = world->find("Player")) player->transform().setPosition({13.95f, 0.9f, 9.0f});
    world->runFor(1.0f, 1.0f / 60.0f);
    for (auto _ : state) world->step(1.0f / 60.0f);
    state.counters["timeScale"] = world->time().timeScale();
    state.counters["gameSeconds"] = world->time().time();
}
BENCHMARK(BM_DemonRealmFrameHeadless);

void BM_DemonRealmLoad(benchmark::State& state) {
    for (auto _ : state) {
        auto world = house();
        world->step(1.0f / 60.0f);  // the first frame bakes the navigation mesh if needed
        benchmark::DoNotOptimize(world.get());
    }
}
BENCHMARK(BM_DemonRealmLoad)->Unit(benchmark::kMillisecond);

}  // namespace
