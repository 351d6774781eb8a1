// A whole Parkour run headless, as the harness plays it: the autopilot runs the course from the
// start to the goal among the four waypoint runners. Reports the mean and 99th-percentile frame
// cost over the run (from the end of matchmaking to the win panel, every runner alive), the peak memory of the process, how
// much faster than real time the run goes, and the time to load scene 6.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "bench/RoundGame.h"
#include "minigames/parkour/AIWaypointRunner.h"
#include "minigames/parkour/GameManagerParkour.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace bf {
namespace {

using Clock = std::chrono::steady_clock;

using bench::peakMegabytes;

// The round's game: the harness's services and autopilot, this benchmark's scene.
struct Game : bench::RoundGame {
    using RoundGame::RoundGame;
    bool load() { return RoundGame::load(6); }
};

void BM_ParkourLoadScene(benchmark::State& state) {
    Game game(1);
    bench::measureSceneLoads(state, game, 6);
}
BENCHMARK(BM_ParkourLoadScene)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ParkourAutopilotRun(benchmark::State& state) {
    std::vector<double> us;
    int runners = 0;
    bool won = false;
    double wall = 0.0;
    for (auto _ : state) {
        Game game;
        game.load();
        us.clear();
        won = false;
        auto start = Clock::now();
        // At most five minutes of game time; the run ends when the win panel shows.
        for (int f = 0; f < 60 * 300 && !won; ++f) {
            const bool paused = game.engine->timeScale() == 0.0f;  // the matchmaking screen
            auto t0 = Clock::now();
            game.engine->runFrame(1.0f / 60.0f);
            if (!paused) us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
            if (GameManagerParkour* m = GameManagerParkour::Instance.get())
                if (m->WinPanel.get() && m->WinPanel.get()->activeSelf()) won = true;
        }
        wall = std::chrono::duration<double>(Clock::now() - start).count();
        runners = static_cast<int>(game.engine->findObjectsOfType<AIWaypointRunner>().size());
    }
    std::vector<double> sorted = us;
    std::sort(sorted.begin(), sorted.end());
    const double gameSeconds = us.size() / 60.0;
    state.counters["frames"] = static_cast<double>(us.size());
    state.counters["game_s"] = gameSeconds;
    state.counters["mean_ms"] = std::accumulate(us.begin(), us.end(), 0.0) / us.size() / 1000.0;
    state.counters["p99_ms"] = sorted[sorted.size() * 99 / 100] / 1000.0;
    state.counters["max_ms"] = sorted.back() / 1000.0;
    state.counters["runners"] = runners;
    state.counters["won"] = won ? 1 : 0;
    state.counters["x_real_time"] = wall > 0 ? gameSeconds / wall : 0.0;
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_ParkourAutopilotRun)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace bf

BENCHMARK_MAIN();
