// Costs of the stored-progress file on the real disk (a data folder under /tmp): the game thread's
// cost of a write, the time until a write is in the file, and a burst of writes followed by a save.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/storage/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

// A fresh data folder under /tmp, removed afterwards.
struct TempDir {
    std::string path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "bf-bench-storage-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

bool openIn(bf::KeyValueStore& store, const TempDir& dir, benchmark::State& state) {
    if (store.open(bf::KeyValueStore::pathIn(dir.path))) return true;
    state.SkipWithError("cannot open the store");
    return false;
}

void waitUntilWritten(const bf::KeyValueStore& store) {
    while (store.pendingWrites() != 0) std::this_thread::yield();
}

std::vector<std::string> makeKeys(int n) {
    std::vector<std::string> keys;
    for (int k = 0; k < n; ++k) keys.push_back("PlayerBought_" + std::to_string(k));
    return keys;
}

// A lone write, as in normal play (a coin collected): the game thread's cost of the call. Each
// iteration first waits, untimed, until the previous write is in the file.
void BM_WriteLone(benchmark::State& state) {
    TempDir dir;
    bf::KeyValueStore store;
    if (!openIn(store, dir, state)) return;
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        waitUntilWritten(store);
        std::this_thread::sleep_for(std::chrono::milliseconds(12));
        state.ResumeTiming();
        store.setInt("Coins", ++i);
    }
}
BENCHMARK(BM_WriteLone)->Iterations(200)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// How long an idle thread waiting on a condition variable takes to wake and answer, as the
// store's writer thread does for a lone write: the part of "until in file" that is not writing.
double wakeUpMicroseconds(int rounds) {
    std::mutex m;
    std::condition_variable cv;
    bool request = false, stop = false;
    std::atomic<int> answered{0};
    std::thread t([&] {
        std::unique_lock lock(m);
        while (!stop) {
            cv.wait(lock, [&] { return request || stop; });
            if (request) {
                request = false;
                answered.fetch_add(1);
            }
        }
    });
    std::vector<double> us;
    for (int r = 0; r < rounds; ++r) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the thread is asleep again
        const int before = answered.load();
        const auto t0 = std::chrono::steady_clock::now();
        {
            std::lock_guard lock(m);
            request = true;
        }
        cv.notify_one();
        while (answered.load() == before) std::this_thread::yield();
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    {
        std::lock_guard lock(m);
        stop = true;
    }
    cv.notify_one();
    t.join();
    std::sort(us.begin(), us.end());
    return us[us.size() / 2];
}

// A lone write until it is committed to the file (it then survives the game being killed). The
// time is the writer thread's wake-up plus the write itself; the counters give the two apart:
// wake_us is a bare thread's wake-up measured in the same run, write_us the rest.
void BM_WriteLoneUntilInFile(benchmark::State& state) {
    TempDir dir;
    bf::KeyValueStore store;
    if (!openIn(store, dir, state)) return;
    int i = 0;
    double total = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(12));
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        store.setInt("Coins", ++i);
        waitUntilWritten(store);
        total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    }
    const double wake = wakeUpMicroseconds(100);
    const double perWrite = total / static_cast<double>(state.iterations());
    state.counters["wake_us"] = wake;
    state.counters["write_us"] = std::max(0.0, perWrite - wake);
}
BENCHMARK(BM_WriteLoneUntilInFile)
    ->Iterations(200)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// One write inside a continuous burst over a few dozen keys of each type.
void BM_WriteBurst(benchmark::State& state) {
    TempDir dir;
    bf::KeyValueStore store;
    if (!openIn(store, dir, state)) return;
    const auto keys = makeKeys(48);
    int i = 0;
    for (auto _ : state) {
        const std::string& key = keys[static_cast<size_t>(i % 48)];
        switch (i % 3) {
            case 0: store.setInt(key, i); break;
            case 1: store.setFloat(key, static_cast<float>(i) * 0.5f); break;
            default: store.setString(key, std::to_string(i) + "638447616000000000"); break;
        }
        ++i;
    }
}
BENCHMARK(BM_WriteBurst)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// A write followed by an explicit save (synced to the disk), as after a daily-reward claim.
void BM_WriteAndSave(benchmark::State& state) {
    TempDir dir;
    bf::KeyValueStore store;
    if (!openIn(store, dir, state)) return;
    int i = 0;
    for (auto _ : state) {
        store.setString("LastClaimTime", std::to_string(638447616000000000LL + ++i));
        store.save();
    }
}
BENCHMARK(BM_WriteAndSave)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// 10,000 writes to 10,000 different keys followed by one explicit save; the first iteration creates
// the rows, later ones rewrite them.
void BM_TenThousandWritesAndSave(benchmark::State& state) {
    TempDir dir;
    bf::KeyValueStore store;
    if (!openIn(store, dir, state)) return;
    const auto keys = makeKeys(10000);
    int base = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) store.setInt(keys[static_cast<size_t>(i)], base + i);
        store.save();
        base += 10000;
    }
}
BENCHMARK(BM_TenThousandWritesAndSave)->Iterations(5)->Repetitions(3)->Unit(benchmark::kMillisecond);

// One read: a lookup in the in-memory copy.
void BM_ReadInt(benchmark::State& state) {
    TempDir dir;
    bf::KeyValueStore store;
    if (!openIn(store, dir, state)) return;
    store.setInt("Coins", 5);
    for (auto _ : state) benchmark::DoNotOptimize(store.getInt("Coins"));
}
BENCHMARK(BM_ReadInt);

// Opening a store of 100 keys (the game's start-up cost).
void BM_Open(benchmark::State& state) {
    TempDir dir;
    {
        bf::KeyValueStore store;
        if (!openIn(store, dir, state)) return;
        const auto keys = makeKeys(100);
        for (const auto& k : keys) store.setInt(k, 1);
    }
    for (auto _ : state) {
        bf::KeyValueStore store;
        store.open(bf::KeyValueStore::pathIn(dir.path));
        benchmark::DoNotOptimize(store.size());
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
