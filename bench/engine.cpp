// Frame overhead of the engine: many behaviours, scheduled calls and timed sequences; and the
// cost of a scene-wide lookup by base kind (a flag test) next to the same walk casting each
// component, as a lookup by class does.
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflect.h"

namespace bf {

class EmptyTicker : public Behaviour {
    BF_COMPONENT(EmptyTicker)
public:
    int ticks = 0;
    void update() override { ++ticks; }
};
BF_REGISTER_COMPONENT(EmptyTicker)

class Busy : public Behaviour {
    BF_COMPONENT(Busy)
public:
    int calls = 0;
    static void reflect(TypeBuilder<Busy>& t) { t.op("Tick", &Busy::Tick); }
    void Tick() { ++calls; }
    Routine Loop() {
        for (;;) co_await WaitForNextFrame{};
    }
};
BF_REGISTER_COMPONENT(Busy)

static void BM_TenThousandEmptyBehaviours(benchmark::State& state) {
    Log::setEcho(false);
    Engine engine;
    engine.loadEmptyScene();
    for (int i = 0; i < 10000; ++i) engine.createObject("O")->addComponent<EmptyTicker>();
    engine.runFrame(1.0f / 60.0f);
    for (auto _ : state) engine.runFrame(1.0f / 60.0f);
}
BENCHMARK(BM_TenThousandEmptyBehaviours)->Unit(benchmark::kMillisecond);

static void BM_ThousandCallsAndThousandSequences(benchmark::State& state) {
    Log::setEcho(false);
    Engine engine;
    engine.loadEmptyScene();
    for (int i = 0; i < 1000; ++i) {
        auto* b = engine.createObject("B")->addComponent<Busy>();
        // Due every frame at 60 frames per second.
        b->InvokeRepeating("Tick", 0.0f, 1.0f / 60.0f);
        b->StartCoroutine(b->Loop());
    }
    engine.runFrame(1.0f / 60.0f);
    for (auto _ : state) engine.runFrame(1.0f / 60.0f);
}
BENCHMARK(BM_ThousandCallsAndThousandSequences)->Unit(benchmark::kMillisecond);

// 2,000 objects with four components each (a transform, two behaviours, one of which is a
// Busy): every behaviour in the scene.
static void fillScene(Engine& engine) {
    engine.loadEmptyScene();
    for (int i = 0; i < 2000; ++i) {
        GameObject* go = engine.createObject("O");
        go->addComponent<EmptyTicker>();
        go->addComponent<Busy>();
    }
}

static void BM_FindEveryBehaviourByKind(benchmark::State& state) {
    Log::setEcho(false);
    Engine engine;
    fillScene(engine);
    for (auto _ : state) benchmark::DoNotOptimize(engine.findObjectsOfType<Behaviour>());
}
BENCHMARK(BM_FindEveryBehaviourByKind)->Unit(benchmark::kMicrosecond);

static void BM_FindEveryBehaviourByCasting(benchmark::State& state) {
    Log::setEcho(false);
    Engine engine;
    fillScene(engine);
    const std::vector<GameObject*> objects = engine.allObjects(false);  // the same walk, listed once
    for (auto _ : state) {
        std::vector<Behaviour*> out;
        for (GameObject* go : objects)
            for (const auto& c : go->components())
                if (auto* b = dynamic_cast<Behaviour*>(c.get())) out.push_back(b);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_FindEveryBehaviourByCasting)->Unit(benchmark::kMicrosecond);

}  // namespace bf

BENCHMARK_MAIN();
