// The hub and the scene loads, headless, with every service of the harness.
// - BM_HubFrameWith5Bots: frame cost of the hub with its five wandering bots (mean and 99th
//   percentile), beside BM_HubFrameWithoutBots, the same square with no bot spawned.
// - BM_SceneLoad/N: the time to load each built scene, including its navigation mesh, and run its
//   first frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "bench/RoundGame.h"
#include "menus/NPCLobby.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace bf {
namespace {

using Clock = std::chrono::steady_clock;

// The hub as a player who stands still sees it: only the bots move.
struct Game : bench::RoundGame {
    explicit Game(std::vector<SettingOverride> overrides = {}) : RoundGame(1, std::move(overrides), false) {}
};

void hubFrames(benchmark::State& state, std::vector<SettingOverride> overrides) {
    std::vector<double> us;
    size_t bots = 0;
    for (auto _ : state) {
        Game game(overrides);
        if (!game.load(1)) {
            state.SkipWithError("the hub did not load");
            return;
        }
        for (int f = 0; f < 60; ++f) game.engine->runFrame(1.0f / 60.0f);  // bots spawned and walking
        us.clear();
        for (int f = 0; f < 60 * 60; ++f) {
            auto t0 = Clock::now();
            game.engine->runFrame(1.0f / 60.0f);
            us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
        bots = game.engine->findObjectsOfType<NPCLobby>().size();
    }
    std::vector<double> sorted = us;
    std::sort(sorted.begin(), sorted.end());
    state.counters["mean_ms"] = std::accumulate(us.begin(), us.end(), 0.0) / us.size() / 1000.0;
    state.counters["p99_ms"] = sorted[sorted.size() * 99 / 100] / 1000.0;
    state.counters["bots"] = static_cast<double>(bots);
}

void BM_HubFrameWith5Bots(benchmark::State& state) { hubFrames(state, {}); }
BENCHMARK(BM_HubFrameWith5Bots)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HubFrameWithoutBots(benchmark::State& state) {
    hubFrames(state, {SettingOverride{"GameManager", "GameManagerLobby", "npcCount", 0}});
}
BENCHMARK(BM_HubFrameWithoutBots)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SceneLoad(benchmark::State& state) {
    Game game;
    bench::measureSceneLoads(state, game, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_SceneLoad)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace bf

BENCHMARK_MAIN();
