#pragma once
// A character that walks its object over the navigation mesh (Navigation.h) to a
// destination, avoiding the other agents. The object's position is the agent's point on
// the mesh raised by baseOffset; it turns about Y toward its way at angularSpeed and
// comes to rest within stoppingDistance of the end of its path.
//
// While the agent is disabled or its object inactive it is off the mesh: destinations
// are ignored (the earlier one stays, and is walked to again once it is back on).
// An agent that joins before the mesh is baked is placed on it after the bake, at the
// nearest point within 2 m. Moving the object from code (a respawn) places the agent
// there the same way, as warp() does; its destination stays.

#include "platform/core/Component.h"
#include "platform/nav/Navigation.h"

#include <cstdint>

namespace hh {

class NavMeshAgent : public Component {
public:
    float speed = 3.5f;           // top speed, m/s
    float angularSpeed = 120.0f;  // turn rate, degrees/s
    float acceleration = 8.0f;    // m/s², for speeding up and braking
    float stoppingDistance = 0;   // it stops when the rest of its path is this short
    float radius = 0.3f;          // kept clear of the other agents
    float height = 1.8f;
    float baseOffset = 0;         // height of the object's origin over the mesh
    bool autoBraking = true;      // slow down to rest at the stopping distance, else stop hard

    // Walks to the mesh point nearest p (within 2 m). False, logged at debug, while
    // disabled or inactive, or when no mesh is near p; the earlier destination stays.
    bool setDestination(const Vec3& p);
    Vec3 destination() const;  // the last accepted destination; own position when none
    void resetPath();          // forgets the destination and stands still

    bool isStopped() const { return stopped_; }
    void setStopped(bool stopped);  // holds still on its path (at once) until released

    // Path length still to walk; 0 without a path. Measured along the path as it stood
    // after the last agent step, when first read.
    float remainingDistance() const;
    // A destination was given and its path is computed in this frame's agent step.
    bool pathPending() const { return pending_; }
    bool hasPath() const { return hasPath_; }
    NavPathStatus pathStatus() const { return pathStatus_; }
    Vec3 velocity() const { return velocity_; }  // zero while off the mesh
    bool isOnNavMesh() const { return slot_ >= 0; }

    // Moves the object to p and the agent to the mesh there (within 2 m), keeping its
    // destination. False (the object still moves) while off the mesh or far from it.
    bool warp(const Vec3& p);

    void onEnable() override;
    void onDisable() override;

private:
    friend class NavMeshWorld;
    friend struct NavMeshWorld::Impl;

    NavMeshWorld* nav_ = nullptr;  // set while joined
    int slot_ = -1;                // the crowd's agent index while on the mesh
    bool hasDestination_ = false;
    Vec3 destination_{0, 0, 0};
    bool stopped_ = false;
    bool pending_ = false;
    bool hasPath_ = false;
    bool arrived_ = false;
    bool truncated_ = false;  // the crowd holds only the first part of a very long path
    bool farLogged_ = false;  // "not near the mesh" said once per placement attempt run
    NavPathStatus pathStatus_ = NavPathStatus::Invalid;
    // The length is measured only when something needs it: stale means the crowd's
    // corridor and position (unchanged since) still hold the length to measure.
    mutable float remaining_ = 0;
    mutable bool remainingStale_ = false;
    Vec3 velocity_{0, 0, 0};
    Vec3 placedAt_{0, 0, 0};     // where the agent last put its object
    std::uint64_t placedStamp_ = 0;
};

}  // namespace hh
