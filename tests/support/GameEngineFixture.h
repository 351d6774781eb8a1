#pragma once
// One engine per test as the game's components expect to find it: with the stored progress and
// the device among its services, and a step helper. Each test adds the systems it needs.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/math/DateTime.h"
#include "platform/storage/KeyValueStore.h"

namespace bf::testing {

/// The source tree's own assets folder, for tests that load the shipped scenes and templates.
inline std::string gameAssetsDir() { return std::string(BF_SOURCE_DIR) + "/assets"; }

/// What the tests set up differently; every default is the engine's or the device's own.
struct EngineOptions {
    /// The folder holding scenes/ and templates/ (EngineConfig::assetsDir). The default, "assets"
    /// beside the working folder, suits tests that build their scenes in code; a folder that does
    /// not exist gives an engine without a build table, so that every scene load is refused.
    std::string assetsDir = EngineConfig{}.assetsDir;
    /// The seed of the run's one random generator (EngineConfig::seed).
    uint64_t seed = EngineConfig{}.seed;
    /// What the device reports as network reachability; none leaves the device's real check of
    /// the machine's network interfaces.
    std::optional<NetworkReachability> network;
    /// Puts the device's local clock in manual mode at this moment (it then moves only when a test
    /// calls device.advance); none leaves the machine's clock.
    std::optional<DateTime> now;
};

/// A fixture owning one engine and the services the game reaches through it.
///
/// It owns the key-value store (in memory: never opened on a file, so nothing is left on disk and
/// every test starts from a fresh install), the device, and the engine, which has both as
/// services. The engine is made by startEngine(), called by the test's SetUp; the test then adds
/// the systems it needs (physics, UI, SDKs...) and loads its scene. startEngine() also turns the
/// log's echo to stderr off and clears the kept log entries, so that a test reads only what its
/// own run logged.
///
/// Teardown: TearDown() destroys the engine (every object's when-disabled and when-destroyed
/// moments, then the systems, in their order) while the store and the device it refers to still
/// exist; they go with the fixture afterwards. A test whose TearDown also clears single-instance
/// fields (`Instance`, `instance`) calls GameEngineFixture::TearDown() first, so that no moment
/// runs after its instance was cleared.
class GameEngineFixture : public ::testing::Test {
protected:
    /// The headless frame time.
    static constexpr float kFrameTime = 1.0f / 60.0f;

    /// Makes the engine with the store and the device as its services.
    void startEngine(const EngineOptions& options = {}) {
        Log::setEcho(false);
        Log::clearEntries();
        if (options.network) device.setReachabilityOverride(*options.network);
        if (options.now) device.setManualNow(*options.now);
        EngineConfig config;
        config.assetsDir = options.assetsDir;
        config.seed = options.seed;
        engine = std::make_unique<Engine>(config);
        engine->setService<KeyValueStore>(&store);
        engine->setService<Device>(&device);
    }
    void TearDown() override { engine.reset(); }

    /// Runs n frames of dt seconds each.
    void frames(int n, float dt = kFrameTime) {
        for (int i = 0; i < n; ++i) engine->runFrame(dt);
    }

    KeyValueStore store;
    Device device;
    std::unique_ptr<Engine> engine;
};

}  // namespace bf::testing
