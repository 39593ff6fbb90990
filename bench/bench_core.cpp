// Frame cost of the runtime itself: behaviours with a trivial frame step, delayed calls
// and sequences.

#include "platform/core/Registry.h"
#include "platform/core/World.h"

#include <benchmark/benchmark.h>

namespace {

// Does next to no work itself, so the timings show what the runtime spends on reaching it.
class Ticker : public hh::Component {
public:
    int frames = 0;
    void update() override { ++frames; }
    void Tick() { ++frames; }
};
// Gives the method the name that invoke("Tick", ...) uses below.
HH_REGISTER_COMPONENT(Ticker) { c.method("Tick", &Ticker::Tick); }

void BM_FrameOf1000Behaviours(benchmark::State& state) {
    hh::World world;
    for (int i = 0; i < 1000; ++i) world.createObject("T" + std::to_string(i)).addComponent<Ticker>();
    // A first step outside the timed loop keeps first-frame work out of the result.
    world.step(1.0f / 60.0f);
    for (auto _ : state) world.step(1.0f / 60.0f);
    // One item is one behaviour in one frame.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameOf1000Behaviours);

void BM_FrameWith1000DelayedCalls(benchmark::State& state) {
    hh::World world;
    std::vector<Ticker*> tickers;
    for (int i = 0; i < 1000; ++i) tickers.push_back(world.createObject("T").addComponent<Ticker>());
    world.step(1.0f / 60.0f);
    for (auto _ : state) {
        // Queued inside the loop, so the timing covers scheduling the calls as well as the step.
        for (auto* t : tickers) t->invoke("Tick", 0.0f);
        world.step(1.0f / 60.0f);
    }
}
BENCHMARK(BM_FrameWith1000DelayedCalls);

}  // namespace
