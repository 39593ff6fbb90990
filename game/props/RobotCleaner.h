#pragma once
// The robot vacuum cleaner: locked until an interstitial was offered once; then each
// use drives its route once in list order, stopping waitTime at every point, with its
// motor sound, which falls silent with the switch-off sound as it sets off for the
// second-to-last point. It stays at the last point until used again.

#include "game/PlatformTypes.h"

#include <vector>

namespace hh::game {

class Ads_Manager;
class GameManger;

class RobotCleaner : public Component {
public:
    static inline Ref<RobotCleaner> instance;  // the first one created
    Ref<Ads_Manager> mediation;                // found at start
    Ref<GameManger> gamemanager;               // GameManger.instance at start
    Ref<NavMeshAgent> agent;
    std::vector<Ref<Object>> waypoints;
    float stoppingDistance = 1;                // remaining path length that counts as arrived
    float waitTime = 2;
    Ref<Animator> animator;                    // enabled while driving
    Ref<AudioSource> au;
    AssetRef<AudioClip> vacumcleanerSound;     // the motor, looping
    AssetRef<AudioClip> vacumcleaneroffSound;  // played once as the motor stops
    Ref<Object> roboticParticels;              // attract effect until the first drive
    int currentWaypointIndex = 0;
    bool startMoving = false;

    void awake() override;
    void start() override;

    void StartMovingObject();   // the interaction ray: drive, or offer the unlock
    void Get_RobotCleaner();    // the offer's get button
    void Cross_RobotCleaner();  // the offer's close button
    void StopMoving();

private:
    Sequence MoveThroughWaypoints();
};

}  // namespace hh::game
