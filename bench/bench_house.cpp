// Headless frames of the first house, and the load of the house itself (scene file,
// navigation bake, start of play). Two kinds of frame, measured apart:
// - patrol: the player sits in the wardrobe from the first frame, so Mother never saw
//   him enter and walks her waypoints at time scale 1 for the whole run;
// - chase: Mother runs after a player who stays a few metres ahead of her in her view.
// The counters say whether the run measured what it claims (a patrol that never saw the
// player, a chase that never stopped, time scale 1).

#include "game/characters/Enemy.h"
#include "game/player/HidePlace.h"
#include "game/player/PlayerController.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/store/Store.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <optional>

namespace {

constexpr float kStep = 1.0f / 60.0f;

std::unique_ptr<hh::World> house() {
    auto world = std::make_unique<hh::World>();
    world->provide<hh::Store>(std::make_unique<hh::MemoryStore>());
    world->scenes().loadBuildList();
    world->scenes().loadNow("DemonRealm");
    return world;
}

struct Cast {
    hh::game::Enemy* mother = nullptr;
    hh::game::PlayerController* player = nullptr;
};

Cast castOf(hh::World& world) {
    Cast c;
    if (auto* o = world.find("Mother")) c.mother = o->getComponent<hh::game::Enemy>();
    if (auto* o = world.findWithTag("Player")) c.player = o->getComponent<hh::game::PlayerController>();
    return c;
}

void BM_DemonRealmPatrol(benchmark::State& state) {
    auto world = house();
    Cast cast = castOf(*world);
    hh::Object* wardrobe = world->find("HidePlaces/InWardrobe");
    if (!cast.mother || !cast.player || !wardrobe) return state.SkipWithError("no Mother, player or wardrobe");
    hh::Vec3 inside = wardrobe->transform().position();
    inside.y = cast.player->transform().position().y;
    cast.player->transform().setPosition(inside);  // before the first frame: she never sees him go in
    world->runFor(1.0f, kStep);
    if (!cast.player->hidePlace) return state.SkipWithError("the player is not hidden in the wardrobe");

    int framesSeeing = 0, goals = 0, lastGoal = cast.mother->wpID;
    for (auto _ : state) {
        world->step(kStep);
        framesSeeing += cast.mother->seePlayer || cast.mother->chasePlayer;
        if (cast.mother->wpID != lastGoal) ++goals, lastGoal = cast.mother->wpID;
    }
    state.counters["framesSeeingPlayer"] = framesSeeing;  // 0: a patrol all along
    state.counters["patrolGoals"] = goals;
    state.counters["timeScale"] = world->time().timeScale();
    state.counters["gameSeconds"] = world->time().time();
}
BENCHMARK(BM_DemonRealmPatrol)->MinTime(2.0);

// A point a few metres from Mother in her clear view, on the floor's height of the player.
std::optional<hh::Vec3> pointInView(const Cast& c) {
    const hh::Vec3 from = c.mother->transform().position();
    const hh::Vec3 ahead = c.mother->transform().forward();
    const float startAngle = std::atan2(ahead.x, ahead.z);
    for (float distance : {5.0f, 4.0f, 3.5f}) {
        for (int i = 0; i < 16; ++i) {
            const float a = startAngle + static_cast<float>(i) * 0.3926991f * ((i % 2) ? 1.0f : -1.0f);
            const hh::Vec3 dir{std::sin(a), 0, std::cos(a)};
            auto hit = hh::Physics::raycast(from, dir, distance + 0.6f);
            if (hit && hit->object != &c.player->object()) continue;
            hh::Vec3 p = from + dir * distance;
            p.y = c.player->transform().position().y;
            return p;
        }
    }
    return std::nullopt;
}

void BM_DemonRealmChase(benchmark::State& state) {
    auto world = house();
    Cast cast = castOf(*world);
    if (!cast.mother || !cast.player) return state.SkipWithError("no Mother or player");
    world->runFor(0.5f, kStep);

    int framesChasing = 0, moves = 0;
    auto placeAhead = [&] {
        auto p = pointInView(cast);
        if (!p) return false;
        cast.player->transform().setPosition(*p);
        const hh::Vec3 toPlayer = *p - cast.mother->transform().position();
        cast.mother->transform().setRotation(hh::lookRotation({toPlayer.x, 0, toPlayer.z}));
        ++moves;
        return true;
    };
    if (!placeAhead()) return state.SkipWithError("no clear view around Mother");
    world->runFor(0.5f, kStep);
    if (!cast.mother->chasePlayer) return state.SkipWithError("Mother does not chase the player");

    for (auto _ : state) {
        world->step(kStep);
        framesChasing += cast.mother->chasePlayer;
        const hh::Vec3 gap = cast.player->transform().position() - cast.mother->transform().position();
        if (std::sqrt(gap.x * gap.x + gap.z * gap.z) < 2.5f && !placeAhead()) {
            state.SkipWithError("no clear view around Mother");
            break;
        }
    }
    state.counters["chasingShare"] = benchmark::Counter(framesChasing, benchmark::Counter::kAvgIterations);
    state.counters["playerMoves"] = moves;
    state.counters["caught"] = cast.mother->catchPlayerState != 0;
    state.counters["timeScale"] = world->time().timeScale();
}
BENCHMARK(BM_DemonRealmChase)->MinTime(2.0);

void BM_DemonRealmLoad(benchmark::State& state) {
    for (auto _ : state) {
        auto world = house();
        world->step(kStep);  // the first frame bakes the navigation mesh if needed
        benchmark::DoNotOptimize(world.get());
    }
}
BENCHMARK(BM_DemonRealmLoad)->Unit(benchmark::kMillisecond);

}  // namespace
