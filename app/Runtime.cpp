/*
 * Takes one game process from its parsed options to an exit status. run() fixes the order: setUp
 * builds the device, the data folder lock, the store, the engine with its services and, unless
 * headless, the window; loadStartScene loads a scene; the window loop or runHeadless then steps
 * the frames; finish saves and writes the reports. The engine is handed plain pointers to the
 * store and the device, which this class owns, so both have to outlive it.
 */
#include "app/Runtime.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/SandboxProbe.h"
#include "app/Services.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Log.h"
#include "platform/math/DateTime.h"
#include "platform/services/WindowLoop.h"
#include "platform/storage/DataFolderLock.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/UiScreen.h"
#include "platform/ui/Ui.h"

#include <unistd.h>

namespace bf {

namespace {

// Whether a file can be written at path: an existing file that is writable, or a new one in a
// writable folder. False with a message otherwise.
bool checkWritable(const std::string& option, const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    // The error_code overloads report trouble through ec instead of throwing, so a path that
    // cannot be examined simply counts as absent below.
    std::error_code ec;
    const fs::path p(path);
    if (fs::exists(p, ec)) {
        if (fs::is_directory(p, ec)) {
            error = option + ": \"" + path + "\" is a folder";
            return false;
        }
        // access() asks about permission without opening the file, so an existing one keeps its
        // contents until the real write.
        if (::access(path.c_str(), W_OK) != 0) {
            error = option + ": cannot write \"" + path + "\"";
            return false;
        }
        return true;
    }
    // A bare name such as "state.json" has an empty parent path, which is_directory would refuse;
    // "." stands for the working folder.
    const fs::path parent = p.parent_path().empty() ? fs::path(".") : p.parent_path();
    // Creating a file needs both write and search permission on its folder, hence W_OK with X_OK.
    if (!fs::is_directory(parent, ec) || ::access(parent.c_str(), W_OK | X_OK) != 0) {
        error = option + ": cannot write \"" + path + "\" (its folder is missing or read-only)";
        return false;
    }
    return true;
}

// FNV-1a over every object's path and the bits of its world position, rotation and scale, in the
// engine's object order: equal for two runs exactly when every transform is bit for bit the same.
std::string transformHash(const Engine& engine) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t n) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    for (GameObject* go : engine.allObjects(true)) {
        const std::string path = go->path();
        mix(path.data(), path.size());
        const Transform* t = go->transform();
        const Vector3 p = t->position();
        const Quaternion q = t->rotation();
        const Vector3 s = t->lossyScale();
        // Ten floats in an array have no padding between them, so hashing sizeof v takes in
        // nothing but the values. Their raw bits count: 0.0 and -0.0 give different hashes.
        const float v[10] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z};
        mix(v, sizeof v);
    }
    // Sixteen hex digits, zero-padded, and the terminating null.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

}  // namespace

Runtime::Runtime(Options options) : options_(std::move(options)) {}

Runtime::~Runtime() {
    // The world goes first, with its moments, while the services it uses still exist.
    engine_.reset();
    window_.reset();
    device_.reset();
    store_.reset();
    // Released after the store is gone, so the folder stays claimed for as long as the store
    // object exists.
    lock_.reset();
    Log::closeFile();
}

// The first match wins: --assets as given, the place relative to the binary, "assets" in the
// working folder, then the source tree if it was built in. The first and the last are returned
// unchecked; setUp tests that the result is a folder.
std::string Runtime::resolveAssetsDir() const {
    if (!options_.assetsDir.empty()) return options_.assetsDir;
    namespace fs = std::filesystem;
    std::error_code ec;
    // An installed game: its assets lie at a fixed place relative to its binary, wherever the
    // prefix is and whatever the working folder.
#ifdef BF_ASSETS_FROM_BIN
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Folds the ".." parts away: a binary in /opt/game/bin with "../share/assets" gives
        // /opt/game/share/assets.
        const fs::path installed = (exe.parent_path() / BF_ASSETS_FROM_BIN).lexically_normal();
        if (fs::exists(installed / "scenes" / "build.json", ec)) return installed.string();
    }
#endif
    if (fs::exists(fs::path("assets") / "scenes" / "build.json", ec)) return "assets";
#ifdef BF_SOURCE_DIR
    return std::string(BF_SOURCE_DIR) + "/assets";
#else
    return "assets";
#endif
}

// Stops at the first failure with a message in error. The output paths are tested before anything
// is built, so a mistyped one ends the run at once and not after all its frames.
bool Runtime::setUp(std::string& error) {
    if (!options_.dumpState.empty() && !checkWritable("--dump-state", options_.dumpState, error)) return false;
    if (!options_.screenshot.empty() && !checkWritable("--screenshot", options_.screenshot, error)) return false;
    if (!options_.logFile.empty() && !Log::openFile(options_.logFile)) {
        error = "--log-file: cannot write \"" + options_.logFile + "\"";
        return false;
    }
    std::string assets = resolveAssetsDir();
    if (!std::filesystem::is_directory(assets)) {
        error = "assets folder not found: \"" + assets + "\"";
        return false;
    }

    device_ = std::make_unique<Device>();
    // Three states: without --online or --offline the optional is empty and no override is set.
    if (options_.online) {
        device_->setReachabilityOverride(*options_.online ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                          : NetworkReachability::NotReachable);
    }
    if (!options_.now.empty()) {
        auto t = DateTime::parse(options_.now);
        if (!t) {
            error = "--now: not an ISO-8601 date and time: \"" + options_.now + "\"";
            return false;
        }
        device_->setClockOverride(*t);
    }
    device_->setLaunchAddress(options_.launchAddress);
    device_->setOpenerEnabled(!options_.headless);

    std::string dataDir = options_.dataDir.empty() ? KeyValueStore::defaultDataDir() : options_.dataDir;
    std::error_code ec;
    // The return value is no use here, since it is also false when the folder already exists; the
    // is_directory test below decides.
    std::filesystem::create_directories(dataDir, ec);
    if (!std::filesystem::is_directory(dataDir, ec)) {
        error = "--data-dir: cannot create the folder \"" + dataDir + "\"";
        return false;
    }
    // One copy of the game per data folder: a second one would overwrite the first one's progress.
    lock_ = std::make_unique<DataFolderLock>();
    // Taken before the store is opened, so a copy that is turned away never touches the stored
    // progress.
    if (!lock_->acquire(dataDir, error)) return false;
    store_ = std::make_unique<KeyValueStore>();
    // A store that cannot be opened does not end the run: the game plays on, and finish skips the
    // save.
    if (!store_->open(KeyValueStore::pathIn(dataDir)) && !store_->isReadOnly()) {
        Log::error("Stored progress cannot be opened in \"" + dataDir + "\"; progress will not be kept");
    }

    // Every class scene data may name, and the sandbox scene's probe.
    registerAllTypes();
    SandboxProbe::staticType();

    EngineConfig cfg;
    cfg.assetsDir = assets;
    cfg.seed = options_.seed;
    cfg.overrides = options_.overrides;
    engine_ = std::make_unique<Engine>(cfg);
    // A constructor has no result to return, so a bad build table is asked for here.
    if (!engine_->buildTableError().empty()) {
        error = engine_->buildTableError();
        return false;
    }
    engine_->setService<KeyValueStore>(store_.get());
    engine_->setService<Device>(device_.get());

    ServiceSetup setup;
    setup.headless = options_.headless;
    setup.dataDir = dataDir;
    // Points at the member and not at a local, so it stays valid for the whole life of the
    // Runtime.
    setup.options = &options_;
    if (!installServices(*engine_, setup, error)) return false;

    // Every --set must name a known component and setting; each scene then applies it.
    for (const auto& o : options_.overrides) {
        std::string why;
        if (!validateOverride(*engine_, o, why)) {
            error = why;
            return false;
        }
    }
    // The window comes last, so every failure above ends the run before one opens.
    if (!options_.headless) {
        WindowRunLimits limits;
        limits.frames = options_.frames;
        limits.seconds = options_.seconds;
        limits.screenshot = options_.screenshot;
        limits.screenshotAt = options_.screenshotAt;
        window_ = std::make_unique<WindowLoop>(*engine_, std::move(limits));
        if (!window_->open(error)) return false;
    }
    return true;
}

bool Runtime::loadStartScene(std::string& error) {
    std::string file;
    // Stays -1 for a scene given by file, which is loaded without a build index.
    int index = -1;
    if (!options_.sceneFile.empty()) {
        file = options_.sceneFile;
    } else {
        index = options_.scene ? *options_.scene : engine_->lowestBuildIndex();
        // A negative index skips the build table and falls back to the sandbox scene, while an
        // index the table lacks is an error.
        if (index >= 0) {
            file = engine_->sceneFile(index);
            if (file.empty()) {
                error = "--scene: no scene with build index " + std::to_string(index);
                return false;
            }
        } else {
            file = engine_->config().assetsDir + "/scenes/sandbox.json";
        }
    }
    if (!engine_->loadSceneFileNow(file, index)) {
        error = "cannot load the scene \"" + file + "\" (see the messages above)";
        return false;
    }
    return true;
}

// Each frame advances by the same dt instead of measured time, so the game time covered does not
// depend on the speed of the machine.
void Runtime::runHeadless() {
    const float dt = options_.dt ? *options_.dt : 1.0f / 60.0f;
    long long frames = 0;
    // A frame count wins over a length in seconds. Seconds are rounded up: 1.1 s at a dt of 0.5 is
    // 2.2, so 3 frames. Taking off 1e-9 first keeps a quotient that rounding left a hair above a
    // whole number from adding a frame.
    if (options_.frames) frames = *options_.frames;
    else if (options_.seconds) frames = static_cast<long long>(std::ceil(*options_.seconds / dt - 1e-9));
    else frames = static_cast<long long>(std::ceil(60.0 / dt));  // a minute when no length is given
    UiScreen::setSize(options_.width, options_.height);
    for (long long i = 0; i < frames; ++i) {
        engine_->runFrame(dt);
        if (!options_.checkLayout.empty()) checkLayout();
        // i counts from zero, so i + 1 is the number of frames finished: --hash-at 1 hashes the
        // state after the first frame.
        if (std::find(options_.hashAt.begin(), options_.hashAt.end(), i + 1) != options_.hashAt.end())
            transformHashes_[std::to_string(i + 1)] = transformHash(*engine_);
        // Tested after the frame and its hash, so the frame that asks to quit is still recorded.
        // Hash frames beyond it get no entry in the report.
        if (engine_->quitRequested() || device_->quitRequested()) break;
    }
}

void Runtime::checkLayout() {
    for (const auto& [w, h] : options_.checkLayout) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        for (const std::string& p : Ui::LayoutProblems(w, h)) {
            const std::string line = "Layout at " + size + ": " + p;
            // insert() says false for a line already seen, so a problem that lasts many frames is
            // reported once per window size, with the frame where it first appeared.
            if (!layoutSeen_.insert(line).second) continue;
            Log::warning(line);
            layoutProblems_.push_back({{"size", size}, {"frame", engine_->frameCount()}, {"problem", p}});
        }
    }
}

bool Runtime::finish() {
    // Comes before the save and the dump, so what the game stores while quitting is in both.
    engine_->applicationQuit();
    bool ok = true;
    if (store_->isOpen()) store_->save();
    if (!options_.dumpState.empty()) {
        nlohmann::json dump = engine_->dumpState();
        nlohmann::json stored = nlohmann::json::object();
        for (const auto& e : store_->dumpAll()) stored[e.key] = storedValueJson(e);
        dump["stored"] = stored;
        if (!options_.hashAt.empty()) dump["transformHashes"] = transformHashes_;
        if (!options_.checkLayout.empty()) dump["layoutProblems"] = layoutProblems_;
        dump["assetsDir"] = engine_->config().assetsDir;
        // The device as the game saw it: every address handed to the opener (store page, privacy
        // policy), the screen-awake request, the clock, the network and the launch address.
        static const char* const kReach[] = {"NotReachable", "ReachableViaCarrierDataNetwork",
                                             "ReachableViaLocalAreaNetwork"};
        // kReach is indexed by the enum's value, so its names have to stay in the order of
        // NetworkReachability.
        dump["device"] = {{"openedUrls", device_->openedUrls()},
                          {"screenAwake", device_->screenAwake()},
                          {"now", device_->now().toString()},
                          {"reachability", kReach[static_cast<int>(device_->reachability())]},
                          {"launchAddress", device_->launchAddress()}};
        std::ofstream out(options_.dumpState);
        if (out) {
            // With the replace handler, invalid UTF-8 in a string becomes the replacement
            // character; the default handler would throw and lose the whole dump.
            out << dump.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
            // Closing flushes the buffer, so the test below catches a failed write, such as on a
            // full disk, as well as a failed open.
            out.close();
        }
        if (!out) {
            Log::error("--dump-state: cannot write \"" + options_.dumpState + "\"");
            ok = false;
        }
    }
    if (!options_.screenshot.empty()) {
        // A headless run has no window, so asking it for a screenshot ends here too and makes the
        // exit status 1.
        if (!window_ || window_->screenshotsWritten() == 0) {
            Log::error("--screenshot: no screenshot was written to \"" + options_.screenshot + "\"");
            ok = false;
        }
    }
    return ok;
}

// Status 2 means the run never started, 1 that finish could not deliver a requested file, 0
// success. After a failed start finish is not called, so nothing is saved or dumped.
int Runtime::run() {
    std::string error;
    if (!setUp(error) || !loadStartScene(error)) {
        std::fprintf(stderr, "brinkfall: %s\n", error.c_str());
        return 2;
    }
    if (window_) window_->run();
    else runHeadless();
    return finish() ? 0 : 1;
}

}  // namespace bf
