// Fuzzes the scene and template reader: each input is loaded as a scene file and as a template.
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

using namespace bf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Never destroyed at exit: the engine's teardown needs statics that exit may have destroyed.
    static Engine* engine = nullptr;
    static int uses = 0;
    static long long serial = 0;
    // A fresh engine now and then, so that the templates each input adds do not pile up.
    if (!engine || ++uses > 64) {
        delete engine;
        engine = fuzz::makeEngine(fuzz::mirroredAssets()).release();
        uses = 0;
    }
    const std::string scene = fuzz::scratchDir() + "/scene.json";
    fuzz::writeFile(scene, data, size);
    engine->loadSceneFileNow(scene);
    engine->loadEmptyScene();

    const std::string name = "Fuzz" + std::to_string(serial++);
    const std::string tpl = fuzz::mirroredAssets() + "/templates/" + name + ".json";
    fuzz::writeFile(tpl, data, size);
    engine->findTemplate(name);
    std::remove(tpl.c_str());
    Log::clearEntries();
    return 0;
}
