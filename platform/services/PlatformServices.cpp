/*
 * Builds the run's services one by one and gives each to the engine, keeping the pointers that
 * addSystem returns so that it can connect them through callbacks. The render system comes first,
 * then input and the ad SDKs, so the blocker and device handler can join those two. UI, physics,
 * navigation, animation and audio follow, and the input script is loaded last. A failing step
 * returns false at once with its reason in error, and the systems added before it stay in the
 * engine.
 */
#include "platform/services/PlatformServices.h"

#include <memory>

#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixerService.h"
#include "platform/audio/ClipSynth.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/math/TimeSpan.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/sdk/AdSettings.h"
#include "platform/sdk/SdkSystem.h"
#include "platform/ui/UiSystem.h"

namespace bf {

bool installPlatformServices(Engine& engine, const PlatformSetup& setup, std::string& error) {
    std::unique_ptr<RenderDevice> device;
    if (!setup.headless) {
        WindowSettings ws;
        ws.width = setup.width;
        ws.height = setup.height;
        ws.fullscreen = setup.fullscreen;
        ws.vsync = setup.vsync;
        device = RenderDevice::create(RenderBackend::OpenGL, ws);
        if (!device) {
            error = "cannot open a window with OpenGL 3.3 (no display?); run with --headless";
            return false;
        }
    } else {
        device = RenderDevice::create(RenderBackend::Null);
    }
    // The render system takes over the device, so the local pointer is empty from here on. A
    // headless run adds it too, over the null device.
    auto* render = engine.addSystem(std::make_unique<RenderSystem>(std::move(device), engine.config().assetsDir));
    // Only the first material error is reported, and a single one is enough to stop the start.
    if (!render->materialErrors().empty()) {
        error = render->materialErrors().front();
        return false;
    }
    auto* input = engine.addSystem(std::make_unique<InputSystem>());
    AdSettings ads;
    // An empty string skips the parser and leaves the defaults. On failure the parser's reason is
    // already in error and gains the option's name in front.
    if (!setup.ads.empty() && !parseAdSettings(setup.ads, ads, error)) {
        error = "--ads: " + error;
        return false;
    }
    auto* sdk = engine.addSystem(std::make_unique<SdkSystem>(engine.config().seed, ads));
    sdk->setDataDir(setup.dataDir);
    sdk->setInteractive(!setup.headless);
    // This and the later callbacks hold plain pointers to systems, so they may run only while the
    // engine keeps those systems.
    render->overlay = [sdk](int w, int h) { sdk->drawOverlay(w, h); };
    // Under an ad or a dialog no press reaches the game; the script reaches the device around it.
    input->setBlocker([sdk] { return sdk->overlayActive(); });
    // Handles the script entries that act on the device or the overlay. True means the entry was
    // carried out; on false, why holds the reason.
    input->setDeviceHandler([sdk, &engine](const InputScript::Event& e, std::string& why) {
        Device* device = engine.system<Device>();
        switch (e.kind) {
            case InputScript::Event::Kind::Overlay: return sdk->pressOverlay(e.target, why);
            case InputScript::Event::Kind::Network:
                // With no Device system the entry falls through to the refusal below the switch.
                if (!device) break;
                // Any target other than "online" counts as no network.
                device->setReachabilityOverride(e.target == "online" ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                                      : NetworkReachability::NotReachable);
                Log::info("Input script: the network goes " + e.target);
                return true;
            case InputScript::Event::Kind::Background:
                // A value of 0 means coming back, with the time away given in hours: a duration of
                // 2 moves the device clock 7200 seconds. The clock moves before
                // applicationPause(false), so code that runs on resume already sees the later
                // time.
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
        // The flag is read at each call, so switching it takes effect without setting this
        // callback again.
        if (!nav->debugDraw) return;
        for (const auto& l : nav->world().debugLines(true, true)) out.push_back({l.from, l.to, l.color});
    };
    engine.addSystem(std::make_unique<AnimationSystem>());
    auto* audio = engine.addSystem(std::make_unique<AudioMixerService>(
        AudioDevice::create(setup.headless ? AudioBackend::Null : AudioBackend::Mixer)));
    // Without a sound device nothing is heard: the clips are known by name and length, and
    // rendered only if something asks for their samples.
    if (setup.silentClips) {
        // Each name gets one channel of 64 zero samples, so lookups by name still work without any
        // synthesis.
        for (const std::string& name : ClipSynth::allNames())
            audio->clips().add(std::make_shared<AudioClip>(name, ClipSynth::DefaultSampleRate, 1, std::vector<float>(64, 0.0f)));
    } else if (audio->device().backend() == AudioBackend::Null) {
        ClipSynth::addAllLazy(audio->clips());
    } else {
        ClipSynth::addAll(audio->clips());
        audio->preloadClips();
    }
    audio->setRealTimeSource([&engine] { return engine.realTime(); });
    if (!setup.inputScript.empty()) {
        InputScript script;
        // The script is read into a local first, so input receives it only after a successful
        // load.
        if (!script.load(setup.inputScript, error)) {
            error = "--input-script: " + error;
            return false;
        }
        input->setScript(std::move(script));
    }
    return true;
}

}  // namespace bf
