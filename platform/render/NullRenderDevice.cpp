/*
 * Keeps a size, an event queue and counters in place of a window, and passes sizes and events on
 * to a UI context. Events wait in pending_ until pollEvents() gives each one to the UI and then to
 * the caller, in the order queued. endFrame() closes the UI frame if one is open and counts the
 * frame.
 */
#include "platform/render/NullRenderDevice.h"

#include "platform/engine/Log.h"

namespace bf {

NullRenderDevice::NullRenderDevice(const WindowSettings& settings)
    : ui_(std::make_unique<UiDrawContext>(nullptr, settings.ui)), title_(settings.title),
      width_(settings.width > 0 ? settings.width : 1), height_(settings.height > 0 ? settings.height : 1),
      fullscreen_(settings.fullscreen) {
    ui_->setDisplaySize(width_, height_);
}

NullRenderDevice::~NullRenderDevice() = default;

void NullRenderDevice::resize(int width, int height) {
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
    ui_->setDisplaySize(width_, height_);
    // The UI has the new size at once, but the caller learns of it only at the next pollEvents().
    WindowEvent e;
    e.type = WindowEventType::Resized;
    e.width = width_;
    e.height = height_;
    pending_.push_back(e);
}

bool NullRenderDevice::pollEvents(std::vector<WindowEvent>& out) {
    while (!pending_.empty()) {
        WindowEvent e = std::move(pending_.front());
        pending_.pop_front();
        // quit_ is never reset, so later polls also return false; events queued behind the Quit
        // are still delivered.
        if (e.type == WindowEventType::Quit) quit_ = true;
        ui_->handleEvent(e);
        out.push_back(std::move(e));
    }
    return !quit_;
}

void NullRenderDevice::beginFrame() {}

void NullRenderDevice::drawScene(const RenderScene& scene) {
    ++stats_.scenesDrawn;
    // scenesDrawn adds up, but this count is overwritten and describes the latest scene only.
    stats_.itemsSubmitted = static_cast<int>(scene.items.size());
    stats_.itemsDrawn = 0;
    stats_.drawCalls = 0;
    stats_.triangles = 0;
}

bool NullRenderDevice::screenshot(const std::string& pngPath) {
    Log::once(this, "screenshot", LogLevel::Warning, "No screenshot without a window: " + pngPath);
    return false;
}

bool NullRenderDevice::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    rgba.clear();
    width = height = 0;
    return false;
}

void NullRenderDevice::endFrame() {
    if (ui_->inFrame()) ui_->endFrame();
    ++stats_.frames;
}

}  // namespace bf
