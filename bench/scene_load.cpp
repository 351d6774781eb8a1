// Loading a scene of many non-static colliders (boxes on objects not marked static, alone or on
// kinematic rigid bodies) through the engine, up to the first physics step, against adding the same
// boxes to a bare Bullet collision world and running its first collision pass, in the same run.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Services.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/PhysicsSystem.h"

namespace {

// Box i of n: a square grid one unit apart, 0.8 units wide, so that no two touch.
void boxPosition(int i, int n, float& x, float& z) {
    // Finds the smallest side whose square holds all n boxes: n = 1000 gives 32, since 31 * 31 =
    // 961 is too few, so box 999 lands at x = 7, z = 31. The last row may stay partly empty.
    int side = 1;
    while (side * side < n) ++side;
    x = static_cast<float>(i % side);
    z = static_cast<float>(i / side);
}

// Builds the JSON by hand, one object per box with a comma before each but the first, and returns
// the path of the file. Both benchmarks take their positions from boxPosition, so they hold the
// same layout.
std::string writeScene(int n, bool withBodies) {
    std::string text = R"({"name": "ManyColliders", "objects": [)";
    for (int i = 0; i < n; ++i) {
        float x, z;
        boxPosition(i, n, x, z);
        text += (i ? "," : "") + std::string(R"({"name": "Box)") + std::to_string(i) + R"(", "position": [)" +
                std::to_string(x) + ", 0.5, " + std::to_string(z) + R"(], "scale": 0.8, "components": [{"type": "BoxCollider"})" +
                (withBodies ? R"(, {"type": "Rigidbody", "isKinematic": true})" : "") + "]}";
    }
    text += "]}";
    // The name carries the count and the body choice, so each case has its own file; a later run
    // of the same case overwrites it.
    auto path = std::filesystem::temp_directory_path() /
                ("bf_bench_colliders_" + std::to_string(n) + (withBodies ? "_bodies" : "") + ".json");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the path is handed to the loader.
    std::ofstream(path) << text;
    return path.string();
}

// Takes the box count from range(0) and the body choice from range(1). Writing the file, building
// the engine and tearing it down stay outside the measured time; each iteration loads into a new
// engine.
void BM_LoadNonStaticColliders(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool withBodies = state.range(1) != 0;
    const std::string file = writeScene(n, withBodies);
    bf::Log::setEcho(false);
    bf::registerAllTypes();
    for (auto _ : state) {
        bf::EngineConfig cfg;
        cfg.assetsDir = std::string(BF_SOURCE_DIR) + "/assets";
        bf::Engine engine(cfg);
        engine.addSystem(std::make_unique<bf::PhysicsSystem>());
        const auto start = std::chrono::steady_clock::now();
        if (!engine.loadSceneFileNow(file)) state.SkipWithError("the scene did not load");
        // One frame of 0.02 s belongs to the measurement, so work put off from the load until the
        // first step is counted too.
        engine.runFrame(0.02f);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        bf::Log::clearEntries();
    }
    state.SetLabel(withBodies ? "colliders on kinematic bodies" : "colliders alone");
}
// The product gives six cases: three box counts, each without and with bodies.
BENCHMARK(BM_LoadNonStaticColliders)
    ->ArgsProduct({{1000, 10000, 40000}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Here the clock also covers building the empty world, but not removing the objects.
void BM_BareBulletAddColliders(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        btDefaultCollisionConfiguration config;
        btCollisionDispatcher dispatcher(&config);
        btDbvtBroadphase broadphase;
        btCollisionWorld world(&dispatcher, &broadphase, &config);
        // Bullet takes half extents, so 0.4 makes a box 0.8 wide, matching the scale in the scene
        // file. All objects share this one shape.
        btBoxShape shape(btVector3(0.4f, 0.4f, 0.4f));
        std::vector<std::unique_ptr<btCollisionObject>> objects;
        objects.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            float x, z;
            boxPosition(i, n, x, z);
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&shape);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(x, 0.5f, z)));
            world.addCollisionObject(o.get());
            objects.push_back(std::move(o));
        }
        world.performDiscreteCollisionDetection();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        // The world keeps plain pointers, and the objects, declared after it, are destroyed first;
        // without this removal its destructor would reach freed objects.
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
}
BENCHMARK(BM_BareBulletAddColliders)->Arg(1000)->Arg(10000)->Arg(40000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
