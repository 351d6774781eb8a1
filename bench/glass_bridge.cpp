// A whole Glass Bridge round headless, as the harness plays it: nine bots (all the scene has) and
// the autopilot. Reports the mean and 99th-percentile frame cost over the race (gates open, every
// bot alive and crossing, until the win panel), the peak memory of the process, how much faster
// than real time the whole round goes, and the time to load scene 4.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "bench/RoundGame.h"
#include "minigames/glass_bridge/GameManagerGlassBridge.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace bf {
namespace {

using Clock = std::chrono::steady_clock;

using bench::peakMegabytes;

// The round's game: the harness's services and autopilot, this benchmark's scene.
struct Game : bench::RoundGame {
    using RoundGame::RoundGame;
    bool load() { return RoundGame::load(4); }
};

void BM_GlassBridgeLoadScene(benchmark::State& state) {
    Game game(1);
    bench::measureSceneLoads(state, game, 4);
}
BENCHMARK(BM_GlassBridgeLoadScene)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_GlassBridgeRoundWith9Bots(benchmark::State& state) {
    std::vector<double> race;
    int bots = 0;
    int rounds = 0, won = 0;
    double wall = 0.0, gameSeconds = 0.0;
    for (auto _ : state) {
        // A few seeded rounds: the frame figures cover all their races.
        for (uint64_t seed = 1; seed <= 5; ++seed) {
            Game game(seed);
            game.load();
            ++rounds;
            bool done = false;
            auto start = Clock::now();
            int frames = 0;
            for (int f = 0; f < 60 * 120 && !done; ++f) {
                GameManagerGlassBridge* m = GameManagerGlassBridge::instance.get();
                const bool racing = m && m->isGameActive;
                auto t0 = Clock::now();
                game.engine->runFrame(1.0f / 60.0f);
                if (racing) race.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
                if (game.engine->timeScale() > 0.0f) ++frames;
                if (m) {
                    bots = std::max(bots, m->npcsSpawned);
                    const bool w = m->winPanel.get() && m->winPanel.get()->activeSelf();
                    const bool lost = m->gameOverPanel.get() && m->gameOverPanel.get()->activeSelf();
                    if (w) ++won;
                    done = w || lost;
                }
            }
            wall += std::chrono::duration<double>(Clock::now() - start).count();
            gameSeconds += frames / 60.0;
        }
    }
    std::vector<double> sorted = race;
    std::sort(sorted.begin(), sorted.end());
    state.counters["rounds"] = rounds;
    state.counters["won"] = won;
    state.counters["race_frames"] = static_cast<double>(race.size());
    state.counters["mean_ms"] = std::accumulate(race.begin(), race.end(), 0.0) / race.size() / 1000.0;
    state.counters["p99_ms"] = sorted[sorted.size() * 99 / 100] / 1000.0;
    state.counters["max_ms"] = sorted.back() / 1000.0;
    state.counters["bots"] = bots;
    state.counters["x_real_time"] = wall > 0 ? gameSeconds / wall : 0.0;
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_GlassBridgeRoundWith9Bots)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace bf

BENCHMARK_MAIN();
