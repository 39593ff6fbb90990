// The agent component: what game code asks of it, and its scene registration. The
// movement itself is the navigation world's agent step (NavCrowd.cpp).

#include "platform/nav/NavMeshAgent.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace hh {

namespace {
// Strict upper bound on the distance at which a repeated destination counts as the one already
// held.
constexpr float kSameDestination = 1e-4f;
}

bool NavMeshAgent::setDestination(const Vec3& p) {
    if (!isActiveAndEnabled() || !nav_) {
        logDebug("nav", "agent '{}' is off: destination ignored", object().path());
        return false;
    }
    // While a path or a pending plan for the same point exists, the call succeeds without raising
    // pending_, which would ask for the path anew. With neither, the same point goes through as a
    // fresh request.
    if (hasDestination_ && (hasPath_ || pending_) && distance(p, destination_) < kSameDestination) return true;
    if (!nav_->destinationOnMesh(p)) {
        logDebug("nav", "agent '{}': no mesh near the destination ({}, {}, {})", object().path(), p.x, p.y, p.z);
        return false;
    }
    // The point is kept as given, not as snapped to the mesh, so destination() returns exactly
    // what was passed.
    destination_ = p;
    hasDestination_ = true;
    pending_ = true;
    return true;
}

float NavMeshAgent::remainingDistance() const {
    // Measuring clears the stale flag, so later reads return the stored value until it is flagged
    // again.
    if (remainingStale_ && nav_) nav_->measureRemaining(*this);
    return remaining_;
}

Vec3 NavMeshAgent::destination() const { return hasDestination_ ? destination_ : transform().position(); }

void NavMeshAgent::resetPath() {
    hasDestination_ = false;
    pending_ = false;
    hasPath_ = false;
    arrived_ = false;
    // The stale flag has to fall together with the length, or the next remainingDistance() would
    // measure instead of returning this 0. stopped_ is not touched, so a held agent stays held.
    remaining_ = 0;
    remainingStale_ = false;
    pathStatus_ = NavPathStatus::Invalid;
    if (nav_) nav_->clearPath(*this);
}

void NavMeshAgent::setStopped(bool stopped) {
    stopped_ = stopped;
    if (stopped && nav_) nav_->halt(*this);
}

bool NavMeshAgent::warp(const Vec3& p) {
    if (!nav_) {
        logDebug("nav", "agent '{}' is off: warp only moves the object", object().path());
        transform().setPosition(p);
        return false;
    }
    return nav_->warp(*this, p);
}

void NavMeshAgent::onEnable() { NavMeshWorld::of(world()).join(*this); }

void NavMeshAgent::onDisable() {
    if (nav_) nav_->leave(*this);
}

HH_REGISTER_COMPONENT(NavMeshAgent) {
    c.field("speed", &NavMeshAgent::speed)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height)
        .field("baseOffset", &NavMeshAgent::baseOffset)
        .field("autoBraking", &NavMeshAgent::autoBraking);
}

}  // namespace hh
