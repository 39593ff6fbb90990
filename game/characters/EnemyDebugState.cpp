// What the tools read of Mother: her mode, her senses and her walk (DebugState.h).

#include "game/characters/Enemy.h"
#include "game/player/PlayerController.h"
#include "platform/core/DebugState.h"
#include "platform/core/Object.h"
#include "platform/core/Scheduler.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hh::game {

namespace {

constexpr float kErrandReach = 1.0f;  // her destination this near an errand's place: she is on that errand
constexpr float kNoPoint = 1e-10f;    // a last noticed point this near zero stands for none

float lengthSquared(const Vec3& v) { return glm::dot(v, v); }

bool headingTo(const Enemy& e, const Ref<Object>& place) {
    return place && e.agent && e.agent->hasPath() && distance(e.agent->destination(), place->transform().position()) <= kErrandReach;
}

std::string modeOf(const Enemy& e) {
    const bool noticed = lengthSquared(e.lastSawPoint) >= kNoPoint;
    if (e.catchPlayerState != 0) return "catch";
    if (e.searchState == 2) return "waiting at a hiding place";
    if (e.seePlayer) return "chase";
    if (e.chasePlayer) return "lost sight";
    if (e.searchPlayer || e.searchState == 1 || noticed) return "search";
    if (headingTo(e, e.washroomPosition) || headingTo(e, e.maindoorPosition)) return "errand";
    return "patrol";
}

// Her running timers, read from her sequences' and delayed calls' waits: what each ends
// or starts and the seconds left.
void countdowns(Enemy& e, CharacterDebugState& s) {
    const Scheduler& sched = e.world().scheduler();
    auto add = [&](const std::string& name, double left, bool starts) {
        s.countdowns.push_back({name, static_cast<float>(left), starts});
    };
    for (double left : sched.waitsLeft(e, "WaitLostTime")) add("lost sight", left, false);
    // The same wait ends a patrol pause and a look-around; a look-around under way is
    // the one started last.
    const auto pauses = sched.waitsLeft(e, "WaitPatrolTime");
    for (std::size_t i = 0; i < pauses.size(); ++i)
        add(e.searchState != 0 && i + 1 == pauses.size() ? "search" : "patrol pause", pauses[i], false);
    for (double left : sched.waitsLeft(e, "WaitOnHidePlace")) add("wait at hiding place", left, false);
    for (double left : sched.waitsLeft(e, "WaitInWashroom")) add("washroom errand", left, false);
    for (double left : sched.waitsLeft(e, "WaitatMaingate")) add("main-door errand", left, false);
    for (double left : sched.invokesLeft(e, "GoToWashroom")) add("walk to the washroom", left, true);
    for (double left : sched.invokesLeft(e, "GoToMaindoor")) add("walk to the main door", left, true);
    for (double left : sched.invokesLeft(e, "closedoor")) add("doors close", left, true);
    // Her own washroom timer counts while she is free and starts the errand once she is.
    if (e.timetowashroom > 0) add("washroom errand", std::max(0.0f, e.timetowashroom - e.time), true);
}

void probe(Enemy& e, CharacterDebugState& s) {
    World& w = e.world();
    s.mode = modeOf(e);
    s.eye = e.head ? e.head->transform().position() : e.transform().position();
    s.forward = e.head ? e.head->transform().forward() : e.transform().forward();
    s.fov = e.enemyFOV;
    s.seeDistance = e.seeDistance;
    s.seesPlayer = e.seePlayer;
    s.searchState = e.searchState;
    s.catchState = e.catchPlayerState;
    s.hearingRadius = e.closeDistance;
    if (PlayerController* p = e.player.get()) {
        if (p->crouch) s.hearingRadius *= 0.5f;
        s.sightTarget = p->sightPoint();
    }
    if (PlayerController* p = e.player.get(); p && s.detail) {
        auto hit = Physics::raycast(s.eye, s.sightTarget - s.eye, e.seeDistance, kDefaultRaycastLayers);
        s.sightReaches = hit && hit->object == &p->object();
    }
    if (lengthSquared(e.lastSawPoint) >= kNoPoint) {
        s.lastNoticed = e.lastSawPoint;
        // Noticed without a chase before it: a noise (a chase that lost sight leaves the
        // point too, with searchPlayer set).
        s.heardPlayer = !e.seePlayer && !e.chasePlayer && !e.searchPlayer;
    }
    if (s.detail && e.agent && e.agent->enabled() && e.agent->hasPath())
        s.path = NavMeshWorld::of(w).calculatePath(e.transform().position(), e.agent->destination()).corners;
    s.timers = {{"lostTime", e.lostTime}, {"patrolTime", e.patrolTime}, {"wayPointWaitTime", e.wayPointWaitTime}};
    if (e.timetowashroom > 0 && e.timetowashroom < 1000) s.timers.emplace_back("timetowashroom", e.timetowashroom);
    if (e.time > 0) s.timers.emplace_back("time", e.time);
    countdowns(e, s);
}

[[maybe_unused]] const bool registered = registerDebugProbe<Enemy>(probe);

}  // namespace

}  // namespace hh::game
