#include "platform/navigation/NavigationWorld.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <array>
#include <deque>
#include <cfloat>
#include <cmath>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/math/Mathf.h"
#include "platform/navigation/NavMeshBuilder.h"

namespace bf {

namespace {

constexpr int kMaxQueryNodes = 4096;
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxCorners = 512;
constexpr int kInitialCrowdCapacity = 64;
constexpr int kFilterSlots = DT_CROWD_MAX_QUERY_FILTER_TYPE;
// An agent within this of the path end counts as there even with no stopping distance.
constexpr float kArriveEpsilon = 0.05f;
// An agent that arrived sets off again once pushed this much farther than its stopping distance.
constexpr float kResumeMargin = 0.3f;
// How far an agent's position may be from the mesh surface and still count as on it.
constexpr float kOnMeshTolerance = 0.1f;
// Position changes below this are ignored by setAgentPosition.
constexpr float kMoveEpsilon = 1e-4f;
// Updates after which the remembered length of an agent's far path is worked out again.
constexpr int kTailRefreshUpdates = 30;
// Below this fraction of its slow-down radius DetourCrowd's own braking is no longer undone.
constexpr float kMinCrowdSlowdown = 0.2f;

const float* f3(const Vector3& v) { return &v.x; }
float* f3(Vector3& v) { return &v.x; }
Vector3 v3(const float* p) { return {p[0], p[1], p[2]}; }

float horizontalDistance(const float* a, const float* b) {
    const float dx = a[0] - b[0];
    const float dz = a[2] - b[2];
    return std::sqrt(dx * dx + dz * dz);
}

bool validArea(int area) { return area >= 0 && area < NavAreas::Count; }

// The box around a polygon and its height detail: min corner in box[0..2], max in box[3..5].
void polyDetailBounds(const dtMeshTile* tile, const dtPoly* poly, float* box) {
    dtVset(box, FLT_MAX, FLT_MAX, FLT_MAX);
    dtVset(box + 3, -FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (int k = 0; k < poly->vertCount; ++k) {
        dtVmin(box, &tile->verts[poly->verts[k] * 3]);
        dtVmax(box + 3, &tile->verts[poly->verts[k] * 3]);
    }
    const dtPolyDetail& pd = tile->detailMeshes[poly - tile->polys];
    for (unsigned int k = 0; k < pd.vertCount; ++k) {
        dtVmin(box, &tile->detailVerts[(pd.vertBase + k) * 3]);
        dtVmax(box + 3, &tile->detailVerts[(pd.vertBase + k) * 3]);
    }
}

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

bool targetPending(const dtCrowdAgent* ag) {
    const bool planning = ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                          ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                          ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    // A re-plan keeps following the old path, so it is not "pending" to the game.
    return planning && !ag->targetReplan;
}

bool pathReady(const dtCrowdAgent* ag) {
    if (ag->state != DT_CROWDAGENT_STATE_WALKING) return false;
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) return true;
    const bool planning = ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                          ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                          ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    return planning && ag->targetReplan;
}

}  // namespace

struct NavigationWorld::Impl {
    NavMeshBuildSettings settings;
    NavMeshBuildStats stats;
    std::vector<unsigned char> data;  // the mesh tile; Detour links polygons inside it
    std::array<uint16_t, NavAreas::Count> areaFlags{};
    std::array<float, NavAreas::Count> areaCosts{};
    std::array<std::string, NavAreas::Count> areaNames;
    std::unique_ptr<dtNavMesh, MeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    float meshMin[3] = {0, 0, 0};
    float meshMax[3] = {0, 0, 0};
    std::vector<float> polyBounds;  // six floats per polygon of the tile (see polyDetailBounds)
    int crowdCapacity = 0;
    int crowdUsed = 0;
    std::vector<AgentSlot> slots;
    std::vector<uint32_t> freeSlots;
    int liveAgents = 0;
    // Area masks of the crowd's query filters; slot 0 lets every area through.
    std::array<int, kFilterSlots> filterMasks{};
    int filterCount = 1;
    bool filterWarned = false;
    // Bumped by every change that can move an agent or its path (invalidates cached distances).
    uint64_t stamp = 1;
    mutable std::deque<std::pair<int, dtQueryFilter>> filterCache;  // deque: references stay valid

    Impl() {
        areaCosts.fill(1.0f);
        areaCosts[NavAreas::Jump] = 2.0f;
        filterMasks.fill(NavAreas::AllAreas);
        for (int a = 0; a < NavAreas::Count; ++a) areaNames[static_cast<size_t>(a)] = std::string(NavAreas::builtInName(a));
    }

    ~Impl() {
        crowd.reset();
        query.reset();
        mesh.reset();
    }

    // ---- filters ----

    uint16_t flagsForMask(int mask) const {
        uint16_t flags = 0;
        for (int a = 0; a < NavAreas::Count; ++a) {
            if (NavAreas::inMask(a, mask)) flags = static_cast<uint16_t>(flags | areaFlags[static_cast<size_t>(a)]);
        }
        return flags;
    }

    void configureFilter(dtQueryFilter& filter, int mask) const {
        filter.setIncludeFlags(flagsForMask(mask));
        filter.setExcludeFlags(0);
        for (int a = 0; a < NavAreas::Count; ++a) filter.setAreaCost(a, areaCosts[static_cast<size_t>(a)]);
    }

    const dtQueryFilter& filterFor(int mask) const {
        for (const auto& entry : filterCache) {
            if (entry.first == mask) return entry.second;
        }
        if (filterCache.size() > 32) filterCache.clear();
        filterCache.emplace_back(mask, dtQueryFilter());
        configureFilter(filterCache.back().second, mask);
        return filterCache.back().second;
    }

    int filterSlotFor(int mask) {
        for (int i = 0; i < filterCount; ++i) {
            if (filterMasks[static_cast<size_t>(i)] == mask) return i;
        }
        if (filterCount == kFilterSlots) {
            if (!filterWarned) Log::warning("Navigation: more than 16 different agent area masks; some agents walk every area");
            filterWarned = true;
            return 0;
        }
        filterMasks[static_cast<size_t>(filterCount)] = mask;
        if (crowd) configureFilter(*crowd->getEditableFilter(filterCount), mask);
        return filterCount++;
    }

    void refreshFilters() {
        filterCache.clear();
        if (!crowd) return;
        for (int i = 0; i < filterCount; ++i) configureFilter(*crowd->getEditableFilter(i), filterMasks[static_cast<size_t>(i)]);
    }

    // ---- queries ----

    // The mesh point nearest point within maxDistance, over areas in mask (check found()).
    NearestPolyQuery nearest(const Vector3& point, float maxDistance, int mask) const {
        const float d = std::clamp(std::isfinite(maxDistance) ? maxDistance : 1e6f, 0.0f, 1e6f);
        NearestPolyQuery result(f3(point), d, mask, polyBounds.empty() ? nullptr : polyBounds.data());
        if (!query) return result;
        searchBox(point, Vector3(d, d, d), mask, result);
        return result;
    }

    void searchBox(const Vector3& point, const Vector3& halfSize, int mask, NearestPolyQuery& result) const {
        // Only the part of the box over the mesh matters (Detour walks its tile grid under the box).
        float center[3], half[3];
        for (int i = 0; i < 3; ++i) {
            const float lo = std::max(point[i] - halfSize[i], meshMin[i]);
            const float hi = std::min(point[i] + halfSize[i], meshMax[i]);
            if (!(lo <= hi)) return;
            center[i] = (lo + hi) * 0.5f;
            half[i] = (hi - lo) * 0.5f + 1e-4f;
        }
        query->queryPolygons(center, half, &filterFor(mask), &result);
    }

    float straightPath(const float* start, const float* end, const dtPolyRef* path, int npath,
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
        if (n == 0) length = dtVdist(start, end);
        return length;
    }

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

    dtCrowdAgentParams crowdParams(const AgentSlot& s, float maxSpeed, bool avoid) const {
        dtCrowdAgentParams p{};
        p.radius = std::max(s.params.radius, 0.01f);
        p.height = std::max(s.params.height, 0.01f);
        p.maxAcceleration = std::max(s.params.acceleration, 0.0f);
        p.maxSpeed = std::max(maxSpeed, 0.0f);
        p.collisionQueryRange = p.radius * 8.0f;
        p.pathOptimizationRange = p.radius * 30.0f;
        // Less important agents (higher numbers) keep more apart from the others.
        p.separationWeight = 2.0f * static_cast<float>(std::clamp(s.params.avoidancePriority, 0, 99)) / 99.0f;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
        const bool avoids = avoid && s.params.avoidanceQuality != NavAvoidanceQuality::None;
        if (avoids) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        p.obstacleAvoidanceType =
            static_cast<unsigned char>(std::max(static_cast<int>(s.params.avoidanceQuality) - 1, 0));
        p.queryFilterType = static_cast<unsigned char>(s.filterSlot);
        p.userData = nullptr;
        return p;
    }

    void createCrowd(int capacity) {
        float maxRadius = std::max(settings.agentRadius, 0.1f);
        for (const AgentSlot& s : slots) {
            if (s.alive) maxRadius = std::max(maxRadius, s.params.radius);
        }
        crowd.reset(dtAllocCrowd());
        if (!crowd || !crowd->init(capacity, maxRadius, mesh.get())) {
            Log::error("Navigation: could not create the agent crowd");
            crowd.reset();
            return;
        }
        crowdCapacity = capacity;
        crowdUsed = 0;
        // Avoidance qualities Low, Medium, Good, High.
        const unsigned char divs[4] = {5, 5, 5, 7};
        const unsigned char rings[4] = {1, 2, 2, 2};
        const unsigned char depth[4] = {1, 1, 2, 3};
        for (int q = 0; q < 4; ++q) {
            dtObstacleAvoidanceParams params = *crowd->getObstacleAvoidanceParams(0);
            params.velBias = 0.5f;
            params.adaptiveDivs = divs[q];
            params.adaptiveRings = rings[q];
            params.adaptiveDepth = depth[q];
            crowd->setObstacleAvoidanceParams(q, &params);
        }
        refreshFilters();
    }

    // Takes every agent out of the crowd, remembering position and velocity.
    void releaseCrowd() {
        if (!crowd) return;
        for (AgentSlot& s : slots) {
            if (s.crowdIndex < 0) continue;
            const dtCrowdAgent* ag = crowd->getAgent(s.crowdIndex);
            s.position = v3(ag->npos);
            s.savedVelocity = ag->state == DT_CROWDAGENT_STATE_WALKING ? v3(ag->vel) : Vector3();
            s.crowdIndex = -1;
        }
        crowd.reset();
        crowdCapacity = 0;
        crowdUsed = 0;
    }

    void recreateCrowd(int capacity) {
        releaseCrowd();
        if (!mesh) return;
        createCrowd(capacity);
        for (AgentSlot& s : slots) {
            if (s.alive && s.enabled) insertAgent(s, true);
        }
    }

    // Puts the crowd agent at the mesh point nearest position, or off the mesh there.
    void place(AgentSlot& s, const Vector3& position) {
        dtCrowdAgent* ag = crowdAgent(s);
        if (!ag) return;
        const NearestPolyQuery hit = nearest(position, snapDistance(s.params), s.params.areaMask);
        if (hit.found()) {
            const Vector3 at = hit.position();
            ag->corridor.reset(hit.ref(), f3(at));
            dtVcopy(ag->npos, f3(at));
            ag->state = DT_CROWDAGENT_STATE_WALKING;
        } else {
            ag->corridor.reset(0, f3(position));
            dtVcopy(ag->npos, f3(position));
            ag->state = DT_CROWDAGENT_STATE_INVALID;
        }
        ag->boundary.reset();
        ag->partial = false;
        ag->topologyOptTime = 0.0f;
        ag->targetReplanTime = 0.0f;
        ag->nneis = 0;
        ag->ncorners = 0;
        ag->desiredSpeed = 0.0f;
        dtVset(ag->dvel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->disp, 0, 0, 0);
        crowd->resetMoveTarget(s.crowdIndex);
        s.arrived = false;
        ++s.pathEpoch;
        ++stamp;
    }

    // Asks the crowd for a path to the slot's destination (if the agent stands on the mesh).
    bool requestDestination(AgentSlot& s, const Vector3& point) {
        dtCrowdAgent* ag = crowdAgent(s);
        if (!ag || ag->state != DT_CROWDAGENT_STATE_WALKING) return false;
        const NearestPolyQuery hit = nearest(point, projectionDistance(s.params), s.params.areaMask);
        if (!hit.found()) return false;
        const Vector3 at = hit.position();
        if (!crowd->requestMoveTarget(s.crowdIndex, hit.ref(), f3(at))) return false;
        s.destination = at;
        s.hasDestination = true;
        s.arrived = false;
        ++s.pathEpoch;
        ++stamp;
        return true;
    }

    void insertAgent(AgentSlot& s, bool keepDestination) {
        if (!crowd || s.crowdIndex >= 0) return;
        if (crowdUsed >= crowdCapacity) {
            recreateCrowd(crowdCapacity * 2);  // inserts this agent too
            return;
        }
        s.filterSlot = filterSlotFor(s.params.areaMask);
        const dtCrowdAgentParams p = crowdParams(s, s.params.speed, true);
        const int idx = crowd->addAgent(f3(s.position), &p);
        if (idx < 0) {
            Log::error("Navigation: could not add an agent to the crowd");
            return;
        }
        s.crowdIndex = idx;
        ++crowdUsed;
        place(s, s.position);
        if (dtCrowdAgent* ag = crowdAgent(s); ag && ag->state == DT_CROWDAGENT_STATE_WALKING) {
            dtVcopy(ag->vel, f3(s.savedVelocity));
        }
        s.savedVelocity = Vector3();
        if (s.hasDestination) {
            const bool replan = keepDestination && s.params.autoRepath;
            if (!replan || !requestDestination(s, s.destination)) {
                // Off the mesh the destination waits for the agent to be put back.
                dtCrowdAgent* ag = crowdAgent(s);
                if (!replan || !ag || ag->state == DT_CROWDAGENT_STATE_WALKING) s.hasDestination = false;
            }
        }
    }

    void takeOutOfCrowd(AgentSlot& s) {
        if (s.crowdIndex < 0 || !crowd) return;
        const dtCrowdAgent* ag = crowd->getAgent(s.crowdIndex);
        s.position = v3(ag->npos);
        crowd->removeAgent(s.crowdIndex);
        s.crowdIndex = -1;
        --crowdUsed;
        ++stamp;
    }

    // Distance left along the agent's path. The crowd keeps the next few corners; the length of the
    // path beyond the last of them is remembered and worked out again only when that corner changes
    // (or every so often, as the crowd may shorten the path further ahead).
    float remainingDistance(const AgentSlot& s, const dtCrowdAgent* ag) const {
        if (s.remainingStamp == stamp) return s.remaining;
        s.remainingStamp = stamp;
        if (ag->ncorners == 0) return s.remaining = dtVdist(ag->npos, ag->corridor.getTarget());
        float sum = dtVdist(ag->npos, &ag->cornerVerts[0]);
        for (int i = 1; i < ag->ncorners; ++i) sum += dtVdist(&ag->cornerVerts[(i - 1) * 3], &ag->cornerVerts[i * 3]);
        if (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) return s.remaining = sum;

        const float* last = &ag->cornerVerts[(ag->ncorners - 1) * 3];
        if (s.tailAge < kTailRefreshUpdates && s.tailEpoch == s.pathEpoch && dtVdistSqr(s.tailFrom, last) < 1e-8f) {
            return s.remaining = sum + s.tailLength;
        }
        static thread_local std::vector<Vector3> corners;
        corners.clear();
        const float full = straightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(),
                                        ag->corridor.getPathCount(), &corners);
        s.tailEpoch = s.pathEpoch - 1;  // invalid unless the crowd's last corner is found below
        float tail = 0.0f;
        for (size_t i = corners.size(); i-- > 1;) {
            tail += Vector3::distance(corners[i - 1], corners[i]);
            if (dtVdistSqr(f3(corners[i - 1]), last) < 1e-8f) {
                dtVcopy(s.tailFrom, last);
                s.tailLength = tail;
                s.tailEpoch = s.pathEpoch;
                s.tailAge = 0;
                break;
            }
        }
        return s.remaining = full;
    }

    static float arriveDistance(const AgentSlot& s) { return std::max(s.params.stoppingDistance, kArriveEpsilon); }

    void arrive(AgentSlot& s, dtCrowdAgent* ag, float remaining) {
        s.arrived = true;
        if (remaining > s.params.stoppingDistance) {
            // No real stopping distance: step onto the end of the path.
            float target[3];
            dtVcopy(target, ag->corridor.getTarget());
            ag->corridor.movePosition(target, query.get(), crowd->getFilter(ag->params.queryFilterType));
            dtVcopy(ag->npos, ag->corridor.getPos());
        }
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
        ++stamp;
    }

    void update(float dt) {
        if (!(dt > 0.0f) || !crowd) return;
        for (AgentSlot& s : slots) {
            dtCrowdAgent* ag = crowdAgent(s);
            if (!ag || ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
            float maxSpeed = s.params.speed;
            bool avoid = true;
            if (s.stopped) {
                maxSpeed = 0.0f;
                avoid = false;
                s.stopPosition = v3(ag->npos);
            } else if (s.hasDestination && pathReady(ag)) {
                const float remaining = remainingDistance(s, ag);
                if (s.arrived && remaining > arriveDistance(s) + kResumeMargin) s.arrived = false;
                if (!s.arrived && remaining <= arriveDistance(s)) arrive(s, ag, remaining);
                if (s.arrived) {
                    maxSpeed = 0.0f;
                    avoid = false;
                } else {
                    const float left = std::max(remaining - s.params.stoppingDistance, 0.0f);
                    if (s.params.autoBraking && s.params.acceleration > 0.0f) {
                        maxSpeed = std::min(maxSpeed, std::sqrt(2.0f * s.params.acceleration * left));
                    }
                    maxSpeed = std::min(maxSpeed, std::max(left, kArriveEpsilon) / dt);
                    // DetourCrowd slows agents within two radii of the path end by itself; undo that so
                    // the braking above (or none) is what happens.
                    if (ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
                        const float slowRadius = ag->params.radius * 2.0f;
                        const float d = horizontalDistance(ag->npos, &ag->cornerVerts[(ag->ncorners - 1) * 3]);
                        if (d < slowRadius) maxSpeed /= std::max(d / slowRadius, kMinCrowdSlowdown);
                    }
                }
            }
            const dtCrowdAgentParams p = crowdParams(s, maxSpeed, avoid);
            crowd->updateAgentParameters(s.crowdIndex, &p);
        }

        crowd->update(dt, nullptr);
        ++stamp;

        for (AgentSlot& s : slots) {
            dtCrowdAgent* ag = crowdAgent(s);
            if (!ag || ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
            ++s.tailAge;
            if (s.stopped) {
                // Others may have pushed it: stopped agents stay put.
                ag->corridor.movePosition(f3(s.stopPosition), query.get(), crowd->getFilter(ag->params.queryFilterType));
                dtVcopy(ag->npos, ag->corridor.getPos());
                dtVset(ag->vel, 0, 0, 0);
                dtVset(ag->nvel, 0, 0, 0);
                dtVset(ag->dvel, 0, 0, 0);
            } else if (s.arrived) {
                dtVset(ag->vel, 0, 0, 0);
                dtVset(ag->dvel, 0, 0, 0);
            } else if (s.hasDestination && pathReady(ag)) {
                const float remaining = remainingDistance(s, ag);
                if (remaining <= arriveDistance(s)) arrive(s, ag, remaining);
            }
        }
    }
};

NavigationWorld::NavigationWorld() : impl_(std::make_unique<Impl>()) {}
NavigationWorld::~NavigationWorld() = default;

// ---- mesh ----

bool NavigationWorld::build(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings) {
    NavMeshBuilder::Result result;
    if (!NavMeshBuilder::build(input, settings, result)) return false;

    std::vector<unsigned char> data = std::move(result.data);
    std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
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
    const int capacity = std::max(m.crowdCapacity, kInitialCrowdCapacity);
    m.releaseCrowd();
    m.query = std::move(query);
    m.mesh = std::move(mesh);
    m.data = std::move(data);
    m.settings = settings;
    m.stats = result.stats;
    m.areaFlags = result.areaFlags;
    m.filterCache.clear();
    if (const dtMeshTile* tile = static_cast<const dtNavMesh*>(m.mesh.get())->getTile(0); tile && tile->header) {
        dtVcopy(m.meshMin, tile->header->bmin);
        dtVcopy(m.meshMax, tile->header->bmax);
        m.polyBounds.resize(static_cast<size_t>(tile->header->polyCount) * 6);
        for (int i = 0; i < tile->header->polyCount; ++i) {
            polyDetailBounds(tile, &tile->polys[i], &m.polyBounds[static_cast<size_t>(i) * 6]);
        }
    }
    int enabled = 0;
    for (const AgentSlot& s : m.slots) enabled += s.alive && s.enabled ? 1 : 0;
    int wanted = capacity;
    while (wanted < enabled) wanted *= 2;
    m.createCrowd(wanted);
    for (AgentSlot& s : m.slots) {
        if (s.alive && s.enabled) m.insertAgent(s, true);
    }
    ++m.stamp;
    return true;
}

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

// ---- areas ----

int NavigationWorld::areaFromName(std::string_view name) const {
    if (name.empty()) return -1;
    for (int a = 0; a < NavAreas::Count; ++a) {
        if (impl_->areaNames[static_cast<size_t>(a)] == name) return a;
    }
    return -1;
}

bool NavigationWorld::setAreaName(int area, std::string name) {
    if (area < NavAreas::FirstUserArea || area >= NavAreas::Count) return false;
    impl_->areaNames[static_cast<size_t>(area)] = std::move(name);
    return true;
}

std::string NavigationWorld::areaName(int area) const {
    return validArea(area) ? impl_->areaNames[static_cast<size_t>(area)] : std::string();
}

void NavigationWorld::setAreaCost(int area, float cost) {
    if (!validArea(area)) return;
    impl_->areaCosts[static_cast<size_t>(area)] = std::max(cost, 1.0f);
    impl_->refreshFilters();
}

float NavigationWorld::areaCost(int area) const {
    return validArea(area) ? impl_->areaCosts[static_cast<size_t>(area)] : 1.0f;
}

// ---- queries ----

std::optional<NavMeshHit> NavigationWorld::samplePosition(const Vector3& point, float maxDistance, int areaMask) const {
    const NearestPolyQuery q = impl_->nearest(point, maxDistance, areaMask);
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
    result.hit = true;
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
    const dtPolyRef last = npath > 0 ? path[npath - 1] : start.ref();
    Vector3 end = to;
    if (t < 1.0f) end = startPos + (to - startPos) * t;
    float h = end.y;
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
    if (!start.found() || !end.found()) return path;

    const dtQueryFilter& filter = m.filterFor(areaMask);
    Vector3 startPos = start.position();
    Vector3 endPos = end.position();
    std::vector<dtPolyRef> polys(kMaxPathPolys);
    int npolys = 0;
    const dtStatus status = m.query->findPath(start.ref(), end.ref(), f3(startPos), f3(endPos), &filter, polys.data(),
                                              &npolys, kMaxPathPolys);
    if (dtStatusFailed(status) || npolys == 0) return path;
    const bool partial = (status & DT_PARTIAL_RESULT) != 0 || polys[static_cast<size_t>(npolys - 1)] != end.ref();
    if (partial) {
        float clamped[3];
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
        const int base = static_cast<int>(tri.vertices.size());
        const int nverts = tile->header->vertCount;
        for (int i = 0; i < nverts; ++i) tri.vertices.push_back(v3(&tile->verts[i * 3]));
        for (int i = 0; i < tile->header->detailVertCount; ++i) tri.vertices.push_back(v3(&tile->detailVerts[i * 3]));
        for (int ip = 0; ip < tile->header->polyCount; ++ip) {
            const dtPoly& poly = tile->polys[ip];
            if (poly.getType() != DT_POLYTYPE_GROUND) continue;
            const dtPolyDetail& pd = tile->detailMeshes[ip];
            for (int j = 0; j < pd.triCount; ++j) {
                const unsigned char* t = &tile->detailTris[(pd.triBase + static_cast<unsigned int>(j)) * 4];
                for (int k = 0; k < 3; ++k) {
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

std::vector<Vector3> NavigationWorld::triangulationVertices() const { return triangulation().vertices; }

// ---- agents ----

NavAgentId NavigationWorld::addAgent(const Vector3& position, const NavAgentParams& params) {
    Impl& m = *impl_;
    uint32_t index;
    if (!m.freeSlots.empty()) {
        index = m.freeSlots.back();
        m.freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(m.slots.size());
        m.slots.emplace_back();
    }
    AgentSlot& s = m.slots[index];
    const uint32_t generation = s.generation + 1 == 0 ? 1 : s.generation + 1;
    s = AgentSlot();
    s.generation = generation;
    s.alive = true;
    s.params = params;
    s.position = position;
    ++m.liveAgents;
    m.insertAgent(s, false);
    return {index, generation};
}

bool NavigationWorld::removeAgent(NavAgentId id) {
    Impl& m = *impl_;
    AgentSlot* s = m.slot(id);
    if (!s) return false;
    m.takeOutOfCrowd(*s);
    s->alive = false;
    --m.liveAgents;
    m.freeSlots.push_back(id.index);
    return true;
}

bool NavigationWorld::isAgent(NavAgentId id) const { return impl_->slot(id) != nullptr; }
int NavigationWorld::agentCount() const { return impl_->liveAgents; }

NavAgentParams NavigationWorld::agentParams(NavAgentId id) const {
    const AgentSlot* s = impl_->slot(id);
    return s ? s->params : NavAgentParams();
}

void NavigationWorld::setAgentParams(NavAgentId id, const NavAgentParams& params) {
    Impl& m = *impl_;
    AgentSlot* s = m.slot(id);
    if (!s) return;
    s->params = params;
    s->filterSlot = m.filterSlotFor(params.areaMask);
    if (m.crowdAgent(*s)) {
        const dtCrowdAgentParams p = m.crowdParams(*s, params.speed, true);
        m.crowd->updateAgentParameters(s->crowdIndex, &p);
    }
    ++m.stamp;
}

void NavigationWorld::setAgentEnabled(NavAgentId id, bool enabled) {
    Impl& m = *impl_;
    AgentSlot* s = m.slot(id);
    if (!s || s->enabled == enabled) return;
    s->enabled = enabled;
    if (enabled) {
        m.insertAgent(*s, false);
    } else {
        m.takeOutOfCrowd(*s);
        s->hasDestination = false;
        s->arrived = false;
    }
}

bool NavigationWorld::agentEnabled(NavAgentId id) const {
    const AgentSlot* s = impl_->slot(id);
    return s && s->enabled;
}

void NavigationWorld::setAgentStopped(NavAgentId id, bool stopped) {
    Impl& m = *impl_;
    AgentSlot* s = m.slot(id);
    if (!s) return;
    s->stopped = stopped;
    if (dtCrowdAgent* ag = m.crowdAgent(*s); ag && stopped) {
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
    }
}

bool NavigationWorld::agentStopped(NavAgentId id) const {
    const AgentSlot* s = impl_->slot(id);
    return s && s->stopped;
}

bool NavigationWorld::setAgentDestination(NavAgentId id, const Vector3& point) {
    Impl& m = *impl_;
    AgentSlot* s = m.slot(id);
    return s && m.requestDestination(*s, point);
}

Vector3 NavigationWorld::agentDestination(NavAgentId id) const {
    const AgentSlot* s = impl_->slot(id);
    if (!s) return Vector3();
    return s->hasDestination ? s->destination : agentPosition(id);
}

void NavigationWorld::resetAgentPath(NavAgentId id) {
    Impl& m = *impl_;
    AgentSlot* s = m.slot(id);
    if (!s) return;
    s->hasDestination = false;
    s->arrived = false;
    if (m.crowdAgent(*s)) m.crowd->resetMoveTarget(s->crowdIndex);
    ++s->pathEpoch;
    ++m.stamp;
}

bool NavigationWorld::agentPathPending(NavAgentId id) const {
    const AgentSlot* s = impl_->slot(id);
    const dtCrowdAgent* ag = s ? impl_->crowdAgent(*s) : nullptr;
    return ag && s->hasDestination && ag->state == DT_CROWDAGENT_STATE_WALKING && targetPending(ag);
}

bool NavigationWorld::agentHasPath(NavAgentId id) const {
    const AgentSlot* s = impl_->slot(id);
    const dtCrowdAgent* ag = s ? impl_->crowdAgent(*s) : nullptr;
    return ag && s->hasDestination && pathReady(ag);
}

NavPathStatus NavigationWorld::agentPathStatus(NavAgentId id) const {
    const AgentSlot* s = impl_->slot(id);
    const dtCrowdAgent* ag = s ? impl_->crowdAgent(*s) : nullptr;
    if (!ag || !s->hasDestination || !pathReady(ag)) return NavPathStatus::Invalid;
    return ag->partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

float NavigationWorld::agentRemainingDistance(NavAgentId id) const {
    const AgentSlot* s = impl_->slot(id);
    if (!s || !s->enabled) return Mathf::Infinity;
    if (!s->hasDestination) return 0.0f;
    const dtCrowdAgent* ag = impl_->crowdAgent(*s);
    if (!ag || !pathReady(ag)) return Mathf::Infinity;
    return impl_->remainingDistance(*s, ag);
}

std::vector<Vector3> NavigationWorld::agentPathCorners(NavAgentId id) const {
    std::vector<Vector3> corners;
    const AgentSlot* s = impl_->slot(id);
    const dtCrowdAgent* ag = s ? impl_->crowdAgent(*s) : nullptr;
    if (!ag || !s->hasDestination || !pathReady(ag)) return corners;
    impl_->straightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(), ag->corridor.getPathCount(),
                        &corners);
    return corners;
}

Vector3 NavigationWorld::agentVelocity(NavAgentId id) const {
    const AgentSlot* s = impl_->slot(id);
    const dtCrowdAgent* ag = s ? impl_->crowdAgent(*s) : nullptr;
    if (!ag || s->stopped || ag->state != DT_CROWDAGENT_STATE_WALKING) return Vector3();
    return v3(ag->vel);
}

Vector3 NavigationWorld::agentDesiredVelocity(NavAgentId id) const {
    const AgentSlot* s = impl_->slot(id);
    const dtCrowdAgent* ag = s ? impl_->crowdAgent(*s) : nullptr;
    if (!ag || s->stopped || ag->state != DT_CROWDAGENT_STATE_WALKING) return Vector3();
    return v3(ag->dvel);
}

Vector3 NavigationWorld::agentPosition(NavAgentId id) const {
    const AgentSlot* s = impl_->slot(id);
    if (!s) return Vector3();
    const dtCrowdAgent* ag = impl_->crowdAgent(*s);
    return ag ? v3(ag->npos) : s->position;
}

void NavigationWorld::setAgentPosition(NavAgentId id, const Vector3& position) {
    Impl& m = *impl_;
    AgentSlot* s = m.slot(id);
    if (!s) return;
    dtCrowdAgent* ag = m.crowdAgent(*s);
    if (!ag) {
        s->position = position;
        return;
    }
    if (Vector3::distance(position, v3(ag->npos)) < kMoveEpsilon) return;
    const float radius = std::max(s->params.radius, 0.01f);
    if (ag->state == DT_CROWDAGENT_STATE_WALKING && horizontalDistance(f3(position), ag->npos) <= 2.0f * radius) {
        // A small move: slide over the mesh, keeping the path.
        float target[3];
        dtVcopy(target, f3(position));
        ag->corridor.movePosition(target, m.query.get(), m.crowd->getFilter(ag->params.queryFilterType));
        const float* at = ag->corridor.getPos();
        if (horizontalDistance(at, target) <= 0.5f * radius && std::fabs(at[1] - target[1]) <= Impl::snapDistance(s->params)) {
            dtVcopy(ag->npos, at);
            ag->boundary.reset();
            ++s->pathEpoch;
            ++m.stamp;
            return;
        }
    }
    m.place(*s, position);
    if (s->hasDestination) m.requestDestination(*s, s->destination);
}

bool NavigationWorld::agentOnNavMesh(NavAgentId id) const {
    const AgentSlot* s = impl_->slot(id);
    const dtCrowdAgent* ag = s ? impl_->crowdAgent(*s) : nullptr;
    if (!ag || ag->state != DT_CROWDAGENT_STATE_WALKING) return false;
    return impl_->nearest(v3(ag->npos), kOnMeshTolerance, s->params.areaMask).found();
}

bool NavigationWorld::warpAgent(NavAgentId id, const Vector3& point) {
    Impl& m = *impl_;
    AgentSlot* s = m.slot(id);
    if (!s || !m.crowdAgent(*s)) return false;
    const NearestPolyQuery q = m.nearest(point, Impl::snapDistance(s->params), s->params.areaMask);
    if (!q.found()) return false;
    m.place(*s, q.position());
    if (s->hasDestination) m.requestDestination(*s, s->destination);
    return true;
}

void NavigationWorld::update(float dt) { impl_->update(dt); }

Quaternion NavigationWorld::turnTowardsVelocity(const Quaternion& current, const Vector3& velocity, float angularSpeed,
                                                float dt) {
    if (velocity.x * velocity.x + velocity.z * velocity.z < 1e-8f) return current;
    const float target = std::atan2(velocity.x, velocity.z) * Mathf::Rad2Deg;
    const Vector3 forward = current * Vector3::forward();
    const float yaw = std::fabs(forward.x) + std::fabs(forward.z) < 1e-6f ? current.eulerAngles().y
                                                                          : std::atan2(forward.x, forward.z) * Mathf::Rad2Deg;
    const float step = std::max(angularSpeed * dt, 0.0f);
    const float delta = std::clamp(Mathf::deltaAngle(yaw, target), -step, step);
    if (delta == 0.0f) return current;
    return (Quaternion::angleAxis(delta, Vector3::up()) * current).normalized();
}

Quaternion NavigationWorld::agentFacing(NavAgentId id, const Quaternion& current, float dt) const {
    const AgentSlot* s = impl_->slot(id);
    if (!s) return current;
    return turnTowardsVelocity(current, agentVelocity(id), s->params.angularSpeed, dt);
}

// ---- debug drawing ----

std::vector<NavDebugLine> NavigationWorld::debugLines(bool meshEdges, bool agentPaths) const {
    std::vector<NavDebugLine> lines;
    const Vector3 lift(0.0f, 0.02f, 0.0f);
    const dtNavMesh* mesh = impl_->mesh.get();
    if (meshEdges && mesh) {
        const Color outer(0.05f, 0.25f, 0.55f, 1.0f);
        const Color walkable(0.35f, 0.7f, 1.0f, 0.5f);
        const Color jump(1.0f, 0.6f, 0.1f, 0.6f);
        const Color other(0.7f, 0.4f, 1.0f, 0.6f);
        for (int ti = 0; ti < mesh->getMaxTiles(); ++ti) {
            const dtMeshTile* tile = mesh->getTile(ti);
            if (!tile || !tile->header) continue;
            for (int ip = 0; ip < tile->header->polyCount; ++ip) {
                const dtPoly& poly = tile->polys[ip];
                if (poly.getType() != DT_POLYTYPE_GROUND) continue;
                const int area = poly.getArea();
                const Color inner = area == NavAreas::Walkable ? walkable : (area == NavAreas::Jump ? jump : other);
                for (int j = 0; j < poly.vertCount; ++j) {
                    const unsigned short nei = poly.neis[j];
                    const bool boundary = nei == 0;
                    // Inner edges are shared by two polygons: draw them once.
                    if (!boundary && !(nei & DT_EXT_LINK) && static_cast<int>(nei) - 1 < ip) continue;
                    const Vector3 a = v3(&tile->verts[poly.verts[j] * 3]) + lift;
                    const Vector3 b = v3(&tile->verts[poly.verts[(j + 1) % poly.vertCount] * 3]) + lift;
                    lines.push_back({a, b, boundary ? outer : inner});
                }
            }
        }
    }
    if (agentPaths) {
        const Color path(1.0f, 0.92f, 0.016f, 1.0f);
        const Color mark(1.0f, 0.2f, 0.2f, 1.0f);
        for (uint32_t i = 0; i < impl_->slots.size(); ++i) {
            const AgentSlot& s = impl_->slots[i];
            if (!s.alive) continue;
            const std::vector<Vector3> corners = agentPathCorners({i, s.generation});
            for (size_t k = 1; k < corners.size(); ++k) lines.push_back({corners[k - 1] + lift, corners[k] + lift, path});
            if (!corners.empty()) {
                const Vector3 e = corners.back() + lift;
                lines.push_back({e + Vector3(-0.2f, 0, -0.2f), e + Vector3(0.2f, 0, 0.2f), mark});
                lines.push_back({e + Vector3(-0.2f, 0, 0.2f), e + Vector3(0.2f, 0, -0.2f), mark});
            }
        }
    }
    return lines;
}

}  // namespace bf
