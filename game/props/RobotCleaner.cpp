/*
 * Drives a robot along a list of waypoints with a navigation agent, once the prop is unlocked
 * through propoffer. StartMovingObject checks the lock, switches on animation and motor sound and
 * starts the MoveThroughWaypoints sequence, which runs over many frames. The two share startMoving
 * and currentWaypointIndex: the flag keeps the loop going and blocks a second start, the index
 * says which point is next. StopMoving resets both.
 */
#include "game/props/RobotCleaner.h"

#include "game/ads/Ads_Manager.h"
#include "game/economy/StoreKeys.h"
#include "game/flow/GameManger.h"
#include "game/props/PropOffer.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"

namespace hh::game {

void RobotCleaner::awake() {
    if (!instance) instance = Ref<RobotCleaner>(this);
    // Runs before start and before any use, so the flag can be read as 0 on a fresh store.
    propoffer::ensureKey(world(), keys::vacuumRobotCleaner);
}

void RobotCleaner::start() {
    mediation = Ref<Ads_Manager>(world().findObjectOfType<Ads_Manager>());
    gamemanager = GameManger::instance;
}

// Called both by the player's use and, after an unlock, as getButton's follow-up; the second time
// the flag is set and the drive begins at once.
void RobotCleaner::StartMovingObject() {
    if (!propoffer::unlocked(world(), keys::vacuumRobotCleaner)) {
        propoffer::open(*this, gamemanager.get(), gamemanager ? gamemanager->RoboticCleaner.get() : nullptr);
        return;
    }
    // Comes before the checks below, so an unlocked use hides the effect even if no drive follows.
    if (roboticParticels) roboticParticels->setActive(false);
    // A use during a drive is ignored, otherwise two sequences would advance the same index. An
    // empty route never starts.
    if (startMoving || waypoints.empty()) return;
    if (!agent) {
        logWarn("game", "{}: the robot cleaner has no navigation agent", object().path());
        return;
    }
    // Must be set before the sequence starts, because its loop condition reads it.
    startMoving = true;
    if (animator) animator->setEnabled(true);
    if (au) {
        au->clip = vacumcleanerSound;
        au->loop = true;
        au->play();
    }
    startSequence("MoveThroughWaypoints", MoveThroughWaypoints());
}

void RobotCleaner::Get_RobotCleaner() {
    propoffer::getButton(*this, mediation.get(), gamemanager.get(),
                         gamemanager ? gamemanager->RoboticCleaner.get() : nullptr, keys::vacuumRobotCleaner,
                         [this] { StartMovingObject(); });
}

void RobotCleaner::Cross_RobotCleaner() {
    propoffer::close(world(), gamemanager.get(), gamemanager ? gamemanager->RoboticCleaner.get() : nullptr);
}

// At the end of the route this puts the index back to 0, so the next use begins at the first point
// again. The lock and the attract effect are left as they are.
void RobotCleaner::StopMoving() {
    startMoving = false;
    currentWaypointIndex = 0;
    if (animator) animator->setEnabled(false);
    if (au) au->stop();
}

// Each round sends the agent to one point, waits for arrival, pauses waitTime and moves the index
// on. Traced with 5 points: indices 0, 1 and 2 are driven with the motor running, index 3 (5 - 2)
// starts with the switch-off sound, index 4 is the last point, and 5 ends the route.
Sequence RobotCleaner::MoveThroughWaypoints() {
    while (startMoving) {
        NavMeshAgent* a = agent.get();
        const int count = static_cast<int>(waypoints.size());
        // The index is a registered field and may come in with any value, so it is checked before
        // it is used on the list. A lost agent ends the drive here too.
        if (!a || currentWaypointIndex < 0 || currentWaypointIndex >= count) {
            logWarn("game", "{}: the robot cleaner's route has no point {}", object().path(), currentWaypointIndex);
            StopMoving();
            co_return;
        }
        // An unset point gives no new destination; the arrival test and the pause still run
        // against the previous one, then the route goes on.
        if (Object* point = waypoints[static_cast<std::size_t>(currentWaypointIndex)].get())
            a->setDestination(point->transform().position());
        // The agent is fetched anew at each test because it may vanish during the wait; that ends
        // the wait, so the sequence can't hang. While a path is pending the distance isn't
        // trusted, or the robot could count as arrived before setting off.
        co_await until([this] {
            NavMeshAgent* g = agent.get();
            return !g || (g->remainingDistance() <= stoppingDistance && !g->pathPending());
        });
        co_await seconds(waitTime);
        currentWaypointIndex += 1;
        // True once per route of three or more points. With one or two points the index never
        // equals count - 2 after the step, and the motor runs until StopMoving.
        if (currentWaypointIndex == count - 2) {
            if (au) {
                // Ending the loop and clearing the clip silences the motor but leaves the source
                // free for the one-shot. The animator stays on until StopMoving.
                au->loop = false;
                au->clip = {};
                au->playOneShot(vacumcleaneroffSound);
            }
        } else if (currentWaypointIndex >= count) {
            StopMoving();
            co_return;
        }
    }
}

HH_REGISTER_COMPONENT(RobotCleaner) {
    c.field("mediation", &RobotCleaner::mediation)
        .field("gamemanager", &RobotCleaner::gamemanager)
        .field("agent", &RobotCleaner::agent)
        .field("waypoints", &RobotCleaner::waypoints)
        .field("stoppingDistance", &RobotCleaner::stoppingDistance)
        .field("waitTime", &RobotCleaner::waitTime)
        .field("animator", &RobotCleaner::animator)
        .field("au", &RobotCleaner::au)
        .field("vacumcleanerSound", &RobotCleaner::vacumcleanerSound)
        .field("vacumcleaneroffSound", &RobotCleaner::vacumcleaneroffSound)
        .field("roboticParticels", &RobotCleaner::roboticParticels)
        .field("currentWaypointIndex", &RobotCleaner::currentWaypointIndex)
        .field("startMoving", &RobotCleaner::startMoving)
        .method("StartMovingObject", &RobotCleaner::StartMovingObject)
        .method("Get_RobotCleaner", &RobotCleaner::Get_RobotCleaner)
        .method("Cross_RobotCleaner", &RobotCleaner::Cross_RobotCleaner)
        .method("StopMoving", &RobotCleaner::StopMoving);
}

}  // namespace hh::game
