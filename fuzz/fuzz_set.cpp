// Fuzzes the --set parser: the text is parsed, checked against the settings it names, and applied to
// a loaded scene, as the harness does. Then the whole command line is parsed from the same bytes
// (split at newlines).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Services.h"
#include "fuzz/FuzzSupport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

using namespace bf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Never destroyed at exit: the engine's teardown needs statics that exit may have destroyed.
    static Engine* engine = nullptr;
    static int uses = 0;
    if (!engine || ++uses > 256) {
        delete engine;
        engine = fuzz::makeEngine(std::string(BF_SOURCE_DIR) + "/assets").release();
        if (!engine->loadSceneFileNow(std::string(BF_SOURCE_DIR) + "/assets/scenes/sandbox.json")) __builtin_trap();
        uses = 0;
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    SettingOverride o;
    std::string error;
    if (parseOverride(text, o, error) && validateOverride(*engine, o, error)) engine->applyOverride(o, &error);

    std::vector<std::string> words{"brinkfall"};
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            words.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    Options options;
    parseOptions(static_cast<int>(words.size()), argv.data(), options, error);
    Log::clearEntries();
    return 0;
}
