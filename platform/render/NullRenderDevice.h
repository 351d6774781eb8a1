#pragma once
#include <deque>
#include <memory>

#include "platform/render/RenderDevice.h"

namespace bf {

/// The headless back end: no window and no drawing. It counts frames and scenes, runs the UI layer
/// (so UI code behaves as in the window) and delivers events that tests queue with pushEvent.
class NullRenderDevice : public RenderDevice {
public:
    /// A headless device reporting the size in settings.
    explicit NullRenderDevice(const WindowSettings& settings = {});
    /// Ends the headless UI layer.
    ~NullRenderDevice() override;

    /// Queues an event for the next pollEvents (a Quit makes it return false from then on).
    void pushEvent(const WindowEvent& e) { pending_.push_back(e); }
    /// Changes the reported size, as a window resize would.
    void resize(int width, int height);

    // The RenderDevice operations, as documented there.
    RenderBackend backend() const override { return RenderBackend::Null; }
    bool pollEvents(std::vector<WindowEvent>& out) override;
    void beginFrame() override;
    void drawScene(const RenderScene& scene) override;
    UiDrawContext& ui() override { return *ui_; }
    bool screenshot(const std::string& pngPath) override;
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
    void endFrame() override;
    int width() const override { return width_; }
    int height() const override { return height_; }
    void toggleFullscreen() override { fullscreen_ = !fullscreen_; }
    bool fullscreen() const override { return fullscreen_; }
    bool minimized() const override { return false; }
    void setTitle(const std::string& title) override { title_ = title; }
    /// The title last set.
    const std::string& title() const { return title_; }
    const RenderStats& stats() const override { return stats_; }
    void resetStats() override { stats_ = {}; }

private:
    std::unique_ptr<UiDrawContext> ui_;
    std::deque<WindowEvent> pending_;
    RenderStats stats_;
    std::string title_;
    int width_ = 1280;
    int height_ = 720;
    bool fullscreen_ = false;
    bool quit_ = false;
};

}  // namespace bf
