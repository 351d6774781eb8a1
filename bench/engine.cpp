// Frame overhead of the engine: many behaviours, scheduled calls and timed sequences, each beside
// the bare C++ it stands for (a timed std::function call, a coroutine resume) in the same run; and
// the cost of a scene-wide lookup by base kind (a flag test) next to the same walk casting each
// component, as a lookup by class does.
#include <benchmark/benchmark.h>

#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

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
        b->invokeRepeating("Tick", 0.0f, 1.0f / 60.0f);
        b->startCoroutine(b->Loop());
    }
    engine.runFrame(1.0f / 60.0f);
    for (auto _ : state) engine.runFrame(1.0f / 60.0f);
}
BENCHMARK(BM_ThousandCallsAndThousandSequences)->Unit(benchmark::kMillisecond);

constexpr int kCount = 1000;
constexpr double kFrame = 1.0 / 60.0;

// The bare form of a repeating scheduled call: a due time, a period and a std::function calling a
// member of its own heap object (as a component is), checked and called once a frame.
static void BM_BareTimedCallbacks(benchmark::State& state) {
    struct Target {
        int calls = 0;
        char rest[200];  // about a component's size, so the targets lie apart in memory as they do
        void tick() { ++calls; }
    };
    struct Timer {
        double due;
        double period;
        std::function<void()> fn;
    };
    std::vector<std::unique_ptr<Target>> targets;
    std::vector<Timer> timers;
    for (int i = 0; i < kCount; ++i) {
        targets.push_back(std::make_unique<Target>());
        Target* t = targets.back().get();
        timers.push_back({0.0, kFrame, [t] { t->tick(); }});
    }
    double now = 0.0;
    for (auto _ : state) {
        now += kFrame;
        for (Timer& t : timers)
            if (t.due <= now) {
                t.fn();
                t.due += t.period;
            }
        benchmark::DoNotOptimize(targets.data());
    }
    state.counters["per_call_ns"] = benchmark::Counter(static_cast<double>(kCount) * static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareTimedCallbacks);

// 1,000 repeating scheduled calls by name, all due every frame: one engine frame.
static void BM_ScheduledCalls(benchmark::State& state) {
    Log::setEcho(false);
    Engine engine;
    engine.loadEmptyScene();
    for (int i = 0; i < kCount; ++i)
        engine.createObject("B")->addComponent<Busy>()->invokeRepeating("Tick", 0.0f, static_cast<float>(kFrame));
    engine.runFrame(static_cast<float>(kFrame));
    for (auto _ : state) engine.runFrame(static_cast<float>(kFrame));
    state.counters["per_call_ns"] = benchmark::Counter(static_cast<double>(kCount) * static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScheduledCalls);

// The bare form of a timed sequence waiting a frame: a coroutine suspended each time round its
// loop and resumed once a frame.
struct BareTask {
    struct promise_type {
        BareTask get_return_object() { return BareTask{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> handle;
};

BareTask bareLoop(int& counter) {
    for (;;) {
        ++counter;
        co_await std::suspend_always{};
    }
}

static void BM_BareCoroutineResumes(benchmark::State& state) {
    std::vector<int> counters(kCount, 0);
    std::vector<BareTask> tasks;
    for (int i = 0; i < kCount; ++i) tasks.push_back(bareLoop(counters[static_cast<size_t>(i)]));
    for (auto _ : state) {
        for (BareTask& t : tasks)
            if (!t.handle.done()) t.handle.resume();
        benchmark::DoNotOptimize(counters.data());
    }
    for (BareTask& t : tasks) t.handle.destroy();
    state.counters["per_resume_ns"] = benchmark::Counter(static_cast<double>(kCount) * static_cast<double>(state.iterations()),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareCoroutineResumes);

// 1,000 timed sequences each waiting one frame round its loop: one engine frame.
static void BM_SequencesWaitingAFrame(benchmark::State& state) {
    Log::setEcho(false);
    Engine engine;
    engine.loadEmptyScene();
    for (int i = 0; i < kCount; ++i) {
        auto* b = engine.createObject("B")->addComponent<Busy>();
        b->startCoroutine(b->Loop());
    }
    engine.runFrame(static_cast<float>(kFrame));
    for (auto _ : state) engine.runFrame(static_cast<float>(kFrame));
    state.counters["per_resume_ns"] = benchmark::Counter(static_cast<double>(kCount) * static_cast<double>(state.iterations()),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SequencesWaitingAFrame);

// An engine frame with 1,000 idle components and nothing scheduled: the frame's own cost, which
// the two engine cases above include.
static void BM_FrameWithoutCallsOrSequences(benchmark::State& state) {
    Log::setEcho(false);
    Engine engine;
    engine.loadEmptyScene();
    for (int i = 0; i < kCount; ++i) engine.createObject("B")->addComponent<Busy>();
    engine.runFrame(static_cast<float>(kFrame));
    for (auto _ : state) engine.runFrame(static_cast<float>(kFrame));
}
BENCHMARK(BM_FrameWithoutCallsOrSequences);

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
