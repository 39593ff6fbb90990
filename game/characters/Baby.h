#pragma once
// The Baby: crawls its loop of waypoints on the navigation mesh, pausing at each; hit
// by a thrown object it cries and Mother comes to where it was hit, once per cry.

#include "game/PlatformTypes.h"

#include <vector>

namespace hh::game {

class Enemy;

class Baby : public Component {
public:
    static inline Ref<Baby> instance;  // the first Baby created

    Ref<Animator> animator;
    Ref<NavMeshAgent> agent;           // found at start
    std::vector<Ref<Object>> waypoints;  // visited in list order; at least one
    float stoppingDistance = 1;        // remaining path at or below which a point is reached
    float waitTime = 2;                // pause at each point
    int currentWaypointIndex = 0;
    bool isWaiting = false;
    Ref<AudioSource> au;               // plays the cry
    AssetRef<AudioClip> babyCry;
    Ref<Enemy> motherai;               // required

    void awake() override;
    void start() override;
    void update() override;
    void onCollisionEnter(const Contact& c) override;

    void MoveToNextWaypoint();
    void Direction_Manager(const Vec3& targetPosition);  // a small turn toward a new goal
    Sequence WaitAndMove();

private:
    bool warnedWaypoint_ = false;
};

}  // namespace hh::game
