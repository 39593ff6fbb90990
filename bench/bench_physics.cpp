// Physics costs: casts against a house-sized static world, a capsule walking through
// it, and the fixed step with resting bodies.

#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

using hh::Vec3;

hh::Object& addBox(hh::World& world, const Vec3& at, const Vec3& size) {
    hh::Object& o = world.createObject("Box");
    o.transform().setPosition(at);
    o.addComponent<hh::BoxCollider>()->size = size;
    return o;
}

// A 5 × 5 grid of 6 × 6 rooms: floor tiles, walls with doorways, and furniture, about
// 300 boxes in all.
void buildHouse(hh::World& world) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> at(-2.2f, 2.2f), size(0.4f, 1.2f);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            const Vec3 c(i * 6.0f, 0, j * 6.0f);
            addBox(world, c + Vec3(0, -0.1f, 0), {6, 0.2f, 6});
            addBox(world, c + Vec3(-3, 1.5f, -1.75f), {0.2f, 3, 2.5f});  // west wall, doorway in the middle
            addBox(world, c + Vec3(-3, 1.5f, 1.75f), {0.2f, 3, 2.5f});
            addBox(world, c + Vec3(-1.75f, 1.5f, -3), {2.5f, 3, 0.2f});  // south wall
            addBox(world, c + Vec3(1.75f, 1.5f, -3), {2.5f, 3, 0.2f});
            addBox(world, c + Vec3(0, 3.1f, 0), {6, 0.2f, 6});  // ceiling
            for (int k = 0; k < 6; ++k) {
                const float h = size(rng);
                addBox(world, c + Vec3(at(rng), h / 2, at(rng)), {size(rng), h, size(rng)});
            }
        }
}

void BM_RaycastInAHouse(benchmark::State& state) {
    hh::World world;
    buildHouse(world);
    world.step(1.0f / 60.0f);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> x(-2.5f, 26.5f), angle(0, 6.2832f);
    int hits = 0;
    for (auto _ : state) {
        const float a = angle(rng);
        auto hit = hh::Physics::raycast({x(rng), 1.6f, x(rng)}, {std::sin(a), -0.1f, std::cos(a)}, 20);
        hits += hit ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastInAHouse);

void BM_SphereCastInAHouse(benchmark::State& state) {
    hh::World world;
    buildHouse(world);
    world.step(1.0f / 60.0f);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> x(-2.5f, 26.5f);
    for (auto _ : state) {
        auto hit = hh::Physics::sphereCast({x(rng), 0.1f, x(rng)}, 0.3f, {0, 1, 0}, 10);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_SphereCastInAHouse);

// One frame of a walking player: a grounded move with gravity.
void BM_CapsuleWalkInAHouse(benchmark::State& state) {
    hh::World world;
    buildHouse(world);
    hh::Object& player = world.createObject("Player");
    player.transform().setPosition({0, 1.1f, 0});
    auto* cc = player.addComponent<hh::CharacterController>();
    cc->height = 1.8f;
    cc->radius = 0.3f;
    world.step(1.0f / 60.0f);
    int frame = 0;
    for (auto _ : state) {
        const float a = static_cast<float>(frame++ / 90) * 2.4f;  // a new heading every 1.5 s
        cc->simpleMove({3 * std::sin(a), 0, 3 * std::cos(a)});
    }
}
BENCHMARK(BM_CapsuleWalkInAHouse);

// One fixed step of the house with nothing moving: what the shapes' upkeep costs.
void BM_FixedStepInAStillHouse(benchmark::State& state) {
    hh::World world;
    buildHouse(world);
    world.step(1.0f / 60.0f);
    auto& physics = hh::PhysicsWorld::of(world);
    for (auto _ : state) physics.fixedStep(world, 1.0f / 60.0f);
}
BENCHMARK(BM_FixedStepInAStillHouse);

// One fixed step with 30 crates resting on a floor; with range(0) = 1 they are kept
// awake, so that their contacts are solved every step.
void BM_FixedStepWith30RestingBodies(benchmark::State& state) {
    hh::World world;
    addBox(world, {0, -0.5f, 0}, {40, 1, 40});
    std::vector<hh::Rigidbody*> bodies;
    for (int i = 0; i < 30; ++i) {
        hh::Object& o = addBox(world, {(i % 6) * 2.0f - 5, 0.5f, (i / 6) * 2.0f - 4}, {1, 1, 1});
        bodies.push_back(o.addComponent<hh::Rigidbody>());
    }
    world.runFor(3.0f, 1.0f / 60.0f);
    auto& physics = hh::PhysicsWorld::of(world);
    const bool awake = state.range(0) != 0;
    for (auto _ : state) {
        if (awake)
            for (auto* b : bodies) b->wakeUp();
        physics.fixedStep(world, 1.0f / 60.0f);
    }
}
BENCHMARK(BM_FixedStepWith30RestingBodies)->Arg(0)->Arg(1)->ArgName("awake");

}  // namespace
