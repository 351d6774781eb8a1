#pragma once
#include <memory>

#include "platform/render/UiRenderer.h"

namespace bf {

/// Draws the UI library's frames with an OpenGL 3.3 core shader (needs a current GL context).
class GlUiRenderer : public UiRenderer {
public:
    /// Makes the shader and buffers in the current GL context.
    GlUiRenderer();
    /// Frees them (the same GL context must be current).
    ~GlUiRenderer() override;
    /// Whether the shader and buffers were made.
    bool ok() const;
    // The UiRenderer operations, as documented there.
    uint64_t createTexture(const unsigned char* rgba, int width, int height) override;
    void destroyTexture(uint64_t texture) override;
    void render(const void* drawData) override;
    int lastDrawCalls() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace bf
