// Every registered component class: its settings as dumped load back into the same settings,
// and a scene holding one of each comes to life and runs without a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixerService.h"
#include "platform/audio/ClipSynth.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/TypeInfo.h"
#include "platform/input/InputSystem.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/sdk/SdkSystem.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/TempDir.h"

namespace bf {

namespace {
nlohmann::json settingsOf(Engine& e, const std::string& path, const std::string& type) {
    nlohmann::json dump = e.dumpState();
    for (const auto& o : dump["objects"])
        if (o["path"] == path)
            for (const auto& c : o["components"])
                if (c["type"] == type) return c["settings"];
    return nullptr;
}
// The scene-file entry of a live object and everything below it (children some components
// make at run time included), rebuilt from the state dump.
nlohmann::json entryOf(const nlohmann::json& dumpObjects, const std::string& path) {
    nlohmann::json entry = {{"name", path.substr(path.rfind('/') + 1)}};
    nlohmann::json comps = nlohmann::json::array();
    nlohmann::json kids = nlohmann::json::array();
    for (const auto& o : dumpObjects) {
        std::string p = o["path"];
        if (p == path) {
            for (const auto& c : o["components"]) {
                nlohmann::json comp = c["settings"];
                comp["type"] = c["type"];
                comps.push_back(comp);
            }
        } else if (p.rfind(path + "/", 0) == 0 && p.find('/', path.size() + 1) == std::string::npos) {
            kids.push_back(entryOf(dumpObjects, p));
        }
    }
    entry["components"] = comps;
    if (!kids.empty()) entry["children"] = kids;
    return entry;
}
}  // namespace

TEST(Settings, EveryComponentsSettingsRoundTripThroughTheDumpAndASceneOfAllRuns) {
    Log::setEcho(false);
    KeyValueStore store;
    Device device;
    device.setReachabilityOverride(NetworkReachability::NotReachable);
    EngineConfig cfg;
    cfg.assetsDir = std::string(BF_SOURCE_DIR) + "/assets";
    Engine engine(cfg);
    engine.setService<KeyValueStore>(&store);
    engine.setService<Device>(&device);
    engine.addSystem(std::make_unique<RenderSystem>(RenderDevice::create(RenderBackend::Null), cfg.assetsDir));
    engine.addSystem(std::make_unique<InputSystem>());
    engine.addSystem(std::make_unique<SdkSystem>(1, AdSettings{}));
    engine.addSystem(std::make_unique<UiSystem>());
    engine.addSystem(std::make_unique<PhysicsSystem>());
    engine.addSystem(std::make_unique<NavigationSystem>());
    engine.addSystem(std::make_unique<AnimationSystem>());
    auto* audio = engine.addSystem(std::make_unique<AudioMixerService>(AudioDevice::create(AudioBackend::Null)));
    ClipSynth::addAll(audio->clips());

    // One object per class, each with the class's default settings as the dump writes them.
    engine.loadEmptyScene("Defaults");
    std::vector<std::pair<std::string, nlohmann::json>> written;
    nlohmann::json objects = nlohmann::json::array();
    for (const TypeInfo* t : TypeRegistry::instance().all()) {
        if (!t->addable || t->name.rfind("Test", 0) == 0) continue;
        GameObject* tpl = engine.createTemplate("RoundTrip_" + t->name);
        tpl->addComponent(t);
        GameObject* live = engine.instantiate(tpl);
        ASSERT_NE(live, nullptr) << t->name;
        live->setName("O_" + t->name);
        nlohmann::json s = settingsOf(engine, live->path(), t->name);
        ASSERT_FALSE(s.is_null()) << t->name;
        written.emplace_back(t->name, s);
    }
    nlohmann::json dump = engine.dumpState();
    for (const auto& [type, settings] : written) objects.push_back(entryOf(dump["objects"], "O_" + type));
    ASSERT_GT(written.size(), 30u);
    const testing::TempDir dir("settings");
    const auto file = dir / "all_components.json";
    std::ofstream(file) << nlohmann::json{{"name", "AllComponents"}, {"objects", objects}}.dump(1);
    Log::clearEntries();
    bool loaded = engine.loadSceneFileNow(file.string());
    std::string errors;
    for (const auto& e : Log::entries())
        if (e.level == LogLevel::Error) errors += e.text + "\n";
    ASSERT_TRUE(loaded) << "the dumped settings must read back:\n" << errors;
    for (const auto& [type, before] : written) {
        nlohmann::json after = settingsOf(engine, "O_" + type, type);
        EXPECT_EQ(after, before) << type;
    }
    // And the scene of every component lives through some frames.
    for (int i = 0; i < 120; ++i) engine.runFrame(1.0f / 60.0f);
}

}  // namespace bf
