// The navigation mesh: building and clearing it, the query filters of its areas, and the queries
// on it (nearest point, straight-line walk, paths, triangles).
#include "platform/navigation/NavigationWorldImpl.h"

#include "platform/engine/Log.h"
#include "platform/math/Mathf.h"
#include "platform/navigation/NavMeshBuilder.h"

namespace bf {

using namespace nav_internal;

// Writes the minimum corner to box[0..2] and the maximum to box[3..5]. Detail vertices are
// included because they follow the surface above or below the flat polygon.
void nav_internal::polyDetailBounds(const dtMeshTile* tile, const dtPoly* poly, float* box) {
    // Starts inside out, so the first vertex sets both corners.
    dtVset(box, FLT_MAX, FLT_MAX, FLT_MAX);
    dtVset(box + 3, -FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (int k = 0; k < poly->vertCount; ++k) {
        dtVmin(box, &tile->verts[poly->verts[k] * 3]);
        dtVmax(box + 3, &tile->verts[poly->verts[k] * 3]);
    }
    // Detail meshes lie in the same order as polygons; the pointer difference is the index, so
    // poly must belong to this tile.
    const dtPolyDetail& pd = tile->detailMeshes[poly - tile->polys];
    for (unsigned int k = 0; k < pd.vertCount; ++k) {
        dtVmin(box, &tile->detailVerts[(pd.vertBase + k) * 3]);
        dtVmax(box + 3, &tile->detailVerts[(pd.vertBase + k) * 3]);
    }
}

// Joins the polygon flags of the areas in the mask. An area with no flag in the current mesh adds
// nothing.
inline uint16_t NavigationWorld::Impl::flagsForMask(int mask) const {
    uint16_t flags = 0;
    for (int a = 0; a < NavAreas::Count; ++a) {
        if (NavAreas::inMask(a, mask)) flags = static_cast<uint16_t>(flags | areaFlags[static_cast<size_t>(a)]);
    }
    return flags;
}

inline void NavigationWorld::Impl::configureFilter(dtQueryFilter& filter, int mask) const {
    // Detour lets a polygon pass if it shares at least one include flag, so an empty mask matches
    // nothing.
    filter.setIncludeFlags(flagsForMask(mask));
    filter.setExcludeFlags(0);
    for (int a = 0; a < NavAreas::Count; ++a) filter.setAreaCost(a, areaCosts[static_cast<size_t>(a)]);
}

// Returns a cached filter for the mask, building it on first use. A later call with a new mask may
// clear the cache, so take the reference after other queries and do not hold on to it.
inline const dtQueryFilter& NavigationWorld::Impl::filterFor(int mask) const {
    for (const auto& entry : filterCache) {
        if (entry.first == mask) return entry.second;
    }
    if (filterCache.size() > 32) filterCache.clear();
    filterCache.emplace_back(mask, dtQueryFilter());
    configureFilter(filterCache.back().second, mask);
    return filterCache.back().second;
}

// Gives each distinct mask one of the crowd's filter slots, shared by agents with that mask. When
// the slots run out, slot 0 is used and the warning is logged once.
int NavigationWorld::Impl::filterSlotFor(int mask) {
    for (int i = 0; i < filterCount; ++i) {
        if (filterMasks[static_cast<size_t>(i)] == mask) return i;
    }
    if (filterCount == kFilterSlots) {
        if (!filterWarned) Log::warning("Navigation: more than 16 different agent area masks; some agents walk every area");
        filterWarned = true;
        return 0;
    }
    filterMasks[static_cast<size_t>(filterCount)] = mask;
    // Without a crowd the mask is just recorded; refreshFilters writes it when one is created.
    if (crowd) configureFilter(*crowd->getEditableFilter(filterCount), mask);
    return filterCount++;
}

// Area flags and costs are copied into the filters, so they must be written again when either
// changes or the crowd is new.
void NavigationWorld::Impl::refreshFilters() {
    filterCache.clear();
    if (!crowd) return;
    for (int i = 0; i < filterCount; ++i) configureFilter(*crowd->getEditableFilter(i), filterMasks[static_cast<size_t>(i)]);
}

void NavigationWorld::Impl::searchBox(const Vector3& point, const Vector3& halfSize, int mask,
                                      NearestPolyQuery& result) const {
    // Only the part of the box over the mesh matters (Detour walks its tile grid under the box).
    float center[3], half[3];
    for (int i = 0; i < 3; ++i) {
        const float lo = std::max(point[i] - halfSize[i], meshMin[i]);
        const float hi = std::min(point[i] + halfSize[i], meshMax[i]);
        // The box misses the mesh (or holds a NaN): result stays untouched and reports nothing
        // found.
        if (!(lo <= hi)) return;
        center[i] = (lo + hi) * 0.5f;
        // The small extra keeps a box clipped to a flat slice from losing its thickness: 2 to 6
        // gives centre 4 and half size 2.0001.
        half[i] = (hi - lo) * 0.5f + 1e-4f;
    }
    query->queryPolygons(center, half, &filterFor(mask), &result);
}

// Pulls the polygon corridor tight into corners and returns their total length. Corners are
// appended, not replaced, and stop at kMaxCorners; no query or an empty corridor gives infinity.
float NavigationWorld::Impl::straightPath(const float* start, const float* end, const dtPolyRef* path, int npath,
                                          std::vector<Vector3>* corners) const {
    if (!query || npath <= 0) return Mathf::Infinity;
    static thread_local std::vector<float> verts(kMaxCorners * 3);
    int n = 0;
    query->findStraightPath(start, end, path, npath, verts.data(), nullptr, nullptr, &n, kMaxCorners);
    float length = 0.0f;
    for (int i = 0; i < n; ++i) {
        if (corners) corners->push_back(v3(&verts[static_cast<size_t>(i) * 3]));
        if (i > 0) length += dtVdist(&verts[static_cast<size_t>(i - 1) * 3], &verts[static_cast<size_t>(i) * 3]);
    }
    // No corners came back, so the direct distance is the best answer.
    if (n == 0) length = dtVdist(start, end);
    return length;
}

// ---- mesh ----

bool NavigationWorld::build(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings) {
    // Prepares mesh and query in locals, so a failure up to here leaves the old mesh and its
    // agents in place.
    NavMeshBuilder::Result result;
    if (!NavMeshBuilder::build(input, settings, result)) return false;

    std::vector<unsigned char> data = std::move(result.data);
    std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
    // With flags 0 Detour does not own the data; the buffer must outlive the mesh. Moving the
    // vector into the Impl later keeps its address.
    if (!mesh || dtStatusFailed(mesh->init(data.data(), static_cast<int>(data.size()), 0))) {
        Log::error("Navigation mesh build failed: the packed mesh could not be loaded");
        return false;
    }
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh.get(), kMaxQueryNodes))) {
        Log::error("Navigation mesh build failed: out of memory for queries");
        return false;
    }

    Impl& m = *impl_;
    // Read before releaseCrowd, which sets crowdCapacity to 0.
    const int capacity = std::max(m.crowdCapacity, kInitialCrowdCapacity);
    // The crowd and query point into the mesh and the mesh into the data, so the old ones go in
    // that order: crowd, query, mesh, data.
    m.releaseCrowd();
    m.query = std::move(query);
    m.mesh = std::move(mesh);
    m.data = std::move(data);
    m.settings = settings;
    m.stats = result.stats;
    m.areaFlags = result.areaFlags;
    // Cached filters carry the old mesh's area flags.
    m.filterCache.clear();
    if (const dtMeshTile* tile = static_cast<const dtNavMesh*>(m.mesh.get())->getTile(0); tile && tile->header) {
        dtVcopy(m.meshMin, tile->header->bmin);
        dtVcopy(m.meshMax, tile->header->bmax);
        // Six floats for each polygon, in the layout polyDetailBounds writes.
        m.polyBounds.resize(static_cast<size_t>(tile->header->polyCount) * 6);
        for (int i = 0; i < tile->header->polyCount; ++i) {
            polyDetailBounds(tile, &tile->polys[i], &m.polyBounds[static_cast<size_t>(i) * 6]);
        }
    }
    int enabled = 0;
    for (const AgentSlot& s : m.slots) enabled += s.alive && s.enabled ? 1 : 0;
    // Doubles until the enabled agents fit: from 64, 100 agents give 128. The loop below then
    // needs no larger crowd halfway.
    int wanted = capacity;
    while (wanted < enabled) wanted *= 2;
    m.createCrowd(wanted);
    for (AgentSlot& s : m.slots) {
        // Agents go back in at their saved positions and, with autoRepath, ask for their
        // destinations on the new mesh.
        if (s.alive && s.enabled) m.insertAgent(s, true);
    }
    ++m.stamp;
    return true;
}

// Agents survive as slots with their last positions and enter the next mesh built, but without
// destinations.
void NavigationWorld::clear() {
    Impl& m = *impl_;
    m.releaseCrowd();
    m.query.reset();
    m.mesh.reset();
    m.data.clear();
    m.polyBounds.clear();
    m.areaFlags.fill(0);
    m.filterCache.clear();
    for (AgentSlot& s : m.slots) {
        s.hasDestination = false;
        s.arrived = false;
    }
    ++m.stamp;
}

bool NavigationWorld::hasMesh() const { return impl_->mesh != nullptr; }
const NavMeshBuildSettings& NavigationWorld::buildSettings() const { return impl_->settings; }
const NavMeshBuildStats& NavigationWorld::buildStats() const { return impl_->stats; }

// ---- queries ----

std::optional<NavMeshHit> NavigationWorld::samplePosition(const Vector3& point, float maxDistance, int areaMask) const {
    const NearestPolyQuery q = impl_->nearest(point, maxDistance, areaMask);
    // Nothing in the allowed areas within maxDistance, or no mesh.
    if (!q.found()) return std::nullopt;
    NavMeshHit hit;
    hit.position = q.position();
    hit.distance = q.distance();
    hit.area = q.area();
    hit.mask = NavAreas::mask(q.area());
    return hit;
}

NavMeshHit NavigationWorld::raycast(const Vector3& from, const Vector3& to, int areaMask) const {
    const Impl& m = *impl_;
    NavMeshHit result;
    result.position = from;
    // A start off the mesh is reported as blocked on the spot, with distance 0 and area -1.
    result.hit = true;
    // With agent radius 0.3 and height 2 the start may be 1 unit off the mesh, the larger of 0.6
    // and 1.
    const float snap = std::max(2.0f * m.settings.agentRadius, 0.5f * m.settings.agentHeight);
    const NearestPolyQuery start = m.nearest(from, snap, areaMask);
    if (!start.found()) return result;

    const Vector3 startPos = start.position();
    const dtQueryFilter& filter = m.filterFor(areaMask);
    float t = 0.0f;
    float normal[3] = {0, 0, 0};
    dtPolyRef path[kMaxPathPolys];
    int npath = 0;
    m.query->raycast(start.ref(), f3(startPos), f3(to), &filter, &t, normal, path, &npath, kMaxPathPolys);
    // The last polygon crossed supplies the height and area at the end; if none is listed, the
    // starting one does.
    const dtPolyRef last = npath > 0 ? path[npath - 1] : start.ref();
    Vector3 end = to;
    // t is the fraction of the ray walked before a wall: 0.25 of 8 units stops after 2. When
    // nothing is in the way Detour returns a huge t, so 1 or more means it got through.
    if (t < 1.0f) end = startPos + (to - startPos) * t;
    float h = end.y;
    // The walk ignores height, so the end is lifted or lowered onto the surface.
    if (dtStatusSucceed(m.query->getPolyHeight(last, f3(end), &h))) end.y = h;
    result.position = end;
    result.hit = t < 1.0f;
    result.normal = result.hit ? v3(normal) : Vector3();
    result.distance = Vector3::distance(startPos, end);
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusSucceed(m.mesh->getTileAndPolyByRef(last, &tile, &poly))) {
        result.area = poly->getArea();
        result.mask = NavAreas::mask(result.area);
    }
    return result;
}

NavPath NavigationWorld::calculatePath(const Vector3& from, const Vector3& to, int areaMask, float maxProjection) const {
    const Impl& m = *impl_;
    NavPath path;
    const NearestPolyQuery start = m.nearest(from, maxProjection, areaMask);
    const NearestPolyQuery end = m.nearest(to, maxProjection, areaMask);
    // Either end off the mesh leaves the path Invalid with no corners.
    if (!start.found() || !end.found()) return path;

    const dtQueryFilter& filter = m.filterFor(areaMask);
    Vector3 startPos = start.position();
    Vector3 endPos = end.position();
    std::vector<dtPolyRef> polys(kMaxPathPolys);
    int npolys = 0;
    const dtStatus status = m.query->findPath(start.ref(), end.ref(), f3(startPos), f3(endPos), &filter, polys.data(),
                                              &npolys, kMaxPathPolys);
    if (dtStatusFailed(status) || npolys == 0) return path;
    // Detour returns the corridor to the closest polygon it reached, so a last polygon other than
    // the target's also means partial.
    const bool partial = (status & DT_PARTIAL_RESULT) != 0 || polys[static_cast<size_t>(npolys - 1)] != end.ref();
    if (partial) {
        float clamped[3];
        // The target lies outside the corridor, so the end is pulled to the nearest point of its
        // last polygon.
        m.query->closestPointOnPoly(polys[static_cast<size_t>(npolys - 1)], f3(endPos), clamped, nullptr);
        endPos = v3(clamped);
    }
    m.straightPath(f3(startPos), f3(endPos), polys.data(), npolys, &path.corners);
    path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return path;
}

NavTriangulation NavigationWorld::triangulation() const {
    NavTriangulation tri;
    const dtNavMesh* mesh = impl_->mesh.get();
    if (!mesh) return tri;
    for (int ti = 0; ti < mesh->getMaxTiles(); ++ti) {
        const dtMeshTile* tile = mesh->getTile(ti);
        if (!tile || !tile->header) continue;
        // Indices count within a tile, so each tile's are shifted by the vertices already
        // collected.
        const int base = static_cast<int>(tri.vertices.size());
        const int nverts = tile->header->vertCount;
        for (int i = 0; i < nverts; ++i) tri.vertices.push_back(v3(&tile->verts[i * 3]));
        for (int i = 0; i < tile->header->detailVertCount; ++i) tri.vertices.push_back(v3(&tile->detailVerts[i * 3]));
        for (int ip = 0; ip < tile->header->polyCount; ++ip) {
            const dtPoly& poly = tile->polys[ip];
            // Off-mesh links have no surface to show.
            if (poly.getType() != DT_POLYTYPE_GROUND) continue;
            const dtPolyDetail& pd = tile->detailMeshes[ip];
            for (int j = 0; j < pd.triCount; ++j) {
                // Four bytes for each triangle: three corner indices and one of edge flags, which
                // is skipped.
                const unsigned char* t = &tile->detailTris[(pd.triBase + static_cast<unsigned int>(j)) * 4];
                for (int k = 0; k < 3; ++k) {
                    // Low indices mean the polygon's own corners, higher ones its detail vertices,
                    // stored after the tile's nverts. In the first tile with nverts 100, vertBase
                    // 12 and a 4-corner polygon, index 5 becomes 100 + 12 + 1 = 113.
                    const int index = t[k] < poly.vertCount
                                          ? base + poly.verts[t[k]]
                                          : base + nverts + static_cast<int>(pd.vertBase) + (t[k] - poly.vertCount);
                    tri.indices.push_back(index);
                }
                tri.areas.push_back(poly.getArea());
            }
        }
    }
    return tri;
}

// Builds the whole triangulation for each call, so callers needing indices too should call
// triangulation once.
std::vector<Vector3> NavigationWorld::triangulationVertices() const { return triangulation().vertices; }

}  // namespace bf
