// Headless frames of the first house, and the load of the house itself (scene file,
// navigation bake, start of play). Two kinds of frame, measured apart:
// - patrol: the player sits in the wardrobe from the first frame, so Mother never saw
//   him enter and walks her waypoints at time scale 1 for the whole run;
// - chase: Mother runs after a player who keeps a few metres ahead of her on a round of
//   the kitchen, the living room and the corridor.
// - play: Mother walks her waypoints (through the room doors she opens and closes) while
//   the player, in his own room off her rounds, carries a ball and aims at another
//   one: the interaction ray finds a usable object every frame and shows the throw hint.
// The counters say whether the run measured what it claims (a patrol that never saw the
// player, a chase that never stopped and never caught him, time scale 1).

#include "game/characters/Baby.h"
#include "game/characters/Enemy.h"
#include "game/characters/Father_AI.h"
#include "game/player/Door.h"
#include "game/player/HidePlace.h"
#include "game/player/Interact.h"
#include "game/player/Item_Pickable.h"
#include "game/player/Lock.h"
#include "game/player/PlayerController.h"
#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Store.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>
#include <vector>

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

// figuresMove false: the household's animators are switched off, so the figures stand
// still and the difference to the moving run is what their clips cost.
void patrol(benchmark::State& state, bool figuresMove) {
    auto world = house();
    Cast cast = castOf(*world);
    for (const char* who : {"Mother", "Father"})
        if (hh::Object* o = world->find(who); o && !figuresMove)
            if (auto* a = o->getComponent<hh::Animator>()) a->setEnabled(false);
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

void BM_DemonRealmPatrol(benchmark::State& state) { patrol(state, true); }
BENCHMARK(BM_DemonRealmPatrol)->MinTime(2.0);

void BM_DemonRealmPatrolFiguresStill(benchmark::State& state) { patrol(state, false); }
BENCHMARK(BM_DemonRealmPatrolFiguresStill)->MinTime(2.0);
void BM_DemonRealmPlay(benchmark::State& state) {
    auto world = house();
    Cast cast = castOf(*world);
    hh::Object* ball = world->find("House/Loose/Ball1");
    hh::Object* other = world->find("House/Loose/Ball2");
    hh::game::Interact* interact = hh::game::Interact::instance.get();
    if (!cast.mother || !cast.player || !ball || !other || !interact || interact->holdingPositions.empty())
        return state.SkipWithError("no Mother, player, balls or interaction ray");
    world->runFor(1.0f, kStep);
    ball->getComponent<hh::game::Item_Pickable>()->PikBox(interact->holdingPositions[0].get());
    world->runFor(1.0f, kStep);
    // The second ball floats 1.5 m straight ahead of his eyes, where he stands at the start.
    const hh::Transform& eyes = interact->transform();
    other->transform().setPosition(eyes.position() + eyes.forward() * 1.5f);
    world->runFor(0.2f, kStep);
    if (interact->ItemPiked.get() != ball) return state.SkipWithError("the player does not carry the ball");
    if (interact->RayCastCheck() != other) return state.SkipWithError("the ray does not find the second ball");

    int framesSeeing = 0, framesAiming = 0, goals = 0, lastGoal = cast.mother->wpID, doorMoves = 0;
    const std::vector<hh::game::Door*> doors = world->findObjectsOfType<hh::game::Door>();
    std::vector<int> doorStates;
    for (auto* d : doors) doorStates.push_back(d->state);
    for (auto _ : state) {
        world->step(kStep);
        framesSeeing += cast.mother->seePlayer || cast.mother->chasePlayer;
        framesAiming += interact->RayCastCheck() == other;
        if (cast.mother->wpID != lastGoal) ++goals, lastGoal = cast.mother->wpID;
        for (size_t i = 0; i < doors.size(); ++i)
            if (doors[i]->state != doorStates[i]) ++doorMoves, doorStates[i] = doors[i]->state;
    }
    state.counters["framesSeeingPlayer"] = framesSeeing;  // 0: a patrol all along
    state.counters["aimingShare"] = benchmark::Counter(framesAiming, benchmark::Counter::kAvgIterations);
    state.counters["carrying"] = interact->ItemPiked.get() == ball;
    state.counters["patrolGoals"] = goals;
    state.counters["doorMoves"] = doorMoves;
    state.counters["doors"] = static_cast<double>(doors.size());
    state.counters["locks"] = static_cast<double>(world->findObjectsOfType<hh::game::Lock>().size());
    state.counters["pickables"] = static_cast<double>(world->findObjectsOfType<hh::game::Item_Pickable>().size());
    state.counters["timeScale"] = world->time().timeScale();
    state.counters["gameSeconds"] = world->time().time();
}
BENCHMARK(BM_DemonRealmPlay)->MinTime(2.0);

// A closed walk over the navigation mesh through the given points in turn and back to
// the first, as corners with their distance along the walk.
struct Loop {
    std::vector<hh::Vec3> points;
    std::vector<float> along;  // distance from points[0]; the last point closes the loop

    float length() const { return along.empty() ? 0.0f : along.back(); }
    hh::Vec3 at(float s) const {  // s within [0, length())
        size_t i = 1;
        while (i + 1 < along.size() && along[i] < s) ++i;
        const float span = along[i] - along[i - 1];
        const float t = span > 0 ? (s - along[i - 1]) / span : 0.0f;
        return points[i - 1] + (points[i] - points[i - 1]) * t;
    }
};

std::optional<Loop> loopThrough(hh::World& world, const std::vector<hh::Vec3>& goals) {
    Loop loop;
    auto& nav = hh::NavMeshWorld::of(world);
    for (size_t i = 0; i < goals.size(); ++i) {
        const hh::NavPath leg = nav.calculatePath(goals[i], goals[(i + 1) % goals.size()]);
        if (leg.status != hh::NavPathStatus::Complete) return std::nullopt;
        for (const hh::Vec3& c : leg.corners) {
            if (!loop.points.empty() && hh::distance(loop.points.back(), c) < 1e-3f) continue;
            loop.along.push_back(loop.points.empty() ? 0.0f : loop.along.back() + hh::distance(loop.points.back(), c));
            loop.points.push_back(c);
        }
    }
    if (loop.length() < 10.0f) return std::nullopt;
    return loop;
}

float flatGap(const hh::Vec3& a, const hh::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The whole household at once: Mother patrols as above, Father (active once the start
// of play has brought him in) chases the hidden player without ever reaching him, his
// agent given the player's place every frame, and the Baby crawls its loop.
void BM_DemonRealmHousehold(benchmark::State& state) {
    auto world = house();
    Cast cast = castOf(*world);
    hh::Object* wardrobe = world->find("HidePlaces/InWardrobe");
    if (!cast.mother || !cast.player || !wardrobe) return state.SkipWithError("no Mother, player or wardrobe");
    hh::Vec3 inside = wardrobe->transform().position();
    inside.y = cast.player->transform().position().y;
    cast.player->transform().setPosition(inside);
    world->runFor(7.0f, kStep);  // Father comes 6 s into the play
    auto* father = hh::game::Father_AI::instance.get();
    auto* baby = hh::game::Baby::instance.get();
    if (!father || !father->isActiveAndEnabled() || !baby) return state.SkipWithError("no active Father or no Baby");
    father->slapDistance = 0;  // he stands 1.5 from the player and goes on chasing
    father->StartChasingPlayer();

    int framesSeeing = 0, babyGoals = 0, lastBabyGoal = baby->currentWaypointIndex;
    for (auto _ : state) {
        world->step(kStep);
        framesSeeing += cast.mother->seePlayer || cast.mother->chasePlayer;
        if (baby->currentWaypointIndex != lastBabyGoal) ++babyGoals, lastBabyGoal = baby->currentWaypointIndex;
    }
    state.counters["framesSeeingPlayer"] = framesSeeing;  // 0: Mother patrolled all along
    state.counters["fatherChasing"] = father->isChasing && !father->hasSlapped;
    state.counters["babyGoals"] = babyGoals;
    state.counters["timeScale"] = world->time().timeScale();
    state.counters["gameSeconds"] = world->time().time();
}
BENCHMARK(BM_DemonRealmHousehold)->MinTime(2.0);

// The player runs a round with no dead end ahead of her: kitchen, living room through
// their doorway, the corridor through the living room's door and back into the kitchen.
// He runs faster than she walks while she is near, walks at her speed while she sees
// him, and waits for her while she is far or has lost sight of him round a doorway, so
// she chases him at time scale 1 all the run. Moving his object teleports his capsule.
void BM_DemonRealmChase(benchmark::State& state) {
    auto world = house();
    Cast cast = castOf(*world);
    if (!cast.mother || !cast.player) return state.SkipWithError("no Mother or player");
    world->runFor(0.5f, kStep);
    const auto loop = loopThrough(*world, {{3.5f, 0, 4.5f}, {10.5f, 0, 4.5f}, {10.5f, 0, 7}, {3.5f, 0, 7}});
    if (!loop) return state.SkipWithError("no round through the kitchen, the living room and the corridor");
    const auto ground = hh::NavMeshWorld::of(*world).samplePosition(cast.player->transform().position(), 3.0f);
    if (!ground) return state.SkipWithError("the player stands off the navigation mesh");
    const float above = cast.player->transform().position().y - ground->y;  // his pivot over the floor

    constexpr float kNear = 4.0f, kFar = 6.0f;  // he runs inside kNear and waits beyond kFar
    const float walk = cast.mother->walkSpeed;
    // She starts on the round, he a few metres ahead of her in her view.
    hh::Vec3 her = loop->at(0);
    her.y = cast.mother->transform().position().y;
    if (!cast.mother->agent || !cast.mother->agent->warp(her)) return state.SkipWithError("Mother has no agent on the mesh");
    float s = kNear + 1.0f;
    auto place = [&] {
        hh::Vec3 p = loop->at(s);
        p.y += above;
        cast.player->transform().setPosition(p);
    };
    place();
    const hh::Vec3 toPlayer = cast.player->transform().position() - cast.mother->transform().position();
    cast.mother->transform().setRotation(hh::lookRotation({toPlayer.x, 0, toPlayer.z}));
    world->runFor(0.5f, kStep);
    if (!cast.mother->chasePlayer) return state.SkipWithError("Mother does not chase the player");

    int framesChasing = 0, framesSeeing = 0;
    double travelled = 0;
    for (auto _ : state) {
        const float gap = flatGap(cast.player->transform().position(), cast.mother->transform().position());
        const float run = gap < kNear ? 2.0f * walk * kStep : gap < kFar && cast.mother->seePlayer ? walk * kStep : 0.0f;
        travelled += run;
        s = std::fmod(s + run, loop->length());
        place();
        world->step(kStep);
        framesChasing += cast.mother->chasePlayer;
        framesSeeing += cast.mother->seePlayer;
    }
    state.counters["chasingShare"] = benchmark::Counter(framesChasing, benchmark::Counter::kAvgIterations);
    state.counters["seeingShare"] = benchmark::Counter(framesSeeing, benchmark::Counter::kAvgIterations);
    state.counters["laps"] = travelled / loop->length();
    state.counters["caught"] = cast.mother->catchPlayerState != 0;
    state.counters["timeScale"] = world->time().timeScale();
    state.counters["gameSeconds"] = world->time().time();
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


// The patrol frame with the house's static colliders copied three times over beside it
// (a house four times the size for the physics), against the same frame without them.
// Argument: copies (0 or 3).
void BM_DemonRealmPatrolGrownHouse(benchmark::State& state) {
    auto world = house();
    Cast cast = castOf(*world);
    hh::Object* wardrobe = world->find("HidePlaces/InWardrobe");
    if (!cast.mother || !cast.player || !wardrobe) return state.SkipWithError("no Mother, player or wardrobe");
    std::vector<std::pair<hh::Vec3, hh::Vec3>> boxes;  // world centre, world size
    for (auto* b : world->findObjectsOfType<hh::BoxCollider>())
        if (!b->object().getComponent<hh::Rigidbody>() && !b->isTrigger)
            boxes.emplace_back(b->transform().transformPoint(b->center), b->size * glm::abs(b->transform().lossyScale()));
    int added = 0;
    for (int copy = 1; copy <= state.range(0); ++copy)
        for (auto& [at, size] : boxes) {
            hh::Object& o = world->createObject("Copy");
            o.transform().setPosition(at + hh::Vec3(60.0f * static_cast<float>(copy), 0, 0));
            o.addComponent<hh::BoxCollider>()->size = size;
            ++added;
        }
    hh::Vec3 inside = wardrobe->transform().position();
    inside.y = cast.player->transform().position().y;
    cast.player->transform().setPosition(inside);
    world->runFor(1.0f, kStep);
    if (!cast.player->hidePlace) return state.SkipWithError("the player is not hidden in the wardrobe");
    for (auto _ : state) world->step(kStep);
    state.counters["boxes"] = static_cast<double>(boxes.size()) + added;
}
BENCHMARK(BM_DemonRealmPatrolGrownHouse)->Arg(0)->Arg(3)->MinTime(2.0);

// Many agents crossing the house to random points of the mesh, each picking a new one
// on arrival. Arguments: agents, and the crowd's avoidance quality (0 low, 1 medium, 2 high).
void BM_HouseFrameWithManyAgents(benchmark::State& state) {
    auto world = house();
    auto& nav = hh::NavMeshWorld::of(*world);
    nav.setAvoidanceQuality(static_cast<hh::AvoidanceQuality>(state.range(1)));
    std::vector<hh::NavMeshAgent*> agents;
    for (int i = 0; i < state.range(0); ++i) {
        auto at = nav.randomPoint();
        if (!at) return state.SkipWithError("no navigation mesh");
        hh::Object& o = world->createObject("Walker");
        o.transform().setPosition(*at);
        auto* a = o.addComponent<hh::NavMeshAgent>();
        a->speed = 1.5f;
        agents.push_back(a);
    }
    world->step(kStep);
    auto retarget = [&] {
        for (auto* a : agents)
            if (!a->hasPath() || a->remainingDistance() < 0.5f)
                if (auto to = nav.randomPoint()) a->setDestination(*to);
    };
    retarget();
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 30 == 0) retarget();
        world->step(kStep);
    }
}
BENCHMARK(BM_HouseFrameWithManyAgents)
    ->Args({128, 0})
    ->Args({128, 1})
    ->Args({128, 2})
    ->Args({32, 2})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
