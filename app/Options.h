#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace bf {

/// The command line of the game and its harness.
struct Options {
    bool headless = false;
    bool help = false;
    bool version = false;
    std::optional<int> scene;
    std::string sceneFile;
    std::string assetsDir;
    uint64_t seed = 1;
    bool seedGiven = false;
    std::optional<float> dt;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::string dataDir;
    std::optional<bool> online;  // --online / --offline
    std::string now;
    std::vector<SettingOverride> overrides;
    std::string logFile;
    std::string dumpState;
    std::string inputScript;
    bool autoplay = false;
    std::string screenshot;
    std::optional<double> screenshotAt;
    std::vector<long long> hashAt;  // --hash-at: frames after which every transform is hashed
    std::string ads;
    std::string launchAddress;
    bool fullscreen = false;
    int width = 1280;
    int height = 720;
    /// --check-layout: window sizes at which every frame's screen layout is checked (headless).
    std::vector<std::pair<int, int>> checkLayout;
};

/// Parses argv; false with a message naming the bad option or value.
bool parseOptions(int argc, char** argv, Options& out, std::string& error);
/// Parses one --set value ("PATH:Component.field=VALUE" or "Component.field=VALUE").
bool parseOverride(const std::string& text, SettingOverride& out, std::string& error);
/// The text of --help.
std::string usageText();

}  // namespace bf
