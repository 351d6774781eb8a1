/*
 * Builds what the fuzz targets run on: a scratch folder per process, a copy of the assets folder
 * made of links, and a headless engine whose stored data goes into that scratch folder. The two
 * folder functions do their work on the first call and return the same path afterwards.
 */
#include "fuzz/FuzzSupport.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "app/Options.h"
#include "app/Services.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace bf::fuzz {

namespace fs = std::filesystem;

const std::string& scratchDir() {
    static const std::string dir = [] {
        // The process id in the name keeps fuzzers running side by side out of each other's files.
        fs::path d = fs::temp_directory_path() / ("bf-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d.string();
    }();
    return dir;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

const std::string& mirroredAssets() {
    static const std::string dir = [] {
        const fs::path game = fs::path(BF_SOURCE_DIR) / "assets";
        const fs::path mirror = fs::path(scratchDir()) / "assets";
        fs::create_directories(mirror / "templates");
        for (const auto& e : fs::directory_iterator(game)) {
            // A link to the whole templates folder would send new files into the game's own
            // assets. The mirror has a real folder instead, filled below with one link per
            // template.
            if (e.path().filename() == "templates") continue;
            fs::create_directory_symlink(e.path(), mirror / e.path().filename());
        }
        for (const auto& e : fs::directory_iterator(game / "templates"))
            fs::create_symlink(e.path(), mirror / "templates" / e.path().filename());
        return mirror.string();
    }();
    return dir;
}

std::unique_ptr<Engine> makeEngine(const std::string& assetsDir) {
    Log::setEcho(false);
    registerAllTypes();
    EngineConfig cfg;
    cfg.assetsDir = assetsDir;
    auto engine = std::make_unique<Engine>(cfg);
    // Static because the setup receives its address, which must stay valid after this function
    // returns.
    static Options options;
    options.headless = true;
    ServiceSetup setup;
    setup.headless = true;
    setup.dataDir = scratchDir() + "/data";
    setup.options = &options;
    setup.silentClips = true;  // nothing is played; synthesising every clip would take seconds
    std::string error;
    // A failed set-up stops the process here, so no input runs on a half-built engine.
    if (!installServices(*engine, setup, error)) __builtin_trap();
    return engine;
}

}  // namespace bf::fuzz
