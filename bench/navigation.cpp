// Navigation costs on a 40 by 40 arena with 400 one-unit crates: building the mesh, moving crowds
// of agents at 60 updates a second, and nearest-point queries; the crowds and the queries also run
// on bare Detour with the very same mesh, in the same run.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavigationWorld.h"

namespace {

using namespace bf;

constexpr float kArenaHalf = 20.0f;
// Counts pile crates and loose ones together: the piles use 8 * 8 * 6 = 384, so 16 are left for
// the sides.
constexpr int kCrates = 400;
constexpr float kFrame = 1.0f / 60.0f;

// The play arena: 64 piles of six crates (two side by side, three high) on a jittered 8 by 8 grid,
// each turned at random, and 16 loose crates along the sides: 400 crates, with lanes about two
// units wide between the piles.
NavMeshBuildInput arenaInput() {
    NavMeshBuildInput input;
    // The floor is half a unit thick and centred at -0.25, so its top lies at y = 0 and a unit
    // crate centred at 0.5 rests on it.
    input.addBox(Vector3(0, -0.25f, 0), Vector3(2 * kArenaHalf, 0.5f, 2 * kArenaHalf));
    // The fixed seed makes repeated calls return the same boxes. Arena and BareMesh each build
    // from their own call, and comparing them depends on getting the same mesh.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> jitter(-0.5f, 0.5f);
    std::uniform_real_distribution<float> yaw(0.0f, 90.0f);
    int crates = 0;
    for (int gx = 0; gx < 8; ++gx) {
        for (int gz = 0; gz < 8; ++gz) {
            // Grid centres run from -17.5 to 17.5 in steps of 5. With the largest jitter a centre
            // reaches 18, and a pile's corner lies about 1.12 from its centre, so piles stay on
            // the floor.
            const Vector3 centre(-17.5f + 5.0f * static_cast<float>(gx) + jitter(rng), 0,
                                 -17.5f + 5.0f * static_cast<float>(gz) + jitter(rng));
            const Quaternion turn = Quaternion::euler(0, yaw(rng), 0);
            for (int level = 0; level < 3; ++level) {
                for (int side = 0; side < 2; ++side) {
                    const Vector3 local(side == 0 ? -0.5f : 0.5f, 0.5f + static_cast<float>(level), 0);
                    // The turn is applied twice, to the offset from the pile's centre and to the
                    // box itself, so the two crates of a level stay flush at any yaw. The top
                    // level is centred at y = 2.5.
                    input.addBox(centre + turn * local, Vector3(1, 1, 1), turn);
                    ++crates;
                }
            }
        }
    }
    std::uniform_real_distribution<float> along(-kArenaHalf + 1.0f, kArenaHalf - 1.0f);
    // The crate count carries on from the piles while i starts again at 0, so i runs from 0 to 15
    // and i % 4 puts four crates along each side.
    for (int i = 0; crates < kCrates; ++i, ++crates) {
        const float a = along(rng);
        const float edge = kArenaHalf - 0.5f;
        const Vector3 at = i % 4 == 0 ? Vector3(a, 0.5f, edge)
                         : i % 4 == 1 ? Vector3(a, 0.5f, -edge)
                         : i % 4 == 2 ? Vector3(edge, 0.5f, a)
                                      : Vector3(-edge, 0.5f, a);
        input.addBox(at, Vector3(1, 1, 1), Quaternion::euler(0, yaw(rng), 0));
    }
    return input;
}

// The worst case for building: 400 crates scattered at random (most of the floor ends up blocked).
NavMeshBuildInput scatteredInput() {
    NavMeshBuildInput input;
    input.addBox(Vector3(0, -0.25f, 0), Vector3(2 * kArenaHalf, 0.5f, 2 * kArenaHalf));
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> pos(-kArenaHalf + 1.0f, kArenaHalf - 1.0f);
    std::uniform_real_distribution<float> yaw(0.0f, 90.0f);
    for (int i = 0; i < kCrates; ++i) {
        // Nothing stops crates from overlapping here, unlike the spaced piles of arenaInput.
        input.addBox(Vector3(pos(rng), 0.5f, pos(rng)), Vector3(1, 1, 1), Quaternion::euler(0, yaw(rng), 0));
    }
    return input;
}

// A built arena and mesh points all reachable from its middle.
struct Arena {
    NavigationWorld world;
    std::vector<Vector3> spots;

    Arena() {
        Log::setEcho(false);
        world.build(arenaInput());
        std::mt19937 rng(99);
        std::uniform_real_distribution<float> pos(-kArenaHalf, kArenaHalf);
        // The walkable point nearest the middle is the common start of the reachability checks.
        // Without one the loop is skipped and spots stays empty.
        const auto hub = world.samplePosition(Vector3(0, 0, 0), 5.0f);
        while (hub && spots.size() < 256) {
            const auto hit = world.samplePosition(Vector3(pos(rng), 0, pos(rng)), 1.0f);
            if (!hit) continue;
            // A sampled point may lie on an island of mesh cut off from the middle. Keeping only
            // complete paths means that agents can be sent between any two spots.
            if (world.calculatePath(hub->position, hit->position).status == NavPathStatus::Complete) {
                spots.push_back(hit->position);
            }
        }
    }
};

Arena& arena() {
    // Built on the first call and then shared, so the build stays outside the timed loops and is
    // not repeated when a benchmark function is run again.
    static Arena a;
    return a;
}

// The caller makes the input before this function starts, so only world.build is timed. The same
// world is rebuilt each time round, and the counters describe its last build.
void buildBenchmark(benchmark::State& state, const NavMeshBuildInput& input) {
    Log::setEcho(false);
    NavigationWorld world;
    for (auto _ : state) {
        const bool ok = world.build(input);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["polygons"] = world.buildStats().polygons;
    state.counters["cells"] = world.buildStats().gridWidth * world.buildStats().gridDepth;
}

void BM_BuildArena(benchmark::State& state) { buildBenchmark(state, arenaInput()); }
BENCHMARK(BM_BuildArena)->Unit(benchmark::kMillisecond);

void BM_BuildScattered(benchmark::State& state) { buildBenchmark(state, scatteredInput()); }
BENCHMARK(BM_BuildScattered)->Unit(benchmark::kMillisecond);

void BM_AgentsUpdate(benchmark::State& state) {
    Arena& a = arena();
    NavigationWorld& world = a.world;
    const int count = static_cast<int>(state.range(0));
    // BM_BareDetourCrowdUpdate uses this seed too and draws in the same order, start then
    // destination for each agent, so both crowds begin with the same journeys.
    std::mt19937 rng(5);
    std::uniform_int_distribution<size_t> pick(0, a.spots.size() - 1);
    std::vector<NavAgentId> agents;
    NavAgentParams params;
    params.stoppingDistance = 0.5f;
    for (int i = 0; i < count; ++i) {
        agents.push_back(world.addAgent(a.spots[pick(rng)], params));
        world.setAgentDestination(agents.back(), a.spots[pick(rng)]);
    }
    // Let the first paths settle, then measure steady walking with new destinations on arrival.
    for (int i = 0; i < 60; ++i) world.update(kFrame);
    // Never reset inside the loop, so it adds up over the iterations of a run; divide by the
    // iteration count before comparing runs.
    int retargets = 0;
    for (auto _ : state) {
        world.update(kFrame);
        for (const NavAgentId& id : agents) {
            // An agent whose path is still pending is passed over, so its new destination is not
            // replaced before it has a path. These checks and the retargeting are part of the
            // timed work.
            if (!world.agentPathPending(id) && world.agentRemainingDistance(id) <= params.stoppingDistance) {
                world.setAgentDestination(id, a.spots[pick(rng)]);
                ++retargets;
            }
        }
    }
    state.counters["retargets"] = retargets;
    // The world outlives this run. Agents left in it would still be updated in the next one, for
    // example adding 20 to the run with 100.
    for (const NavAgentId& id : agents) world.removeAgent(id);
}
BENCHMARK(BM_AgentsUpdate)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_SamplePosition10k(benchmark::State& state) {
    Arena& a = arena();
    std::mt19937 rng(77);
    // The range reaches one unit past the floor on each side, so some queries fall outside the
    // arena.
    std::uniform_real_distribution<float> xz(-kArenaHalf - 1.0f, kArenaHalf + 1.0f);
    std::uniform_real_distribution<float> y(0.0f, 2.0f);
    std::vector<Vector3> points;
    for (int i = 0; i < 10000; ++i) points.emplace_back(xz(rng), y(rng), xz(rng));
    int found = 0;
    for (auto _ : state) {
        // Reset for each pass, so the counter reports hits out of 10,000 however many iterations
        // run.
        found = 0;
        for (const Vector3& p : points) found += a.world.samplePosition(p, 2.0f).has_value() ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found;
}
BENCHMARK(BM_SamplePosition10k)->Unit(benchmark::kMillisecond);

// The arena's mesh as bare Detour objects: the same packed data NavigationWorld loads.
struct BareMesh {
    // Detour reads the tile from this buffer without copying it, so it must stay alive and
    // unchanged as long as the mesh does.
    NavMeshBuilder::Result built;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;

    BareMesh() {
        Log::setEcho(false);
        // On failure query stays null, which is what the bare benchmarks test before they use the
        // mesh.
        if (!NavMeshBuilder::build(arenaInput(), NavMeshBuildSettings{}, built)) return;
        mesh = dtAllocNavMesh();
        // The data stays owned by `built` (no DT_TILE_FREE_DATA).
        if (dtStatusFailed(mesh->init(built.data.data(), static_cast<int>(built.data.size()), 0))) {
            dtFreeNavMesh(mesh);
            // Cleared so that the destructor does not free the mesh a second time.
            mesh = nullptr;
            return;
        }
        query = dtAllocNavMeshQuery();
        query->init(mesh, 2048);
        // Detour accepts a polygon that shares a bit with the include flags and none with the
        // exclude flags, so these settings admit any polygon with at least one flag set.
        filter.setIncludeFlags(0xffff);
        filter.setExcludeFlags(0);
    }
    ~BareMesh() {
        // The query refers to the mesh, so it goes first. Both free functions accept null, which
        // covers a constructor that returned early.
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
};

BareMesh& bareMesh() {
    static BareMesh m;
    return m;
}

// The bare form of BM_SamplePosition10k: Detour's nearest polygon in a box of the same half size.
void BM_BareDetourNearestPoly10k(benchmark::State& state) {
    BareMesh& m = bareMesh();
    if (!m.query) {
        state.SkipWithError("the arena's mesh was not built");
        return;
    }
    // Same seed, ranges and drawing order as BM_SamplePosition10k, so the points are the same.
    std::mt19937 rng(77);
    std::uniform_real_distribution<float> xz(-kArenaHalf - 1.0f, kArenaHalf + 1.0f);
    std::uniform_real_distribution<float> y(0.0f, 2.0f);
    std::vector<Vector3> points;
    for (int i = 0; i < 10000; ++i) points.emplace_back(xz(rng), y(rng), xz(rng));
    const float half[3] = {2.0f, 2.0f, 2.0f};
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (const Vector3& p : points) {
            const float c[3] = {p.x, p.y, p.z};
            // Detour reports a miss as reference 0, not as a failed status, so the hit count tests
            // the reference.
            dtPolyRef ref = 0;
            float nearest[3];
            m.query->findNearestPoly(c, half, &m.filter, &ref, nearest);
            found += ref != 0 ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found;
}
BENCHMARK(BM_BareDetourNearestPoly10k)->Unit(benchmark::kMillisecond);

// The bare form of BM_AgentsUpdate: a DetourCrowd with the agents' same settings, spots and
// destinations, updated at 60 a second.
void BM_BareDetourCrowdUpdate(benchmark::State& state) {
    BareMesh& m = bareMesh();
    Arena& a = arena();
    if (!m.query) {
        state.SkipWithError("the arena's mesh was not built");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    dtCrowd* crowd = dtAllocCrowd();
    // Room for exactly the agents added below; the second argument is the largest agent radius the
    // crowd must handle, equal to p.radius.
    crowd->init(count, 0.5f, m.mesh);
    // Zeroing leaves the filter type at 0, the same filter that target fetches from the crowd.
    dtCrowdAgentParams p{};
    p.radius = 0.5f;
    p.height = 2.0f;
    p.maxAcceleration = 8.0f;
    p.maxSpeed = 3.5f;
    // Both ranges scale with the radius: 0.5 * 8 = 4 units here and 0.5 * 30 = 15 units on the
    // next line.
    p.collisionQueryRange = p.radius * 8.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f * 50.0f / 99.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 3;
    const float half[3] = {2.0f, 4.0f, 2.0f};
    // A move request needs a polygon reference as well as a position, so this finds the polygon
    // nearest to a spot. Callers set ref to 0 first.
    auto target = [&](const Vector3& at, dtPolyRef& ref, float* pos) {
        const float c[3] = {at.x, at.y, at.z};
        m.query->findNearestPoly(c, half, crowd->getFilter(0), &ref, pos);
    };
    std::mt19937 rng(5);
    std::uniform_int_distribution<size_t> pick(0, a.spots.size() - 1);
    std::vector<int> agents;
    for (int i = 0; i < count; ++i) {
        const Vector3 from = a.spots[pick(rng)];
        const float start[3] = {from.x, from.y, from.z};
        agents.push_back(crowd->addAgent(start, &p));
        dtPolyRef ref = 0;
        float pos[3];
        target(a.spots[pick(rng)], ref, pos);
        crowd->requestMoveTarget(agents.back(), ref, pos);
    }
    for (int i = 0; i < 60; ++i) crowd->update(kFrame, nullptr);
    int retargets = 0;
    for (auto _ : state) {
        crowd->update(kFrame, nullptr);
        for (int id : agents) {
            const dtCrowdAgent* ag = crowd->getAgent(id);
            // Skips agents whose move request is not yet resolved. The corner check also keeps the
            // index ncorners - 1 below from becoming -1.
            if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->ncorners == 0) continue;
            // Corners are packed as three floats each, so with 3 corners the last one starts at
            // index 6.
            const float* last = &ag->cornerVerts[(ag->ncorners - 1) * 3];
            // The crowd keeps only the next few corners of a path. The last of them is the
            // destination only when it carries the end flag; otherwise being close to it is not an
            // arrival.
            const bool atEnd = (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
            const float dx = last[0] - ag->npos[0], dz = last[2] - ag->npos[2];
            // Compares squared horizontal distance with 0.5 * 0.5, the stopping distance of
            // BM_AgentsUpdate. Offsets of 0.3 and 0.3 give 0.18, an arrival; 0.4 and 0.4 give
            // 0.32, which is not.
            if (atEnd && dx * dx + dz * dz <= 0.25f) {
                dtPolyRef ref = 0;
                float pos[3];
                target(a.spots[pick(rng)], ref, pos);
                crowd->requestMoveTarget(id, ref, pos);
                ++retargets;
            }
        }
    }
    state.counters["retargets"] = retargets;
    // The crowd belongs to this run alone; the mesh under it is shared and stays.
    dtFreeCrowd(crowd);
}
// Same agent counts as BM_AgentsUpdate, so the results can be read in pairs.
BENCHMARK(BM_BareDetourCrowdUpdate)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
