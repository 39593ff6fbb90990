// The Recast bake: scene triangles to a single-tile Detour mesh.
//
// Walkable faces are ground where their slope allows, whichever way they wind (mesh
// assets are not held to one winding). Obstacles are cut out twice over: their faces
// are rasterised as solid, unwalkable voxels (so their tops are not ground and the
// ground under a low one has no head room), and the convex outline of each obstacle,
// from a climb below its base to its top, marks the ground it stands on unwalkable
// before the erosion by the agent radius. The second step is what closes tall hollow
// shapes: a closed box rasterises only as its surface, which would leave walkable
// ground with head room inside a wardrobe or a thick wall.

#include "platform/core/Log.h"
#include "platform/nav/Navigation_local.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

namespace hh {

namespace {

static_assert(sizeof(Vec3) == 3 * sizeof(float), "Vec3 arrays are passed to Recast as float triples");

// Detour's default query filter rejects a polygon whose flags are all zero, so walkable polygons
// need at least one bit set.
constexpr unsigned short kWalkFlag = 1;
// The limit is on the product, 4,194,304 cells, so a long narrow area may exceed 2048 cells on one
// side.
constexpr long kMaxCells = 2048L * 2048L;

class BakeContext : public rcContext {
public:
    BakeContext() : rcContext(true) { enableTimer(false); }

protected:
    // The message comes with its length, and categories other than errors and warnings, such as
    // progress, are dropped.
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        std::string_view text(msg, static_cast<size_t>(len));
        if (category == RC_LOG_ERROR) logError("nav", "bake: {}", text);
        else if (category == RC_LOG_WARNING) logWarn("nav", "bake: {}", text);
    }
};

// Recast objects must go back through their own free functions, so the function is part of the
// deleter's type and each early return in the bake releases what was built.
template <class T, void (*Free)(T*)>
struct RcDeleter {
    void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, RcDeleter<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield = std::unique_ptr<rcCompactHeightfield, RcDeleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, RcDeleter<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, RcDeleter<rcPolyMesh, rcFreePolyMesh>>;
using PolyMeshDetail = std::unique_ptr<rcPolyMeshDetail, RcDeleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// Convex outline in XZ (counter-clockwise), as Recast's [x, y, z] triples.
std::vector<float> outlineXZ(const std::vector<Vec3>& points) {
    // Monotone chain: the points are sorted by x, then z, and swept once forward for the lower
    // side of the hull and once back for the upper. The result is empty when the points enclose no
    // area.
    std::vector<Vec2> p;
    p.reserve(points.size());
    for (auto& v : points) p.push_back({v.x, v.z});
    std::sort(p.begin(), p.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Sorting has put equal points side by side, which unique relies on; a box's top and bottom
    // corners coincide here.
    p.erase(std::unique(p.begin(), p.end()), p.end());
    if (p.size() < 3) return {};
    auto cross = [](Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    std::vector<Vec2> hull(2 * p.size());
    size_t k = 0;
    // A point that makes no left turn is popped, including one on a straight edge, so only true
    // corners stay.
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
        hull[k++] = p[i];
    }
    // Setting t to k + 1 protects the finished lower side from being popped by the way back.
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], p[i - 1]) <= 0) --k;
        hull[k++] = p[i - 1];
    }
    // The way back ends on the starting point again, so the last entry is dropped: a square leaves
    // five entries and keeps four.
    hull.resize(k - 1);
    if (hull.size() < 3) return {};
    std::vector<float> out;
    // The height is a placeholder, since the marking call takes its vertical range as separate
    // arguments.
    for (auto& h : hull) out.insert(out.end(), {h.x, 0.0f, h.y});
    return out;
}

void rasterize(rcContext& ctx, const std::vector<Vec3>& tris, const std::vector<unsigned char>& areas,
               rcHeightfield& hf, int mergeThreshold) {
    // Without this, taking the address of the first vertex would index an empty vector.
    if (tris.empty()) return;
    rcRasterizeTriangles(&ctx, &tris[0].x, areas.data(), static_cast<int>(tris.size() / 3), hf, mergeThreshold);
}

}  // namespace

// Runs Recast's stages in order, from height field to compact field, regions, contours, polygons
// and detail mesh, then packs them into one Detour tile. A failure returns null with the reason in
// error; on success error is left untouched.
std::unique_ptr<dtNavMesh, NavMeshDeleter> bakeNavMesh(const NavGeometry& geometry, const NavBakeSettings& s,
                                                       std::string& error) {
    if (geometry.walkable.size() < 3) {
        error = "no walkable geometry";
        return nullptr;
    }
    BakeContext ctx;

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Rounding goes against the agent: height and radius round up, climb rounds down. With cells
    // 0.2 high, a height of 1.7 is 8.5 cells and becomes 9, while a climb of 0.5 is 2.5 cells and
    // becomes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    // Region areas count cells: isolated regions under 64 cells are dropped, and those under 400
    // are merged into a neighbour where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = s.cellSize * 6.0f;
    cfg.detailSampleMaxError = s.cellHeight;

    // Obstacles count toward the bounds too, because Recast clips whatever lies outside the field.
    std::vector<Vec3> all = geometry.walkable;
    for (auto& o : geometry.obstacles) all.insert(all.end(), o.begin(), o.end());
    rcCalcBounds(&all[0].x, static_cast<int>(all.size()), cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (static_cast<long>(cfg.width) * cfg.height > kMaxCells) {
        error = fmt::format("the area of {} x {} cells is too large for the cell size {}", cfg.width, cfg.height, cfg.cs);
        return nullptr;
    }

    Heightfield hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "out of memory for the height field";
        return nullptr;
    }

    // The upward share of a face's unit normal is the cosine of its slope. A limit of 45 degrees
    // gives about 0.707, so a face at 60 degrees, with 0.5, is refused.
    const float minUp = std::cos(glm::radians(std::clamp(s.agentSlope, 0.0f, 90.0f)));
    std::vector<unsigned char> areas(geometry.walkable.size() / 3, RC_NULL_AREA);
    for (size_t t = 0; t < areas.size(); ++t) {
        const Vec3* v = &geometry.walkable[t * 3];
        Vec3 n = glm::cross(v[1] - v[0], v[2] - v[0]);
        float len = glm::length(n);
        // The length test comes first so that a triangle without area is not divided by zero; it
        // stays unwalkable.
        if (len > 1e-9f && std::abs(n.y) / len >= minUp) areas[t] = RC_WALKABLE_AREA;
    }
    rasterize(ctx, geometry.walkable, areas, *hf, cfg.walkableClimb);
    for (auto& o : geometry.obstacles)
        rasterize(ctx, o, std::vector<unsigned char>(o.size() / 3, RC_NULL_AREA), *hf, cfg.walkableClimb);

    // Low steps are made walkable first, so that the ledge and head room filters judge them as
    // well.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

    CompactHeightfield chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf)) {
        error = "could not build the compact height field";
        return nullptr;
    }
    // The compact field holds what the later stages need, so the memory is released early.
    hf.reset();

    // This has to follow the low step filter, which can make an obstacle's top walkable again when
    // it is within a climb of the ground beside it.
    for (auto& o : geometry.obstacles) {
        if (o.empty()) continue;
        std::vector<float> outline = outlineXZ(o);
        // An obstacle that is a single upright sheet has no outline, and only its rasterised faces
        // block the way.
        if (outline.empty()) continue;
        auto [lo, hi] = std::minmax_element(o.begin(), o.end(), [](const Vec3& a, const Vec3& b) { return a.y < b.y; });
        // Two cells over the top: the top face rasterises up to a cell above itself.
        rcMarkConvexPolyArea(&ctx, outline.data(), static_cast<int>(outline.size() / 3), lo->y - s.agentClimb,
                             hi->y + 2 * s.cellHeight, RC_NULL_AREA, *chf);
    }

    // The order matters: erosion changes the areas the distance field is measured from, and the
    // regions grow from that field.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "could not build the regions";
        return nullptr;
    }

    ContourSet cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        error = "could not build the contours";
        return nullptr;
    }
    // Recast reports success even when no contour was found, so the empty case needs its own test.
    if (cset->nconts == 0) {
        error = "no walkable area is left after the filters";
        return nullptr;
    }
    PolyMesh pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        error = "could not build the polygons";
        return nullptr;
    }
    PolyMeshDetail dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        error = "could not build the detail mesh";
        return nullptr;
    }
    if (pmesh->npolys == 0) {
        error = "no walkable area is left after the filters";
        return nullptr;
    }
    // Recast leaves the polygon flags for the caller to fill.
    for (int i = 0; i < pmesh->npolys; ++i)
        if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->flags[i] = kWalkFlag;

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour takes the agent's sizes in world units here, unlike the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    // The tile data is a separate block with its own copy of the arrays, so the Recast meshes may
    // go when this function returns.
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = "could not build the mesh data (too many vertices for one tile?)";
        return nullptr;
    }
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh(dtAllocNavMesh());
    // With DT_TILE_FREE_DATA the mesh owns the block once init succeeds; until then it belongs to
    // this function.
    if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        error = "could not start the mesh";
        return nullptr;
    }
    return mesh;
}

}  // namespace hh
