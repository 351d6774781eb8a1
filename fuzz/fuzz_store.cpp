// Fuzzes the store opener: each input is the store's file; it is opened, read, written and closed.
// With BF_FUZZ_MAKE_SEEDS=DIR set, writes seed files (sound stores of the game's keys) there and exits.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/engine/Log.h"
#include "platform/storage/KeyValueStore.h"

using namespace bf;
namespace fs = std::filesystem;

namespace {
void makeSeeds(const std::string& dir) {
    fs::create_directories(dir);
    for (int n = 0; n < 4; ++n) {
        const std::string work = fuzz::scratchDir() + "/seed";
        // Starts each seed from an empty folder, so keys of the previous, different seed cannot
        // carry over.
        fs::remove_all(work);
        KeyValueStore s;
        if (!s.open(KeyValueStore::pathIn(work))) std::exit(1);
        s.setInt("Coins", 120 * n);
        s.setInt("SelectedPlayer", n);
        s.setFloat("MusicVolume", 0.25f * static_cast<float>(n));
        s.setString("LastClaimTime", "6384476160000000" + std::to_string(n));
        for (int k = 0; k < n * 40; ++k) s.setInt("PlayerBought_" + std::to_string(k), 1);
        // Closed before the copy, so the file is not copied while the store still has it open.
        s.close();
        fs::copy_file(KeyValueStore::pathIn(work), dir + "/store" + std::to_string(n) + ".db",
                      fs::copy_options::overwrite_existing);
    }
}
}  // namespace

// libFuzzer calls this once before the first input. In seed mode the process exits here and no
// fuzzing takes place.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::setEcho(false);
    if (const char* dir = std::getenv("BF_FUZZ_MAKE_SEEDS")) {
        makeSeeds(dir);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string dir = fuzz::scratchDir() + "/store";
    std::error_code ec;
    // Removes everything the previous input left in the folder, so that a result depends on this
    // input alone.
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    const std::string file = KeyValueStore::pathIn(dir);
    fuzz::writeFile(file, data, size);
    {
        KeyValueStore s;
        // The result is ignored on purpose: the calls below also run when the bytes were refused
        // as a store.
        s.open(file);
        for (const auto& e : s.dumpAll()) s.hasKey(e.key);
        s.setInt("Coins", s.getInt("Coins") + 1);
        s.save();
    }
    Log::clearEntries();
    return 0;
}
