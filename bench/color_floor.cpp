// A whole Colored Floor round headless, as the harness plays it: 20 bots, the autopilot, every
// service. Reports the mean and 99th-percentile frame cost of the round's active phase with all
// 20 bots still in play (the lobby and the end screens are counted apart), the peak memory of the
// process and the time to load scene 2 with its navigation mesh.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "bench/RoundGame.h"
#include "core/PrefsKeys.h"
#include "minigames/color_floor/ColorFloorGameManager.h"
#include "minigames/color_floor/NPCController.h"
#include "platform/audio/AudioMixerService.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace bf {
namespace {

using Clock = std::chrono::steady_clock;

using bench::peakMegabytes;

// The round's game: the harness's services and autopilot, this benchmark's scene.
struct Game : bench::RoundGame {
    explicit Game(uint64_t seed) : RoundGame(seed) {
        // The round itself is measured: its matchmaking screen closes at once.
        store.setInt(PrefsKeys::LoadingSkip, 1);
    }
    bool load() { return RoundGame::load(2); }
};

// Start-up of a headless run up to its first frame: the engine, every service (the clips known by
// name and length, not rendered), the start scene and its first frame, as the harness does it.
void BM_HeadlessStartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        Game game(1);
        game.engine->loadSceneFileNow(game.engine->sceneFile(game.engine->lowestBuildIndex()),
                                      game.engine->lowestBuildIndex());
        game.engine->runFrame(1.0f / 60.0f);
    }
}
BENCHMARK(BM_HeadlessStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same with every clip rendered at start-up, as a run with a sound device does: what a
// headless start saves by not rendering them.
void BM_HeadlessStartRenderingEveryClip(benchmark::State& state) {
    for (auto _ : state) {
        Game game(1);
        if (AudioMixerService* audio = game.engine->system<AudioMixerService>())
            for (const std::string& name : audio->clips().names()) benchmark::DoNotOptimize(audio->clips().find(name)->samples().data());
        game.engine->loadSceneFileNow(game.engine->sceneFile(game.engine->lowestBuildIndex()),
                                      game.engine->lowestBuildIndex());
        game.engine->runFrame(1.0f / 60.0f);
    }
}
BENCHMARK(BM_HeadlessStartRenderingEveryClip)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ColorFloorLoadScene(benchmark::State& state) {
    Game game(1);
    bench::measureSceneLoads(state, game, 2);
}
BENCHMARK(BM_ColorFloorLoadScene)->Unit(benchmark::kMillisecond)->Iterations(20);

// Bots of the round still in play (not destroyed, active).
int botsInPlay(const ColorFloorGameManager& m) {
    int n = 0;
    for (const auto& h : m.npcs)
        if (NPCController* c = h.get())
            if (c->gameObject()->activeInHierarchy()) ++n;
    return n;
}

void BM_ColorFloorRoundWith20Bots(benchmark::State& state) {
    std::vector<double> us, active;
    int bots = 0;
    bool won = false;
    for (auto _ : state) {
        Game game(static_cast<uint64_t>(state.iterations() + 1));
        game.load();
        us.clear();
        active.clear();
        us.reserve(4200);
        for (int f = 0; f < 60 * 60; ++f) {
            // A frame of the active phase: the round had started and all 20 bots were in play.
            bool full = false;
            if (ColorFloorGameManager* m = ColorFloorGameManager::Instance.get())
                full = m->isGameStarted && m->isGameActive && botsInPlay(*m) >= m->maxNpcCount;
            auto t0 = Clock::now();
            game.engine->runFrame(1.0f / 60.0f);
            const double t = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
            us.push_back(t);
            if (full) active.push_back(t);
            if (ColorFloorGameManager* m = ColorFloorGameManager::Instance.get()) {
                bots = std::max(bots, static_cast<int>(m->npcs.size()));
                if (m->winPanel.get() && m->winPanel.get()->activeSelf()) won = true;
            }
        }
    }
    if (active.empty()) {
        state.SkipWithError("the round never had all 20 bots in play");
        return;
    }
    std::vector<double> sorted = active;
    std::sort(sorted.begin(), sorted.end());
    state.counters["frames"] = static_cast<double>(us.size());
    state.counters["active_frames"] = static_cast<double>(active.size());
    state.counters["mean_ms"] = std::accumulate(active.begin(), active.end(), 0.0) / active.size() / 1000.0;
    state.counters["p99_ms"] = sorted[sorted.size() * 99 / 100] / 1000.0;
    state.counters["max_ms"] = sorted.back() / 1000.0;
    state.counters["whole_run_mean_ms"] = std::accumulate(us.begin(), us.end(), 0.0) / us.size() / 1000.0;
    state.counters["bots"] = bots;
    state.counters["won"] = won ? 1 : 0;
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_ColorFloorRoundWith20Bots)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace bf

BENCHMARK_MAIN();
