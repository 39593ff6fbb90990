// The agents on the mesh: one Detour crowd per navigation world does the steering,
// the avoidance between agents and the movement over the mesh. Paths are planned here,
// in full and at once, in the agent step after a destination is given (the crowd's own
// queue would spread a long path over frames and restart it whenever a chaser renews
// its destination); the crowd then follows the corridor. Stopping distance, braking,
// the stopped flag and turning are ours: the crowd has none of them.

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/Navigation_local.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

namespace hh {

namespace {

constexpr float kMaxSubstep = 1.0f / 30.0f;
constexpr int kMaxSubsteps = 8;
constexpr float kArriveEpsilon = 0.05f;  // arrival with a stopping distance of 0
constexpr float kBrakeMargin = 0.05f;    // braking aims this far inside the stopping distance
constexpr float kResumeSlack = 0.25f;    // pushed this far out again, an arrived agent walks back
constexpr float kMovedEpsilon = 1e-4f;
// The crowd's corridors hold 256 polygons; a longer path is handed over in parts and
// planned again when the agent nears the end of a part.
constexpr int kCorridorPolys = 250;
constexpr int kReplanWithin = 16;

void zeroVelocity(dtCrowdAgent& ag) {
    dtVset(ag.vel, 0, 0, 0);
    dtVset(ag.nvel, 0, 0, 0);
    dtVset(ag.dvel, 0, 0, 0);
}

// A length the path to the corridor's target is never shorter than: the flat distance to
// it, less a margin for the path's ends being clamped onto their polygons and for the
// rounding of its sum. While it settles what the length would, the length is not measured.
float shortestRemaining(const dtCrowdAgent& ag) {
    const float d = dtVdist2D(ag.npos, ag.corridor.getTarget());
    return d - d * 1e-3f - 0.01f;
}

}  // namespace

void NavMeshWorld::Impl::resetCrowd() {
    for (auto* a : agents) unplace(*a);
    crowd.reset();
    if (!mesh) return;
    crowdCapacity = std::max<int>(crowdCapacity, static_cast<int>(agents.size()) * 2);
    for (auto* a : agents) crowdMaxRadius = std::max(crowdMaxRadius, a->radius);
    crowd.reset(dtAllocCrowd());
    if (!crowd || !crowd->init(crowdCapacity, crowdMaxRadius, mesh.get())) {
        logError("nav", "could not start the crowd of {} agents", crowdCapacity);
        crowd.reset();
        return;
    }
    applyAvoidance();
    crowd->getEditableFilter(0)->setIncludeFlags(0xffff);
    crowd->getEditableFilter(0)->setExcludeFlags(0);
    for (auto* a : agents) place(*a);
}

// Velocity samples per agent and step: divisions x rings, refined depth times.
void NavMeshWorld::Impl::applyAvoidance() {
    if (!crowd) return;
    dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = avoidance == AvoidanceQuality::Low ? 5 : 7;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = avoidance == AvoidanceQuality::High ? 3 : avoidance == AvoidanceQuality::Medium ? 2 : 1;
    crowd->setObstacleAvoidanceParams(0, &avoid);
}

void NavMeshWorld::setAvoidanceQuality(AvoidanceQuality q) {
    impl_->avoidance = q;
    impl_->applyAvoidance();
}

AvoidanceQuality NavMeshWorld::avoidanceQuality() const { return impl_->avoidance; }

void NavMeshWorld::Impl::place(NavMeshAgent& a) {
    if (!crowd || a.slot_ >= 0) return;
    int placed = 0;
    for (auto* other : agents) placed += other->slot_ >= 0 ? 1 : 0;
    if (a.radius > crowdMaxRadius || placed >= crowdCapacity) {
        crowdCapacity = std::max(crowdCapacity, (placed + 1) * 2);
        crowdMaxRadius = std::max(crowdMaxRadius, a.radius);
        resetCrowd();
        return;
    }
    Transform& t = a.transform();
    Vec3 onMesh;
    dtPolyRef ref = nearest(t.position() - Vec3(0, a.baseOffset, 0), onMesh);
    if (!ref) {
        if (!a.farLogged_)
            logWarn("nav", "agent '{}' is not within 2 m of the navigation mesh; it stays off it", a.object().path());
        a.farLogged_ = true;
        return;
    }
    a.farLogged_ = false;
    dtCrowdAgentParams p{};
    p.radius = std::max(0.01f, a.radius);
    p.height = std::max(0.01f, a.height);
    p.maxAcceleration = std::max(0.0f, a.acceleration);
    p.maxSpeed = 0;
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    p.separationWeight = 2.0f;
    int slot = crowd->addAgent(ptr(onMesh), &p);
    if (slot < 0) {
        logError("nav", "the crowd refused agent '{}'", a.object().path());
        return;
    }
    a.slot_ = slot;
    a.velocity_ = vec::zero;
    a.arrived_ = false;
    a.hasPath_ = false;
    a.remaining_ = 0;
    a.remainingStale_ = false;
    a.pending_ = a.hasDestination_;
    t.setPosition(onMesh + Vec3(0, a.baseOffset, 0));
    a.placedAt_ = t.position();
    a.placedStamp_ = t.changeStamp();
}

void NavMeshWorld::Impl::unplace(NavMeshAgent& a) {
    if (a.slot_ >= 0 && crowd) crowd->removeAgent(a.slot_);
    a.slot_ = -1;
    a.velocity_ = vec::zero;
    a.hasPath_ = false;
    a.pending_ = false;
    a.arrived_ = false;
    a.remaining_ = 0;
    a.remainingStale_ = false;
}

void NavMeshWorld::Impl::planPath(NavMeshAgent& a) {
    a.pending_ = false;
    a.truncated_ = false;
    a.arrived_ = false;
    a.hasPath_ = false;
    a.remaining_ = 0;
    a.remainingStale_ = false;
    a.pathStatus_ = NavPathStatus::Invalid;
    dtCrowdAgent& ag = *crowd->getEditableAgent(a.slot_);
    Vec3 target;
    dtPolyRef targetRef = nearest(a.destination_, target);
    dtPolyRef start = ag.corridor.getFirstPoly();
    int count = 0;
    dtStatus st = targetRef && start ? findPath(start, targetRef, toVec3(ag.npos), target, count) : DT_FAILURE;
    if (dtStatusFailed(st) || count == 0) {
        logDebug("nav", "agent '{}': no path to ({}, {}, {})", a.object().path(), a.destination_.x, a.destination_.y,
                 a.destination_.z);
        crowd->resetMoveTarget(a.slot_);
        zeroVelocity(ag);
        return;
    }
    const dtPolyRef* polys = pathPolys.data();
    bool partial = polys[count - 1] != targetRef || dtStatusDetail(st, DT_PARTIAL_RESULT);
    a.truncated_ = count > kCorridorPolys;
    if (a.truncated_) count = kCorridorPolys;
    if (polys[count - 1] != targetRef) {
        // The crowd is given the reachable end as its target, so it does not replan on
        // its own toward a point it cannot reach.
        query->closestPointOnPoly(polys[count - 1], ptr(target), &target.x, nullptr);
        targetRef = polys[count - 1];
    }
    ag.corridor.setCorridor(ptr(target), polys, count);
    ag.boundary.reset();
    ag.partial = false;
    ag.targetRef = targetRef;
    dtVcopy(ag.targetPos, ptr(target));
    ag.targetPathqRef = DT_PATHQ_INVALID;
    ag.targetReplan = false;
    ag.targetReplanTime = 0;
    ag.targetState = DT_CROWDAGENT_TARGET_VALID;
    a.hasPath_ = true;
    a.pathStatus_ = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    measure(a);
}

float NavMeshWorld::Impl::straightLength(const dtCrowdAgent& ag) const {
    const dtPolyRef* path = ag.corridor.getPath();
    const int n = ag.corridor.getPathCount();
    float remaining = 0;
    if (n > 0) {
        const float* corners = pathCorners.data();
        int count = 0;
        query->findStraightPath(ag.npos, ag.corridor.getTarget(), path, n, pathCorners.data(), nullptr, nullptr, &count,
                                kMaxPathPolys);
        for (int i = 1; i < count; ++i) remaining += dtVdist(&corners[(i - 1) * 3], &corners[i * 3]);
        if (count == 1) remaining = dtVdist(ag.npos, ag.corridor.getTarget());
    }
    return remaining;
}

float NavMeshWorld::Impl::remaining(const NavMeshAgent& a) const {
    if (a.remainingStale_) {
        a.remaining_ = straightLength(*crowd->getAgent(a.slot_));
        a.remainingStale_ = false;
    }
    return a.remaining_;
}

// After the crowd moved the agent or its corridor: arrival, and whether a long path is
// due to be planned on. The length itself is left to be measured on demand.
void NavMeshWorld::Impl::measure(NavMeshAgent& a) {
    if (!a.hasPath_) return;
    const dtCrowdAgent& ag = *crowd->getAgent(a.slot_);
    const int n = ag.corridor.getPathCount();
    a.remaining_ = 0;
    a.remainingStale_ = n > 0;
    const float least = a.remainingStale_ ? shortestRemaining(ag) : 0.0f;
    const float arriveAt = std::max(a.stoppingDistance, kArriveEpsilon);
    if (a.truncated_) {
        if (n < kReplanWithin) a.pending_ = true;
    } else if (!a.arrived_) {
        if (!(least > arriveAt) && remaining(a) <= arriveAt) {
            a.arrived_ = true;
            if (!a.autoBraking) zeroVelocity(*crowd->getEditableAgent(a.slot_));
        }
    } else if (least > arriveAt + kResumeSlack || remaining(a) > arriveAt + kResumeSlack) {
        a.arrived_ = false;
    }
}

float NavMeshWorld::Impl::speedLimit(const NavMeshAgent& a) const {
    if (a.stopped_ || !a.hasPath_ || a.arrived_) return 0;
    float limit = std::max(0.0f, a.speed);
    if (a.autoBraking && a.acceleration > 0) {
        const float inside = std::max(0.0f, a.stoppingDistance - kBrakeMargin);
        auto brake = [&](float length) { return std::sqrt(2.0f * a.acceleration * std::max(0.0f, length - inside)); };
        // Braking limits nothing while even the shortest the path can be leaves room to stop.
        if (!(a.remainingStale_ && brake(shortestRemaining(*crowd->getAgent(a.slot_))) >= limit))
            limit = std::min(limit, brake(remaining(a)));
    }
    return limit;
}

void NavMeshWorld::Impl::syncParams(NavMeshAgent& a) {
    const dtCrowdAgent& ag = *crowd->getAgent(a.slot_);
    dtCrowdAgentParams p = ag.params;
    p.radius = std::max(0.01f, a.radius);
    p.height = std::max(0.01f, a.height);
    p.maxAcceleration = std::max(0.0f, a.acceleration);
    p.maxSpeed = speedLimit(a);
    // An agent held at rest samples avoidance velocities around zero at speed zero, and
    // every sample is zero: it is spared the sampling, which leaves its velocity what the
    // sampling would make it. The crowd's step keeps the speed it steers with (desiredSpeed)
    // when there is no target and sets it to maxSpeed when there is one, and keeps the
    // desired velocity when there is no target: both zero now means both zero then.
    const bool still = p.maxSpeed == 0 && ag.desiredSpeed == 0 && ag.dvel[0] == 0 && ag.dvel[1] == 0 && ag.dvel[2] == 0;
    if (still) p.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
    else p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    if (p.radius != ag.params.radius || p.height != ag.params.height || p.maxAcceleration != ag.params.maxAcceleration ||
        p.maxSpeed != ag.params.maxSpeed || p.updateFlags != ag.params.updateFlags) {
        p.collisionQueryRange = p.radius * 12.0f;
        p.pathOptimizationRange = p.radius * 30.0f;
        crowd->updateAgentParameters(a.slot_, &p);
    }
}

void NavMeshWorld::Impl::stepOnce(float dt) {
    for (auto* a : agents)
        if (a->slot_ >= 0) syncParams(*a);
    crowd->update(dt, nullptr);
    for (auto* a : agents) {
        if (a->slot_ < 0) continue;
        if (a->stopped_ || !a->hasPath_) zeroVelocity(*crowd->getEditableAgent(a->slot_));
        measure(*a);
    }
}

void NavMeshWorld::Impl::writeBack(NavMeshAgent& a, float dt) {
    const dtCrowdAgent& ag = *crowd->getAgent(a.slot_);
    Transform& t = a.transform();
    t.setPosition(toVec3(ag.npos) + Vec3(0, a.baseOffset, 0));
    a.velocity_ = toVec3(ag.vel);
    Vec3 way = toVec3(ag.dvel);
    way.y = 0;
    if (glm::length(way) > 1e-3f && a.angularSpeed > 0)
        t.setRotation(rotateTowards(t.rotation(), lookRotation(way), a.angularSpeed * dt));
    a.placedAt_ = t.position();
    a.placedStamp_ = t.changeStamp();
}

void NavMeshWorld::Impl::step(float dt) {
    for (auto* a : agents)
        if (a->slot_ >= 0 && a->radius > crowdMaxRadius) {
            crowdMaxRadius = a->radius;
            resetCrowd();
            break;
        }
    // Moves made from code since the last step place the agent again where it now is.
    for (size_t i = 0; i < agents.size() && crowd; ++i) {
        NavMeshAgent& a = *agents[i];
        if (a.slot_ >= 0) {
            Transform& t = a.transform();
            if (t.changeStamp() != a.placedStamp_) {
                if (distance(t.position(), a.placedAt_) > kMovedEpsilon) unplace(a);
                else a.placedStamp_ = t.changeStamp();
            }
        }
        if (a.slot_ < 0) place(a);
    }
    if (!crowd) return;
    for (auto* a : agents)
        if (a->slot_ >= 0 && a->pending_) planPath(*a);

    const int n = static_cast<int>(std::clamp(std::ceil(dt / kMaxSubstep), 1.0f, static_cast<float>(kMaxSubsteps)));
    for (int i = 0; i < n; ++i) stepOnce(dt / static_cast<float>(n));
    for (auto* a : agents)
        if (a->slot_ >= 0) writeBack(*a, dt);
}

}  // namespace hh
