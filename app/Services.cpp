#include "app/Services.h"
#include "app/Autopilot.h"

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/TypeInfo.h"
#include "platform/services/PlatformServices.h"
#include "platform/storage/KeyValueStore.h"

namespace bf {

bool installServices(Engine& engine, const ServiceSetup& setup, std::string& error) {
    PlatformSetup platform;
    platform.headless = setup.headless;
    platform.dataDir = setup.dataDir;
    if (setup.options) {
        platform.width = setup.options->width;
        platform.height = setup.options->height;
        platform.fullscreen = setup.options->fullscreen;
        platform.ads = setup.options->ads;
        platform.inputScript = setup.options->inputScript;
    }
    if (!installPlatformServices(engine, platform, error)) return false;
    if (setup.options && setup.options->autoplay) engine.addSystem(std::make_unique<Autopilot>());
    return true;
}

bool validateOverride(const SettingOverride& o, std::string& error) {
    const TypeInfo* t = TypeRegistry::instance().find(o.component);
    if (!t) {
        error = "--set: unknown component \"" + o.component + "\"";
        return false;
    }
    if (!t->field(o.field)) {
        error = "--set: " + o.component + " has no setting \"" + o.field + "\"";
        return false;
    }
    return true;
}

nlohmann::json storedValueJson(const StoredEntry& e) {
    switch (e.type) {
        case StoredType::Int: return std::stoll(e.value);
        case StoredType::Float: return std::stod(e.value);
        default: return e.value;
    }
}

}  // namespace bf
