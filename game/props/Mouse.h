#pragma once
// A toy mouse of the mouse machine: it slides out of the door, then runs to random
// points of the navigation mesh near it, choosing a new one when it comes within 2 m
// of the old one or has chased it for 35 s, until the machine calls it home.

#include "game/PlatformTypes.h"

namespace hh::game {

class Mouse : public Component {
public:
    Vec3 startPos{0, 0, 0};        // local position inside the machine
    Ref<NavMeshAgent> agent;       // on its own object, found at start
    Vec3 runawayDestination{0, 0, 0};
    float runawayDistance = 5;     // radius of the random goals
    float lookingSpeed = 5;        // rate of the first turn toward a new goal
    float time = 0;                // seconds since the goal was chosen
    bool isMove = false;           // wandering

    void start() override;
    void update() override;
    void onDisable() override;

    void MouseMoveStart();
    void ResetMouse();
    void StayAndMove();
    void MovingtheObjectRandomly();  // also by name, 0.1 s after a goal is reached
    Vec3 RandomNavmeshPoints();
    void Direction_Manager(const Vec3& whereTolook);
};

}  // namespace hh::game
