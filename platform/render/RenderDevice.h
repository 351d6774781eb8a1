#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/RenderScene.h"
#include "platform/render/UiDrawContext.h"
#include "platform/engine/WindowEvent.h"

namespace bf {

/// Which drawing back end to start.
enum class RenderBackend {
    Null,    ///< headless: no window, nothing drawn, frames counted
    OpenGL,  ///< an SDL2 window with an OpenGL 3.3 core context
};

/// How the window starts.
struct WindowSettings {
    int width = 1280;                ///< window width in pixels
    int height = 720;                ///< window height in pixels
    std::string title = "Brinkfall"; ///< window title
    bool resizable = true;           ///< whether the player may resize the window
    bool fullscreen = false;         ///< start in desktop full screen
    bool vsync = true;               ///< wait for the display's refresh when showing a frame
    /// Multisampling samples (0: off).
    int msaaSamples = 0;
    /// Open the first game controller found (and the next one plugged in).
    bool gamepad = true;
    /// UI fonts and sizes.
    UiDrawContext::Settings ui;
};

/// What the last frames cost, for the state dump and benchmarks.
struct RenderStats {
    /// Frames finished with endFrame.
    int64_t frames = 0;
    /// drawScene calls.
    int64_t scenesDrawn = 0;
    /// Screenshots written.
    int64_t screenshots = 0;
    /// Items of the last drawn scene.
    int itemsSubmitted = 0;
    /// Items of the last scene that were in view and drawn.
    int itemsDrawn = 0;
    /// Draw calls of the last scene (items drawn together count once).
    int drawCalls = 0;
    /// Triangles of the last scene.
    int64_t triangles = 0;
    /// Times the last scene's commands were handed to the driver before the frame ended.
    int flushes = 0;
};

/// The drawing service: a window with a scene renderer and a UI layer, or its headless stand-in.
///
/// A frame: pollEvents, beginFrame, drawScene, ui().beginFrame ... ui().endFrame, optionally
/// screenshot, endFrame. The window back end handles F11 (full screen) itself and still reports it.
class RenderDevice {
public:
    /// Closes the window (if any).
    virtual ~RenderDevice() = default;

    /// Starts a back end; for OpenGL a null pointer (and a logged error) when no window or GL 3.3
    /// context can be had, so the caller can fall back to headless.
    static std::unique_ptr<RenderDevice> create(RenderBackend backend, const WindowSettings& settings = {});

    /// Which back end this is.
    virtual RenderBackend backend() const = 0;
    /// Appends the window events since the last call; false once the window was asked to close.
    virtual bool pollEvents(std::vector<WindowEvent>& out) = 0;
    /// Starts a frame (clears to the background when no scene is drawn).
    virtual void beginFrame() = 0;
    /// Draws the scene as seen by its camera.
    virtual void drawScene(const RenderScene& scene) = 0;
    /// The UI layer drawn over the scene.
    virtual UiDrawContext& ui() = 0;
    /// Writes what has been drawn this frame as a PNG (call before endFrame); false on failure.
    virtual bool screenshot(const std::string& pngPath) = 0;
    /// Reads what has been drawn this frame as RGBA8, top row first; false when there is nothing to read.
    virtual bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
    /// Ends the frame (finishes an open UI frame) and shows it.
    virtual void endFrame() = 0;

    /// Drawable size in pixels.
    virtual int width() const = 0;
    /// Drawable height in pixels.
    virtual int height() const = 0;
    /// Switches between windowed and desktop full screen.
    virtual void toggleFullscreen() = 0;
    /// Whether the window is in full screen.
    virtual bool fullscreen() const = 0;
    /// Whether the window is minimised (skip drawing then).
    virtual bool minimized() const = 0;
    /// Changes the window title.
    virtual void setTitle(const std::string& title) = 0;
    /// Counters of the frames drawn so far.
    virtual const RenderStats& stats() const = 0;
    /// Starts the counters again from zero (between measurements).
    virtual void resetStats() = 0;
};

}  // namespace bf
