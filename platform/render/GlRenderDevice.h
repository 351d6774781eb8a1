#pragma once
#include <memory>
#include <string>

#include "platform/render/RenderDevice.h"

namespace bf {

/// The window back end: an SDL2 window with an OpenGL 3.3 core context, the scene renderer, the
/// UI layer, window / keyboard / mouse / touch / gamepad events, screenshots and F11 full screen.
class GlRenderDevice : public RenderDevice {
public:
    /// Opens the window; check ok() afterwards (RenderDevice::create does).
    explicit GlRenderDevice(const WindowSettings& settings = {});
    /// Closes the window and frees what the GL context holds.
    ~GlRenderDevice() override;
    /// Whether the window, the context and the renderers are working.
    bool ok() const;

    // The RenderDevice operations, as documented there.
    RenderBackend backend() const override { return RenderBackend::OpenGL; }
    bool pollEvents(std::vector<WindowEvent>& out) override;
    void beginFrame() override;
    void drawScene(const RenderScene& scene) override;
    UiDrawContext& ui() override;
    bool screenshot(const std::string& pngPath) override;
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
    void endFrame() override;
    int width() const override;
    int height() const override;
    void toggleFullscreen() override;
    bool fullscreen() const override;
    bool minimized() const override;
    void setTitle(const std::string& title) override;
    const RenderStats& stats() const override;
    void resetStats() override;
    /// The GL renderer's name (for the log: "llvmpipe ..." under software rendering).
    std::string rendererName() const;
    /// Hands the scene's commands to the driver every this many triangles (0: only when the frame
    /// is shown). Set at start-up for a software rasterizer (see isSoftwareRasterizer), whose
    /// worker threads then shade the frame's first parts while the rest is still submitted;
    /// off for a GPU, where it would only add work. The picture is the same either way.
    void setFlushEveryTriangles(int triangles);
    int flushEveryTriangles() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// Whether a GL renderer string (GL_RENDERER) names a rasterizer that runs on the CPU: Mesa's
/// llvmpipe and softpipe, SwiftShader.
bool isSoftwareRasterizer(const std::string& glRenderer);

}  // namespace bf
