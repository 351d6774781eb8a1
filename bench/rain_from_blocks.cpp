// A whole Rain From Blocks round headless, as the harness plays it: the scene's 20 bots (the most
// it lets join), the autopilot, every service. Reports the mean and 99th-percentile frame cost over
// the stretch of play in which blocks rain and every bot is still alive, the peak memory of the
// process, the time to load scene 3 with its navigation mesh, and how much faster than real time
// the autopilot's round runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "bench/RoundGame.h"
#include "minigames/rain_from_blocks/GameManagerRainingBlocks.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace bf {
namespace {

using Clock = std::chrono::steady_clock;

using bench::peakMegabytes;

// The round's game: the harness's services and autopilot, this benchmark's scene.
struct Game : bench::RoundGame {
    using RoundGame::RoundGame;
    bool load() { return RoundGame::load(3); }
};

void BM_RainFromBlocksLoadScene(benchmark::State& state) {
    Game game(1);
    bench::measureSceneLoads(state, game, 3);
}
BENCHMARK(BM_RainFromBlocksLoadScene)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_RainFromBlocksRoundWith20Bots(benchmark::State& state) {
    std::vector<double> active;  // frames of play with blocks raining and every bot alive
    std::vector<double> play;    // every frame of play, for comparison
    double wallSeconds = 0.0, gameSeconds = 0.0;
    int bots = 0, blocks = 0;
    bool won = false;
    for (auto _ : state) {
        Game game(2);
        game.load();
        active.clear();
        play.clear();
        auto start = Clock::now();
        for (int f = 0; f < 60 * 120 && !won; ++f) {
            auto t0 = Clock::now();
            game.engine->runFrame(1.0f / 60.0f);
            double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
            if (GameManagerRainingBlocks* m = GameManagerRainingBlocks::Instance.get()) {
                bots = std::max(bots, static_cast<int>(m->npcs.size()));
                const bool playing = m->isGameActive && !m->isLobbyActive && m->startDelayTimer <= 0.0f;
                if (playing && m->npcCount == m->maxNpcCount) active.push_back(us);
                if (playing) play.push_back(us);
                blocks = static_cast<int>(m->cubes.size());
                won = m->isWon();
            }
        }
        wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        gameSeconds = game.engine->time();
    }
    if (active.empty()) {
        state.SkipWithError("no frame of play with every bot alive");
        return;
    }
    std::vector<double> sorted = active;
    std::sort(sorted.begin(), sorted.end());
    state.counters["active_frames"] = static_cast<double>(active.size());
    state.counters["mean_ms"] = std::accumulate(active.begin(), active.end(), 0.0) / active.size() / 1000.0;
    state.counters["p99_ms"] = sorted[sorted.size() * 99 / 100] / 1000.0;
    state.counters["max_ms"] = sorted.back() / 1000.0;
    std::sort(play.begin(), play.end());
    state.counters["play_mean_ms"] = std::accumulate(play.begin(), play.end(), 0.0) / play.size() / 1000.0;
    state.counters["play_p99_ms"] = play[play.size() * 99 / 100] / 1000.0;
    state.counters["bots"] = bots;
    state.counters["blocks"] = blocks;
    state.counters["won"] = won ? 1 : 0;
    state.counters["game_s"] = gameSeconds;
    state.counters["x_real_time"] = gameSeconds / wallSeconds;
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_RainFromBlocksRoundWith20Bots)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace bf

BENCHMARK_MAIN();
