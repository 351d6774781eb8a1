// Frame cost of the window renderer at 1280x720: 2,000 primitives and 50 UI elements, and a whole
// game frame of scene 2 (Colored Floor) as the window draws it.
// Runs in a real window; without a display it starts its own Xvfb (software GL, llvmpipe).
#include <benchmark/benchmark.h>
#include <imgui/imgui.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/Services.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/CharacterModel.h"
#include "platform/render/GlRenderDevice.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/PlatformServices.h"
#include "platform/storage/KeyValueStore.h"

extern char** environ;

namespace {

using namespace bf;

bool exists(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

pid_t g_xvfb = -1;

// CPU time of the whole process (the software renderer's worker threads included), ms: the work
// a frame costs, less disturbed by other programs than the wall clock.
double processCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

bool ensureDisplay() {
    const char* d = std::getenv("DISPLAY");
    if (d && *d) return true;
    if (!exists("/usr/bin/Xvfb")) return false;
    for (int n = 151; n < 250; ++n) {
        std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
        if (exists(sock) || exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
        std::string disp = ":" + std::to_string(n);
        const char* argv[] = {"/usr/bin/Xvfb", disp.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp", nullptr};
        if (posix_spawn(&g_xvfb, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
        for (int i = 0; i < 200 && !exists(sock); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (exists(sock)) {
            setenv("DISPLAY", disp.c_str(), 1);
            return true;
        }
        kill(g_xvfb, SIGTERM);
        waitpid(g_xvfb, nullptr, 0);
        g_xvfb = -1;
    }
    return false;
}

// The benchmark world: a floor, ten characters and enough props to make 2,000 items.
struct World {
    MeshLibrary meshes;
    std::vector<Material> materials;
    Material floor{"Floor", Color(0.55f, 0.8f, 0.45f)};
    std::vector<CharacterModel> characters;
    RenderScene scene;

    World() {
        floor.setMainTexture(ProceduralTexture::Grid);
        floor.setMainTextureScale({10, 10});
        const Color palette[] = {Color::rgb8(255, 90, 90),  Color::rgb8(90, 170, 255), Color::rgb8(255, 210, 60),
                                 Color::rgb8(120, 220, 120), Color::rgb8(200, 120, 255), Color::rgb8(255, 150, 60)};
        for (const Color& c : palette) materials.emplace_back("Prop", c);
        materials.emplace_back("Stripes", Color::white());
        materials.back().setMainTexture(ProceduralTexture::Stripes);
        materials.emplace_back("Glass", Color(0.6f, 0.9f, 1.0f, 0.4f));
        materials.back().setInt("_SrcBlend", 5);
        materials.back().setInt("_DstBlend", 10);
        materials.back().setInt("_ZWrite", 0);
        for (int i = 0; i < 10; ++i) characters.emplace_back(meshes, i, i + 1);
        scene.camera.position = {0, 14, -30};
        scene.camera.rotation = Quaternion::euler(25, 0, 0);
        scene.fog.enabled = true;
    }

    void build(float t, int primitives) {
        scene.clearItems();
        scene.time = t;
        scene.items.push_back({meshes.get("Plane"), Matrix4x4::scaling({8, 1, 8}), &floor, false});
        for (size_t i = 0; i < characters.size(); ++i) {
            float a = t * 0.5f + static_cast<float>(i) * 0.628f;
            Vector3 p(std::sin(a) * 8.0f, 0, std::cos(a) * 8.0f);
            characters[i].appendItems(Matrix4x4::trs(p, Quaternion::euler(0, a * 57.3f + 90, 0), Vector3::one()),
                                      CharacterPose::Run, t * 1.5f + static_cast<float>(i) * 0.1f, scene.items);
        }
        static const char* kinds[] = {"Cube", "Sphere", "Capsule", "Cylinder"};
        int n = primitives - static_cast<int>(scene.items.size());
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(std::max(n, 1)))));
        for (int i = 0; i < n; ++i) {
            int gx = i % side, gz = i / side;
            Vector3 p(-35.0f + 70.0f * gx / side, 0.4f + 0.3f * std::sin(t * 2.0f + i * 0.37f), -10.0f + 70.0f * gz / side);
            Quaternion q = Quaternion::euler(0, t * 40.0f + i * 7.0f, 0);
            scene.items.push_back({meshes.get(kinds[i % 4]), Matrix4x4::trs(p, q, Vector3(0.7f, 0.7f, 0.7f)),
                                   &materials[static_cast<size_t>(i) % materials.size()], i % 50 == 0});
        }
    }
};

// Fifty UI elements: a title, buttons, labels, sliders, check boxes and progress bars.
void drawUi(UiDrawContext& ui, float t) {
    ui.beginFrame(1.0f / 60.0f);
    ImGui::SetNextWindowPos(ImVec2(20, 20));
    ImGui::Begin("Shop", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize);
    static float values[10];
    static bool checks[10];
    for (int i = 0; i < 10; ++i) {
        ImGui::PushID(i);
        ImGui::Text("Coins %d", static_cast<int>(t * 10) + i);
        ImGui::SameLine();
        ImGui::Button("Buy");
        ImGui::SameLine();
        ImGui::SetNextItemWidth(160);
        ImGui::SliderFloat("##v", &values[i], 0.0f, 1.0f);
        ImGui::SameLine();
        ImGui::Checkbox("##c", &checks[i]);
        ImGui::SameLine();
        ImGui::ProgressBar(std::fmod(t * 0.2f + i * 0.1f, 1.0f), ImVec2(120, 0));
        ImGui::PopID();
    }
    ImGui::End();
    ui.drawOutlinedText(900, 30, "ROUND 1", Color::white(), Color(0.1f, 0.1f, 0.3f), 3.0f, UiFont::Title);
    ui.endFrame();
}

// One window for every case: the game's engine with the platform's services as the window runs
// them; the primitive cases draw through its device directly.
struct Fixture {
    KeyValueStore store;
    Device device;
    std::unique_ptr<Engine> engine;
    RenderDevice* window = nullptr;
    World world;
};

Fixture* fixture() {
    static std::unique_ptr<Fixture> f = [] {
        auto fx = std::make_unique<Fixture>();
        if (!ensureDisplay()) return std::unique_ptr<Fixture>();
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        Log::setEcho(false);
        registerAllTypes();
        fx->device.setReachabilityOverride(NetworkReachability::NotReachable);
        EngineConfig cfg;
        cfg.assetsDir = std::string(BF_SOURCE_DIR) + "/assets";
        fx->engine = std::make_unique<Engine>(cfg);
        fx->engine->setService<KeyValueStore>(&fx->store);
        fx->engine->setService<Device>(&fx->device);
        PlatformSetup setup;
        setup.headless = false;
        setup.vsync = false;
        std::string error;
        if (!installPlatformServices(*fx->engine, setup, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return std::unique_ptr<Fixture>();
        }
        fx->window = &fx->engine->system<RenderSystem>()->device();
        std::fprintf(stderr, "GL: %s\n", static_cast<GlRenderDevice&>(*fx->window).rendererName().c_str());
        return fx;
    }();
    return f.get();
}

void runFrames(benchmark::State& state, bool scene, bool ui) {
    Fixture* f = fixture();
    if (!f) {
        state.SkipWithError("no window: no display and no Xvfb, or no OpenGL 3.3");
        return;
    }
    RenderDevice& dev = *f->window;
    const int primitives = static_cast<int>(state.range(0));
    float t = 0;
    std::vector<WindowEvent> events;
    // Each case counts only its own frames: nothing carries over from the case before.
    dev.resetStats();
    const double cpu0 = processCpuMs();
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        events.clear();
        dev.pollEvents(events);
        f->world.build(t, primitives);
        dev.beginFrame();
        if (scene) dev.drawScene(f->world.scene);
        if (ui) drawUi(dev.ui(), t);
        dev.endFrame();
    }
    const RenderStats& s = dev.stats();
    state.counters["all_threads_cpu_ms"] = (processCpuMs() - cpu0) / static_cast<double>(state.iterations());
    state.counters["frames"] = static_cast<double>(s.frames);
    state.counters["items"] = static_cast<double>(s.itemsSubmitted);
    state.counters["drawn"] = static_cast<double>(s.itemsDrawn);
    state.counters["draw_calls"] = static_cast<double>(s.drawCalls);
    state.counters["triangles"] = static_cast<double>(s.triangles);
    state.counters["ui_draw_calls"] = ui ? static_cast<double>(dev.ui().lastDrawCalls()) : 0.0;
}

void BM_FrameSceneAndUi(benchmark::State& state) { runFrames(state, true, true); }
void BM_FrameSceneOnly(benchmark::State& state) { runFrames(state, true, false); }
void BM_FrameUiOnly(benchmark::State& state) { runFrames(state, false, true); }

// A whole window frame of scene 2 (Colored Floor: the tiled floor, the bots, the panels) as the
// game's window runs it: the scene file loaded by its build index into the engine with the
// platform's services (the executable's own set-up), and each frame the window's events polled and
// one engine frame run, which builds the scene from its components and draws it, then the UI, then
// shows it. The one difference from the window loop is the fixed frame time (1/60 s) instead of the
// wall clock. Every run measures the same frames whatever the machine's speed: the scene loads,
// plays 300 frames (5 s) to settle, then the 300 measured frames (the lobby filling up).
constexpr int kScene2SettleFrames = 300;
constexpr int kScene2MeasuredFrames = 300;
void BM_FrameScene2(benchmark::State& state) {
    Fixture* f = fixture();
    if (!f) {
        state.SkipWithError("no window: no display and no Xvfb, or no OpenGL 3.3");
        return;
    }
    Engine& engine = *f->engine;
    RenderDevice& dev = *f->window;
    std::vector<WindowEvent> events;
    auto frame = [&] {
        events.clear();
        dev.pollEvents(events);
        engine.runFrame(1.0f / 60.0f);
    };
    if (!engine.loadSceneFileNow(engine.sceneFile(2), 2)) {
        state.SkipWithError("scene 2 did not load");
        return;
    }
    for (int i = 0; i < kScene2SettleFrames; ++i) frame();
    dev.resetStats();
    int64_t drawCalls = 0, triangles = 0, items = 0, drawn = 0, flushes = 0;
    const double cpu0 = processCpuMs();
    for (auto _ : state) {
        frame();
        const RenderStats& s = dev.stats();
        drawCalls += s.drawCalls;
        triangles += s.triangles;
        items += s.itemsSubmitted;
        drawn += s.itemsDrawn;
        flushes += s.flushes;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["all_threads_cpu_ms"] = (processCpuMs() - cpu0) / n;
    state.counters["frames"] = n;
    state.counters["items"] = static_cast<double>(items) / n;
    state.counters["drawn"] = static_cast<double>(drawn) / n;
    state.counters["draw_calls"] = static_cast<double>(drawCalls) / n;
    state.counters["triangles"] = static_cast<double>(triangles) / n;
    state.counters["flushes"] = static_cast<double>(flushes) / n;
    engine.loadEmptyScene();
}

// Building the scene description alone (no drawing), for comparison.
void BM_BuildSceneOnly(benchmark::State& state) {
    World w;
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        w.build(t, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(w.scene.items.data());
    }
}

BENCHMARK(BM_FrameSceneAndUi)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_FrameSceneOnly)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_FrameUiOnly)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_FrameScene2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kScene2MeasuredFrames);
BENCHMARK(BM_BuildSceneOnly)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (Fixture* f = fixture()) f->engine.reset();
    if (g_xvfb > 0) {
        kill(g_xvfb, SIGTERM);
        waitpid(g_xvfb, nullptr, 0);
    }
    return 0;
}
