#pragma once
// The game as the harness runs it headless (every service, the autopilot, a reachable network), for
// the benchmarks that play whole rounds; and the peak memory of the process.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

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

    explicit RoundGame(uint64_t seed = 1) {
        Log::setEcho(false);
        registerAllTypes();
        device.setReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
        EngineConfig cfg;
        cfg.assetsDir = std::string(BF_SOURCE_DIR) + "/assets";
        cfg.seed = seed;
        engine = std::make_unique<Engine>(cfg);
        engine->setService<KeyValueStore>(&store);
        engine->setService<Device>(&device);
        options.headless = true;
        options.autoplay = true;
        ServiceSetup setup;
        setup.headless = true;
        setup.options = &options;
        std::string error;
        installServices(*engine, setup, error);
    }
    /// Loads a scene by build index now (its navigation mesh is in place by the first frame).
    bool load(int buildIndex) { return engine->loadSceneFileNow(engine->sceneFile(buildIndex), buildIndex); }
};

}  // namespace bf::bench
