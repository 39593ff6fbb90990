// Mother's frame chain, her patrol, sight, hearing, chase and catch trigger.

#include "game/characters/Enemy.h"

#include "game/characters/IKControl.h"
#include "game/economy/StoreKeys.h"
#include "game/player/DoorSiders.h"
#include "game/player/FloorSteps.h"
#include "game/player/HidePlace.h"
#include "game/player/PlayerController.h"
#include "game/flow/QuestManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/store/Store.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hh::game {

namespace {
// Below this squared length the point to search counts as no point.
constexpr float kNoPoint = 9.9999994e-11f;
constexpr float kStillSpeed = 0.1f;    // m/s: slower than this she stands still
constexpr float kStuckSeconds = 3.0f;  // standing still this long at a patrol goal counts as arriving

float lengthSquared(const Vec3& v) { return glm::dot(v, v); }
}  // namespace

void Enemy::awake() {
    AS = getComponent<AudioSource>();
    agent = getComponent<NavMeshAgent>();
    if (agent)
        agent->speed = walkSpeed;
    else
        logError("game", "{}: Mother has no NavMeshAgent; she will stand still", object().path());
    animator = getComponent<Animator>();
    wpID = -1;
    lastSawPoint = {0, 0, 0};
    isReached = false;
}

// Her sequences stop with her object; PatrolWayPoints tells a stopped patrol pause by
// its handle, so nothing needs resetting here.
void Enemy::onDisable() {}

void Enemy::update() {
    if (!player) {  // the scene must give her the player
        if (!warnedPlayer_) logError("game", "{}: Mother has no player", object().path());
        warnedPlayer_ = true;
        return;
    }
    SearchPlayer();
    CatchingPlayer();
    CheckLastPoint();
    PatrolWayPoints();
    CheckHidePlace();
    time += world().time().deltaTime();
    WashroomTimer();
    CheckAndOpenDoor();
    if (agent && agent->enabled()) {
        magnit = glm::length(agent->velocity());
        if (animator) animator->setFloat("Magnitude", magnit);
    } else if (animator) {
        animator->setFloat("Magnitude", 0);
    }
}

void Enemy::EnemySetDestination(const Vec3& p) {
    if (!agent || !agent->enabled()) return;  // the earlier destination stays
    if (animator) animator->setBool("Patrol", false);
    agent->setDestination(p);
    patrolGoalUnsent_ = false;  // whatever she is given now replaces that goal
}

// She looks from her eyes (her head; her origin without one) at the player's upper
// body, so that the player crouched behind waist-high furniture is out of sight.
bool Enemy::PlayerRaycast() {
    const Vec3 eyes = head ? head->transform().position() : transform().position();
    const Vec3 toPlayer = player->sightPoint() - eyes;
    auto hit = Physics::raycast(eyes, toPlayer, seeDistance, kDefaultRaycastLayers);
    return hit && hit->object == &player->object();
}

bool Enemy::PlayerFOV() {
    if (!head) {
        if (!warnedHead_) logError("game", "{}: Mother has no head", object().path());
        warnedHead_ = true;
        return false;
    }
    const Vec3 a = player->sightPoint() - head->transform().position();
    const Vec3 f = head->transform().forward();
    const double norms = std::sqrt(static_cast<double>(glm::dot(a, a)) * static_cast<double>(glm::dot(f, f)));
    float angle = 0;
    if (norms >= 1e-15) {
        const double c = std::clamp(static_cast<double>(glm::dot(a, f)) / norms, -1.0, 1.0);
        // Rounded to the bounds' precision, so that a player at exactly a bound (straight
        // ahead, abeam, straight behind) compares equal to it: both bounds are inclusive.
        angle = static_cast<float>(std::acos(c) * (180.0 / std::numbers::pi));
    }
    return enemyFOV.x <= angle && angle <= enemyFOV.y;
}

// The point to search, moved onto the navigation mesh when a point is near enough.
static Vec3 onMesh(World& w, const Vec3& p, float within) {
    auto near = NavMeshWorld::of(w).samplePosition(p, within);
    return near ? *near : p;
}

void Enemy::SearchPlayer() {
    const Vec3 me = transform().position();
    const Vec3 target = player->transform().position();
    if (!seePlayer) {
        float r = player->crouch ? closeDistance * 0.5f : closeDistance;
        if (distance(me, target) <= r && !player->hidePlace && player->playerMoving && PlayerRaycast())
            lastSawPoint = onMesh(world(), target, 1.0f);
    }
    // The ray last: the cheap tests rule most frames out before it.
    if (!player->hidePlace && PlayerFOV() && PlayerRaycast()) {
        seePlayer = true;
        chasePlayer = true;
        ResetSearchStates();
    } else if (seePlayer) {
        if (!searchPlayer) {
            seePlayer = false;
            searchPlayer = true;
            startSequence("WaitLostTime", WaitLostTime());
        }
    } else {
        seePlayer = false;
    }
    if (seePlayer || chasePlayer) EnemySetDestination(target);
}

Sequence Enemy::WaitLostTime() {
    co_await seconds(lostTime);
    if (player) lastSawPoint = onMesh(world(), player->transform().position(), 1.0f);
    chasePlayer = false;
}

void Enemy::ResetSearchStates() {
    wpID = -1;
    searchState = 0;
    searchPlayer = false;
    if (animator) animator->setBool("Patrol", false);
}

void Enemy::CatchingPlayer() {
    if (catchPlayerState != 0 || !seePlayer || !player->canBeCatchen) return;
    const Vec3 me = transform().position();
    const Vec3 target = player->transform().position();
    if (distance(me, target) > catchDistance) return;
    Store::of(world()).setInt(keys::parent, 0);
    logInfo("game", "Player Is Catched By Mother");
    if (agent) {
        agent->setStopped(true);
        agent->setEnabled(false);
    }
    Vec3 look = target - me;
    look.y = 0;
    if (glm::length(look) > 1e-6f) transform().setRotation(lookRotation(look));
    player->locked = true;
    if (player->characterController) player->characterController->setEnabled(false);
    timetowashroom = 1000;
    catchPlayerState = 1;
    startSequence("CatchSequence", CatchSequence());
}

void Enemy::CheckLastPoint() {
    if (seePlayer || lengthSquared(lastSawPoint) < kNoPoint || searchState != 0) return;
    lastSawPoint = onMesh(world(), lastSawPoint, 1.5f);
    EnemySetDestination(lastSawPoint);
    const Vec3 me = transform().position();
    if (distance(me, lastSawPoint) <= 2.0f) {
        EnemySetDestination(me);
        searchState = 1;
        lastSawPoint = {0, 0, 0};
        if (animator) animator->setBool("Patrol", true);
        startSequence("WaitPatrolTime", WaitPatrolTime(1));
    }
}

void Enemy::PatrolWayPoints() {
    if (wayPoints.size() < 2) {
        if (!warnedWaypoints_) logError("game", "{}: Mother needs at least two waypoints", object().path());
        warnedWaypoints_ = true;
        return;
    }
    const int count = static_cast<int>(wayPoints.size());
    if (!seePlayer && !searchPlayer && wpID == -1) {
        const int a = world().random().range(1, count);  // index 0 is never a goal
        if (!wayPoints[static_cast<size_t>(a)]) {
            if (!warnedWaypoints_) logError("game", "{}: Mother's waypoint {} is missing", object().path(), a);
            warnedWaypoints_ = true;
            return;
        }
        EnemySetDestination(wayPoints[static_cast<size_t>(a)]->transform().position());
        patrolGoalUnsent_ = !agent || !agent->enabled();
        wpID = a;
        isReached = false;
        pauseStarted_ = false;
    }
    if (wpID < 0 || wpID >= count || !wayPoints[static_cast<size_t>(wpID)]) return;
    // A goal chosen while her agent was off (a catch, a hiding place) is sent once it is
    // back on, unless she was given another destination first; else she would stand
    // still for good, waiting to arrive at a goal she never walks to.
    if (patrolGoalUnsent_ && agent && agent->enabled() && !seePlayer && !searchPlayer)
        EnemySetDestination(wayPoints[static_cast<size_t>(wpID)]->transform().position());
    // One pause per arrival: a pause that ends clears wpID, so a new goal is chosen
    // first. Only a pause stopped with her object (never ended) lets her pause again.
    if (pauseStarted_ && isRunning(patrolPause_)) return;
    const Vec3 me = transform().position();
    const Vec3 goal = wayPoints[static_cast<size_t>(wpID)]->transform().position();
    const float arrival = agent ? agent->stoppingDistance : 0.0f;
    // Standing still with a patrol goal she does not reach (something holds her off it, or
    // an errand's way home replaced it as her destination) counts as arriving after a
    // while; else she would wait there for good. Only while she is free.
    const bool free = agent && agent->enabled() && !seePlayer && !searchPlayer && searchState == 0 &&
                      catchPlayerState == 0 && lengthSquared(lastSawPoint) < kNoPoint && !errandBusy() &&
                      !isRunning(callmother_);
    if (free && glm::length(agent->velocity()) < kStillSpeed)
        stillFor_ += world().time().deltaTime();
    else
        stillFor_ = 0;
    if (distance(me, goal) <= arrival || stillFor_ >= kStuckSeconds) {
        stillFor_ = 0;
        EnemySetDestination(me);
        pauseStarted_ = true;
        patrolPause_ = startSequence("WaitPatrolTime", WaitPatrolTime(0));
    }
}

Sequence Enemy::WaitPatrolTime(int state) {
    co_await seconds(patrolTime);
    if (state == 1) lastSawPoint = {0, 0, 0};
    ResetSearchStates();
}

void Enemy::FootStepPlay() {
    if (!AS || footSteps.size() < 2) {
        if (!warnedFootSteps_) logWarn("game", "{}: Mother needs an AudioSource and at least two footSteps", object().path());
        warnedFootSteps_ = true;
        return;
    }
    int i = world().random().range(1, static_cast<int>(footSteps.size()));  // the first clip is never played
    AS->playOneShot(stepForFloor(world(), transform().position(), footSteps[static_cast<size_t>(i)], i));
}

HH_REGISTER_COMPONENT(Enemy) {
    c.field("isPunishment", &Enemy::isPunishment)
        .field("player", &Enemy::player)
        .field("head", &Enemy::head)
        .field("searchLayers", &Enemy::searchLayers)
        .field("agent", &Enemy::agent)
        .field("magnit", &Enemy::magnit)
        .field("animator", &Enemy::animator)
        .field("doorsLayer", &Enemy::doorsLayer)
        .field("seeDistance", &Enemy::seeDistance)
        .field("enemyFOV", &Enemy::enemyFOV)
        .field("closeDistance", &Enemy::closeDistance)
        .field("lostTime", &Enemy::lostTime)
        .field("patrolTime", &Enemy::patrolTime)
        .field("walkSpeed", &Enemy::walkSpeed)
        .field("seePlayer", &Enemy::seePlayer)
        .field("chasePlayer", &Enemy::chasePlayer)
        .field("searchPlayer", &Enemy::searchPlayer)
        .field("searchState", &Enemy::searchState)
        .field("playerHidePlace", &Enemy::playerHidePlace)
        .field("footSteps", &Enemy::footSteps)
        .field("catchSound", &Enemy::catchSound)
        .field("hitSound", &Enemy::hitSound)
        .field("ChaseSounds", &Enemy::ChaseSounds)
        .field("AS", &Enemy::AS)
        .field("au", &Enemy::au)
        .field("goinglaundry", &Enemy::goinglaundry)
        .field("goingkitchen", &Enemy::goingkitchen)
        .field("goingmaindoor", &Enemy::goingmaindoor)
        .field("wayPoints", &Enemy::wayPoints)
        .field("wayPointWaitTime", &Enemy::wayPointWaitTime)
        .field("wpID", &Enemy::wpID)
        .field("playerLookSpeed", &Enemy::playerLookSpeed)
        .field("catchDistance", &Enemy::catchDistance)
        .field("catchPlayerState", &Enemy::catchPlayerState)
        .field("lastSawPoint", &Enemy::lastSawPoint)
        .field("opendoors", &Enemy::opendoors)
        .field("washroomPosition", &Enemy::washroomPosition)
        .field("timetowashroom", &Enemy::timetowashroom)
        .field("waitinwashroom", &Enemy::waitinwashroom)
        .field("time", &Enemy::time)
        .field("isReached", &Enemy::isReached)
        .field("maindoorPosition", &Enemy::maindoorPosition)
        .field("waitatmaindoor", &Enemy::waitatmaindoor)
        .field("quest", &Enemy::quest)
        .field("playerPosition", &Enemy::playerPosition)
        .field("marloClip", &Enemy::marloClip)
        .field("sneakingClip", &Enemy::sneakingClip)
        .field("itoldClip", &Enemy::itoldClip)
        .field("airClip", &Enemy::airClip)
        .field("chasebyTobin", &Enemy::chasebyTobin)
        .method("SendHidePlace", &Enemy::SendHidePlace)
        .method("RestartEnemyStats", &Enemy::RestartEnemyStats)
        .method("FootStepPlay", &Enemy::FootStepPlay)
        .method("PlayAnimationSound", &Enemy::PlayAnimationSound)
        .method("DoorCheck", &Enemy::DoorCheck)
        .method("closedoor", &Enemy::closedoor)
        .method("EnemyDialogSequence", &Enemy::StartDialog)
        .method("DoorBell_Check", &Enemy::DoorBell_Check)
        .method("GoToWashroomSound", &Enemy::GoToWashroomSound)
        .method("GoToWashroom", &Enemy::GoToWashroom)
        .method("GoToMaindoor", &Enemy::GoToMaindoor)
        .method("CallMotherOnHit", &Enemy::CallMotherOnHit)
        .method("ReturnToOriginalPosition", &Enemy::ReturnToOriginalPosition);
}

}  // namespace hh::game
