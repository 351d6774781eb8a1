#pragma once
// Running the game's own binary headless from a test: a fresh data folder per run under a
// temporary folder of this test process, the exit status, everything printed, and the state dump.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace bf::testing {

namespace fs = std::filesystem;

/// The outcome of one headless run.
struct HarnessRun {
    int status = -1;
    std::string output;
    nlohmann::json dump;

    const nlohmann::json* object(const std::string& path) const {
        if (!dump.contains("objects")) return nullptr;
        for (const auto& o : dump["objects"])
            if (o.value("path", "") == path) return &o;
        return nullptr;
    }
    bool active(const std::string& path) const {
        const nlohmann::json* o = object(path);
        return o && o->value("active", false);
    }
    std::string text(const std::string& path) const {
        if (!dump.contains("ui") || !dump["ui"].contains("texts") || !dump["ui"]["texts"].contains(path)) return "";
        return dump["ui"]["texts"][path].value("text", "");
    }
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        if (dump.contains("sdk") && dump["sdk"].contains("analytics"))
            for (const auto& e : dump["sdk"]["analytics"]) out.push_back(e.value("name", ""));
        return out;
    }
    bool hasEvent(const std::string& name) const {
        auto e = events();
        return std::find(e.begin(), e.end(), name) != e.end();
    }
    long long storedInt(const std::string& key, long long fallback = 0) const {
        if (!dump.contains("stored") || !dump["stored"].contains(key)) return fallback;
        const auto& v = dump["stored"][key];
        return v.is_number() ? v.get<long long>() : fallback;
    }
};

/// Runs `build/brinkfall --headless --data-dir DIR --dump-state FILE ARGS` (no --online/--scene added:
/// put them in ARGS). The data folder is `dataDir`, kept between runs that pass the same one.
/// The start of a window run's command line: `xvfb-run -a` from a server number of this process's
/// own, so that window tests running in parallel processes never race for the same display.
inline std::string xvfbRun() { return "xvfb-run -a -n " + std::to_string(100 + (::getpid() % 16000) * 4); }

inline HarnessRun runHarness(const fs::path& dataDir, const fs::path& dumpFile, const std::string& args) {
    std::string cmd = std::string(BF_BINARY_DIR) + "/brinkfall --headless --data-dir '" + dataDir.string() +
                      "' --dump-state '" + dumpFile.string() + "' " + args + " 2>&1";
    HarnessRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::ifstream in(dumpFile);
    r.dump = nlohmann::json::parse(in, nullptr, false);
    return r;
}

/// One run in a fresh data folder of its own under `dir`.
inline HarnessRun runFresh(const TempDir& dir, const std::string& name, const std::string& args) {
    fs::create_directories(dir / name);
    return runHarness(dir / name / "data", dir / name / "dump.json", args);
}

/// Compares the run's transform hashes (from --hash-at) with the golden file
/// tests/golden/NAME.json. With BF_UPDATE_GOLDEN=1 in the environment the file is rewritten instead:
/// do that deliberately, when a change of behaviour is meant, and commit the new file.
inline void expectGolden(const HarnessRun& r, const std::string& name) {
    ASSERT_TRUE(r.dump.contains("transformHashes")) << "run without --hash-at?\n" << r.output;
    const fs::path file = fs::path(BF_SOURCE_DIR) / "tests" / "golden" / (name + ".json");
    const char* update = std::getenv("BF_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::ofstream(file) << r.dump["transformHashes"].dump(2) << "\n";
        return;
    }
    std::ifstream in(file);
    ASSERT_TRUE(in) << file << " is missing; run once with BF_UPDATE_GOLDEN=1 to create it";
    nlohmann::json golden = nlohmann::json::parse(in, nullptr, false);
    EXPECT_EQ(r.dump["transformHashes"], golden)
        << "the seeded round no longer repeats its golden run; if the change is meant, rerun with "
           "BF_UPDATE_GOLDEN=1 and commit " << file;
}

}  // namespace bf::testing
