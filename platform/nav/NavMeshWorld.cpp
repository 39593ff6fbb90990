// The navigation service: when the mesh is baked, and the queries over it.

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/Navigation_local.h"
#include "platform/physics/Collider.h"

#include <DetourCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace hh {

namespace {

// Size of the node pool the query searches with. A path search that uses it up ends with the best
// partial path found so far.
constexpr int kQueryNodes = 4096;

// Detour's random queries take a plain function; the world's generator is lent to it
// for the length of one call.
thread_local Random* gLentRandom = nullptr;
// Detour expects values from 0 up to but not including 1, hence the upper bound just under 1. With
// no generator lent it yields 0.
float lentRandom() { return gLentRandom ? gLentRandom->range(0.0f, 0.9999999f) : 0.0f; }

// Clears the pointer on every way out of the scope, early returns included. Two must not be nested
// on one thread: the inner one's end would take the generator from the outer.
struct LendRandom {
    explicit LendRandom(Random& r) { gLentRandom = &r; }
    ~LendRandom() { gLentRandom = nullptr; }
};

// Shared by bake() and sceneLoaded(), so that what triggers a bake and what goes into it follow
// the same rule.
bool bakesFrom(const Collider& c) {
    return c.isActiveAndEnabled() && !c.isTrigger && c.navArea != NavArea::None && c.isStatic();
}

// Leaves out at its default when the key is absent (silently) or its value is refused (with a
// warning). A cellSize of 2.5, for instance, is above the limit of 2 and leaves 0.1 in place.
void readSetting(const nlohmann::json& nav, const char* key, float& out, float lo, float hi) {
    if (!nav.contains(key)) return;
    const auto& v = nav[key];
    // Compared as a double: a value beyond a float must not be converted first.
    if (!v.is_number() || !(v.get<double>() >= lo && v.get<double>() <= hi)) {
        logWarn("nav", "settings: navigation.{} must be a number from {} to {}; using {}", key, lo, hi, out);
        return;
    }
    out = static_cast<float>(v.get<double>());
}

}  // namespace

// Corners (0,0,0), (3,0,0), (3,0,4) give 3 + 4 = 7. An empty path or a single corner gives 0, as
// the loop starts at the second corner.
float NavPath::length() const {
    float sum = 0;
    for (size_t i = 1; i < corners.size(); ++i) sum += distance(corners[i - 1], corners[i]);
    return sum;
}

void NavMeshWorld::Impl::clearMesh() {
    // Agents give up their slots while the crowd still exists. Crowd and query both hold plain
    // pointers to the mesh, so they are freed before it. The agents stay in the joined list, ready
    // for the next crowd.
    for (auto* a : agents) unplace(*a);
    crowd.reset();
    query.reset();
    mesh.reset();
    sources.clear();
}

dtPolyRef NavMeshWorld::Impl::nearest(const Vec3& p, Vec3& onMesh) const {
    if (!query) return 0;
    dtPolyRef ref = 0;
    float pt[3];
    // Detour reports success even when the box holds no polygon, so ref is tested as well. onMesh
    // is written only when a polygon was found.
    if (dtStatusFailed(query->findNearestPoly(ptr(p), kSnapExtents, &filter, &ref, pt)) || !ref) return 0;
    onMesh = toVec3(pt);
    return ref;
}

dtStatus NavMeshWorld::Impl::findPath(dtPolyRef from, dtPolyRef to, const Vec3& a, const Vec3& b, int& count) const {
    count = 0;
    dtStatus st = query->findPath(from, to, ptr(a), ptr(b), &filter, pathPolys.data(), &count, kMaxPathPolys);
    // A failed search must not leave a count that makes callers read old polygons from the shared
    // buffer. What pathPolys holds is good only until the next search.
    if (dtStatusFailed(st)) count = 0;
    return st;
}

NavMeshWorld::NavMeshWorld(World& w) : world_(w), impl_(std::make_unique<Impl>()) {
    // Detour lets a polygon pass when it has at least one included flag and no excluded one, so
    // here every polygon with any flag set can be walked.
    impl_->filter.setIncludeFlags(0xffff);
    impl_->filter.setExcludeFlags(0);
}

NavMeshWorld::~NavMeshWorld() {
    for (auto* a : impl_->agents) {
        // Stale lengths are measured while the crowd is still there; an agent that outlives the
        // service then answers from its stored value, and its null nav_ makes it count as off.
        measureRemaining(*a);
        a->nav_ = nullptr;
    }
}

NavMeshWorld& NavMeshWorld::of(World& w) {
    if (auto* n = w.service<NavMeshWorld>()) return *n;
    return w.provide(std::make_unique<NavMeshWorld>(w));
}

NavBakeSettings NavMeshWorld::bakeSettings() const {
    NavBakeSettings s;
    const Scene* from = nullptr;
    // The active scene wins; otherwise the first loaded scene with the key does. Settings come
    // from that one scene and are not merged, so keys it lacks take the defaults.
    if (auto* active = world_.scenes().activeScene(); active && active->settings().contains("navigation"))
        from = active;
    for (auto* scene : world_.scenes().loadedScenes())
        if (!from && scene->settings().contains("navigation")) from = scene;
    if (!from) return s;
    const auto& nav = from->settings()["navigation"];
    if (!nav.is_object()) {
        logWarn("nav", "settings of '{}': navigation must be an object; using the defaults", from->name());
        return s;
    }
    readSetting(nav, "agentRadius", s.agentRadius, 0.0f, 10.0f);
    readSetting(nav, "agentHeight", s.agentHeight, 0.05f, 20.0f);
    readSetting(nav, "agentClimb", s.agentClimb, 0.0f, 10.0f);
    readSetting(nav, "agentSlope", s.agentSlope, 0.0f, 89.0f);
    readSetting(nav, "cellSize", s.cellSize, 0.01f, 2.0f);
    readSetting(nav, "cellHeight", s.cellHeight, 0.01f, 2.0f);
    return s;
}

bool NavMeshWorld::bake() {
    Impl& m = *impl_;
    // Cleared before any work: polygonCount() below calls ensureBaked(), which would otherwise
    // start this bake again from within. It also means that a failed bake is not retried by every
    // query.
    m.dirty = false;
    m.clearMesh();

    NavGeometry geometry;
    int colliders = 0;
    for (Object* o : world_.allObjects(false)) {
        if (std::find(m.unloading.begin(), m.unloading.end(), o->scene()) != m.unloading.end()) continue;
        for (Collider* c : o->getComponents<Collider>()) {
            if (!bakesFrom(*c)) continue;
            std::vector<Vec3>* out = &geometry.walkable;
            // Each obstacle collider gets its own list. The pointer is used for this collider
            // only, since adding another list may move the earlier ones.
            if (c->navArea == NavArea::Obstacle) out = &geometry.obstacles.emplace_back();
            // The walkable list is shared, so this marks where the collider's own vertices begin.
            // If it held 30 and a collider adds 7, the total of 37 is not a multiple of 3 and the
            // list is cut back to 30.
            size_t before = out->size();
            c->appendWorldTriangles(*out);
            bool finite = std::all_of(out->begin() + static_cast<std::ptrdiff_t>(before), out->end(), [](const Vec3& v) {
                return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
            });
            if (out->size() % 3 != 0 || !finite) {
                logError("nav", "collider on '{}' gave a broken triangle list; left out", o->path());
                out->resize(before);
                continue;
            }
            ++colliders;
            if (std::find(m.sources.begin(), m.sources.end(), o->scene()) == m.sources.end())
                m.sources.push_back(o->scene());
        }
    }
    // Obstacles alone make no mesh. The sources are emptied too, so that unloading one of those
    // scenes does not count as losing mesh geometry.
    if (geometry.walkable.empty()) {
        if (!m.agents.empty()) logWarn("nav", "no walkable colliders in the loaded scenes: agents stay off the mesh");
        m.sources.clear();
        return false;
    }

    const auto started = std::chrono::steady_clock::now();
    const NavBakeSettings settings = bakeSettings();
    // The digest covers both geometry and settings, so a change in either misses the cached mesh
    // and leads to a fresh bake.
    const std::uint64_t digest = m.cacheFile.empty() ? 0 : navDigest(geometry, settings);
    bool cached = false;
    if (!m.cacheFile.empty()) {
        m.mesh = readNavCache(m.cacheFile, digest);
        cached = m.mesh != nullptr;
    }
    std::string error;
    if (!m.mesh) m.mesh = bakeNavMesh(geometry, settings, error);
    if (!m.mesh) {
        logError("nav", "bake failed: {}", error);
        m.sources.clear();
        return false;
    }
    if (!cached && !m.cacheFile.empty()) writeNavCache(m.cacheFile, digest, *m.mesh);
    m.query.reset(dtAllocNavMeshQuery());
    // The query borrows the mesh, which impl_ keeps owning. If it cannot start, the mesh is
    // dropped as well, so hasMesh() never reports a mesh that cannot be queried.
    if (!m.query || dtStatusFailed(m.query->init(m.mesh.get(), kQueryNodes))) {
        logError("nav", "bake failed: could not start the mesh query");
        m.clearMesh();
        return false;
    }
    const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    logInfo("nav", "{} {} polygons from {} colliders in {:.1f} ms", cached ? "took the cached" : "baked", polygonCount(),
            colliders, ms);
    m.resetCrowd();
    return true;
}

void NavMeshWorld::setCacheDir(const std::filesystem::path& dir) {
    impl_->cacheFile = dir.empty() ? std::filesystem::path() : dir / kNavCacheFile;
}

void NavMeshWorld::ensureBaked() {
    // dirty starts out true, so the first query bakes even if no scene load has done so.
    if (impl_->dirty) bake();
}

bool NavMeshWorld::hasMesh() {
    ensureBaked();
    return impl_->mesh != nullptr;
}

int NavMeshWorld::polygonCount() {
    ensureBaked();
    if (!impl_->mesh) return 0;
    const dtNavMesh& mesh = *impl_->mesh;
    int n = 0;
    // getMaxTiles() is the capacity; a slot without a tile has no header and is passed over.
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
        if (const dtMeshTile* t = mesh.getTile(i); t && t->header) n += t->header->polyCount;
    return n;
}

void NavMeshWorld::sceneLoaded(World&, Scene& s) {
    // Entries are compared by address alone: a leftover one equal to the new scene's address would
    // keep its colliders out of the bake.
    impl_->unloading.clear();
    // A scene without navigation geometry (a menu, an interface scene added on top)
    // leaves a baked mesh as it is.
    bool gives = s.settings().contains("navigation");
    for (auto& o : s.objects())
        for (Collider* c : o->getComponents<Collider>()) gives = gives || (o->activeInHierarchy() && bakesFrom(*c));
    if (gives || impl_->dirty) bake();
}

void NavMeshWorld::sceneUnloading(World&, Scene& s) {
    Impl& m = *impl_;
    // Noted before the early return below. When two source scenes unload in a row, the first
    // empties sources and the second returns early, yet a bake in the same frame still has to
    // leave out both.
    m.unloading.push_back(&s);
    if (std::find(m.sources.begin(), m.sources.end(), &s) == m.sources.end()) return;
    // The mesh goes at once but the new bake waits for the next query or agent step, so several
    // unloads in a row cost a single bake.
    m.clearMesh();
    m.dirty = true;
}

void NavMeshWorld::beginFrame(World&) { impl_->unloading.clear(); }

void NavMeshWorld::afterSequences(World&, float dt) {
    // A due bake is made even at dt 0; only the agents' movement needs time to pass.
    ensureBaked();
    if (dt > 0 && impl_->crowd && !impl_->agents.empty()) impl_->step(dt);
}

std::optional<Vec3> NavMeshWorld::samplePosition(const Vec3& point, float maxDistance) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(maxDistance > 0)) {
        logWarn("nav", "samplePosition: the distance must be positive, not {}", maxDistance);
        return std::nullopt;
    }
    ensureBaked();
    Impl& m = *impl_;
    if (!m.query) return std::nullopt;
    // Every polygon in the box around the sphere, each measured by its nearest point:
    // the nearest-polygon query of the library prefers polygons under the point.
    struct Nearest : dtPolyQuery {
        const dtNavMeshQuery* query;
        Vec3 p;
        float best;
        std::optional<Vec3> found;
        void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
            for (int i = 0; i < count; ++i) {
                float c[3];
                if (dtStatusFailed(query->closestPointOnPoly(refs[i], ptr(p), c, nullptr))) continue;
                float d = distance(p, toVec3(c));
                // best only shrinks, so the last hit kept is the nearest. A point at exactly
                // maxDistance still counts.
                if (d <= best) {
                    best = d;
                    found = toVec3(c);
                }
            }
        }
    } q;
    q.query = m.query.get();
    q.p = point;
    // Starting at maxDistance turns the box search into a sphere. With maxDistance 1, a mesh point
    // offset by (0.9, 0, 0.9) lies in the box but about 1.27 away, and is dropped.
    q.best = maxDistance;
    const float half[3] = {maxDistance, maxDistance, maxDistance};
    m.query->queryPolygons(ptr(point), half, &m.filter, &q);
    return q.found;
}

NavPath NavMeshWorld::calculatePath(const Vec3& from, const Vec3& to) {
    ensureBaked();
    NavPath out;
    Impl& m = *impl_;
    Vec3 a, b;
    dtPolyRef ra = m.nearest(from, a), rb = m.nearest(to, b);
    // Returns the default NavPath: no corners, Invalid.
    if (!ra || !rb) return out;
    int count = 0;
    dtStatus st = m.findPath(ra, rb, a, b, count);
    if (dtStatusFailed(st) || count == 0) return out;
    const dtPolyRef last = m.pathPolys[static_cast<size_t>(count - 1)];
    Vec3 end = b;
    // When the search stopped short of the goal's polygon, the path ends at the point of its last
    // polygon nearest to the goal.
    if (last != rb) m.query->closestPointOnPoly(last, ptr(b), &end.x, nullptr);
    float* corners = m.pathCorners.data();
    int n = 0;
    m.query->findStraightPath(ptr(a), ptr(end), m.pathPolys.data(), count, corners, nullptr, nullptr, &n, kMaxPathPolys);
    out.corners.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) out.corners.push_back(toVec3(&corners[i * 3]));
    // Complete needs both signs: the goal's polygon was reached and Detour did not flag the result
    // as partial. If no corners came out, the next line overrides this with Invalid.
    out.status = last == rb && !dtStatusDetail(st, DT_PARTIAL_RESULT) ? NavPathStatus::Complete : NavPathStatus::Partial;
    if (out.corners.empty()) out.status = NavPathStatus::Invalid;
    return out;
}

std::optional<Vec3> NavMeshWorld::randomPoint() {
    ensureBaked();
    Impl& m = *impl_;
    if (!m.query) return std::nullopt;
    LendRandom lend(world_.random());
    dtPolyRef ref = 0;
    float pt[3];
    if (dtStatusFailed(m.query->findRandomPoint(&m.filter, lentRandom, &ref, pt)) || !ref) return std::nullopt;
    return toVec3(pt);
}

std::optional<Vec3> NavMeshWorld::randomPointAround(const Vec3& center, float radius) {
    if (!(radius > 0)) {
        logWarn("nav", "randomPointAround: the radius must be positive, not {}", radius);
        return std::nullopt;
    }
    // Also makes any due bake. A start point implies that the query exists, so it is used below
    // without a check.
    std::optional<Vec3> start = samplePosition(center, radius);
    if (!start) return std::nullopt;
    Impl& m = *impl_;
    Vec3 onMesh;
    dtPolyRef startRef = m.nearest(*start, onMesh);
    if (!startRef) return start;
    LendRandom lend(world_.random());
    // The library picks among the polygons the circle touches, so a point may lie
    // beyond the radius; a few draws find one inside, else the nearest point stands.
    for (int attempt = 0; attempt < 8; ++attempt) {
        dtPolyRef ref = 0;
        float pt[3];
        if (dtStatusFailed(m.query->findRandomPointAroundCircle(startRef, ptr(*start), radius, &m.filter, lentRandom,
                                                                &ref, pt)))
            break;
        // Measured from center, not from start, which may lie apart from it. With center 1 m above
        // flat mesh and radius 2, a draw 1.9 m sideways from start is about 2.15 m away and is
        // rejected.
        if (distance(toVec3(pt), center) <= radius) return toVec3(pt);
    }
    return start;
}

std::vector<Vec3> NavMeshWorld::debugTriangles() {
    ensureBaked();
    std::vector<Vec3> out;
    if (!impl_->mesh) return out;
    const dtNavMesh& mesh = *impl_->mesh;
    for (int ti = 0; ti < mesh.getMaxTiles(); ++ti) {
        const dtMeshTile* tile = mesh.getTile(ti);
        if (!tile || !tile->header) continue;
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly& poly = tile->polys[i];
            const dtPolyDetail& pd = tile->detailMeshes[i];
            for (int j = 0; j < pd.triCount; ++j) {
                // A detail triangle takes four bytes: three vertex indices and one of edge flags.
                const unsigned char* t = &tile->detailTris[(pd.triBase + j) * 4];
                for (int k = 0; k < 3; ++k) {
                    // Indices below vertCount name the polygon's own vertices, the rest its extra
                    // detail vertices. With vertCount 4 and vertBase 10, index 5 reads detail
                    // vertex 10 + 5 - 4 = 11.
                    const float* v = t[k] < poly.vertCount ? &tile->verts[poly.verts[t[k]] * 3]
                                                           : &tile->detailVerts[(pd.vertBase + t[k] - poly.vertCount) * 3];
                    out.push_back(toVec3(v));
                }
            }
        }
    }
    return out;
}

void NavMeshWorld::join(NavMeshAgent& a) {
    Impl& m = *impl_;
    // Joining twice adds the agent once. Without a crowd it only waits in the list until a bake
    // makes one.
    if (std::find(m.agents.begin(), m.agents.end(), &a) == m.agents.end()) m.agents.push_back(&a);
    a.nav_ = this;
    if (m.crowd) m.place(a);
}

void NavMeshWorld::leave(NavMeshAgent& a) {
    Impl& m = *impl_;
    m.unplace(a);
    std::erase(m.agents, &a);
    a.nav_ = nullptr;
}

bool NavMeshWorld::warp(NavMeshAgent& a, const Vec3& p) {
    Impl& m = *impl_;
    // The object moves first, so it stands at p even when false is returned. The old slot is given
    // up before placing anew, and slot_ then tells whether that worked.
    a.transform().setPosition(p);
    m.unplace(a);
    if (!m.crowd) return false;
    m.place(a);
    return a.slot_ >= 0;
}

void NavMeshWorld::halt(NavMeshAgent& a) {
    if (a.slot_ < 0 || !impl_->crowd) return;
    dtCrowdAgent& ag = *impl_->crowd->getEditableAgent(a.slot_);
    // Actual, avoidance-adjusted and desired velocity are all zeroed, so no earlier speed carries
    // on. The move target stays, so the agent keeps its path.
    dtVset(ag.vel, 0, 0, 0);
    dtVset(ag.nvel, 0, 0, 0);
    dtVset(ag.dvel, 0, 0, 0);
    a.velocity_ = vec::zero;
}

void NavMeshWorld::clearPath(NavMeshAgent& a) {
    if (a.slot_ < 0 || !impl_->crowd) return;
    // Dropping the target does not zero the agent's actual velocity, so halt() follows.
    impl_->crowd->resetMoveTarget(a.slot_);
    halt(a);
}

void NavMeshWorld::measureRemaining(const NavMeshAgent& a) const {
    if (a.remainingStale_ && a.slot_ >= 0 && impl_->crowd) impl_->remaining(a);
    // Cleared even for an agent without a slot or crowd: there is nothing to measure then, and the
    // last stored length stands.
    a.remainingStale_ = false;
}

bool NavMeshWorld::destinationOnMesh(const Vec3& p) {
    // Before the first bake every destination is taken; it is planned after the bake.
    if (impl_->dirty || !impl_->query) return true;
    Vec3 onMesh;
    return impl_->nearest(p, onMesh) != 0;
}

}  // namespace hh
