#pragma once
// The Detour side of the navigation service: the baked mesh, its query object and the
// crowd that moves the agents. Only platform/nav/*.cpp include this.

#include "platform/nav/Navigation.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace hh {

class Scene;

inline const float* ptr(const Vec3& v) { return &v.x; }
inline Vec3 toVec3(const float* p) { return {p[0], p[1], p[2]}; }

struct NavMeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct NavQueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
struct CrowdDeleter {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

// What the bake reads from the scenes: world-space triangles, three vertices each.
struct NavGeometry {
    std::vector<Vec3> walkable;
    std::vector<std::vector<Vec3>> obstacles;  // one list per obstacle collider
};

// The baked-mesh cache (NavCache.cpp): the digest of what a bake reads, a cached mesh
// when the file holds one of that digest intact (else null, logged when damaged), and
// the write of a fresh bake.
std::uint64_t navDigest(const NavGeometry& geometry, const NavBakeSettings& settings);
std::unique_ptr<dtNavMesh, NavMeshDeleter> readNavCache(const std::filesystem::path& file, std::uint64_t digest);
void writeNavCache(const std::filesystem::path& file, std::uint64_t digest, const dtNavMesh& mesh);

// Builds a single-tile mesh; null (with the reason) when nothing walkable is left.
std::unique_ptr<dtNavMesh, NavMeshDeleter> bakeNavMesh(const NavGeometry& geometry, const NavBakeSettings& settings,
                                                       std::string& error);

// Half extents of the box searched when a destination, a path end or an agent is moved
// onto the mesh.
inline constexpr float kSnapExtents[3] = {2.0f, 2.0f, 2.0f};
inline constexpr int kMaxPathPolys = 1024;

struct NavMeshWorld::Impl {
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, NavQueryDeleter> query;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    dtQueryFilter filter;
    int crowdCapacity = 32;
    float crowdMaxRadius = 1.0f;
    AvoidanceQuality avoidance = AvoidanceQuality::High;
    std::filesystem::path cacheFile;     // empty: every bake is made afresh
    bool dirty = true;                   // a bake is due
    std::vector<const Scene*> sources;   // scenes that gave the mesh geometry
    std::vector<const Scene*> unloading; // scenes in teardown: left out of a bake
    std::vector<NavMeshAgent*> agents;   // joined, in order of joining

    void clearMesh();
    // Snaps p onto the mesh within kSnapExtents; 0 when there is no mesh near it.
    dtPolyRef nearest(const Vec3& p, Vec3& onMesh) const;
    // A path's polygons go to pathPolys (count of them): the buffers live as long as the
    // query, so that a path costs no allocation and no clearing.
    dtStatus findPath(dtPolyRef from, dtPolyRef to, const Vec3& a, const Vec3& b, int& count) const;
    mutable std::vector<dtPolyRef> pathPolys = std::vector<dtPolyRef>(kMaxPathPolys);
    mutable std::vector<float> pathCorners = std::vector<float>(kMaxPathPolys * 3);

    // The crowd (NavCrowd.cpp).
    void resetCrowd();  // a new crowd over the current mesh, every joined agent placed again
    void applyAvoidance();
    void place(NavMeshAgent& a);
    void unplace(NavMeshAgent& a);
    void step(float dt);
    void stepOnce(float dt);
    void planPath(NavMeshAgent& a);
    void measure(NavMeshAgent& a);
    float straightLength(const dtCrowdAgent& ag) const;  // along the corridor from the agent
    float remaining(const NavMeshAgent& a) const;         // measured now when stale
    float speedLimit(const NavMeshAgent& a) const;        // top speed for the next crowd step
    void writeBack(NavMeshAgent& a, float dt);
    void syncParams(NavMeshAgent& a);
};

}  // namespace hh
