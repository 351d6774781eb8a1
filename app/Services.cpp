#include "app/Services.h"
#include "app/Autopilot.h"

#include <memory>

#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflect.h"
#include "platform/engine/TypeInfo.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixerService.h"
#include "platform/audio/ClipSynth.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/sdk/AdSettings.h"
#include "platform/sdk/SdkSystem.h"
#include "platform/ui/UiSystem.h"
#include "platform/storage/KeyValueStore.h"

namespace bf {

bool installServices(Engine& engine, const ServiceSetup& setup, std::string& error) {
    std::unique_ptr<RenderDevice> device;
    if (!setup.headless) {
        WindowSettings ws;
        if (setup.options) {
            ws.width = setup.options->width;
            ws.height = setup.options->height;
            ws.fullscreen = setup.options->fullscreen;
        }
        device = RenderDevice::create(RenderBackend::OpenGL, ws);
        if (!device) {
            error = "cannot open a window with OpenGL 3.3 (no display?); run with --headless";
            return false;
        }
    } else {
        device = RenderDevice::create(RenderBackend::Null);
    }
    auto* render = engine.addSystem(std::make_unique<RenderSystem>(std::move(device), engine.config().assetsDir));
    if (!render->materialErrors().empty()) {
        error = render->materialErrors().front();
        return false;
    }
    auto* input = engine.addSystem(std::make_unique<InputSystem>());
    AdSettings ads;
    if (setup.options && !setup.options->ads.empty() && !parseAdSettings(setup.options->ads, ads, error)) {
        error = "--ads: " + error;
        return false;
    }
    auto* sdk = engine.addSystem(std::make_unique<SdkSystem>(engine.config().seed, ads));
    sdk->setDataDir(setup.dataDir);
    sdk->setInteractive(!setup.headless);
    render->overlay = [sdk](int w, int h) { sdk->drawOverlay(w, h); };
    // Under an ad or a dialog no press reaches the game; the script reaches the device around it.
    input->setBlocker([sdk] { return sdk->overlayActive(); });
    input->setDeviceHandler([sdk, &engine](const InputScript::Event& e, std::string& why) {
        Device* device = engine.system<Device>();
        switch (e.kind) {
            case InputScript::Event::Kind::Overlay: return sdk->pressOverlay(e.target, why);
            case InputScript::Event::Kind::Network:
                if (!device) break;
                device->setReachabilityOverride(e.target == "online" ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                                      : NetworkReachability::NotReachable);
                Log::info("Input script: the network goes " + e.target);
                return true;
            case InputScript::Event::Kind::Background:
                if (e.value == 0.0f && device && e.duration > 0) device->advance(TimeSpan::fromSeconds(e.duration * 3600.0));
                Log::info(e.value != 0.0f ? "Input script: the game goes to the background"
                                          : "Input script: the game comes back from the background");
                engine.applicationPause(e.value != 0.0f);
                return true;
            default: break;
        }
        why = "not a device entry";
        return false;
    });
    engine.addSystem(std::make_unique<UiSystem>());
    engine.addSystem(std::make_unique<PhysicsSystem>());
    auto* nav = engine.addSystem(std::make_unique<NavigationSystem>());
    render->debugLines = [nav](std::vector<DebugLine>& out) {
        if (!nav->debugDraw) return;
        for (const auto& l : nav->world().debugLines(true, true)) out.push_back({l.from, l.to, l.color});
    };
    engine.addSystem(std::make_unique<AnimationSystem>());
    auto* audio = engine.addSystem(std::make_unique<AudioMixerService>(
        AudioDevice::create(setup.headless ? AudioBackend::Null : AudioBackend::Mixer)));
    if (setup.silentClips) {
        for (const std::string& name : ClipSynth::allNames())
            audio->clips().add(std::make_shared<AudioClip>(name, ClipSynth::DefaultSampleRate, 1, std::vector<float>(64, 0.0f)));
    } else {
        ClipSynth::addAll(audio->clips());
    }
    audio->preloadClips();
    audio->setRealTimeSource([&engine] { return engine.realTime(); });
    if (setup.options && !setup.options->inputScript.empty()) {
        InputScript script;
        if (!script.load(setup.options->inputScript, error)) {
            error = "--input-script: " + error;
            return false;
        }
        input->setScript(std::move(script));
    }
    if (setup.options && setup.options->autoplay) engine.addSystem(std::make_unique<Autopilot>());
    return true;
}

bool validateOverride(Engine& engine, const SettingOverride& o, std::string& error) {
    if (o.component == "Transform") {
        if (!Engine::isTransformSetting(o.field)) {
            error = "--set: Transform has no setting \"" + o.field + "\" (position, rotation, scale, localPosition, "
                    "localRotation, localScale)";
            return false;
        }
        if (o.objectPath.empty()) {
            error = "--set: Transform." + o.field + " needs an object path (PATH:Transform." + o.field + "=...)";
            return false;
        }
        const bool rotation = o.field == "rotation" || o.field == "localRotation";
        auto numbers = [&](size_t n) {
            if (!o.value.is_array() || o.value.size() != n) return false;
            for (const auto& x : o.value)
                if (!x.is_number()) return false;
            return true;
        };
        if (!numbers(3) && !(rotation && numbers(4))) {
            error = "--set: Transform." + o.field + ": expected " +
                    (rotation ? "[x, y, z] in degrees or a quaternion [x, y, z, w]" : "[x, y, z]");
            return false;
        }
        return true;
    }
    const TypeInfo* t = TypeRegistry::instance().find(o.component);
    if (!t) {
        error = "--set: unknown component \"" + o.component + "\"";
        return false;
    }
    const FieldInfo* field = t->field(o.field);
    if (!field) {
        error = "--set: " + o.component + " has no setting \"" + o.field + "\"";
        return false;
    }
    // Read the value into a detached instance: that checks its type and range without touching a
    // scene. Object paths are left for each scene to resolve.
    std::unique_ptr<Component> scratch = t->create();
    LoadContext ctx;
    ctx.file = "--set";
    ctx.deferReferences = true;
    ctx.findObject = [](const std::string&) -> GameObject* { return nullptr; };
    ctx.findTemplate = [&engine](const std::string& n) { return engine.findTemplate(n); };
    ctx.push((o.objectPath.empty() ? "" : o.objectPath + ":") + o.component + "." + o.field);
    field->read(scratch.get(), o.value, ctx);
    if (!ctx.errors.empty()) {
        error = ctx.errors.front();
        return false;
    }
    return true;
}

nlohmann::json storedValueJson(const StoredEntry& e) {
    switch (e.type) {
        case StoredType::Int: return std::stoll(e.value);
        case StoredType::Float: return std::stod(e.value);
        default: return e.value;
    }
}

}  // namespace bf
