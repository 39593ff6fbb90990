// Mother's errands (the washroom and the main door), the calls that send her somewhere
// (a noise, a hit by a thrown object, the Baby's cry) and her own washroom timer.
//
// An errand's destination is given once, at its start; her frame chain keeps running,
// so a chase or a point to search replaces it. While she walks to an errand's goal or
// to a call, a sighting ends the walk and she chases; once she has arrived, the errand
// runs to its end on time whatever she sees.

#include "game/characters/Enemy.h"

#include "game/flow/QuestManager.h"
#include "game/player/PlayerController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/Navigation.h"

namespace hh::game {

namespace {
constexpr float kArrived = 0.5f;       // within this of an errand's goal or a call she has arrived
constexpr float kWalkDelay = 3.0f;     // from an announcement to the walk
constexpr float kBackMessage = 3.5f;   // from the return message to the way home

constexpr const char* kLaundryMessage = "Mom is going into the laundry room.";
constexpr const char* kMainDoorMessage = "Mom is going to check main door.";
constexpr const char* kBackMessageText = "Mom is coming back to the kitchen.";
}  // namespace

bool Enemy::sightTest() { return player && !player->hidePlace && PlayerRaycast() && PlayerFOV(); }

Enemy::WalkStep Enemy::errandWalkStep(const Ref<Object>& goal) {
    if (!goal) return WalkStep::Lost;
    if (distance(transform().position(), goal->transform().position()) <= kArrived) return WalkStep::Arrived;
    if (sightTest()) {
        seePlayer = true;
        chasePlayer = true;
        EnemySetDestination(player->transform().position());
        return WalkStep::Sighted;
    }
    CheckAndOpenDoor();
    return WalkStep::Walking;
}

void Enemy::announce(const AssetRef<AudioClip>& clip, const char* message) {
    if (au && clip) au->playOneShot(clip);
    if (quest)
        quest->InfoMessage(message);
    else
        logWarn("game", "{}: Mother has no quest manager for \"{}\"", object().path(), message);
}

bool Enemy::errandBusy() const {
    return isInvoking("GoToWashroom") || isInvoking("GoToMaindoor") || isRunning(washroomErrand_) ||
           isRunning(maingateErrand_);
}

// Washroom errand.

void Enemy::GoToWashroomSound() {
    if (isPunishment) return;
    announce(goinglaundry, kLaundryMessage);
    invoke("GoToWashroom", kWalkDelay);
}

void Enemy::GoToWashroom() {
    stopSequence(washroomErrand_);
    if (!washroomPosition) return logError("game", "{}: Mother has no washroomPosition", object().path());
    EnemySetDestination(washroomPosition->transform().position());
    washroomErrand_ = startSequence("WaitInWashroom", WaitInWashroom());
}

Sequence Enemy::WaitInWashroom() {
    if (washroomPosition) EnemySetDestination(washroomPosition->transform().position());
    for (;;) {
        const WalkStep step = errandWalkStep(washroomPosition);
        if (step == WalkStep::Sighted || step == WalkStep::Lost) co_return;
        if (step == WalkStep::Arrived) break;
        co_await nextFrame();
    }
    co_await seconds(waitinwashroom);
    announce(goingkitchen, kBackMessageText);
    co_await seconds(kBackMessage);
    ReturnToOriginalPosition();
}

// Main-door errand: the doorbell sends her also in a punishment scene.

void Enemy::DoorBell_Check() {
    announce(goingmaindoor, kMainDoorMessage);
    time = 0;
    invoke("GoToMaindoor", kWalkDelay);
}

void Enemy::GoToMaindoor() {
    stopSequence(maingateErrand_);
    if (!maindoorPosition) return logError("game", "{}: Mother has no maindoorPosition", object().path());
    EnemySetDestination(maindoorPosition->transform().position());
    maingateErrand_ = startSequence("WaitatMaingate", WaitatMaingate());
}

Sequence Enemy::WaitatMaingate() {
    if (maindoorPosition) EnemySetDestination(maindoorPosition->transform().position());
    for (;;) {
        const WalkStep step = errandWalkStep(maindoorPosition);
        if (step == WalkStep::Sighted || step == WalkStep::Lost) co_return;
        if (step == WalkStep::Arrived) break;
        co_await nextFrame();
    }
    time = 0;
    co_await seconds(waitatmaindoor);
    announce(goingkitchen, kBackMessageText);
    co_await seconds(kBackMessage);
    ReturnToOriginalPosition();
}

// Home to wayPoints[1]; the patrol step right after may choose a new goal at once.
// Whichever errand ends first ends the other.
void Enemy::ReturnToOriginalPosition() {
    isReached = true;
    time = 0;
    if (wayPoints.size() >= 2 && wayPoints[1])
        EnemySetDestination(wayPoints[1]->transform().position());
    else
        logError("game", "{}: Mother has no home point wayPoints[1]", object().path());
    if (player) PatrolWayPoints();
    stopSequence(maingateErrand_);
    stopSequence(washroomErrand_);
}

// She goes to the washroom on her own every `timetowashroom` seconds of `time`, counted
// from her last return home or doorbell, and only while she is free: not chasing,
// searching, at a hiding place, catching or on an errand. A catch sets timetowashroom
// to 1000, which puts the next errand far off. 0 or less: she never goes on her own.
void Enemy::WashroomTimer() {
    if (timetowashroom <= 0 || time < timetowashroom) return;
    if (seePlayer || chasePlayer || searchPlayer || searchState != 0 || playerHidePlace || catchPlayerState != 0 ||
        errandBusy())
        return;
    time = 0;
    GoToWashroomSound();
}

// Calls.

void Enemy::onCollisionEnter(const Contact& c) {
    const bool thrown = (c.other && c.other->tag() == "Interact") || (c.otherBody && c.otherBody->tag() == "Interact");
    if (!thrown || !player) return;
    playerPosition = player->transform().position();
    CallMotherOnHit();
}

void Enemy::CallMotherOnHit() {
    stopSequence(callmother_);
    EnemySetDestination(playerPosition);
    callmother_ = startSequence("callmother", callmother());
}

Sequence Enemy::callmother() {
    EnemySetDestination(playerPosition);
    while (distance(transform().position(), playerPosition) > kArrived) {
        if (sightTest()) {
            seePlayer = true;
            chasePlayer = true;
            EnemySetDestination(playerPosition);
            co_return;
        }
        CheckAndOpenDoor();
        co_await nextFrame();
    }
}

void Enemy::CallEnemy(const Vec3& position) {
    if (seePlayer) return;
    const auto onMesh = NavMeshWorld::of(world()).samplePosition(position, 1.0f);
    lastSawPoint = onMesh ? *onMesh : position;
    searchState = 0;
}

}  // namespace hh::game
