#pragma once
// A small world for the ad stack: an engine with the store, a device whose network and clock
// the test sets, the SDK stand-ins, and a start scene (build index 0) holding the ad manager.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsManger1.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/sdk/SdkSystem.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/GameEngineFixture.h"

namespace bf::testing {

class AdsFixture : public GameEngineFixture {
protected:
    void SetUp() override {
        startEngine({.network = NetworkReachability::ReachableViaLocalAreaNetwork,
                     .now = DateTime::parse("2026-12-23T10:00:00")});
        sdk = engine->addSystem(std::make_unique<SdkSystem>(7, settings));
        engine->addSystem(std::make_unique<UiSystem>());
        engine->addSystem(std::make_unique<PhysicsSystem>());
        engine->loadEmptyScene("Menu", 0);
    }
    void TearDown() override {
        GameEngineFixture::TearDown();
        AdsManger1::Instance.reset();
        AdsManger1::NotifyReward = nullptr;
    }
    /// Replaces the stand-ins' settings (before the ad manager starts).
    void simulate(const std::string& text) {
        std::string error;
        ASSERT_TRUE(parseAdSettings(text, settings, error)) << error;
        sdk->setSettings(settings);
    }
    void online(bool on) {
        device.setReachabilityOverride(on ? NetworkReachability::ReachableViaLocalAreaNetwork
                                          : NetworkReachability::NotReachable);
    }
    void seconds(double s) { frames(static_cast<int>(std::ceil(s * 60.0))); }
    /// The ad manager of the start scene, with its ad units set as the scene sets them.
    AdsManger1* adManager(bool debug = false) {
        GameObject* t = engine->createTemplate("AdsTemplate" + std::to_string(++made));
        auto* a = t->addComponent<AdsManger1>();
        a->InterstitialAdUnitId = "inter-unit";
        a->RewardedAdUnitId = "rewarded-unit";
        a->MainBannerId = "banner-unit";
        a->MainMediumBannerId = "medium-unit";
        a->MainAdOpenId = "appopen-unit";
        a->ConsentDebugGeography = 0;
        a->Debug_On = debug;
        return engine->instantiate(t)->getComponent<AdsManger1>();
    }
    /// Names of the journal's entries of one kind ("call" or "event"), in order.
    static std::vector<std::string> names(const SdkJournal& j, const std::string& kind) {
        std::vector<std::string> out;
        for (const auto& e : j.entries())
            if (e.kind == kind) out.push_back(e.name);
        return out;
    }
    static size_t calls(const SdkJournal& j, const std::string& name) { return j.count("call", name); }
    static size_t logged(const std::string& text) {
        size_t n = 0;
        for (const auto& e : Log::entries())
            if (e.text == text) ++n;
        return n;
    }

    AdSettings settings;
    SdkSystem* sdk = nullptr;
    int made = 0;
};

}  // namespace bf::testing
