/*
 * Walks an agent round a looped list of waypoints and turns hits by objects tagged "Interact" into
 * a call to motherai. start sends it to the first goal; update watches for arrival and starts
 * WaitAndMove, which pauses, advances the index and calls MoveToNextWaypoint again. isWaiting
 * keeps update from starting a second pause meanwhile.
 */
#include "game/characters/Baby.h"

#include "game/characters/Enemy.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"

namespace hh::game {

void Baby::awake() {
    if (!instance) instance = this;
}

void Baby::start() {
    agent = getComponent<NavMeshAgent>();
    if (!agent) logError("game", "{}: Baby has no NavMeshAgent; it will not crawl", object().path());
    MoveToNextWaypoint();
}

void Baby::MoveToNextWaypoint() {
    if (waypoints.empty()) return;
    if (currentWaypointIndex < 0 || currentWaypointIndex >= static_cast<int>(waypoints.size())) currentWaypointIndex = 0;
    Object* goal = waypoints[static_cast<size_t>(currentWaypointIndex)].get();
    // The earlier destination stays, so the next arrival check can start another pause and move on
    // past the missing point.
    if (!goal) {
        if (!warnedWaypoint_) logError("game", "{}: Baby's waypoint {} is missing", object().path(), currentWaypointIndex);
        warnedWaypoint_ = true;
        return;
    }
    const Vec3 target = goal->transform().position();
    if (agent) agent->setDestination(target);
    if (animator) {
        animator->setTrigger("readyToRun");
        animator->setBool("isWalk", true);
    }
    Direction_Manager(target);
}

void Baby::Direction_Manager(const Vec3& targetPosition) {
    Vec3 dir = targetPosition - transform().position();
    dir.y = 0;
    if (glm::length(dir) < 1e-6f) return;
    // Runs once per goal, not per frame, so it covers only part of the turn: a 0.02 s frame gives
    // a factor of 0.1, a tenth of the way.
    transform().setRotation(slerp(transform().rotation(), lookRotation(dir), world().time().deltaTime() * 5));
}

void Baby::update() {
    if (isWaiting || !agent) return;
    if (agent->remainingDistance() <= stoppingDistance && !agent->pathPending()) startSequence("WaitAndMove", WaitAndMove());
}

Sequence Baby::WaitAndMove() {
    isWaiting = true;
    if (animator) animator->setBool("isWalk", false);
    co_await seconds(waitTime);
    // The list may have emptied during the wait, and % 0 is undefined; with three points, index 2
    // wraps to (2 + 1) % 3 = 0.
    if (!waypoints.empty())
        currentWaypointIndex = (currentWaypointIndex + 1) % static_cast<int>(waypoints.size());
    MoveToNextWaypoint();
    isWaiting = false;
}

// A cry at a time: hits while it plays call no one.
void Baby::onCollisionEnter(const Contact& c) {
    const bool thrown = (c.other && c.other->tag() == "Interact") || (c.otherBody && c.otherBody->tag() == "Interact");
    if (!thrown || !au || au->isPlaying()) return;
    if (babyCry) au->playOneShot(babyCry);
    if (!motherai) return logWarn("game", "{}: Baby has no motherai to call", object().path());
    // Set before the call, which reads playerPosition as her destination: here it holds the Baby's
    // place, not the player's.
    motherai->playerPosition = transform().position();
    motherai->CallMotherOnHit();
}

HH_REGISTER_COMPONENT(Baby) {
    c.field("animator", &Baby::animator)
        .field("agent", &Baby::agent)
        .field("waypoints", &Baby::waypoints)
        .field("stoppingDistance", &Baby::stoppingDistance)
        .field("waitTime", &Baby::waitTime)
        .field("currentWaypointIndex", &Baby::currentWaypointIndex)
        .field("isWaiting", &Baby::isWaiting)
        .field("au", &Baby::au)
        .field("babyCry", &Baby::babyCry)
        .field("motherai", &Baby::motherai);
}

}  // namespace hh::game
