#include "platform/navigation/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/math/Mathf.h"

namespace bf {

namespace {

static_assert(sizeof(Vector3) == 3 * sizeof(float), "vertices are passed to Recast as packed floats");

// Largest sampling grid we accept (cells per side); beyond it the cell size is too small for the world.
constexpr int kMaxGridCells = 4096;
constexpr int kVertsPerPoly = 6;
constexpr float kMaxSimplificationError = 1.3f;  // cells
constexpr int kMergeRegionCells = 20 * 20;
constexpr int kDetailSampleCells = 6;
constexpr float kDetailMaxErrorCells = 1.0f;

// Recast messages go to the game's log; the timers stay off.
class LogContext : public rcContext {
public:
    LogContext() : rcContext(true) { enableTimer(false); }

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        std::string text = "Navigation mesh build: " + std::string(msg, static_cast<size_t>(len));
        if (category == RC_LOG_ERROR) Log::error(text);
        else if (category == RC_LOG_WARNING) Log::warning(text);
    }
};

struct HeightfieldDeleter { void operator()(rcHeightfield* p) const { rcFreeHeightField(p); } };
struct CompactDeleter { void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); } };
struct ContourDeleter { void operator()(rcContourSet* p) const { rcFreeContourSet(p); } };
struct PolyMeshDeleter { void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); } };
struct DetailDeleter { void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); } };

bool fail(const std::string& why) {
    Log::error("Navigation mesh build failed: " + why);
    return false;
}

bool settingsUsable(const NavMeshBuildSettings& s, std::string& why) {
    if (!(s.cellSize > 0.0f)) why = "cell size must be positive";
    else if (!(s.cellHeight > 0.0f)) why = "cell height must be positive";
    else if (!(s.agentHeight > 0.0f)) why = "agent height must be positive";
    else if (!(s.agentRadius >= 0.0f)) why = "agent radius must not be negative";
    else if (!(s.stepHeight >= 0.0f)) why = "step height must not be negative";
    else if (!(s.maxSlope >= 0.0f && s.maxSlope <= 90.0f)) why = "max slope must be between 0 and 90 degrees";
    else return true;
    return false;
}

}  // namespace

bool NavMeshBuilder::build(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings, Result& out) {
    const auto started = std::chrono::steady_clock::now();
    out = Result();

    std::string why;
    if (!settingsUsable(settings, why)) return fail(why);
    if (input.indices.size() % 3 != 0) return fail("the index count is not a multiple of 3");
    const int nverts = static_cast<int>(input.vertices.size());
    const int ntris = input.triangleCount();
    if (ntris == 0) return fail("there are no triangles");
    for (int index : input.indices) {
        if (index < 0 || index >= nverts) return fail("a triangle index is out of range");
    }

    // Area of each triangle as Recast sees it: 0 is "not walkable", game area n is n + 1.
    // Steep and degenerate triangles are not walkable; either side counts as the top.
    const float minUp = std::cos(settings.maxSlope * Mathf::Deg2Rad);
    std::vector<unsigned char> triAreas(static_cast<size_t>(ntris), RC_NULL_AREA);
    bool badArea = false;
    for (int t = 0; t < ntris; ++t) {
        int area = t < static_cast<int>(input.areas.size()) ? input.areas[static_cast<size_t>(t)] : NavAreas::Walkable;
        if (area < 0 || area >= NavAreas::Count) {
            badArea = true;
            area = NavAreas::Walkable;
        }
        if (area == NavAreas::NotWalkable) continue;
        const Vector3& a = input.vertices[static_cast<size_t>(input.indices[static_cast<size_t>(t) * 3])];
        const Vector3& b = input.vertices[static_cast<size_t>(input.indices[static_cast<size_t>(t) * 3 + 1])];
        const Vector3& c = input.vertices[static_cast<size_t>(input.indices[static_cast<size_t>(t) * 3 + 2])];
        const Vector3 n = Vector3::cross(b - a, c - a);
        const float len = n.magnitude();
        if (len <= 1e-12f) continue;
        if (std::fabs(n.y) / len > minUp || (settings.maxSlope >= 90.0f)) {
            triAreas[static_cast<size_t>(t)] = static_cast<unsigned char>(area + 1);
        }
    }
    if (badArea) Log::warning("Navigation mesh build: area numbers outside 0 to 31 were treated as Walkable");

    LogContext ctx;
    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = settings.cellSize;
    cfg.ch = settings.cellHeight;
    cfg.walkableSlopeAngle = settings.maxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.stepHeight / cfg.ch + 1e-4f));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs - 1e-4f));
    cfg.maxEdgeLen = static_cast<int>(settings.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = kMaxSimplificationError;
    cfg.minRegionArea = static_cast<int>(settings.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = kMergeRegionCells;
    cfg.maxVertsPerPoly = kVertsPerPoly;
    cfg.detailSampleDist = settings.detailSampling ? cfg.cs * kDetailSampleCells : 0.0f;
    cfg.detailSampleMaxError = cfg.ch * kDetailMaxErrorCells;

    const float* verts = reinterpret_cast<const float*>(input.vertices.data());
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    // Start the grid one cell below the lowest point, so ground lying on a whole number of cells
    // above it is sampled at its true height rather than up to a cell higher.
    cfg.bmin[1] -= cfg.ch * 0.999f;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width > kMaxGridCells || cfg.height > kMaxGridCells) {
        return fail("the world is " + std::to_string(cfg.width) + " by " + std::to_string(cfg.height) +
                    " cells; use a larger cell size");
    }
    cfg.width = std::max(cfg.width, 1);
    cfg.height = std::max(cfg.height, 1);
    out.stats.gridWidth = cfg.width;
    out.stats.gridDepth = cfg.height;

    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        return fail("out of memory for the height field");
    }
    if (!rcRasterizeTriangles(&ctx, verts, nverts, input.indices.data(), triAreas.data(), ntris, *solid,
                              cfg.walkableClimb)) {
        return fail("rasterising the triangles");
    }
    // No ledge filtering: keeping the agent radius off every edge (below) already keeps agents off
    // drops, and without it the walkable ground ends exactly a radius from an edge, not a cell more.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        return fail("building the compact height field");
    }
    solid.reset();
    // Carved boxes: the ground under each box's outline is not walkable; the erosion below then
    // keeps the agent radius off it too.
    for (const NavCarveBox& box : input.carves) {
        std::vector<Vector3> corners;
        for (int i = 0; i < 8; ++i) {
            const Vector3 local{(i & 1 ? 0.5f : -0.5f) * box.size.x, (i & 2 ? 0.5f : -0.5f) * box.size.y,
                                (i & 4 ? 0.5f : -0.5f) * box.size.z};
            corners.push_back(box.center + box.rotation * local);
        }
        float hmin = corners[0].y, hmax = corners[0].y;
        for (const Vector3& c : corners) hmin = std::min(hmin, c.y), hmax = std::max(hmax, c.y);
        // The outline seen from above: the convex hull of the corners on the ground plane.
        std::sort(corners.begin(), corners.end(),
                  [](const Vector3& a, const Vector3& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
        auto cross = [](const Vector3& o, const Vector3& a, const Vector3& b) {
            return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
        };
        std::vector<Vector3> hull(16);
        size_t k = 0;
        for (size_t i = 0; i < corners.size(); ++i) {
            while (k >= 2 && cross(hull[k - 2], hull[k - 1], corners[i]) <= 0) --k;
            hull[k++] = corners[i];
        }
        for (size_t i = corners.size() - 1, t = k + 1; i-- > 0;) {
            while (k >= t && cross(hull[k - 2], hull[k - 1], corners[i]) <= 0) --k;
            hull[k++] = corners[i];
        }
        hull.resize(k > 0 ? k - 1 : 0);
        if (hull.size() < 3) continue;
        std::vector<float> outline;
        for (const Vector3& v : hull) outline.insert(outline.end(), {v.x, 0.0f, v.z});
        // Down to the ground below the box: carving reaches the floor the obstacle stands on.
        rcMarkConvexPolyArea(&ctx, outline.data(), static_cast<int>(hull.size()), hmin - cfg.walkableClimb * cfg.ch,
                             hmax, RC_NULL_AREA, *chf);
    }
    if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
        return fail("keeping the agent radius off walls");
    }

    bool regionsOk = false;
    switch (settings.partition) {
        case NavRegionPartition::Watershed:
            regionsOk = rcBuildDistanceField(&ctx, *chf) &&
                        rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
            break;
        case NavRegionPartition::Monotone:
            regionsOk = rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
            break;
    }
    if (!regionsOk) return fail("building regions");

    std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        return fail("building contours");
    }
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        return fail("building polygons");
    }
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        return fail("building the height detail");
    }
    chf.reset();
    cset.reset();
    if (pmesh->npolys == 0) return fail("nothing is walkable");

    // Back to game area numbers, and one flag bit per area present (Detour filters by 16 flag bits;
    // beyond 16 different areas the last bit is shared).
    std::array<bool, NavAreas::Count> present{};
    for (int i = 0; i < pmesh->npolys; ++i) {
        const int area = pmesh->areas[i] > 0 ? pmesh->areas[i] - 1 : NavAreas::Walkable;
        pmesh->areas[i] = static_cast<unsigned char>(area);
        present[static_cast<size_t>(area)] = true;
    }
    int nextBit = 0;
    for (int a = 0; a < NavAreas::Count; ++a) {
        if (!present[static_cast<size_t>(a)]) continue;
        if (nextBit == 16) Log::warning("Navigation mesh build: more than 16 areas; the last ones share a filter bit");
        out.areaFlags[static_cast<size_t>(a)] = static_cast<uint16_t>(1u << std::min(nextBit, 15));
        ++nextBit;
    }
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = out.areaFlags[pmesh->areas[i]];

    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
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
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.stepHeight;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        return fail("packing the mesh (too many vertices for one tile?)");
    }
    out.data.assign(data, data + dataSize);
    dtFree(data);

    out.stats.polygons = pmesh->npolys;
    out.stats.vertices = pmesh->nverts;
    out.stats.detailTriangles = dmesh->ntris;
    out.stats.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    return true;
}

}  // namespace bf
