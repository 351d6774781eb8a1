// A whole Falling Plates round headless, as the harness plays it: seven bots (the most the scene
// drops in), the autopilot, every service. Reports the mean and 99th-percentile frame cost over
// the part of play in which every bot is still in (and over the whole of play), the peak memory
// of the process, how much faster than real time the round goes, and the time to load scene 5
// with its navigation mesh.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "bench/RoundGame.h"
#include "minigames/falling_plates/GameManagerFallingBlocks.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace bf {
namespace {

using Clock = std::chrono::steady_clock;

using bench::peakMegabytes;

// The round's game: the harness's services and autopilot, this benchmark's scene.
struct Game : bench::RoundGame {
    using RoundGame::RoundGame;
    bool load() { return RoundGame::load(5); }
};

struct Stats {
    double mean = 0, p99 = 0, max = 0;
};
Stats stats(std::vector<double> us) {
    Stats s;
    if (us.empty()) return s;
    s.mean = std::accumulate(us.begin(), us.end(), 0.0) / us.size() / 1000.0;
    std::sort(us.begin(), us.end());
    s.p99 = us[us.size() * 99 / 100] / 1000.0;
    s.max = us.back() / 1000.0;
    return s;
}

void BM_FallingPlatesLoadScene(benchmark::State& state) {
    Game game(1);
    bench::measureSceneLoads(state, game, 5);
}
BENCHMARK(BM_FallingPlatesLoadScene)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_FallingPlatesRoundWith7Bots(benchmark::State& state) {
    std::vector<double> allAlive, play;
    int bots = 0;
    bool won = false;
    double wall = 0.0, gameSeconds = 0.0;
    for (auto _ : state) {
        Game game(static_cast<uint64_t>(state.iterations() + 1));
        game.load();
        allAlive.clear();
        play.clear();
        bool ended = false;
        auto start = Clock::now();
        long frames = 0;
        // At most three minutes; the round ends when an end panel shows.
        for (int f = 0; f < 60 * 180 && !ended; ++f, ++frames) {
            GameManagerFallingBlocks* m = GameManagerFallingBlocks::instance.get();
            const bool active = m && m->isGameplayActive;
            const bool everyone = active && m->spawnedNpcCount == m->requiredNpcCount;
            auto t0 = Clock::now();
            game.engine->runFrame(1.0f / 60.0f);
            const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
            if (active) play.push_back(us);
            if (everyone) allAlive.push_back(us);
            if (m) {
                bots = std::max(bots, m->spawnedNpcCount);
                ended = (m->winPanel.get() && m->winPanel.get()->activeSelf()) ||
                        (m->failPanel.get() && m->failPanel.get()->activeSelf());
            }
        }
        wall = std::chrono::duration<double>(Clock::now() - start).count();
        gameSeconds = frames / 60.0;
        GameManagerFallingBlocks* m = GameManagerFallingBlocks::instance.get();
        won = m && m->winPanel.get() && m->winPanel.get()->activeSelf();
    }
    const Stats a = stats(allAlive), p = stats(play);
    state.counters["frames_all_alive"] = static_cast<double>(allAlive.size());
    state.counters["mean_ms"] = a.mean;
    state.counters["p99_ms"] = a.p99;
    state.counters["max_ms"] = a.max;
    state.counters["play_mean_ms"] = p.mean;
    state.counters["play_p99_ms"] = p.p99;
    state.counters["bots"] = bots;
    state.counters["won"] = won ? 1 : 0;
    state.counters["game_s"] = gameSeconds;
    state.counters["x_real_time"] = wall > 0 ? gameSeconds / wall : 0.0;
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_FallingPlatesRoundWith7Bots)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace bf

BENCHMARK_MAIN();
