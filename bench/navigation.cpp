// Navigation costs on a 40 by 40 arena with 400 one-unit crates: building the mesh, moving crowds
// of agents at 60 updates a second, and nearest-point queries.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/navigation/NavigationWorld.h"

namespace {

using namespace bf;

constexpr float kArenaHalf = 20.0f;
constexpr int kCrates = 400;
constexpr float kFrame = 1.0f / 60.0f;

// The play arena: 64 piles of six crates (two side by side, three high) on a jittered 8 by 8 grid,
// each turned at random, and 16 loose crates along the sides: 400 crates, with lanes about two
// units wide between the piles.
NavMeshBuildInput arenaInput() {
    NavMeshBuildInput input;
    input.addBox(Vector3(0, -0.25f, 0), Vector3(2 * kArenaHalf, 0.5f, 2 * kArenaHalf));
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> jitter(-0.5f, 0.5f);
    std::uniform_real_distribution<float> yaw(0.0f, 90.0f);
    int crates = 0;
    for (int gx = 0; gx < 8; ++gx) {
        for (int gz = 0; gz < 8; ++gz) {
            const Vector3 centre(-17.5f + 5.0f * static_cast<float>(gx) + jitter(rng), 0,
                                 -17.5f + 5.0f * static_cast<float>(gz) + jitter(rng));
            const Quaternion turn = Quaternion::euler(0, yaw(rng), 0);
            for (int level = 0; level < 3; ++level) {
                for (int side = 0; side < 2; ++side) {
                    const Vector3 local(side == 0 ? -0.5f : 0.5f, 0.5f + static_cast<float>(level), 0);
                    input.addBox(centre + turn * local, Vector3(1, 1, 1), turn);
                    ++crates;
                }
            }
        }
    }
    std::uniform_real_distribution<float> along(-kArenaHalf + 1.0f, kArenaHalf - 1.0f);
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
        const auto hub = world.samplePosition(Vector3(0, 0, 0), 5.0f);
        while (hub && spots.size() < 256) {
            const auto hit = world.samplePosition(Vector3(pos(rng), 0, pos(rng)), 1.0f);
            if (!hit) continue;
            if (world.calculatePath(hub->position, hit->position).status == NavPathStatus::Complete) {
                spots.push_back(hit->position);
            }
        }
    }
};

Arena& arena() {
    static Arena a;
    return a;
}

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
    int retargets = 0;
    for (auto _ : state) {
        world.update(kFrame);
        for (const NavAgentId& id : agents) {
            if (!world.agentPathPending(id) && world.agentRemainingDistance(id) <= params.stoppingDistance) {
                world.setAgentDestination(id, a.spots[pick(rng)]);
                ++retargets;
            }
        }
    }
    state.counters["retargets"] = retargets;
    for (const NavAgentId& id : agents) world.removeAgent(id);
}
BENCHMARK(BM_AgentsUpdate)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_SamplePosition10k(benchmark::State& state) {
    Arena& a = arena();
    std::mt19937 rng(77);
    std::uniform_real_distribution<float> xz(-kArenaHalf - 1.0f, kArenaHalf + 1.0f);
    std::uniform_real_distribution<float> y(0.0f, 2.0f);
    std::vector<Vector3> points;
    for (int i = 0; i < 10000; ++i) points.emplace_back(xz(rng), y(rng), xz(rng));
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (const Vector3& p : points) found += a.world.samplePosition(p, 2.0f).has_value() ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found;
}
BENCHMARK(BM_SamplePosition10k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
