/*
 * Picks the headless or the OpenGL device, and turns an OpenGL device that reports it is not ok
 * into a null pointer.
 */
#include "platform/render/RenderDevice.h"

#include "platform/render/GlRenderDevice.h"
#include "platform/render/NullRenderDevice.h"

namespace bf {

std::unique_ptr<RenderDevice> RenderDevice::create(RenderBackend backend, const WindowSettings& settings) {
    if (backend == RenderBackend::Null) return std::make_unique<NullRenderDevice>(settings);
    auto gl = std::make_unique<GlRenderDevice>(settings);
    if (!gl->ok()) return nullptr;
    return gl;
}

}  // namespace bf
