/*
 * Connects the command line to the engine's types and services. registerAllTypes fills the type
 * registry, which validateOverride searches, so it has to run first. installServices copies the
 * options into the platform's setup and adds the autopilot on request. storedValueJson turns
 * stored entries into JSON for reports.
 */
#include "app/Services.h"
#include "app/Autopilot.h"

#include <memory>

#include "core/RegisterGameTypes.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflect.h"
#include "platform/engine/TypeInfo.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/RegisterPlatformTypes.h"
#include "platform/storage/KeyValueStore.h"

namespace bf {

void registerAllTypes() {
    registerAllPlatformTypes();
    registerGameTypes();
}

bool installServices(Engine& engine, const ServiceSetup& setup, std::string& error) {
    PlatformSetup platform;
    platform.headless = setup.headless;
    platform.dataDir = setup.dataDir;
    // Without options, the platform setup keeps its own defaults for these settings.
    if (setup.options) {
        platform.width = setup.options->width;
        platform.height = setup.options->height;
        platform.fullscreen = setup.options->fullscreen;
        platform.ads = setup.options->ads;
        platform.inputScript = setup.options->inputScript;
    }
    platform.silentClips = setup.silentClips;
    if (!installPlatformServices(engine, platform, error)) return false;
    // Added after the platform services are in, and not at all if they failed.
    if (setup.options && setup.options->autoplay) engine.addSystem(std::make_unique<Autopilot>());
    return true;
}

bool validateOverride(Engine& engine, const SettingOverride& o, std::string& error) {
    // Transform settings are checked by hand against a fixed list and never reach the registry
    // lookup below.
    if (o.component == "Transform") {
        if (!Engine::isTransformSetting(o.field)) {
            error = "--set: Transform has no setting \"" + o.field + "\" (position, rotation, scale, localPosition, "
                    "localRotation, localScale)";
            return false;
        }
        if (o.objectPath.empty()) {
            error = "--set: Transform." + o.field + " needs an object path (PATH:Transform." + o.field + "=...)";
            return false;
        }
        const bool rotation = o.field == "rotation" || o.field == "localRotation";
        auto numbers = [&](size_t n) {
            if (!o.value.is_array() || o.value.size() != n) return false;
            for (const auto& x : o.value)
                if (!x.is_number()) return false;
            return true;
        };
        // Three numbers suit every setting, four only a rotation: [0, 0, 0, 1] passes for
        // localRotation and is refused for position.
        if (!numbers(3) && !(rotation && numbers(4))) {
            error = "--set: Transform." + o.field + ": expected " +
                    (rotation ? "[x, y, z] in degrees or a quaternion [x, y, z, w]" : "[x, y, z]");
            return false;
        }
        return true;
    }
    const TypeInfo* t = TypeRegistry::instance().find(o.component);
    if (!t) {
        error = "--set: unknown component \"" + o.component + "\"";
        return false;
    }
    const FieldInfo* field = t->field(o.field);
    if (!field) {
        error = "--set: " + o.component + " has no setting \"" + o.field + "\"";
        return false;
    }
    // Read the value into a detached instance: that checks its type and range without touching a
    // scene. Object paths are left for each scene to resolve.
    std::unique_ptr<Component> scratch = t->create();
    LoadContext ctx;
    ctx.file = "--set";
    // No scene is at hand here, so findObject has nothing to find; deferring keeps object paths
    // from being resolved now.
    ctx.deferReferences = true;
    ctx.findObject = [](const std::string&) -> GameObject* { return nullptr; };
    ctx.findTemplate = [&engine](const std::string& n) { return engine.findTemplate(n); };
    // Labels the value for error messages, for example "A/B:Mover.speed", or "Mover.speed" without
    // an object path.
    ctx.push((o.objectPath.empty() ? "" : o.objectPath + ":") + o.component + "." + o.field);
    field->read(scratch.get(), o.value, ctx);
    if (!ctx.errors.empty()) {
        // Only the first problem is passed on, even if reading found several.
        error = ctx.errors.front();
        return false;
    }
    return true;
}

// Entries hold their value as text: an Int "42" becomes the number 42, and any type but Int and
// Float stays a string. Text that does not start with a number makes stoll or stod throw.
nlohmann::json storedValueJson(const StoredEntry& e) {
    switch (e.type) {
        case StoredType::Int: return std::stoll(e.value);
        case StoredType::Float: return std::stod(e.value);
        default: return e.value;
    }
}

}  // namespace bf
