// Frames of the shooting range headless, with every creature alive and a beam on one
// of them, and frames of 200 live particles: stepped headless, and stepped and drawn in
// a window (under Xvfb, Mesa's software renderer) when the desktop client is linked in.
// The counters say whether the run measured what it claims.

#include "game/combat/KT_HittedObject.h"
#include "game/combat/PlayerGunFire.h"
#include "game/combat/Zarn_DemoLasers.h"
#include "platform/core/World.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleWorld.h"
#include "platform/store/Store.h"

#ifdef HH_HAVE_DESKTOP
#include "bench/BenchWindow.h"
#endif

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Times frames of a firing weapon in the shooting range and of a fixed set of particles, with and
// without a window. Each run prepares its world and advances it once before timing, and a setup
// that fails skips the benchmark instead of timing an incomplete scene. The particle runs share
// fountain(), so they differ only in how the frame is driven. Counters are read after the loop to
// show what was really there.
constexpr float kStep = 1.0f / 60.0f;

void BM_ShootingRangeFrameFiring(benchmark::State& state) {
    hh::World world;
    world.provide<hh::Store>(std::make_unique<hh::MemoryStore>());
    world.scenes().loadBuildList();
    world.scenes().loadNow("ShootingRange");
    world.step(kStep);
    auto* holder = hh::game::PlayerGunFire::Instance.get();
    std::vector<hh::game::KT_HittedObject*> targets = world.findObjectsOfType<hh::game::KT_HittedObject>();
    hh::Object* aim = world.find("Level1/Creature2");
    // The code below indexes targets[1] and dereferences holder and aim, so all of this must hold
    // before going on.
    if (!holder || targets.size() != 3 || !aim) {
        state.SkipWithError("the range has no weapon holder or not its three creatures");
        return;
    }
    // The gun is enabled first because CurrentGun is used on the next line. fire() is called just
    // once, so the timed frames rely on that one call.
    holder->EnableGun(0);
    holder->CurrentGun->transform().lookAt(aim->transform().position());
    holder->fire();
    world.step(kStep);
    double hitFrames = 0;
    for (auto _ : state) {
        // Takes targets[1] to be the creature aimed at, which depends on the order
        // findObjectsOfType returns.
        const float before = targets[1]->health;
        world.step(kStep);
        if (targets[1]->health < before) ++hitFrames;
        // Health is restored after the comparison, so damage cannot add up over frames. If 30 of
        // 120 frames lower it, hitShare is 0.25.
        for (auto* t : targets) t->health = t->startHealth;  // every creature stays alive
    }
    int alive = 0;
    // Stays at 3 as long as no creature's object was deactivated.
    for (auto* t : targets) alive += t->object().activeSelf() ? 1 : 0;
    state.counters["alive"] = alive;
    state.counters["hitShare"] = hitFrames / static_cast<double>(state.iterations());
    state.counters["particles"] = hh::ParticleWorld::of(world).liveParticles();
}
BENCHMARK(BM_ShootingRangeFrameFiring)->Unit(benchmark::kMicrosecond);

// A camera before a fountain that keeps 200 particles alive.
std::unique_ptr<hh::World> fountain(benchmark::State& state) {
    auto world = std::make_unique<hh::World>();
    // One burst fills maxParticles, and with rate 0 and a lifetime of 1e9 nothing expires or is
    // replaced during a run, so the count stays level.
    const std::string scene = R"({"objects": [
        {"name": "Camera", "transform": {"position": [0, 1, -4]}, "components": [{"type": "Camera"}]},
        {"name": "Ambient", "components": [{"type": "Light", "kind": "Ambient"}]},
        {"name": "Fountain", "transform": {"rotation": [-90, 0, 0]}, "components": [
          {"type": "ParticleSystem", "playOnAwake": true, "loop": true, "burst": 200, "rate": 0, "lifetime": 1e9,
           "speed": 0.01, "spread": 1, "size": 0.08, "maxParticles": 200, "color": "#ffcc33"}]}]})";
    std::vector<std::string> errors;
    if (!world->scenes().loadFromText(scene, "fountain.json", hh::LoadMode::Single, &errors)) {
        // The null return tells the caller to leave at once, as the benchmark is already marked as
        // skipped.
        state.SkipWithError(errors.empty() ? "the fountain does not load" : errors.front().c_str());
        return nullptr;
    }
    return world;
}

void BM_Particles200Headless(benchmark::State& state) {
    auto world = fountain(state);
    if (!world) return;
    // Keeps the work of the first step, such as the start of the system, out of the timing.
    world->step(kStep);
    for (auto _ : state) world->step(kStep);
    state.counters["particles"] = hh::ParticleWorld::of(*world).liveParticles();
}
BENCHMARK(BM_Particles200Headless)->Unit(benchmark::kMicrosecond);

#ifdef HH_HAVE_DESKTOP
void BM_Particles200InWindow(benchmark::State& state) {
    auto world = fountain(state);
    if (!world) return;
    // Declared after the world, so the client is destroyed before the world it draws.
    auto client = openWindow(*world, state);
    if (!client) return;
    client->frame(kStep);
    for (auto _ : state) {
        client->frame(kStep);
        // Waits for the drawing inside the timed frame, so its cost is not left to a later one.
        client->finish();
    }
    state.counters["particles"] = hh::ParticleWorld::of(*world).liveParticles();
    state.SetLabel(client->stats().renderer);
}
// Wall-clock time is used because a software renderer shades on other threads, which the main
// thread's CPU time would miss.
BENCHMARK(BM_Particles200InWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace
