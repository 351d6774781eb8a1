#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineSystem.h"
#include "platform/engine/Log.h"
#include "platform/sdk/SdkSystem.h"
#include "tests/support/GameEngineFixture.h"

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
class SdkFixture : public testing::GameEngineFixture {
protected:
    void SetUp() override {
        startEngine({.network = NetworkReachability::ReachableViaLocalAreaNetwork});
        sdk = engine->addSystem(std::make_unique<SdkSystem>(7, settings()));
    }
    void TearDown() override {
        GameEngineFixture::TearDown();
        Log::setEcho(true);
    }
    /// The settings the fixture starts with (tests change them through sdk->setSettings).
    virtual AdSettings settings() const {
        AdSettings s;
        s.loadLatency = 0.5;
        s.initLatency = 0.1;
        return s;
    }
    /// The SDK tests step in tenths of a second.
    void frames(int n, float dt = 0.1f) { GameEngineFixture::frames(n, dt); }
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

    SdkSystem* sdk = nullptr;
};

}  // namespace bf::test
