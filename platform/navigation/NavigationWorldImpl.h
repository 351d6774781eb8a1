#pragma once
// The private side of NavigationWorld, shared by the files that implement it and included by no
// other: NavigationWorld.cpp (the world, its areas and debug drawing), NavigationMesh.cpp (building
// the mesh, its query filters and the queries on it) and NavigationAgents.cpp (the agents and the
// crowd that moves them). The nearest-point search and the small lookups stay inline here; the
// members declared inline are used only by the file that defines them, and inline leaves the
// compiler as free to fold them into their callers there as when the world was one file.
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/navigation/NavigationWorld.h"

namespace bf {

namespace nav_internal {

inline constexpr int kMaxQueryNodes = 4096;
inline constexpr int kMaxPathPolys = 1024;
inline constexpr int kMaxCorners = 512;
inline constexpr int kInitialCrowdCapacity = 64;
inline constexpr int kFilterSlots = DT_CROWD_MAX_QUERY_FILTER_TYPE;
// An agent within this of the path end counts as there even with no stopping distance.
inline constexpr float kArriveEpsilon = 0.05f;
// An agent that arrived sets off again once pushed this much farther than its stopping distance.
inline constexpr float kResumeMargin = 0.3f;
// How far an agent's position may be from the mesh surface and still count as on it.
inline constexpr float kOnMeshTolerance = 0.1f;
// Position changes below this are ignored by setAgentPosition.
inline constexpr float kMoveEpsilon = 1e-4f;
// Updates after which the remembered length of an agent's far path is worked out again.
inline constexpr int kTailRefreshUpdates = 30;
// Below this fraction of its slow-down radius DetourCrowd's own braking is no longer undone.
inline constexpr float kMinCrowdSlowdown = 0.2f;

inline const float* f3(const Vector3& v) { return &v.x; }
inline float* f3(Vector3& v) { return &v.x; }
inline Vector3 v3(const float* p) { return {p[0], p[1], p[2]}; }

// The box around a polygon and its height detail: min corner in box[0..2], max in box[3..5].
void polyDetailBounds(const dtMeshTile* tile, const dtPoly* poly, float* box);

// Nearest point of the polygons in a box, by true (3D) distance over the height detail triangles.
class NearestPolyQuery final : public dtPolyQuery {
public:
    // bounds: per polygon of the mesh's one tile, min and max corners of its height detail (or null).
    NearestPolyQuery(const float* point, float maxDistance, int areaMask, const float* bounds)
        : bounds_(bounds), mask_(areaMask), maxD2_(maxDistance * maxDistance) {
        dtVcopy(point_, point);
    }

    void process(const dtMeshTile* tile, dtPoly** polys, dtPolyRef* refs, int count) override {
        for (int first = 0; first < count; first += kBatch) {
            processChunk(tile, polys + first, refs + first, std::min(kBatch, count - first));
        }
    }

    bool found() const { return bestRef_ != 0; }
    dtPolyRef ref() const { return bestRef_; }
    Vector3 position() const { return v3(best_); }
    float distance() const { return std::sqrt(bestD2_); }
    int area() const { return bestArea_; }

private:
    // Detour hands polygons over in batches of this many (any count works, in chunks).
    static constexpr int kBatch = 32;

    void processChunk(const dtMeshTile* tile, dtPoly** polys, dtPolyRef* refs, int count) {
        // Lower bounds first (the box around each polygon's height detail), then the polygons
        // nearest first, so that most of them are ruled out without touching their triangles.
        struct Candidate {
            float bound;
            int index;
        };
        Candidate candidates[kBatch];
        int n = 0;
        for (int i = 0; i < count; ++i) {
            const dtPoly* poly = polys[i];
            if (poly->getType() != DT_POLYTYPE_GROUND) continue;
            if (!NavAreas::inMask(poly->getArea(), mask_)) continue;
            float box[6];
            const float* b = bounds_ ? &bounds_[(poly - tile->polys) * 6] : (polyDetailBounds(tile, poly, box), box);
            const float bound = boxDistanceSqr(b, b + 3);
            if (bound > maxD2_ || bound >= bestD2_) continue;
            int j = n++;
            for (; j > 0 && candidates[j - 1].bound > bound; --j) candidates[j] = candidates[j - 1];
            candidates[j] = {bound, i};
        }
        for (int c = 0; c < n; ++c) {
            if (candidates[c].bound >= bestD2_) break;
            const int i = candidates[c].index;
            const dtPoly* poly = polys[i];
            const dtPolyDetail& pd = tile->detailMeshes[poly - tile->polys];
            for (int j = 0; j < pd.triCount; ++j) {
                const unsigned char* t = &tile->detailTris[(pd.triBase + static_cast<unsigned int>(j)) * 4];
                const float* v[3];
                float mn[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, mx[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
                for (int k = 0; k < 3; ++k) {
                    v[k] = t[k] < poly->vertCount
                               ? &tile->verts[poly->verts[t[k]] * 3]
                               : &tile->detailVerts[(pd.vertBase + (t[k] - poly->vertCount)) * 3];
                    dtVmin(mn, v[k]);
                    dtVmax(mx, v[k]);
                }
                if (boxDistanceSqr(mn, mx) >= bestD2_) continue;
                float closest[3];
                dtClosestPtPointTriangle(closest, point_, v[0], v[1], v[2]);
                const float d2 = dtVdistSqr(closest, point_);
                if (d2 <= maxD2_ && d2 < bestD2_) {
                    bestD2_ = d2;
                    dtVcopy(best_, closest);
                    bestRef_ = refs[i];
                    bestArea_ = poly->getArea();
                }
            }
        }
    }

    float boxDistanceSqr(const float* mn, const float* mx) const {
        float d2 = 0.0f;
        for (int k = 0; k < 3; ++k) {
            const float d = std::max({mn[k] - point_[k], 0.0f, point_[k] - mx[k]});
            d2 += d * d;
        }
        return d2;
    }

    const float* bounds_;
    float point_[3];
    int mask_;
    float maxD2_;
    float bestD2_ = FLT_MAX;
    float best_[3] = {0, 0, 0};
    dtPolyRef bestRef_ = 0;
    int bestArea_ = -1;
};

struct MeshDeleter { void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); } };
struct QueryDeleter { void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); } };
struct CrowdDeleter { void operator()(dtCrowd* p) const { dtFreeCrowd(p); } };

// One agent slot; the crowd holds the moving state while the agent is in it.
struct AgentSlot {
    uint32_t generation = 0;
    bool alive = false;
    NavAgentParams params;
    bool enabled = true;
    bool stopped = false;
    int crowdIndex = -1;
    int filterSlot = 0;
    // Where the agent is while it is not in the crowd (and a copy taken when it leaves).
    Vector3 position;
    Vector3 savedVelocity;
    bool hasDestination = false;
    Vector3 destination;
    bool arrived = false;
    Vector3 stopPosition;
    // Cached remaining distance (valid while remainingStamp matches the world's stamp).
    mutable uint64_t remainingStamp = 0;
    mutable float remaining = 0.0f;
    // Remembered length of the path beyond the crowd's last known corner tailFrom.
    uint32_t pathEpoch = 1;  // bumped whenever the path is replaced
    mutable uint32_t tailEpoch = 0;
    mutable int tailAge = 0;
    mutable float tailFrom[3] = {0, 0, 0};
    mutable float tailLength = 0.0f;
};

}  // namespace nav_internal

struct NavigationWorld::Impl {
    using AgentSlot = nav_internal::AgentSlot;
    using NearestPolyQuery = nav_internal::NearestPolyQuery;

    NavMeshBuildSettings settings;
    NavMeshBuildStats stats;
    std::vector<unsigned char> data;  // the mesh tile; Detour links polygons inside it
    std::array<uint16_t, NavAreas::Count> areaFlags{};
    std::array<float, NavAreas::Count> areaCosts{};
    std::array<std::string, NavAreas::Count> areaNames;
    std::unique_ptr<dtNavMesh, nav_internal::MeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, nav_internal::QueryDeleter> query;
    std::unique_ptr<dtCrowd, nav_internal::CrowdDeleter> crowd;
    float meshMin[3] = {0, 0, 0};
    float meshMax[3] = {0, 0, 0};
    std::vector<float> polyBounds;  // six floats per polygon of the tile (see polyDetailBounds)
    int crowdCapacity = 0;
    int crowdUsed = 0;
    std::vector<AgentSlot> slots;
    std::vector<uint32_t> freeSlots;
    int liveAgents = 0;
    // Area masks of the crowd's query filters; slot 0 lets every area through.
    std::array<int, nav_internal::kFilterSlots> filterMasks{};
    int filterCount = 1;
    bool filterWarned = false;
    // Bumped by every change that can move an agent or its path (invalidates cached distances).
    uint64_t stamp = 1;
    mutable std::deque<std::pair<int, dtQueryFilter>> filterCache;  // deque: references stay valid

    Impl();
    ~Impl();

    // ---- filters ----

    inline uint16_t flagsForMask(int mask) const;
    inline void configureFilter(dtQueryFilter& filter, int mask) const;
    inline const dtQueryFilter& filterFor(int mask) const;
    int filterSlotFor(int mask);
    void refreshFilters();

    // ---- queries ----

    NearestPolyQuery nearest(const Vector3& point, float maxDistance, int mask) const {
        const float d = std::clamp(std::isfinite(maxDistance) ? maxDistance : 1e6f, 0.0f, 1e6f);
        NearestPolyQuery result(nav_internal::f3(point), d, mask, polyBounds.empty() ? nullptr : polyBounds.data());
        if (!query) return result;
        searchBox(point, Vector3(d, d, d), mask, result);
        return result;
    }

    void searchBox(const Vector3& point, const Vector3& halfSize, int mask, NearestPolyQuery& result) const;
    float straightPath(const float* start, const float* end, const dtPolyRef* path, int npath,
                       std::vector<Vector3>* corners) const;

    // ---- agents ----

    AgentSlot* slot(NavAgentId id) {
        if (id.generation == 0 || id.index >= slots.size()) return nullptr;
        AgentSlot& s = slots[id.index];
        return s.alive && s.generation == id.generation ? &s : nullptr;
    }
    const AgentSlot* slot(NavAgentId id) const { return const_cast<Impl*>(this)->slot(id); }

    dtCrowdAgent* crowdAgent(const AgentSlot& s) const {
        return crowd && s.crowdIndex >= 0 ? crowd->getEditableAgent(s.crowdIndex) : nullptr;
    }

    static float snapDistance(const NavAgentParams& p) { return std::max(2.0f * p.radius, 0.5f * p.height); }
    static float projectionDistance(const NavAgentParams& p) { return std::max(p.height, 4.0f * p.radius); }

    inline dtCrowdAgentParams crowdParams(const AgentSlot& s, float maxSpeed, bool avoid) const;
    void createCrowd(int capacity);

    // Takes every agent out of the crowd, remembering position and velocity.
    void releaseCrowd();
    inline void recreateCrowd(int capacity);

    // Puts the crowd agent at the mesh point nearest position, or off the mesh there.
    inline void place(AgentSlot& s, const Vector3& position);

    // Asks the crowd for a path to the slot's destination (if the agent stands on the mesh).
    inline bool requestDestination(AgentSlot& s, const Vector3& point);
    void insertAgent(AgentSlot& s, bool keepDestination);
    inline void takeOutOfCrowd(AgentSlot& s);

    // Distance left along the agent's path. The crowd keeps the next few corners; the length of the
    // path beyond the last of them is remembered and worked out again only when that corner changes
    // (or every so often, as the crowd may shorten the path further ahead).
    inline float remainingDistance(const AgentSlot& s, const dtCrowdAgent* ag) const;

    static float arriveDistance(const AgentSlot& s) {
        return std::max(s.params.stoppingDistance, nav_internal::kArriveEpsilon);
    }

    inline void arrive(AgentSlot& s, dtCrowdAgent* ag, float remaining);
    inline void update(float dt);
};

}  // namespace bf
