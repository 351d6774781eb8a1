#pragma once
// The game as the harness runs it headless (every service, the autopilot, a reachable network), for
// the benchmarks that play whole rounds; and the peak memory of the process.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/Options.h"
#include "app/Services.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/storage/KeyValueStore.h"

namespace bf::bench {

/// Peak resident memory of the process, MB (VmHWM).
inline double peakMegabytes() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

/// One headless game with the harness's services and the autopilot, seeded.
struct RoundGame {
    KeyValueStore store;
    Device device;
    Options options;
    std::unique_ptr<Engine> engine;

    /// autoplay off: the player stands still (only the scene's own bots move).
    explicit RoundGame(uint64_t seed = 1, std::vector<SettingOverride> overrides = {}, bool autoplay = true) {
        Log::setEcho(false);
        registerAllTypes();
        device.setReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
        EngineConfig cfg;
        cfg.assetsDir = std::string(BF_SOURCE_DIR) + "/assets";
        cfg.seed = seed;
        cfg.overrides = std::move(overrides);
        engine = std::make_unique<Engine>(cfg);
        engine->setService<KeyValueStore>(&store);
        engine->setService<Device>(&device);
        options.headless = true;
        options.autoplay = autoplay;
        ServiceSetup setup;
        setup.headless = true;
        setup.options = &options;
        std::string error;
        installServices(*engine, setup, error);
    }
    /// Loads a scene by build index now (its navigation mesh is in place by the first frame).
    bool load(int buildIndex) { return engine->loadSceneFileNow(engine->sceneFile(buildIndex), buildIndex); }
};

/// One scene load per iteration, up to the end of its first frame (every start-up step, the
/// navigation mesh among them, has run by then); reports the median and the slowest load.
inline void measureSceneLoads(benchmark::State& state, RoundGame& game, int buildIndex) {
    if (game.engine->sceneFile(buildIndex).empty()) {
        state.SkipWithError("scene not in the build table");
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = game.load(buildIndex);
        game.engine->runFrame(1.0f / 60.0f);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (!ok) state.SkipWithError("the scene did not load");
    }
    std::sort(ms.begin(), ms.end());
    state.counters["load_ms_median"] = ms[ms.size() / 2];
    state.counters["load_ms_max"] = ms.back();
}

}  // namespace bf::bench
