#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineSystem.h"
#include "platform/engine/Log.h"
#include "platform/sdk/SdkSystem.h"

namespace bf::test {

/// Writes a marker into a trace in frame step 1 just before the SDK service, and another after
/// the every-frame moments, so a test can see in which step an SDK result arrived.
class StepProbe : public EngineSystem {
public:
    explicit StepProbe(std::vector<std::string>* trace) : trace_(trace) {}
    int order() const override { return -45; }
    void frameStart() override { trace_->push_back("start@" + std::to_string(Engine::get().frameCount())); }
    void afterUpdate(float) override { trace_->push_back("update@" + std::to_string(Engine::get().frameCount())); }

private:
    std::vector<std::string>* trace_;
};

/// An engine with a reachable device and the SDK service, stepped with a fixed frame time.
class SdkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clearEntries();
        engine = std::make_unique<Engine>();
        device.setReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
        engine->setService<Device>(&device);
        sdk = engine->addSystem(std::make_unique<SdkSystem>(7, settings()));
    }
    void TearDown() override {
        engine.reset();
        Log::setEcho(true);
    }
    /// The settings the fixture starts with (tests change them through sdk->setSettings).
    virtual AdSettings settings() const {
        AdSettings s;
        s.loadLatency = 0.5;
        s.initLatency = 0.1;
        return s;
    }
    void frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) engine->runFrame(dt);
    }
    /// Initialises the mediation SDK and steps until it reports it.
    void initialise() {
        ads().initializeSdk();
        for (int i = 0; i < 100 && !ads().isInitialized(); ++i) frames(1);
        ASSERT_TRUE(ads().isInitialized());
    }
    MediationSdk& ads() { return sdk->mediation(); }
    void setAds(const std::string& text) {
        AdSettings s = sdk->settings();
        std::string error;
        ASSERT_TRUE(parseAdSettings(text, s, error)) << error;
        sdk->setSettings(s);
    }

    Device device;
    std::unique_ptr<Engine> engine;
    SdkSystem* sdk = nullptr;
};

}  // namespace bf::test
