// Every registered component class: its settings as dumped load back into the same settings,
// and a scene holding one of each comes to life and runs without a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <fstream>

#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixerService.h"
#include "platform/audio/ClipSynth.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/TypeInfo.h"
#include "platform/input/InputSystem.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/sdk/SdkSystem.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/TempDir.h"
#include "tests/support/GameEngineFixture.h"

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
// An engine with every service a component may ask for, headless and offline.
class Settings : public testing::GameEngineFixture {
protected:
    void SetUp() override {
        startEngine({.assetsDir = testing::gameAssetsDir(), .network = NetworkReachability::NotReachable});
        engine->addSystem(
            std::make_unique<RenderSystem>(RenderDevice::create(RenderBackend::Null), engine->config().assetsDir));
        engine->addSystem(std::make_unique<InputSystem>());
        engine->addSystem(std::make_unique<SdkSystem>(1, AdSettings{}));
        engine->addSystem(std::make_unique<UiSystem>());
        engine->addSystem(std::make_unique<PhysicsSystem>());
        engine->addSystem(std::make_unique<NavigationSystem>());
        engine->addSystem(std::make_unique<AnimationSystem>());
        audio = engine->addSystem(std::make_unique<AudioMixerService>(AudioDevice::create(AudioBackend::Null)));
    }

    AudioMixerService* audio = nullptr;
};

}  // namespace

TEST_F(Settings, EveryComponentsSettingsRoundTripThroughTheDumpAndASceneOfAllRuns) {
    ClipSynth::addAll(audio->clips());

    // One object per class, each with the class's default settings as the dump writes them.
    engine->loadEmptyScene("Defaults");
    std::vector<std::pair<std::string, nlohmann::json>> written;
    nlohmann::json objects = nlohmann::json::array();
    for (const TypeInfo* t : TypeRegistry::instance().all()) {
        if (!t->addable || t->name.rfind("Test", 0) == 0) continue;
        GameObject* tpl = engine->createTemplate("RoundTrip_" + t->name);
        tpl->addComponent(t);
        GameObject* live = engine->instantiate(tpl);
        ASSERT_NE(live, nullptr) << t->name;
        live->setName("O_" + t->name);
        nlohmann::json s = settingsOf(*engine, live->path(), t->name);
        ASSERT_FALSE(s.is_null()) << t->name;
        written.emplace_back(t->name, s);
    }
    nlohmann::json dump = engine->dumpState();
    for (const auto& [type, settings] : written) objects.push_back(entryOf(dump["objects"], "O_" + type));
    ASSERT_GT(written.size(), 30u);
    const testing::TempDir dir("settings");
    const auto file = dir / "all_components.json";
    std::ofstream(file) << nlohmann::json{{"name", "AllComponents"}, {"objects", objects}}.dump(1);
    Log::clearEntries();
    bool loaded = engine->loadSceneFileNow(file.string());
    std::string errors;
    for (const auto& e : Log::entries())
        if (e.level == LogLevel::Error) errors += e.text + "\n";
    ASSERT_TRUE(loaded) << "the dumped settings must read back:\n" << errors;
    for (const auto& [type, before] : written) {
        nlohmann::json after = settingsOf(*engine, "O_" + type, type);
        EXPECT_EQ(after, before) << type;
    }
    // And the scene of every component lives through some frames.
    for (int i = 0; i < 120; ++i) engine->runFrame(1.0f / 60.0f);
}

}  // namespace bf

namespace bf {

namespace {

// Every string of the game's scene and template files: asset names, enum names and texts that
// settings really take, to try on settings a simple change cannot vary.
std::vector<std::string> stringsOfTheGamesFiles() {
    std::vector<std::string> out;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_string()) {
            const std::string s = j.get<std::string>();
            if (!s.empty() && s.size() < 48 && std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
        } else if (j.is_structured()) {
            for (const auto& e : j) walk(e);
        }
    };
    for (const auto& f : std::filesystem::recursive_directory_iterator(std::string(BF_SOURCE_DIR) + "/assets")) {
        if (f.path().extension() != ".json") continue;
        std::ifstream in(f.path());
        walk(nlohmann::json::parse(in, nullptr, false));
    }
    return out;
}

// The elements of every list setting in the game's files, by setting name, with their object
// references (the strings that name an object of that file) pointed at `target`, and again with
// them empty.
std::map<std::string, std::vector<nlohmann::json>> listElementsOfTheGamesFiles(const std::string& target) {
    std::map<std::string, std::vector<nlohmann::json>> out;
    nlohmann::json to = target;
    std::function<nlohmann::json(nlohmann::json)> retarget = [&](nlohmann::json j) {
        if (j.is_object())
            for (auto& [k, e] : j.items()) {
                if (e.is_string() && e.get<std::string>().find('/') != std::string::npos) e = to;
                else if (k == "target" && e.is_string()) e = to;
                else e = retarget(e);
            }
        return j;
    };
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_object()) {
            for (const auto& [k, e] : j.items()) {
                if (e.is_array() && !e.empty() && e[0].is_object() && out[k].size() < 4) {
                    to = target;
                    out[k].push_back(retarget(e[0]));
                    to = nullptr;
                    out[k].push_back(retarget(e[0]));
                }
                walk(e);
            }
        } else if (j.is_array()) {
            for (const auto& e : j) walk(e);
        }
    };
    for (const auto& f : std::filesystem::recursive_directory_iterator(std::string(BF_SOURCE_DIR) + "/assets")) {
        if (f.path().extension() != ".json") continue;
        std::ifstream in(f.path());
        walk(nlohmann::json::parse(in, nullptr, false));
    }
    return out;
}

// Values to try instead of a setting's default, simplest first.
std::vector<nlohmann::json> variants(const nlohmann::json& v, const std::vector<std::string>& objectPaths,
                                     const std::vector<std::string>& strings,
                                     const std::vector<nlohmann::json>& listElements = {}) {
    std::vector<nlohmann::json> out;
    if (v.is_boolean()) {
        out.push_back(!v.get<bool>());
    } else if (v.is_number_integer() || v.is_number_unsigned()) {
        out.push_back(v.get<int64_t>() + 1);
        out.push_back(v.get<int64_t>() + 2);
    } else if (v.is_number_float()) {
        // Inside the usual ranges (0 to 1, or up from 0) where the default allows.
        const double d = v.get<double>();
        out.push_back(d != 0.0 ? d * 0.5 : 0.25);
        out.push_back(d + 0.25);
    } else if (v.is_string()) {
        out.push_back(v.get<std::string>() + " 2");
        for (unsigned i = 0; i < 4; ++i) out.push_back(i);  // an enum by number
        for (const auto& p : objectPaths) out.push_back(p);
        for (const auto& s : strings) out.push_back(s);
    } else if (v.is_null()) {
        for (const auto& p : objectPaths) out.push_back(p);
        for (const auto& s : strings) out.push_back(s);
    } else if (v.is_array() && !v.empty()) {
        for (const auto& first : variants(v[0], objectPaths, strings)) {
            nlohmann::json a = v;
            a[0] = first;
            out.push_back(a);
        }
        nlohmann::json longer = v;
        longer.push_back(v.back());
        out.push_back(longer);
    } else if (v.is_array()) {
        for (const auto& e : listElements) out.push_back(nlohmann::json::array({e}));
        for (const nlohmann::json& e : std::vector<nlohmann::json>{1, 0.5, true, "Text 2", nlohmann::json::array({1, 2, 3})})
            out.push_back(nlohmann::json::array({e}));
        for (const auto& p : objectPaths) out.push_back(nlohmann::json::array({p}));
        for (const auto& s : strings) out.push_back(nlohmann::json::array({s}));
    } else if (v.is_object()) {
        nlohmann::json o = v;
        for (auto& [k, e] : o.items())
            if (e.is_number()) e = e.get<double>() != 0.0 ? e.get<double>() * 0.5 : 0.25;
        out.push_back(o);
    }
    return out;
}

}  // namespace

// Every setting of every component class given a value other than its default: it must show in
// the dump, survive a copy of its object, and read back from a scene file written from the dump.
// A setting that is dead (never written or read) or wired to the wrong member fails here.
TEST_F(Settings, EverySettingWithANonDefaultValueRoundTripsThroughCopyDumpAndReload) {
    ClipSynth::addAllLazy(audio->clips());

    engine->loadEmptyScene("Varied");
    std::vector<const TypeInfo*> types;
    std::vector<std::string> paths;
    for (const TypeInfo* t : TypeRegistry::instance().all()) {
        if (!t->addable || t->name.rfind("Test", 0) == 0) continue;
        GameObject* tpl = engine->createTemplate("Varied_" + t->name);
        tpl->addComponent(t);
        GameObject* live = engine->instantiate(tpl);
        ASSERT_NE(live, nullptr) << t->name;
        live->setName("V_" + t->name);
        types.push_back(t);
        paths.push_back(live->path());
    }
    const std::vector<std::string> strings = stringsOfTheGamesFiles();
    engine->createObject("Target");  // a plain object, the first choice for an object reference
    const auto listElements = listElementsOfTheGamesFiles("Target");
    std::vector<nlohmann::json> anyListElement;  // for a list setting no file fills
    for (const auto& [name, elements] : listElements) anyListElement.insert(anyListElement.end(), elements.begin(), elements.end());

    // Each setting in turn: the first variant that reads without an error and writes back as
    // something other than the default.
    DumpContext dump;
    std::vector<std::string> unvaried;
    for (size_t k = 0; k < types.size(); ++k) {
        const TypeInfo* t = types[k];
        Component* c = engine->findByPath(paths[k])->getComponent(t->name);
        ASSERT_NE(c, nullptr) << t->name;
        std::vector<std::string> others{"Target"};
        for (const auto& p : paths)
            if (p != paths[k]) others.push_back(p);
        for (const FieldInfo& f : t->fields) {
            const nlohmann::json original = f.write(c, dump);
            bool varied = false;
            const auto examples = listElements.find(f.name);
            for (const nlohmann::json& v : variants(original, others, strings,
                                                    examples == listElements.end() ? anyListElement : examples->second)) {
                LoadContext ctx;
                ctx.deferReferences = false;
                ctx.findObject = [this](const std::string& p) { return engine->findByPath(p, true); };
                ctx.findTemplate = [this](const std::string& n) { return engine->findTemplate(n); };
                Log::clearEntries();
                f.read(c, v, ctx);
                bool logged = false;
                for (const auto& e : Log::entries()) logged = logged || e.level == LogLevel::Error;
                if (ctx.errors.empty() && !logged && f.write(c, dump) != original) {
                    varied = true;
                    break;
                }
                LoadContext back;
                back.deferReferences = false;
                back.findObject = ctx.findObject;
                back.findTemplate = ctx.findTemplate;
                f.read(c, original, back);
            }
            if (!varied) unvaried.push_back(t->name + "." + f.name);
        }
    }
    EXPECT_TRUE(unvaried.empty()) << "settings no value could vary:\n" << ::testing::PrintToString(unvaried);
    // Each component brings its varied settings into agreement (as it does after loading them),
    // so that what is compared below is a consistent set.
    for (size_t k = 0; k < types.size(); ++k) engine->findByPath(paths[k])->getComponent(types[k]->name)->onSettingsLoaded();

    // A copy of each object carries every varied setting. The copies (and the reloaded scene below)
    // stay inactive, so that no component's moments change a setting after it was copied or read:
    // what is compared is the settings alone.
    nlohmann::json before = engine->dumpState();
    GameObject* holder = engine->createObject("Holder");
    holder->setActive(false);
    for (size_t k = 0; k < types.size(); ++k) {
        GameObject* copy = engine->instantiate(engine->findByPath(paths[k]), holder->transform());
        ASSERT_NE(copy, nullptr) << types[k]->name;
        // References inside the copied object lead to the copy; name them as the original's.
        std::string a = settingsOf(*engine, copy->path(), types[k]->name).dump();
        for (size_t at; (at = a.find("\"" + copy->path())) != std::string::npos;)
            a.replace(at + 1, copy->path().size(), paths[k]);
        const nlohmann::json copied = nlohmann::json::parse(a);
        const nlohmann::json original = settingsOf(*engine, paths[k], types[k]->name);
        for (auto& [key, val] : original.items())
            EXPECT_EQ(copied.value(key, nlohmann::json()), val) << "copy of " << types[k]->name << "." << key;
    }

    // And a scene file written from the dump reads back the same settings.
    nlohmann::json objects = nlohmann::json::array();
    objects.push_back(entryOf(before["objects"], "Target"));
    for (const auto& p : paths) {
        objects.push_back(entryOf(before["objects"], p));
        objects.back()["active"] = false;
    }
    // The originals go first, survivors of scene loads included, so that every path below names
    // an object of the reloaded file.
    for (const auto& p : paths) engine->destroy(engine->findByPath(p));
    engine->runFrame(1.0f / 60.0f);
    const testing::TempDir dir("settings_varied");
    const auto file = dir / "varied.json";
    std::ofstream(file) << nlohmann::json{{"name", "Varied"}, {"objects", objects}}.dump(1);
    Log::clearEntries();
    const bool loaded = engine->loadSceneFileNow(file.string());
    std::string errors;
    for (const auto& e : Log::entries())
        if (e.level == LogLevel::Error) errors += e.text + "\n";
    ASSERT_TRUE(loaded) << "the varied settings must read back:\n" << errors;
    nlohmann::json after = engine->dumpState();
    for (size_t k = 0; k < types.size(); ++k) {
        auto find = [&](const nlohmann::json& d) -> nlohmann::json {
            for (const auto& o : d["objects"])
                if (o["path"] == paths[k])
                    for (const auto& comp : o["components"])
                        if (comp["type"] == types[k]->name) return comp["settings"];
            return nullptr;
        };
        const nlohmann::json a = find(after);
        const nlohmann::json b = find(before);
        for (auto& [key, val] : b.items())
            EXPECT_EQ(a.value(key, nlohmann::json()), val) << "reload of " << types[k]->name << "." << key;
    }
}

}  // namespace bf
