#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "app/Options.h"

namespace bf {

class Engine;
struct StoredEntry;

/// What the services need to know about the run.
struct ServiceSetup {
    bool headless = true;
    std::string dataDir;
    const Options* options = nullptr;
    /// Registers every clip name with a moment of silence instead of synthesising it: for tools that
    /// never play sound (the fuzz targets) and must start fast.
    bool silentClips = false;
};

/// Registers every component class that scene data may name: the platform modules' and the
/// game's. Programs call it once at start, before they set up an engine; repeating it is harmless.
void registerAllTypes();
/// Adds every platform service (input, physics, navigation, animation, UI, audio, SDKs) to the engine.
bool installServices(Engine& engine, const ServiceSetup& setup, std::string& error);
/// Checks that a --set names a known component and setting, and that its value suits the setting
/// (type and range); object paths inside are resolved later, in each scene.
bool validateOverride(Engine& engine, const SettingOverride& o, std::string& error);
/// A stored value in its own JSON type (number or string).
nlohmann::json storedValueJson(const StoredEntry& e);

}  // namespace bf
