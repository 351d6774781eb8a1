#pragma once
#include <string>

namespace bf {

class Engine;

/// How a run wants the platform's services set up.
struct PlatformSetup {
    /// No window and no sound device: the null renderer and audio back ends.
    bool headless = true;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    /// Wait for the display's refresh when showing a frame (off for measuring frame costs).
    bool vsync = true;
    /// The data folder analytics writes to.
    std::string dataDir;
    /// Ad simulation settings, "KEY=VALUE,..." (empty: the defaults).
    std::string ads;
    /// Every clip a moment of silence instead of its sound: for tools that never play sound.
    bool silentClips = false;
    /// A timed input script to play from the start (empty: none).
    std::string inputScript;
};

/// Adds every platform service with a frame part (drawing, input, SDKs, UI, physics,
/// navigation, animation, audio) to the engine, with the null back ends when headless. The one
/// place outside the modules that names their services; false with a reason when a window,
/// the ad settings or the input script cannot be had.
bool installPlatformServices(Engine& engine, const PlatformSetup& setup, std::string& error);

}  // namespace bf
