#pragma once
// The navigation mesh of the loaded scenes and the agents walking on it.
//
// The mesh is baked from the static, non-trigger colliders whose navArea is Walkable
// (their faces are ground where the slope allows) or Obstacle (the space they occupy
// is cut out of the mesh). It is baked when a scene is loaded (again when one is added)
// and cleared when a scene that gave it geometry unloads; the remaining scenes are
// baked again before the next query or agent step. Bake settings come from the
// "navigation" object of the active scene's settings (else of the first loaded scene
// that has one): agentRadius, agentHeight, agentClimb, agentSlope (degrees), cellSize,
// cellHeight.
//
// Agents (NavMeshAgent.h) move in afterSequences, on scaled time: destinations given in
// frame steps and sequences take effect in the same frame, and the agents' poses are
// final before late frame steps and animation. At time scale 0 nothing moves.

#include "platform/core/Math.h"
#include "platform/core/Service.h"

#include <filesystem>
#include <memory>
#include <string_view>
#include <optional>
#include <vector>

namespace hh {

class NavMeshAgent;

inline constexpr std::string_view kNavCacheFile = "navmesh.cache";

struct NavBakeSettings {
    float agentRadius = 0.3f;  // the mesh keeps this far from walls and obstacles
    float agentHeight = 1.8f;  // least head room over walkable ground
    float agentClimb = 0.4f;   // highest step walked up
    float agentSlope = 45.0f;  // steepest walkable slope, degrees
    float cellSize = 0.1f;     // horizontal voxel size
    float cellHeight = 0.05f;  // vertical voxel size
};

enum class NavPathStatus {
    Complete,  // reaches the end point
    Partial,   // ends at the reachable point nearest to the end point
    Invalid,   // no mesh near the start or the end
};

struct NavPath {
    std::vector<Vec3> corners;  // start, turning points, end; empty when Invalid
    NavPathStatus status = NavPathStatus::Invalid;
    float length() const;       // along the corners
};

// How finely the crowd samples velocities when agents steer round each other. High
// (the default) samples most and costs most; low suits crowds of many agents.
enum class AvoidanceQuality { Low, Medium, High };

class NavMeshWorld : public Service {
public:
    explicit NavMeshWorld(World& w);
    ~NavMeshWorld() override;
    NavMeshWorld(const NavMeshWorld&) = delete;
    NavMeshWorld& operator=(const NavMeshWorld&) = delete;

    static NavMeshWorld& of(World& w);  // made on first use

    // Bakes now from the loaded scenes; false (logged) when there is no mesh after it.
    bool bake();
    NavBakeSettings bakeSettings() const;  // as the next bake reads them
    bool hasMesh();                        // bakes first when a bake is due
    int polygonCount();

    // Nearest point of the mesh within maxDistance of point (a sphere); none when the
    // mesh is farther or maxDistance is not positive.
    std::optional<Vec3> samplePosition(const Vec3& point, float maxDistance);
    // Shortest path over the mesh; each end is first moved to the mesh within 2 m.
    NavPath calculatePath(const Vec3& from, const Vec3& to);
    // Uniform over the mesh's area, from the world's random generator.
    std::optional<Vec3> randomPoint();
    // A point of the mesh within radius of center, reachable from it; none when the
    // mesh is not within radius of center.
    std::optional<Vec3> randomPointAround(const Vec3& center, float radius);

    // Keeps the last few baked meshes in dir (kNavCacheFile) and takes one from there
    // when the walkable geometry and the settings are the same; empty: no cache.
    void setCacheDir(const std::filesystem::path& dir);

    void setAvoidanceQuality(AvoidanceQuality q);  // takes effect at the next crowd step
    AvoidanceQuality avoidanceQuality() const;

    // The mesh's surface as triangles (three vertices each), for debug drawing.
    std::vector<Vec3> debugTriangles();

    // Service hooks.
    void beginFrame(World& w) override;
    void afterSequences(World& w, float dt) override;
    void sceneLoaded(World& w, Scene& s) override;
    void sceneUnloading(World& w, Scene& s) override;

    struct Impl;

private:
    friend class NavMeshAgent;

    void join(NavMeshAgent& a);   // from the agent's activation
    void leave(NavMeshAgent& a);  // from its deactivation
    bool warp(NavMeshAgent& a, const Vec3& p);
    void halt(NavMeshAgent& a);       // velocity to zero at once
    void clearPath(NavMeshAgent& a);  // drops the crowd's move target
    bool destinationOnMesh(const Vec3& p);
    void measureRemaining(const NavMeshAgent& a) const;  // a stale remaining distance, now
    void ensureBaked();

    World& world_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace hh
